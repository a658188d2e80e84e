#pragma once

#include "datastore/DataSet.h"
#include "widgets/GridColumn.h"

#include <QWidget>

class EntryKeys;
class GridChart;
class GridPane;
class QSplitter;
class DateField;
class QHBoxLayout;
class QPushButton;

// A statistic over whole days: the period and the screen's own conditions on
// top with 统计 / 重新输入条件 / 打印, the result grid with its footer under
// them. 统计 checks the period, runs and locks the conditions; 重新输入条件
// empties the grid and unlocks them; 打印 previews the grid under a title.
class PeriodStatistic : public QWidget
{
    Q_OBJECT
public:
    DateField *start;
    DateField *end;
    DataSet result;
    GridPane *pane;
    GridChart *chart = nullptr;   // beside the grid, when the screen has one
    void BtnRunClick();
    void BtnResetClick();
    void BtnPrintClick();

private:
    void giveGridItsWidth();
protected:
    // Shown, the grid gets the width its columns need (its 合计 in sight) and
    // the chart the rest, as far as the screen's width allows.
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    PeriodStatistic(const QString &connection, const QString &runText, const QList<GridColumn> &columns, QWidget *parent);
    // A condition of the screen beside the period.
    void addCondition(QWidget *w);
    // The chart beside the grid (printed after it), with its 导出图表 button.
    void addChart(const QString &categoryField, const QStringList &valueFields, bool stacked, const QString &title);
    // Fills result's query; false (said through the UI seam) when it could not be made.
    virtual bool prepare() = 0;
    virtual QString printTitle() const = 0;
    // Whether the print stretches the grid to the page width.
    virtual bool fitsPrintToPage() const { return true; }

private:
    QHBoxLayout *m_top;
    QSplitter *m_split;
    EntryKeys *m_keys;
    QList<QWidget *> m_conditions;
    int m_conditionAt;
};
