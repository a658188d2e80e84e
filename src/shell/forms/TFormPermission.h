#pragma once

#include <QWidget>

class QComboBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "权限管理": grants of the commands to operators, one by one, by role or all at once.
class TFormPermission final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormPermission(QWidget *parent = nullptr);

    QTreeWidget *tree;
    QTableWidget *granted;
    QTableWidget *notGranted;
    QComboBox *roles;

    // The selected operator's id; empty unless an operator node is selected.
    QString operatorId() const;
    void selectOperator(const QString &operatorId);
    void expandDepartment(QTreeWidgetItem *item);
    void refill();
    void grantSelected();
    void revokeSelected();
    void grantRole();
    void grantAll();
    void revokeAll();

protected:
    void closeEvent(QCloseEvent *event) override;
};
