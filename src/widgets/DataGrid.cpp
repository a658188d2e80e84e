#include "DataGrid.h"

#include "GridDelegate.h"

#include "datastore/DataSet.h"
#include "datastore/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new GridDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setFixedWidth(22);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // With a parent the footer is the grid's sibling, so a screen can place it below the grid;
    // without one it is a child of the grid itself. Its labels are positioned by layoutFooter.
    m_footer = new QWidget(parent ? parent : this);
    m_footer->setObjectName(QStringLiteral("GridFooter"));
    auto *l = new QHBoxLayout(m_footer);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_footer->hide();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_model || section < 0 || section >= m_model->columnCount())
            return;
        const QString field = m_model->column(section).field;
        if (m_sorter && m_ds && m_model->column(section).sortable) {
            // The sorter decides the new order for this click. The mark is moved only if the data
            // set reports the field as its sort field afterwards, so a sort it did not take leaves
            // the title unmarked.
            const Qt::SortOrder order = m_sorter->click(field);
            m_ds->setSort(field, order);
            if (m_ds->sortField().compare(field, Qt::CaseInsensitive) == 0)
                m_model->setSortMark(section, order);
        }
        // Reported for unsortable columns too, and after any sort has been asked for.
        emit titleClicked(field);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::layoutFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::layoutFooter);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &ix) {
        // A double click on an editable cell opens its editor, so only read-only cells count as a
        // double click on the row.
        if (ix.isValid() && !(m_model->flags(ix) & Qt::ItemIsEditable))
            emit rowDoubleClicked(ix.row());
    });
}

void DataGrid::setDataSet(DataSet *dataSet, const QList<GridColumn> &columns)
{
    // Given new columns (a cross-tab, say): the old set's connections go first.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataSet;
    delete m_model;
    m_model = new GridModel(dataSet, columns, this);
    setModel(m_model);
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // A column is at least as wide as its title (the title is never cut).
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, qMax(qMax(columns[i].width, 2) * charWidth + 12,
                               titleMetrics.horizontalAdvance(m_model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString()) + 16));
    updateGeometry();
    connect(m_ds, &DataSet::currentRowChanged, this, &DataGrid::syncCurrent);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        refreshFooter();
        syncCurrent();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::refreshFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::refreshFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::refreshFooter);
    connect(m_ds, &DataSet::countReady, this, &DataGrid::refreshFooter);
    // Rows that could not be read are said so, not shown as empty rows.
    connect(m_ds, &DataSet::pageFailed, this, [](const QString &message) {
        Ui::prompt().message(message, QString(), Prompt::Icon::Warning);
    });
    connect(m_ds, &DataSet::stateChanged, this, [this] {
        m_model->headerDataChanged(Qt::Vertical, 0, qMax(0, m_model->rowCount() - 1));
        // A new row is typed into from its first editable column, wherever
        // the cursor stood before (a refused post, a cancelled row, a sort).
        if (m_ds->state() != DataSet::State::Insert)
            m_newRowPlaced = false;
        else
            syncCurrent();
    });

    // The footer: one label per column, shown when any column has a footer.
    qDeleteAll(m_footerLabels);
    m_footerLabels.clear();
    bool any = false;
    for (int i = 0; i < columns.size(); ++i) {
        auto *label = new QLabel(m_footer);
        label->setObjectName(QStringLiteral("Footer_") + columns[i].field);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (columns[i].kind == GridColumn::Kind::Money || columns[i].kind == GridColumn::Kind::Number
            || columns[i].footer == GridColumn::Footer::Count)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_footerLabels << label;
        any = any || columns[i].footer != GridColumn::Footer::None;
    }
    m_footer->setVisible(any);
    // The sums the footer shows are read with the count, in its one pass.
    // A money column shown in fen sums what its rows show, each rounded to the
    // fen: the footer is the sum of the figures above it.
    QStringList sums;
    for (const GridColumn &c : columns)
        if (c.footer == GridColumn::Footer::Sum) {
            if (c.kind == GridColumn::Kind::Money && c.decimals == 2)
                m_ds->sumInFen(c.field);
            sums << c.field;
        }
    if (!sums.isEmpty())
        m_ds->sumWithCount(sums);
    refreshFooter();
    syncCurrent();
}

