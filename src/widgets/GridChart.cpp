/*
 * Adds up the rows of a grid by the text of one column and draws the sums as bars. data() does the
 * adding and touches no widget; refresh() builds a new chart from it and swaps it into the view.
 * The grid's reset and layout signals trigger refresh(), so reading or sorting again redraws the
 * bars. image() paints the chart now in the view into a picture, and exportPng() saves that
 * picture where the user chooses.
 */
#include "GridChart.h"

#include "datastore/OwnFiles.h"

#include "GridModel.h"

#include "datastore/DataSet.h"
#include "datastore/Money.h"
#include "datastore/Prompt.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QPainter>
#include <QStackedBarSeries>
#include <QStandardPaths>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

// A series number out of range gives an empty list and so a total of 0.
double GridChart::Data::total(int series) const
{
    double t = 0;
    for (double v : values.value(series))
        t += v;
    return t;
}

// The grid is not owned and is read at each refresh, so it has to outlive the chart.
GridChart::GridChart(const GridModel *grid, const QString &categoryField, const QStringList &valueFields, Kind kind,
                     const QString &title, bool ascending, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_category(categoryField), m_values(valueFields), m_kind(kind), m_title(title),
      m_ascending(ascending)
{
    setObjectName(QStringLiteral("GridChart"));
    setMinimumWidth(260);   // room for the category names under the bars (beside a grid at 1280×800)
    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(title);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_view);
    connect(grid, &QAbstractItemModel::modelReset, this, &GridChart::refresh);
    connect(grid, &QAbstractItemModel::layoutChanged, this, &GridChart::refresh);
    // The grid may have its rows already, in which case no signal would come to draw them.
    refresh();
}

// Without an active data set or a known category column, the result has its series titles but no
// categories. In each case there is one value list per series, as long as the category list;
// refresh() indexes by that.
GridChart::Data GridChart::data() const
{
    Data d;
    const DataSet *ds = m_grid->dataSet();
    QList<int> columns;
    for (const QString &f : m_values) {
        const int c = m_grid->columnOf(f);
        columns << c;
        // An unknown field keeps its place, titled by its field name and with zeros as values, so
        // series numbers still match m_values.
        d.series << (c >= 0 ? m_grid->column(c).title : f);
        d.values << QList<double>();
    }
    const int categoryColumn = m_grid->columnOf(m_category);
    if (!ds || !ds->isActive() || categoryColumn < 0)
        return d;
    // Maps a category's text to its position. Rows A 10, B 5, A 2.5 give the categories A, B and
    // the values 12.5, 5.
    QHash<QString, int> at;
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QString category = m_grid->displayText(r, categoryColumn);
        int i = at.value(category, -1);
        if (i < 0) {
            i = int(d.categories.size());
            at.insert(category, i);
            d.categories << category;
            // A new category adds a zero to each series, which keeps the lists equally long.
            for (QList<double> &s : d.values)
                s << 0.0;
        }
        for (int s = 0; s < columns.size(); ++s) {
            if (columns[s] < 0)
                continue;
            const GridColumn &c = m_grid->column(columns[s]);
            const QVariant v = ds->value(r, c.field);
            // Money goes through its own type to come out in yuan; for other kinds a null or
            // non-numeric value counts as 0.
            d.values[s][i] += c.kind == GridColumn::Kind::Money ? Money::fromDb(v).toYuan() : v.toDouble();
        }
    }
    // Positions are sorted rather than names, so that the names and each series can be rearranged
    // alike: categories 3, 1, 2 give the order 1, 2, 0. The comparison is by text, which puts "10"
    // before "9".
    if (m_ascending) {
        QList<int> order(d.categories.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&d](int a, int b) { return d.categories[a] < d.categories[b]; });
        Data sorted;
        sorted.series = d.series;
        for (int o : order)
            sorted.categories << d.categories[o];
        for (const QList<double> &s : d.values) {
            QList<double> v;
            for (int o : order)
                v << s[o];
            sorted.values << v;
        }
        return sorted;
    }
    return d;
}

void GridChart::refresh()
{
    const Data d = data();
    auto *chart = new QChart;
    chart->setTitle(m_title);
    chart->setAnimationOptions(QChart::NoAnimation);
    QAbstractBarSeries *series = m_kind == Kind::StackedBars ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries)
                                                             : static_cast<QAbstractBarSeries *>(new QBarSeries);
    // Starting both at 0 keeps the zero line inside the axis range.
    double low = 0, high = 0;
    for (int s = 0; s < d.series.size(); ++s) {
        auto *set = new QBarSet(d.series[s]);
        for (double v : d.values[s])
            *set << v;
        series->append(set);
    }
    // The value axis spans the bars, stacked or side by side.
    for (int c = 0; c < d.categories.size(); ++c) {
        // Stacked bars grow up and down from zero separately. Values 5, 3 and -2 reach 8 and -2
        // when stacked, but 5 and -2 side by side.
        double up = 0, down = 0;
        for (int s = 0; s < d.series.size(); ++s) {
            const double v = d.values[s][c];
            if (m_kind == Kind::StackedBars)
                (v >= 0 ? up : down) += v;
            else
                up = qMax(up, v), down = qMin(down, v);
        }
        high = qMax(high, up);
        low = qMin(low, down);
    }
    // The series and each axis must belong to the chart before attachAxis() can join them.
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(d.categories);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    // Leaves 5% above the tallest bar: 200 gives 210. High equals low only when both are 0, and
    // then the axis runs from 0 to 1 instead of having no height.
    y->setRange(low, high > low ? high * 1.05 : low + 1);
    y->setLabelFormat(QStringLiteral("%.2f"));
    // Rounds the range set above to even ticks, so it has to follow setRange().
    y->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setVisible(d.series.size() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Fetched before setChart(), which gives up ownership of the previous chart; afterwards the
    // view returns the new one.
    QChart *old = m_view->chart();
    m_view->setChart(chart);
    // A chart view owns the chart it was given last; the one before goes.
    if (old && old != chart)
        delete old;
}

QImage GridChart::image(const QSize &size) const
{
    QImage img(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QChart *chart = m_view->chart();
    const QSizeF was = chart->size();
    // Laid out as on a screen 800 points wide and drawn scaled to the
    // picture: titles, labels and legend grow with it and stay readable in
    // print, instead of screen-sized letters on a large picture.
    const qreal scale = qMax<qreal>(1.0, size.width() / 800.0);
    chart->resize(QSizeF(size) / scale);
    m_view->scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), chart->sceneBoundingRect());
    // The chart on screen was borrowed for the picture and needs its own size back.
    chart->resize(was);
    return img;
}

void GridChart::exportPng(const QString &proposedName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QString path = Ui::prompt().saveFileName(QStringLiteral("导出图表"),
                                             QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(proposedName + QStringLiteral(".png")),
                                             QStringLiteral("PNG图片 (*.png)"));
    // An empty path means the user cancelled, so nothing is reported.
    if (path.isEmpty())
        return;
    // The ending is completed before the refusal check, so the check sees the name that will be
    // written. "a.PNG" stays as it is.
    if (!path.toLower().endsWith(QLatin1String(".png")))
        path += QStringLiteral(".png");
    if (const QString refused = OwnFiles::refusal(path); !refused.isEmpty()) {
        Ui::prompt().message(refused);
        return;
    }
    if (!image().save(path, "PNG")) {
        Ui::prompt().message(QStringLiteral("无法写入文件:") + QDir::toNativeSeparators(path));
        return;
    }
    Ui::prompt().message(QStringLiteral("图表已保存:") + QDir::toNativeSeparators(path));
}
