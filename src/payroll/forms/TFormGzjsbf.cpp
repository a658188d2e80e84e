/*
 * Edits the parameters of the work-age and attendance wages on two tabs and states the piece wage
 * formula on a third. WageParameterPanes builds both grids over data sets owned by this window;
 * the third tab is plain text with nothing to save.
 */
#include "TFormGzjsbf.h"

#include "WageParameterPanes.h"

#include "datastore/DataModule1.h"
#include "widgets/GridPane.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

TFormGzjsbf::TFormGzjsbf(QWidget *parent)
    : QWidget(parent), workAge(TDataModule1::ADOConnection1), attendance(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormGzjsbf"));
    setWindowTitle(QStringLiteral("工资计算方法定义"));
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    workAgePane = WageParameterPanes::workAge(&workAge, false, pages);
    attendancePane = WageParameterPanes::attendance(&attendance, pages);
    auto *piece = new QLabel(QStringLiteral("计件工资=加工数量*标准工价"), pages);
    piece->setObjectName(QStringLiteral("LabelPiece"));
    piece->setAlignment(Qt::AlignCenter);
    pages->addTab(workAgePane, QStringLiteral("工龄工资计算办法"));
    pages->addTab(attendancePane, QStringLiteral("考勤工资计算办法"));
    pages->addTab(piece, QStringLiteral("计件工资计算办法"));
    (new QVBoxLayout(this))->addWidget(pages);
    resize(720, 420);
}

// Both grids are asked about unsaved edits before the base class handles the close, while their
// data sets still exist.
void TFormGzjsbf::closeEvent(QCloseEvent *event)
{
    workAgePane->askSaveOrDrop();
    attendancePane->askSaveOrDrop();
    QWidget::closeEvent(event);
}
