#pragma once

#include "datastore/DataSet.h"
#include "datastore/MemTable.h"

#include <QWidget>

#include <memory>

class GridPane;
class QLineEdit;
class QPushButton;

// The income tax withholding sheet of a month (个人所得税扣缴表): per employee
// of the month's wage table, the year's cumulative figures as filed; printed
// and exported as shown, its footer the sums of its columns.
class TFormGsyk final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGsyk(QWidget *parent = nullptr);
    ~TFormGsyk() override;

    QLineEdit *yearMonth;
    QPushButton *query;
    QPushButton *print;
    QPushButton *exportButton;
    GridPane *pane;

    void BtnQueryClick();
    void BtnPrintClick();
    void BtnExportClick();
    QString title() const;

private:
    std::unique_ptr<MemTable> m_rows;
    std::unique_ptr<DataSet> m_ds;
    QString m_shown;   // the year-month the grid shows
};
