#pragma once

#include "datastore/DataSet.h"
#include "datastore/Engine.h"

#include <memory>

#include <QWidget>

class DataGrid;
class QComboBox;
class QLineEdit;

// The department screen and the operator screen: a read-only list above,
// the selected row's fields below, and six buttons.
class TFormBmCzy final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Departments, Operators };
    explicit TFormBmCzy(Kind kind, QWidget *parent = nullptr);

    Kind kind;
    DataSet ds;
    DataGrid *grid;
    QLineEdit *number;
    QLineEdit *name;
    QComboBox *department;

    void BtnAddClick();
    void BtnDelClick();
    void BtnEditClick();
    void BtnSaveClick();
    void BtnCancelClick();
    bool BtnExitClick();
    bool changed() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    bool m_editing = false;
    // On a server the operator screen changes operators inside a grants scope while it is open.
    std::unique_ptr<Engine::ServerGrantScope> m_grants;
    bool m_closing = false;
};
