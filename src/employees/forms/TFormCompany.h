#pragma once

#include "datastore/DataSet.h"

#include <QDialog>
#include <QMap>

class QLabel;
class QLineEdit;

// "公司信息 Company Information": the one company row of the account set.
class TFormCompany final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCompany(QWidget *parent = nullptr);

    DataSet ds;
    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }
    void BtnPictureClick();
    void BtnOkClick();
    void BtnCancelClick();

    // Every way of closing saves the row first; a refused save keeps the screen open.
    void done(int result) override;

private:
    void loadFields();
    bool save();
    void showPicture();
    QMap<QString, QLineEdit *> m_edits;
    QLabel *m_picture;
    bool m_saved = false;
};
