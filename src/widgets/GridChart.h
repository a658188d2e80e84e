#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

class GridModel;
class QChartView;

// A chart beside a grid, drawn from the rows the grid shows: one category per
// distinct text of a column (rows with the same text are added up), one
// series per value column. It follows the grid as its rows are read again.
class GridChart final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Bars, StackedBars };
    struct Data
    {
        QStringList categories;
        QStringList series;          // the value columns' titles
        QList<QList<double>> values; // [series][category], in yuan
        double total(int series) const;
    };

    // ascending: categories in ascending order of their text (a time line of
    // labels); otherwise in the grid's order.
    GridChart(const GridModel *grid, const QString &categoryField, const QStringList &valueFields, Kind kind, const QString &title,
              bool ascending, QWidget *parent = nullptr);

    Data data() const;
    void refresh();
    // The chart as a picture of that size (for printing and export).
    QImage image(const QSize &size = QSize(1600, 900)) const;
    // Asks where to save the chart as PNG and saves it; says what happened.
    void exportPng(const QString &proposedName);

private:
    const GridModel *m_grid;
    QString m_category;
    QStringList m_values;
    Kind m_kind;
    QString m_title;
    bool m_ascending;
    QChartView *m_view;
};
