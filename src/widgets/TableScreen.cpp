/*
 * Builds a one-table editing window from a Layout and keeps it open while a row can't be settled.
 * The data set is opened first, then the grid pane is built on it.
 */
#include "TableScreen.h"

#include "datastore/DataModule1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

TableScreen::TableScreen(const Layout &layout, QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(layout.objectName);
    setWindowTitle(layout.caption);
    ds.setTable(layout.table, layout.keyFields);
    ds.open();
    pane = new GridPane(&ds, layout.columns, layout.buttons, QStringLiteral("wwDBGrid1"), this);
    if (layout.exportButton)
        pane->addExportButton(layout.caption, layout.caption, layout.exportCaption);
    const QString inUse = layout.inUseText;
    // The text is captured by value because layout is only a reference and the handler runs later,
    // when a delete fails.
    pane->nav->setErrorText([inUse](const DbFailure &error, bool deleting) {
        return deleting && !inUse.isEmpty() && error.kind == DbFailure::Kind::ForeignKey ? inUse : QString();
    });
    status = new QLabel(layout.status, this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane, 1);
    l->addWidget(status);
    resize(720, 480);
}

void TableScreen::closeEvent(QCloseEvent *event)
{
    // When the pending row is neither posted nor dropped, the close is refused and the window
    // stays.
    if (!pane->postOrDrop()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
