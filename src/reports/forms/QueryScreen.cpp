/*
 * Builds a read-only list screen from a Layout: the constructor opens the query, puts a grid over
 * it and adds an action for each export name it knows. If filter fields are given, the first
 * showing queues a filter dialog limited to them, and the footer is worked out again afterwards.
 */
#include "QueryScreen.h"

#include "datastore/DataModule1.h"
#include "widgets/GridDialogs.h"
#include "widgets/GridExport.h"
#include "widgets/GridPane.h"
#include "widgets/GridPrinter.h"

#include <QAction>
#include <QTimer>
#include <QVBoxLayout>

QueryScreen::QueryScreen(const Layout &layout, QWidget *parent)
    : QWidget(parent), ds(TDataModule1::ADOConnection1), askFilterOnShow(!layout.filterFields.isEmpty()),
      m_filterFields(layout.filterFields)
{
    setObjectName(layout.objectName);
    setWindowTitle(layout.caption);
    setProperty("opensMaximised", true);   // inside the main window, maximised
    ds.setQuery(layout.select);
    // The key field is set before the data set is opened.
    ds.setKeyField(layout.keyField);
    ds.open();
    pane = new GridPane(&ds, layout.columns, DBNavigator::Moves | DBNavigator::Tools, QStringLiteral("wwDBGrid1"), this);
    const QString caption = layout.caption;
    for (const QString &e : layout.exports) {
        // Both names add the same export and differ only in the button text. A name that matches
        // no branch adds nothing.
        if (e == QLatin1String("excel") || e == QLatin1String("xls")) {
            pane->addExportButton(caption, caption, e == QLatin1String("excel") ? QStringLiteral("输出到excel") : QStringLiteral("输出到xls"));
        } else if (e == QLatin1String("html")) {
            // caption is captured by value, because layout is a reference that need not outlive
            // the constructor.
            connect(pane->nav->addCustom(QStringLiteral("NavHtml"), QStringLiteral("输出到html"), QStringLiteral("输出到html")),
                    &QAction::triggered, this, [this, caption] { GridExport::ExportGridHtml(pane->grid->gridModel(), caption); });
        } else if (e == QLatin1String("text")) {
            connect(pane->nav->addCustom(QStringLiteral("NavText"), QStringLiteral("输出到文本"), QStringLiteral("输出到文本")),
                    &QAction::triggered, this, [this, caption] { GridExport::ExportGridText(pane->grid->gridModel(), caption); });
        } else if (e == QLatin1String("print")) {
            connect(pane->nav->addCustom(QStringLiteral("NavPrint"), QStringLiteral("打印"), QStringLiteral("打印")), &QAction::triggered,
                    this, [this, caption] {
                        GridPrinter::Page page;
                        page.title = caption;
                        GridPrinter::preview(pane->grid->gridModel(), page);
                    });
        }
    }
    pane->grid->refreshFooter();
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane);
    resize(1000, 600);
}

void QueryScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!askFilterOnShow)
        return;
    // Cleared before the dialog is queued, so hiding and showing the screen again does not ask
    // twice.
    askFilterOnShow = false;
    // The zero timer lets the show event finish before the modal dialog starts. Passing this as
    // context drops the call if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        FilterDialog f(pane->grid, QStringLiteral("万能筛选"), this);
        f.limitTo(m_filterFields);
        f.exec();
        pane->grid->refreshFooter();
    });
}
