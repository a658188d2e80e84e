/*
 * Serves two screens with one class: printing tickets by workshop and printing them again for one
 * employee. The constructor creates just one of the two condition fields and leaves the other
 * pointer null, and the later methods test these pointers to tell the screens apart. TicketScreen
 * drives the flow: its BtnOkClick asks refusal, then reads summaryQuery, and detailQuery follows
 * for the current employee. The export starts from the summary rows read that way.
 */
#include "TFormJjjgpdy.h"

#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "widgets/LookupEdit.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

TFormJjjgpdy::TFormJjjgpdy(bool reprint, QWidget *parent)
    : TicketScreen(reprint ? "FormJjjgpdy1" : "FormJjjgpdy",
                   reprint ? QStringLiteral("计件加工票补打") : QStringLiteral("计件加工票打印(用于发给职工进行核对及作为凭据)"),
                   QStringLiteral("打印条件"), parent)
{
    if (reprint) {
        employee = new QLineEdit(this);
        employee->setObjectName(QStringLiteral("EditBh"));
        employee->setMaxLength(15);
        addCondition(QStringLiteral("职工编号"), employee);
    } else {
        // The printing screen is the operator's only window while it is open.
        setWindowFlag(Qt::WindowStaysOnTopHint);
        setWindowState(Qt::WindowMaximized);
        workshop = new LookupEdit(this);
        workshop->setObjectName(QStringLiteral("LookupWorkshop"));
        // A typed code need not be in the list, and an empty field stands for all workshops. The
        // unknown text set below makes BtnOkClick stop on a code the list lacks.
        workshop->setAcceptFreeText(true);
        workshop->setSource(Lookups::workshops(), {}, 0, 0);
        workshop->setToolTip(QStringLiteral("如果不选择，则打印所有车间"));
        workshop->setUnknownText(QStringLiteral("不存在您录入的车间代码!"));
        addCondition(QStringLiteral("车间(不录入则打印所有车间)"), workshop);
    }
    connect(addButton("BtnOk", QStringLiteral("确定&S")), &QPushButton::clicked, this, &TicketScreen::BtnOkClick);
    connect(addButton("BtnReset", QStringLiteral("重输条件&R")), &QPushButton::clicked, this, &TicketScreen::BtnResetClick);
    QPushButton *exportButton = addButton("ActionExport", QStringLiteral("输出工票"));
    exportButton->setToolTip(QStringLiteral("输出工票到Excel"));
    connect(exportButton, &QPushButton::clicked, this, &TFormJjjgpdy::ActionExportExecute);
    connect(addButton("BtnClose", QStringLiteral("退出&X")), &QPushButton::clicked, this, &QDialog::reject);
    // Field name and title are the same string here, so a column renamed in the detail query must
    // be renamed in this list too.
    auto col = [](const char16_t *f, int w) { return GridColumn::text(QString::fromUtf16(f), QString::fromUtf16(f), w).ro(); };
    finish({col(u"姓名", 8), col(u"品名代码", 8), col(u"品名", 10), col(u"工序代码", 8), col(u"工序名称", 10), col(u"车间代码", 6),
            col(u"数量", 8).as(GridColumn::Kind::Number), col(u"单价", 8).as(GridColumn::Kind::Money),
            col(u"金额", 10).as(GridColumn::Kind::Money), col(u"有效标志", 6).as(GridColumn::Kind::Bool), col(u"操作人", 8),
            col(u"加工日期", 10).as(GridColumn::Kind::Date), col(u"录入日期", 16).as(GridColumn::Kind::DateTime), col(u"职工编号", 8),
            col(u"流水号", 8)});
}

// Gives an empty code on the reprint screen, where the field does not exist.
QString TFormJjjgpdy::workshopCode() const { return workshop ? workshop->text().trimmed() : QString(); }

QString TFormJjjgpdy::employeeNumber() const { return employee ? employee->text().trimmed() : QString(); }

QString TFormJjjgpdy::refusal(QWidget **focus) const
{
    // Only the reprint screen insists on an employee; on the printing screen the pointer is null
    // and the conditions pass.
    if (employee && employeeNumber().isEmpty()) {
        *focus = employee;
        return QStringLiteral("请选择职工!");
    }
    return QString();
}

ListQuery TFormJjjgpdy::summaryQuery() const { return WorkTickets::pieceSummary(range(), workshopCode(), employeeNumber()); }

// The number comes from the current summary row, not from the employee field, so this works on
// both screens.
ListQuery TFormJjjgpdy::detailQuery(const QString &number) const { return WorkTickets::pieceDetail(number, range(), workshopCode()); }

void TFormJjjgpdy::clearConditions()
{
    // The dates are left as they are; BtnResetClick only unlocks them.
    if (workshop)
        workshop->setText(QString());
    if (employee)
        employee->clear();
}

void TFormJjjgpdy::ActionExportExecute()
{
    // Tested before the file dialog, so that nobody picks a name for an export that cannot start.
    if (!QFile::exists(WorkTickets::templatePath())) {
        Ui::prompt().message(WorkTickets::MissingTemplateText);
        return;
    }
    const QString suffix = employee ? employeeNumber() : workshopCode();
    const QString file = Ui::prompt().saveFileName(QStringLiteral("保存记工票"),
                                                   DesktopFolder() + u'/' + WorkTickets::proposedFileName(range(), suffix),
                                                   QStringLiteral("Excel文件 (*.xls)"));
    if (file.isEmpty()) {
        Ui::prompt().message(WorkTickets::NoPlaceText);
        return;
    }
    // Empty until a summary has been read and again after a reset; nothing is written then.
    const QList<WorkTickets::Ticket> tickets = summaryTickets();
    if (tickets.isEmpty())
        return;
    Ui::BusyCursor busy;
    // The condition fields are locked while a summary is open, so the range and workshop passed
    // here are still those the tickets were read with.
    const WorkTickets::ExportOutcome run = WorkTickets::exportPieceTickets(tickets, range(), workshopCode(), file);
    // Released before the messages, which would otherwise come up under the busy cursor.
    busy.release();
    // One message for the run, naming every ticket not written.
    if (!run.failed.isEmpty())
        Ui::prompt().message(run.message);
    // Not an alternative to the message above: a run that wrote some tickets and failed on others
    // gives both the message and the opened workbook.
    if (!run.written.isEmpty())
        Ui::prompt().openWithSystem(file);
}
