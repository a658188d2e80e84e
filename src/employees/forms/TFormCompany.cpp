/*
 * Edits the one company row in a dialog over a single dataset. The constructor leaves that dataset
 * on a row being edited or newly inserted, loadFields and showPicture copy it to the widgets, and
 * save copies the texts back and posts. Choosing a picture posts at once, while the texts
 * otherwise wait until the dialog closes. The OK button has no saving of its own: it closes
 * through done, which calls save.
 */
#include "TFormCompany.h"

#include "widgets/EntryKeys.h"
#include "employees/TCompany.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "widgets/PictureHelpers.h"

#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormCompany::TFormCompany(QWidget *parent) : QDialog(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormCompany"));
    setWindowTitle(QStringLiteral("公司信息 Company Information"));
    auto *form = new QFormLayout;
    // Each field name is used as the key in m_edits, as the dataset field and in the object name,
    // so "tel" gives Edit_tel; it must match a column of the company table.
    const struct { const char *field; QString label; } fields[] = {
        {"name", QStringLiteral("名称")}, {"short_name", QStringLiteral("简称")}, {"address", QStringLiteral("地址")},
        {"tel", QStringLiteral("电话")}, {"fax", QStringLiteral("传真")}, {"manager", QStringLiteral("经理姓名")},
        {"account", QStringLiteral("帐套名称")},
    };
    auto *keys = new EntryKeys(this); // Enter moves to the next field
    for (const auto &f : fields) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit_") + QLatin1String(f.field));
        e->setMaxLength(50);
        keys->watch(e);
        form->addRow(f.label + u':', e);
        m_edits.insert(QLatin1String(f.field), e);
    }
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("ImagePicture"));
    m_picture->setFixedSize(200, 150);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setAlignment(Qt::AlignCenter);
    auto *pictureButton = new QPushButton(QStringLiteral("获取公司图片&G"), this);
    pictureButton->setObjectName(QStringLiteral("BtnPicture"));
    auto *ok = new QPushButton(QStringLiteral("确定&S"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消修改&C"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    // Push buttons in a QDialog are auto-default, so Enter in a field would click one; switched
    // off, Enter is left to EntryKeys.
    for (QPushButton *b : {pictureButton, ok, cancel})
        b->setAutoDefault(false);
    connect(pictureButton, &QPushButton::clicked, this, &TFormCompany::BtnPictureClick);
    connect(ok, &QPushButton::clicked, this, &TFormCompany::BtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &TFormCompany::BtnCancelClick);
    auto *right = new QVBoxLayout;
    right->addWidget(m_picture);
    right->addWidget(pictureButton);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addLayout(buttons);

    // One row: edit it; none or several: start again from one new row.
    ds.setTable(QStringLiteral("company"));
    ds.open();
    if (ds.recordCount() == 1) {
        ds.edit();
    } else {
        // clearRows deletes through its own statement, so the dataset has to be refreshed before
        // the new row is inserted.
        if (ds.recordCount() > 1 && TCompany::clearRows())
            ds.refresh();
        ds.insert();
    }
    loadFields();
    showPicture();
}

// Also used after a cancel, to replace what was typed by the row's values; a null field shows as
// an empty text.
void TFormCompany::loadFields()
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(ds.fieldValue(it.key()).toString());
}

bool TFormCompany::save()
{
    // An emptied field is stored as null, not as an empty string.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        ds.setFieldValue(it.key(), it.value()->text().isEmpty() ? QVariant() : QVariant(it.value()->text()));
    if (ds.post())
        return true;
    Ui::prompt().message(ds.lastError(), QString(), Prompt::Icon::Error);
    return false;
}

void TFormCompany::showPicture()
{
    const QVariant bytes = ds.fieldValue(QStringLiteral("picture"));
    if (bytes.isNull() || bytes.toByteArray().isEmpty()) {
        // Without this the label would keep the picture shown before.
        m_picture->clear();
        return;
    }
    // Bytes that cannot be shown only give a warning; the stored picture stays as it is.
    if (!LoadPictureFromField(m_picture, bytes, 2)) {
        Ui::prompt().message(QStringLiteral("公司图片无法显示(只能显示JPEG图片): ") + PictureDecodeError(bytes.toByteArray()),
                             QString(), Prompt::Icon::Warning);
    }
}

void TFormCompany::BtnPictureClick()
{
    QByteArray bytes;
    if (!ReadPictureFile(QStringLiteral("选择公司图片"), QStringLiteral("JPEG图片 (*.jpg *.jpeg);;所有文件 (*)"), &bytes))
        return;
    // The texts typed so far are posted along with the picture, by the same rule as in save: empty
    // becomes null.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        ds.setFieldValue(it.key(), it.value()->text().isEmpty() ? QVariant() : QVariant(it.value()->text()));
    ds.setFieldValue(QStringLiteral("picture"), bytes);
    if (!ds.post()) {
        Ui::prompt().message(ds.lastError(), QString(), Prompt::Icon::Error);
        ds.cancel();
    }
    // Puts the row back into editing for the save that done makes later.
    ds.edit();
    showPicture();
}

// Drops what was typed since the last post and keeps the dialog open. A picture chosen earlier has
// already been posted, so it is not undone.
void TFormCompany::BtnCancelClick()
{
    ds.cancel();
    // Cancelling a row that was never stored can leave the table empty, and then a new row is
    // started instead.
    if (ds.recordCount() > 0)
        ds.edit();
    else
        ds.insert();
    loadFields();
    showPicture();
}

void TFormCompany::BtnOkClick()
{
    accept();
}

// QDialog sends accept, reject, Escape and the title bar's close button through here, so the
// result code plays no part in whether to save.
void TFormCompany::done(int result)
{
    if (!m_saved && !save())
        return;
    // Set only after a save that succeeded, so a second call closes without posting again.
    m_saved = true;
    QDialog::done(result);
}

