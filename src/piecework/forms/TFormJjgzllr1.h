#pragma once

#include "datastore/DataSet.h"
#include "datastore/MemTable.h"

#include <QWidget>

#include <memory>

class GridPane;
class LookupEdit;
class WorkRecordHeader;
class DateField;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "计件工资数据采集表录入": a page of a collection sheet at once: the header,
// the rows and the page totals; checked, then saved as one record per row.
class TFormJjgzllr1 final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormJjgzllr1(QWidget *parent = nullptr);

    WorkRecordHeader *header;   // plan, product, process, price, workshop
    DateField *workDate;
    QLineEdit *planned;
    QLineEdit *recorded;
    QLineEdit *pageQuantity;
    QLineEdit *pageCount;
    QPushButton *checkButton;
    QPushButton *saveButton;
    QPlainTextEdit *memo;
    QLabel *status;

    std::unique_ptr<MemTable> page;
    std::unique_ptr<DataSet> rows;
    GridPane *pane;

    void BtnCheckClick();
    void BtnSaveClick();
    void BtnDeleteAllClick();
    void BtnBrowseClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cellChanged(int row, int column);
    bool postPending();
    bool m_inCellChange = false;
    bool m_ownRefresh = false;   // the check and the save reread the page themselves
    void invalidateCheck();
    void refreshRecorded();
};
