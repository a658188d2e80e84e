#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class LookupEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

// "计件工作量一览表": a plan line's unpaid work per employee and process,
// laid out as a sheet that can be printed or saved as a workbook.
class TFormOrderFormWorkAmount final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormOrderFormWorkAmount(QWidget *parent = nullptr);

    // Opened for a given line: the line is chosen and queried when shown.
    bool beUsed = false;
    QString jhbm;
    QString pmdm;

    LookupEdit *plan;
    QLineEdit *productName;
    QLineEdit *amount;
    QLineEdit *productCode;   // hidden
    QTableWidget *sheet;
    QLabel *status;

    void planChosen();
    void BtnQueryClick();
    void BtnPrintClick();
    void BtnExportClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<QVariantList> m_cells;
    bool m_shown = false;
};
