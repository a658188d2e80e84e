/*
 * Searches the rows of a grid for a text in one chosen field, through a dialog whose search
 * buttons leave it open. Both searches end in find(), which hands the grid, the field choice and
 * the typed text to locateShown() with a start row. The place of the last hit is not kept here:
 * the next search reads the data set's current row afresh, so moving in the grid moves the start
 * too.
 */
#include "LocateDialog.h"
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

LocateDialog::LocateDialog(DataGrid *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("LocateDialog"));
    setWindowTitle(QStringLiteral("万能查找"));
    m_field = fieldCombo(grid, this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EditText"));
    auto *first = new QPushButton(QStringLiteral("查找第一个"), this);
    first->setObjectName(QStringLiteral("BtnFirst"));
    auto *next = new QPushButton(QStringLiteral("查找下一个"), this);
    next->setObjectName(QStringLiteral("BtnNext"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(first, &QPushButton::clicked, this, &LocateDialog::findFirst);
    connect(next, &QPushButton::clicked, this, &LocateDialog::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("查找字段:"), m_field);
    form->addRow(QStringLiteral("查找内容:"), m_text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(first);
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// findData() gives -1 for a field the combo does not hold, and index -1 leaves the combo with
// nothing chosen.
void LocateDialog::setField(const QString &field) { m_field->setCurrentIndex(m_field->findData(field)); }
void LocateDialog::setText(const QString &text) { m_text->setText(text); }

bool LocateDialog::find(int from)
{
    const bool found = locateShown(m_grid, m_field, m_text->text(), from);
    if (!found)
        Ui::prompt().message(QStringLiteral("没有找到符合条件的记录。"), QStringLiteral("万能查找"), Prompt::Icon::Information);
    return found;
}

bool LocateDialog::findFirst() { return find(0); }
// Starting one past the current row keeps the search from finding the same row again: from row 4
// it starts at 5.
bool LocateDialog::findNext() { return find(m_grid->dataSet()->currentRow() + 1); }
