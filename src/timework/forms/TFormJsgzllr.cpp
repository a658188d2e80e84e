/*
 * Sets up the time-work rows on the shared employee screen and hands the typed text to
 * WorkEntry::saveTimeWork. Hours and wage feed the shown amount through recompute on each text
 * change; the amount itself is not passed on when saving. The base class calls store, fieldOf and
 * clearForNext from its save and cancel handling.
 */
#include "TFormJsgzllr.h"

#include "TFormJsgzlxg.h"

#include "datastore/AppContext.h"
#include "entry/WorkRecordHeader.h"
#include "widgets/LookupEdit.h"

#include "widgets/DateField.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

TFormJsgzllr::TFormJsgzllr(QWidget *parent)
    : EmployeeEntryScreen("FormJsgzllr", QStringLiteral("计时工作量录入"), parent)
{
    WorkRecordHeader *h = header;
    date = h->dateTime("DateGzrq", QStringLiteral("yyyy年M月d日 HH:mm"));
    hours = h->number("EditGzsj");
    wage = h->text("EditXsgz");
    amount = h->shown("EditJe");
    remark = h->text("EditBz", 50);
    h->addRow(QStringLiteral("工作日期"), date);
    h->addRow(QStringLiteral("工作时间(小时)"), hours);
    h->addRow(QStringLiteral("每小时工资"), wage);
    h->addRow(QStringLiteral("金额"), amount);
    h->addRow(QStringLiteral("备注："), remark);
    // Comes after the rows, and before the lines below that need the returned form and its save
    // button.
    EntryForm *form = finishForm();
    h->enterGoesTo(wage, form->save); // leaving the wage by Enter goes to 保存
    connect(form->addLeadingButton("BtnBrowse", QStringLiteral("当日录入浏览&L")), &QPushButton::clicked, this, [this] {
        TFormJsgzlxg list(true, this);
        list.setWindowFlag(Qt::Dialog);
        list.setWindowModality(Qt::ApplicationModal);
        list.setWindowState(Qt::WindowMaximized);
        list.exec();
    });
    connect(hours, &QLineEdit::textChanged, this, &TFormJsgzllr::recompute);
    connect(wage, &QLineEdit::textChanged, this, &TFormJsgzllr::recompute);
    resize(640, 360);
}

// The amount changes only while both fields parse, so half-typed input leaves the last result.
// Twelve significant digits hide binary rounding: 3 hours at 0.1 show 0.3, not
// 0.30000000000000004.
void TFormJsgzllr::recompute()
{
    bool a = false, b = false;
    const double h = hours->text().toDouble(&a);
    const double w = wage->text().toDouble(&b);
    if (a && b)
        amount->setText(QString::number(h * w, 'g', 12));
}

WorkEntry::Result TFormJsgzllr::store()
{
    return WorkEntry::saveTimeWork(header->serialNumber(), header->workshop->text().trimmed(), date->dateTime(), hours->text(),
                                   wage->text(), remark->text(), Globals().operatorName);
}

QWidget *TFormJsgzllr::fieldOf(WorkEntry::Field field)
{
    return field == WorkEntry::Field::Hours ? hours : field == WorkEntry::Field::Wage ? wage : nullptr;
}

void TFormJsgzllr::clearForNext()
{
    // Workshop, wage, date and remark stay for the next employee.
    hours->clear();
    // Clearing the hours runs recompute, which skips empty text, so the old amount has to be
    // cleared here.
    amount->clear();
}
