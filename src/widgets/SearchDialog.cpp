/*
 * Builds the search-as-you-type window and passes each change of its text on to the grid. An edit
 * in the text box runs type(), which hands the grid, the field combo and the text to locateShown.
 * Callers can preselect the column with setField and drive the search themselves through type().
 */
#include "SearchDialog.h"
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

SearchDialog::SearchDialog(DataGrid *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("万能搜索"));
    m_field = fieldCombo(grid, this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("EditText"));
    // textEdited fires for the user's edits but not for setText, so the setText in type() does not
    // start a second search.
    connect(m_text, &QLineEdit::textEdited, this, &SearchDialog::type);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("搜索字段:"), m_field);
    form->addRow(QStringLiteral("搜索内容:"), m_text);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// An unknown field gives index -1, which leaves the combo without a selection.
void SearchDialog::setField(const QString &field) { m_field->setCurrentIndex(m_field->findData(field)); }

void SearchDialog::type(const QString &text)
{
    if (m_text->text() != text)
        m_text->setText(text);
    if (text.isEmpty())
        return;
    locateShown(m_grid, m_field, text, 0);
}
