#pragma once

#include "datastore/LookupCatalogue.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QToolButton;

// A field with a drop-down grid of several columns: the operator types to
// narrow the list or picks a row; the field keeps the row's key and shows its
// display column. Optional "新增" and "删除" buttons sit under the list.
class LookupEdit final : public QWidget
{
    Q_OBJECT
public:
    explicit LookupEdit(QWidget *parent = nullptr);

    // Rows with the key in keyColumn and the shown text in displayColumn.
    void setRows(const QList<QStringList> &rows, const QStringList &titles, int keyColumn = 0, int displayColumn = 1);
    // The rows of a list of the catalogue, with the screen's titles (the
    // list's own when none are given). A list that cannot be read leaves the
    // picker empty and says so through the UI seam; false then.
    bool setSource(const LookupSource &source, const QStringList &titles = {}, int keyColumn = 0, int displayColumn = 1);
    void setButtonsVisible(bool add, bool remove);
    // The field keeps what the operator typed even when no row has it (an
    // employee number of someone who left, say); key() is then that text.
    void setAcceptFreeText(bool on) { m_freeText = on; }
    // A code that names no row of the list is said with this text when the
    // field is left or Enter is pressed (once for the code typed), and the
    // keyboard stays to mend it; empty (the default): not said here.
    void setUnknownText(const QString &text) { m_unknownText = text; }
    QString unknownText() const { return m_unknownText; }
    // Whether the typed text names no row of a non-empty list.
    bool typedUnknown() const;
    QString text() const;
    void setText(const QString &text);

    QString key() const { return m_key; }
    // Selects the row of that key; false (and empty) when there is none.
    bool setKey(const QString &key);
    // Among the rows that share a key, selects the one whose column holds value.
    bool setKeyWhere(const QString &key, int column, const QString &value);
    QString displayText() const;
    QStringList currentRow() const;
    // Every row the picker offers.
    const QList<QStringList> &rows() const { return m_rows; }
    QLineEdit *lineEdit() const { return m_edit; }
    int visibleRowCount() const;

    void showPopup();
    void hidePopup();
    bool isPopupVisible() const;
    // Picks the n-th row of the narrowed list.
    bool pick(int visibleRow);
    // The row highlighted in the open list (the first when none is) taken,
    // the list closed; false when the list has no row for what was typed.
    bool pickHighlighted();

signals:
    void keyChanged(const QString &key);
    void addRequested();
    void removeRequested(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void narrow(const QString &text);

    QLineEdit *m_edit;
    QToolButton *m_drop;
    QFrame *m_popup;
    QTableView *m_view;
    QPushButton *m_add;
    QPushButton *m_remove;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QList<QStringList> m_rows;
    QString m_unknownText;
    QString m_toldUnknown;   // the unknown code last said
    // Says an unknown typed code, once for the code; true when it said it.
    bool tellUnknown();
    int m_keyColumn = 0;
    int m_displayColumn = 1;
    QString m_key;
    QString m_shown;   // the display text of the key
    int m_rowIndex = -1;
    bool m_freeText = false;
};
