#pragma once

#include "datastore/LookupCatalogue.h"

#include <QDialog>
#include <QMap>

class DataSet;
class DBNavigator;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QToolBar;

// "职工信息增加/修改": edits the current row of the employee list's data set.
class TFormZgxxxg final : public QDialog
{
    Q_OBJECT
public:
    // The dialog keeps the pointer without owning it; list must outlive the dialog.
    explicit TFormZgxxxg(DataSet *list, QWidget *parent = nullptr);

    // Null for a column that has no input.
    QWidget *field(const QString &column) const { return m_fields.value(column); }
    DBNavigator *nav;
    QLabel *photo;
    QLabel *workAge;

    bool save();
    void getPhoto();
    void exportPhoto();
    void viewPhoto();
    // Asks to save a pending change; true when the screen may close.
    bool confirmClose();
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *textInput(const QString &column, int maxLength);
    QWidget *choiceInput(const QString &column, const QStringList &items, int maxLength);
    QWidget *codeInput(const QString &column, const LookupSource &codes, bool editable, int maxLength);
    QWidget *dateInput(const QString &column);
    QLayout *photoPanel();
    QToolBar *toolBar();
    void load();
    void store(const QString &column, const QVariant &value);
    void showPhoto();
    DataSet *m_ds;
    QMap<QString, QWidget *> m_fields;
    bool m_loading = false;
    bool m_closing = false;
    QString m_warnedIdentity;   // the identity number last warned of
};