void DataGrid::setMultiSelect(bool on)
{
    // The mode also steers syncCurrent: with extended selection it moves the current row without
    // touching what is selected.
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    // There is no selection model until setDataSet has given the view a model.
    if (!selectionModel())
        return rows;
    for (const QModelIndex &ix : selectionModel()->selectedRows())
        rows << ix.row();
    // The selection model lists rows in no promised order; callers get them from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DataGrid::setRowColour(std::function<QColor(int)> rule)
{
    // The rule is held by the model, so it has to be set after setDataSet, and again after each
    // later call, which builds a new model.
    if (m_model)
        m_model->setRowColour(std::move(rule));
    viewport()->update();
}

void DataGrid::setSortRule(std::optional<SortToggler::Rule> rule, bool firstDescending)
{
    if (rule)
        m_sorter.emplace(*rule, firstDescending);
    else
        m_sorter.reset();
}

void DataGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open editor is the index widget of the current cell. Its text is committed before it is
    // closed, and NoHint keeps the view from opening an editor elsewhere.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::closeOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DataGrid::refreshFooter()
{
    // isHidden tests the footer's own flag, so texts are filled even before the screen is shown.
    if (!m_model || m_footer->isHidden())
        return;
    for (int i = 0; i < m_footerLabels.size(); ++i)
        m_footerLabels[i]->setText(m_model->footerText(i));
    layoutFooter();
}

QString DataGrid::footerText(int column) const
{
    return column >= 0 && column < m_footerLabels.size() ? m_footerLabels[column]->text() : QString();
}

void DataGrid::layoutFooter()
{
    if (!m_model)
        return;
    const int offset = verticalHeader()->width() + frameWidth();
    m_footer->setFixedHeight(fontMetrics().height() + 8);
    for (int i = 0; i < m_footerLabels.size(); ++i) {
        // The viewport position already includes scrolling. With a 22 pixel row header and a 1
        // pixel frame, a column at 80 scrolled by 30 gets x = 22 + 1 + 50 = 73.
        const int x = offset + columnViewportPosition(i);
        m_footerLabels[i]->setGeometry(x, 0, columnWidth(i), m_footer->height());
    }
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    layoutFooter();
}

int DataGrid::firstEditableColumn() const
{
    const int row = qMax(0, m_ds->currentRow());
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c) && (m_model->flags(m_model->index(row, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return c;
    return 0;
}

void DataGrid::syncCurrent()
{
    if (!m_ds || !m_model || m_syncing)
        return;
    const int row = m_ds->currentRow();
    if (row < 0)
        return;
    m_syncing = true;
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    if (m_ds->state() == DataSet::State::Insert && !m_newRowPlaced) {
        col = firstEditableColumn();
        m_newRowPlaced = true;
    }
    if (selectionMode() == QAbstractItemView::SingleSelection)
        setCurrentIndex(m_model->index(row, col));
    else
        selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::NoUpdate);
    m_syncing = false;
    if (m_detail && m_expanded >= 0 && m_fillDetail)
        m_fillDetail(row);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moving sideways within a row stops here and does not reach the data set.
    if (m_syncing || !m_ds || !current.isValid() || current.row() == m_ds->currentRow())
        return;
    // The row change signalled by setCurrentRow comes back to syncCurrent, which returns at once
    // while the flag is up.
    m_syncing = true;
    m_ds->setCurrentRow(current.row());
    m_syncing = false;
    // A refused post keeps the data set on its row: so does the grid.
    if (m_ds->currentRow() != current.row())
        QMetaObject::invokeMethod(this, &DataGrid::syncCurrent, Qt::QueuedConnection);
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if ((action == MoveNext || action == MovePrevious) && m_model) {
        const QModelIndex ix = currentIndex();
        const bool forward = action == MoveNext;
        int column = ix.isValid() ? ix.column() : -1;
        // The next (or previous) shown column of the same row; in a row with
        // cells to type in, only those (a name shown beside the code takes no
        // keys, and what is typed lands where it belongs).
        const int row = ix.isValid() ? ix.row() : 0;
        auto typedIn = [&](int c) {
            return bool(m_model->flags(m_model->index(row, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        };
        bool anyTypedIn = false;
        for (int c = 0; c < m_model->columnCount() && !anyTypedIn; ++c)
            anyTypedIn = !isColumnHidden(c) && typedIn(c);
        do
            column += forward ? 1 : -1;
        while (column >= 0 && column < m_model->columnCount() && (isColumnHidden(column) || (anyTypedIn && !typedIn(column))));
        if (ix.isValid() && column >= 0 && column < m_model->columnCount())
            return m_model->index(ix.row(), column);
        // Past the row's end: the row is posted (a refused post keeps the
        // keyboard on the row to mend it), and the grid lets the keyboard go.
        if (m_ds && (m_ds->state() == DataSet::State::Edit || m_ds->state() == DataSet::State::Insert) && !postRow())
            return ix;
        return QModelIndex();
    }
    return QTableView::moveCursor(action, modifiers);
}

QSize DataGrid::sizeHint() const
{
    QSize size = QTableView::sizeHint();
    if (!m_model)
        return size;
    int wanted = 2 * frameWidth() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width())
        + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c))
            wanted += columnWidth(c);
    size.setWidth(qMax(size.width(), wanted));
    return size;
}

bool DataGrid::postRow()
{
    if (m_postRow)
        return m_postRow();
    const DbResult r = m_ds->post();
    if (!r)
        Ui::prompt().message(r.failure().message(), QString(), Prompt::Icon::Error);
    return bool(r);
}

bool DataGrid::focusNextPrevChild(bool next)
{
    if (!tabKeyNavigation() || !m_model)
        return QWidget::focusNextPrevChild(next);
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (to.isValid()) {
        if (to != currentIndex())
            setCurrentIndex(to);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in a cell's editor: the next cell's editor, or, past the row's end,
    // the row posted and the next field of the screen.
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid()) {
        QWidget::focusNextPrevChild(next);
        return;
    }
    if (to != currentIndex())
        setCurrentIndex(to);
    if (m_model->flags(to) & Qt::ItemIsEditable)
        edit(to);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState
        && m_model) {
        // Enter moves to the next column, then to the next row's first one.
        QModelIndex ix = currentIndex();
        if (ix.isValid()) {
            if (ix.column() + 1 < m_model->columnCount()) {
                setCurrentIndex(m_model->index(ix.row(), ix.column() + 1));
            } else {
                // At the row's end the row is posted; a refused one keeps the cursor to mend it.
                const bool editing = m_ds && (m_ds->state() == DataSet::State::Edit || m_ds->state() == DataSet::State::Insert);
                if ((!editing || postRow()) && ix.row() + 1 < m_model->rowCount())
                    setCurrentIndex(m_model->index(ix.row() + 1, firstEditableColumn()));
            }
        }
        event->accept();
        return;
    }
    // Down on the last row starts a new row, as the clerk keeps typing.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && state() != QAbstractItemView::EditingState
        && m_ds && !m_ds->isReadOnly() && m_ds->state() == DataSet::State::Browse && m_ds->recordCount() > 0
        && m_ds->currentRow() == m_ds->recordCount() - 1) {
        m_ds->insert();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::setDetailPanel(QWidget *panel, std::function<void(int)> fill)
{
    m_detail = panel;
    m_fillDetail = std::move(fill);
    if (m_detail)
        m_detail->hide();
}

void DataGrid::toggleDetail(int row)
{
    if (!m_detail)
        return;
    if (m_expanded == row) {
        m_expanded = -1;
        m_detail->hide();
        return;
    }
    // One row is expanded at a time: with row 3 open, row 5 takes over the panel and a second call
    // for 5 closes it. The row is stored first, so a syncCurrent set off by setCurrentRow already
    // finds it expanded.
    m_expanded = row;
    if (m_ds)
        m_ds->setCurrentRow(row);
    if (m_fillDetail)
        m_fillDetail(row);
    m_detail->show();
}
