#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// "删除往年失效工资数据": counts the paid records of earlier years and moves
// them into the archive tables on request.
class TFormScsxgzl final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormScsxgzl(QWidget *parent = nullptr);
    QPlainTextEdit *counts;
    QLabel *status;
    void BtnDeleteClick();
};
