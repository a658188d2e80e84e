#pragma once

#include <QDialog>

class QAction;
class QPlainTextEdit;
class QTableWidget;

// "帐套管理": the list of account sets with create, open, delete and repair.
// Accepted: the chosen set became the current one. Rejected: the program ends.
class TFormZtgl final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormZtgl(QWidget *parent = nullptr);

    void reload();
    // Selects the row of that file (folder + file name); false when not listed.
    bool selectFile(const QString &fullPath);
    int currentRow() const;

    void ActionNewExecute();
    void ActionOpenExecute();
    void ActionDelExecute();
    void ActionRepairExecute();
    void BtnOkClick();
    void BtnCancelClick();

    // The manager's cancel and a finished repair both end the program.
    void reject() override;

private:
    void showMemo();
    QTableWidget *m_grid;
    QPlainTextEdit *m_memo;
};
