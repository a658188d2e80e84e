/*
 * Applies one wage item change to a whole selection of employees. The left pane is for choosing
 * the employees, the right box takes the item code, the operation and the amount. ActionDoExecute
 * checks the entry, reads the selection from PayRun, asks for confirmation and hands the whole
 * list to FixedWages::adjust in one call. Each failed check ends the run with a message before
 * anything is changed.
 */
#include "TFormPlgdgzwh.h"

#include "entry/SelectionPane.h"

#include "datastore/DbError.h"
#include "datastore/Prompt.h"
#include "payroll/FixedWages.h"
#include "payroll/PayRun.h"
#include "widgets/EntryForm.h"
#include "widgets/EntryKeys.h"
#include "widgets/LookupEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormPlgdgzwh::TFormPlgdgzwh(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormPlgdgzwh"));
    setWindowTitle(QStringLiteral("固定工资批量维护"));
    SelectionPane::Captions captions;
    captions.numberTitle = QStringLiteral("职工编号");
    pane = new SelectionPane(captions, this);
    // A failed start is reported, but the window is still built to the end.
    if (!pane->start())
        Ui::prompt().message(QStringLiteral("系统错误!"));

    auto *g = new EntryGrid(this);
    item = g->lookup("LookupItem", true);
    item->setSource(Lookups::wageItems(), {}, 0, 0);
    itemName = g->shown("EditItemName");
    op = new QComboBox(g);
    op->setObjectName(QStringLiteral("ComboOp"));
    // The last entry is an empty text, so the box can stand on no sign at all; opFromText turns
    // whatever is chosen into the operation.
    op->addItems({QStringLiteral("="), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"), QString()});
    g->keys()->watch(op);
    amount = g->number("EditJe");
    g->addRow(QStringLiteral("工资项目代码"), item);
    g->addRow(QStringLiteral("工资项目名称"), itemName);
    g->addRow(QStringLiteral("对于已选择职工，做如下工资调整："), op);
    g->addRow(QStringLiteral("金额(元)："), amount);
    g->addNote(QStringLiteral("说明：对于系统自动计算的工资项目，\n金额可以不录入。"));
    doButton = new QPushButton(QStringLiteral("确定&S"), this);
    doButton->setObjectName(QStringLiteral("ActionDo"));
    connect(doButton, &QPushButton::clicked, this, &TFormPlgdgzwh::ActionDoExecute);
    connect(item, &LookupEdit::keyChanged, this, &TFormPlgdgzwh::itemChanged);
    auto *box = new QGroupBox(QStringLiteral("固定工资调整"), this);
    auto *bl = new QVBoxLayout(box);
    bl->addWidget(g);
    bl->addWidget(doButton, 0, Qt::AlignRight);
    bl->addStretch();
    auto *status = new QLabel(QStringLiteral("说明：自动计算的工资项目并不能自动为每个人拥有，所以可以批量设置一下，金额可以为零。"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *body = new QHBoxLayout;
    body->addWidget(pane, 3);
    body->addWidget(box, 2);
    auto *l = new QVBoxLayout(this);
    l->addLayout(body, 1);
    l->addWidget(status);
    resize(1100, 560);
}

void TFormPlgdgzwh::itemChanged()
{
    // Runs at each change of the code. The name box is written before the failure is reported, so
    // the name of the earlier item is replaced either way.
    const DbValue<QString> name = FixedWages::itemName(item->key().trimmed());
    itemName->setText(name.value());
    if (!name)
        Ui::prompt().message(name.message());
}

void TFormPlgdgzwh::ActionDoExecute()
{
    const FixedWages::Op o = FixedWages::opFromText(op->currentText());
    const QString typed = amount->text().trimmed();
    // Empty text converts to 0, so the number alone cannot tell "nothing typed" from "0 typed".
    // The text is kept for that test further down.
    const double value = typed.toDouble();
    const QString refused = FixedWages::refusal(o, value);
    if (!refused.isEmpty()) {
        // The cursor goes to the field at fault: the operation box when no operation was
        // recognised, otherwise the amount.
        Ui::prompt().message(refused);
        (o == FixedWages::Op::None ? static_cast<QWidget *>(op) : amount)->setFocus();
        return;
    }
    const QString code = item->key().trimmed();
    // An empty amount means something only for a computed item (its amount is computed).
    if (typed.isEmpty()) {
        const DbValue<FixedWages::ItemKind> kind = FixedWages::itemKind(code);
        if (!kind) {
            Ui::prompt().message(kind.message());
            return;
        }
        // With no amount, anything but a computed item stops here, a missing item included. A
        // typed 0 does not enter this block and is left to refusal() above.
        if (kind.value() != FixedWages::ItemKind::Computed) {
            Ui::prompt().message(FixedWages::NoAmountText);
            amount->setFocus();
            return;
        }
    }
    QStringList numbers;
    // The employee numbers come from the stored selection, not from the pane's widgets, and are
    // collected before the question is asked.
    for (const PayRun::Selected &s : PayRun::selection())
        numbers << s.bh;
    if (numbers.isEmpty()) {
        // Nothing would change: not reported as done.
        Ui::prompt().message(QStringLiteral("没有选择职工，请先选择要调整固定工资的职工!"));
        return;
    }
    if (!Ui::prompt().askYesNo(FixedWages::question(itemName->text(), o, value), QStringLiteral("询问"), Prompt::Icon::Question))
        return;
    // The kind is read here for each run, because the earlier reading takes place only when the
    // amount is empty. It also picks up a change made while the question stood open.
    const DbValue<FixedWages::ItemKind> read = FixedWages::itemKind(code);
    if (!read) {
        Ui::prompt().message(read.message());
        return;
    }
    const FixedWages::ItemKind kind = read.value();
    if (kind == FixedWages::ItemKind::Missing) {
        Ui::prompt().message(FixedWages::MissingItemText);
        return;
    }
    // This is a notice and not a refusal: for a computed item the adjustment still goes ahead.
    if (kind == FixedWages::ItemKind::Computed)
        Ui::prompt().message(FixedWages::ComputedItemText);
    Ui::BusyCursor busy;
    const DbResult r = FixedWages::adjust(numbers, code, o, value);
    // The busy cursor is released first, so that the closing message does not appear under it.
    busy.release();
    Ui::prompt().message(r ? FixedWages::DoneText : FixedWages::FailedText + u'\n' + r.message());
}
