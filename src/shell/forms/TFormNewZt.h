#pragma once

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// "新建帐套": a new account set made from the chosen one, keeping the data
// the check boxes say.
class TFormNewZt final : public QDialog
{
    Q_OBJECT
public:
    TFormNewZt(const QString &sourceName, const QString &sourceFile, QWidget *parent = nullptr);

    QCheckBox *box(const QString &property) const { return m_boxes.value(property); }
    void BtnNewClick();

private:
    void couple(const QString &clicked);
    QString m_sourceFile;
    QLineEdit *m_name;
    QPlainTextEdit *m_memo;
    QMap<QString, QCheckBox *> m_boxes;
};
