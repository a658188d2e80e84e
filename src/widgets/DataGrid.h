#pragma once

#include "GridColumn.h"
#include "GridModel.h"
#include "SortToggler.h"

#include <QTableView>

#include <functional>
#include <optional>

class DataSet;
class QLabel;
class QWidget;

// The data grid of the list screens: the declared columns over a data set,
// a footer row, title-click sorting, whole-row and multi-selection, row
// colours, Enter moving to the next column and a detail panel for a row.
class DataGrid final : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    void setDataSet(DataSet *dataSet, const QList<GridColumn> &columns);
    DataSet *dataSet() const { return m_ds; }
    GridModel *gridModel() const { return m_model; }

    void setMultiSelect(bool on);
    QList<int> selectedRows() const;
    void setRowColour(std::function<QColor(int)> rule);
    // Title clicks sort by the rule; without one they are only reported.
    void setSortRule(std::optional<SortToggler::Rule> rule, bool firstDescending = true);
    // The footer row, placed under the grid by the screen (footerWidget()).
    QWidget *footerWidget() const { return m_footer; }
    void refreshFooter();
    // The cell being typed into gives its text to the row, as leaving it would:
    // for a save that does not take the focus (a shortcut, an assistive tool).
    void commitOpenEditor();
    // The cell being typed into is left without giving its text (the row's edit is cancelled).
    void closeOpenEditor();
    QString footerText(int column) const;
    // A detail panel shown under the grid for the expanded row ("+").
    void setDetailPanel(QWidget *panel, std::function<void(int row)> fill);
    void toggleDetail(int row);
    int expandedRow() const { return m_expanded; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

signals:
    void titleClicked(const QString &field);
    void rowDoubleClicked(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab walks the row's cells; after its last one (Shift+Tab: before its
    // first) the row is posted and the keyboard leaves the grid.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
public:
    // How the row is posted at its end (the navigator's post, which tells a
    // refusal); without one the data set posts and a refusal is told here.
    void setRowPoster(std::function<bool()> poster) { m_postRow = std::move(poster); }
protected:
    bool focusNextPrevChild(bool next) override;
public:
    // Wide enough for every shown column (a 合计 at the end included): the
    // width a screen opens at where the main window's area allows; a grid
    // wider than that scrolls.
    QSize sizeHint() const override;
protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutFooter();
    void syncCurrent();

    DataSet *m_ds = nullptr;
    GridModel *m_model = nullptr;
    QWidget *m_footer = nullptr;
    QList<QLabel *> m_footerLabels;
    std::optional<SortToggler> m_sorter;
    QWidget *m_detail = nullptr;
    std::function<void(int)> m_fillDetail;
    int m_expanded = -1;
    bool m_syncing = false;
    // A new row gets the cursor in its first editable column once, when it
    // starts; then the clerk moves on from there.
    bool m_newRowPlaced = false;
    int firstEditableColumn() const;
    std::function<bool()> m_postRow;
    bool postRow();
};
