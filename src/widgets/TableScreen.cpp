#include "TableScreen.h"

#include "datastore/DataModule1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

TableScreen::TableScreen(const Spec &spec, QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    ds.setTable(spec.table, spec.keyFields);
    ds.open();
    pane = new GridPane(&ds, spec.columns, spec.buttons, QStringLiteral("wwDBGrid1"), this);
    if (spec.exportButton)
        pane->addExportButton(spec.caption, spec.caption, spec.exportCaption);
    const QString inUse = spec.inUseText;
    pane->nav->setErrorText([inUse](const QString &error, bool deleting) {
        return deleting && !inUse.isEmpty() && error.contains(QLatin1String("FOREIGN KEY")) ? inUse : QString();
    });
    status = new QLabel(spec.status, this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setFrameShape(QFrame::StyledPanel);
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane, 1);
    l->addWidget(status);
    resize(720, 480);
}

void TableScreen::closeEvent(QCloseEvent *event)
{
    if (!pane->postOrDrop()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
