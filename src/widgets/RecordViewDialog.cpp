/*
 * Shows the current row of a grid as a form, one line edit for each column, and can write changes
 * back. The constructor fills the edits from the model's display texts in column order, so
 * m_edits[i] belongs to column i, and save() relies on that. Accepting an editable dialog runs
 * save(), which sets the changed fields on the model and then posts the data set once.
 */
#include "RecordViewDialog.h"
#include "GridDialogSupport.h"

#include "DataGrid.h"

#include "datastore/Money.h"
#include "datastore/Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace GridDialogSupport;

RecordViewDialog::RecordViewDialog(DataGrid *grid, bool editable, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_editable(editable)
{
    setObjectName(QStringLiteral("RecordViewDialog"));
    setWindowTitle(QStringLiteral("记录查看"));
    auto *form = new QFormLayout;
    const GridModel *m = grid->gridModel();
    const int row = grid->dataSet()->currentRow();
    for (int i = 0; i < m->columnCount(); ++i) {
        // With no current row the form still opens, with empty fields.
        auto *e = new QLineEdit(row >= 0 ? m->displayText(row, i) : QString(), this);
        // fieldText() finds the edit by this name.
        e->setObjectName(QStringLiteral("Field_") + m->column(i).field);
        // A lookup column stays read-only even in an editable dialog, and save() skips read-only
        // edits.
        e->setReadOnly(!editable || m->column(i).readOnly || m->column(i).kind == GridColumn::Kind::Lookup);
        form->addRow(m->column(i).title + u':', e);
        m_edits << e;
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (editable) {
        layout->addWidget(okCancel(this));
        connect(this, &QDialog::accepted, this, &RecordViewDialog::save);
    } else {
        auto *close = new QPushButton(QStringLiteral("关闭"), this);
        close->setObjectName(QStringLiteral("BtnClose"));
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(close, 0, Qt::AlignRight);
    }
}

QString RecordViewDialog::fieldText(const QString &field) const
{
    for (QLineEdit *e : m_edits)
        if (e->objectName() == QStringLiteral("Field_") + field)
            return e->text();
    return QString();
}

bool RecordViewDialog::save()
{
    if (!m_editable)
        return false;
    GridModel *m = m_grid->gridModel();
    const int row = m_grid->dataSet()->currentRow();
    // An edit whose text still equals the display text is skipped, so untouched columns are not
    // set again.
    for (int i = 0; i < m_edits.size(); ++i)
        if (!m_edits[i]->isReadOnly() && m_edits[i]->text() != m->displayText(row, i))
            m->setData(m->index(row, i), m_edits[i]->text(), Qt::EditRole);
    return m_grid->dataSet()->post().ok();
}
