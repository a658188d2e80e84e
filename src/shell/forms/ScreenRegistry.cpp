/*
 * Maps the name of a command to a factory that builds its screen, so a caller can open a screen
 * knowing only the action text. registerAll fills the table through add, and find hands a factory
 * back; it has to run before the first lookup. Registering builds no widget: a form is created
 * only when its factory is called, with the widget passed in as its parent, and each call makes a
 * new one. One entry, the pay-out, may return null instead of a screen.
 */
#include "ScreenRegistry.h"

#include "payroll/forms/TFormGssz.h"
#include "payroll/forms/TFormGsyk.h"
#include "payroll/forms/TFormZgjs.h"
#include "payroll/forms/TFormZxfjkc.h"

#include "employees/forms/TFormBank.h"
#include "employees/forms/TFormGwgz.h"
#include "employees/forms/TFormJg.h"
#include "employees/forms/TFormMzdm.h"
#include "employees/forms/TFormCompany.h"
#include "employees/forms/TFormZgqkwh.h"
#include "datastore/AppContext.h"
#include "payroll/forms/TFormCxgzff.h"
#include "payroll/forms/TFormGzff.h"
#include "payroll/forms/TFormGzffys.h"
#include "payroll/forms/TFormGzyd.h"
#include "piecework/forms/TFormJjgzllr.h"
#include "shell/forms/TFormBmCzy.h"
#include "piecework/forms/TFormJjgzllr1.h"
#include "production/forms/TFormGjcs.h"
#include "reports/forms/TFormGzffcx.h"
#include "reports/forms/TFormJjgzlcx.h"
#include "reports/forms/TFormJsgzlcx.h"
#include "reports/forms/TFormKkjbcx.h"
#include "reports/forms/TFormZgqkcx.h"
#include "reports/forms/TFormCjgz.h"
#include "reports/forms/TFormPztj.h"
#include "reports/forms/TFormGzbCx.h"
#include "production/forms/TFormOrderFormWorkAmount.h"
#include "piecework/forms/TFormJjgzlrsh.h"
#include "piecework/forms/TFormJjgzlxg.h"
#include "shell/forms/TFormScsxgzl.h"
#include "timework/forms/TFormCqxxwh.h"
#include "timework/forms/TFormJsgzllr.h"
#include "timework/forms/TFormJsgzlxg.h"
#include "timework/forms/TFormKkjblr.h"
#include "timework/forms/TFormKkjbxg.h"
#include "timework/forms/TFormPlkkjblr.h"
#include "shell/forms/TFormKlxg.h"
#include "shell/forms/TFormPermission.h"
#include "production/forms/TFormCjdmwh.h"
#include "production/forms/TFormCpdmwh.h"
#include "production/forms/TFormCpgxsz.h"
#include "shell/forms/TFormNav.h"
#include "payroll/forms/TFormGzjsbf.h"
#include "payroll/forms/TFormGzxmdm.h"
#include "payroll/forms/TFormGzxmsz.h"
#include "payroll/forms/TFormJjgzZdy.h"
#include "payroll/forms/TFormPlgdgzwh.h"
#include "payroll/forms/TFormWorkAgeSalary.h"
#include "payroll/forms/TFormYgzffcx.h"
#include "payroll/forms/TFormZggzwh.h"
#include "production/forms/TFormCygxsz.h"
#include "reports/forms/TFormJjjgpdy1.h"
#include "reports/forms/TFormJsjgpdy.h"
#include "production/forms/TFormMakePlan1.h"
#include "production/forms/TFormQueryWorkPlan.h"
#include "production/forms/TFormWorkPlanUpdate.h"

#include <QHash>

namespace ScreenRegistry {

namespace {
// The table is a static inside the function, so it is built on the first call and is ready even if
// add is called while other static objects are still being set up.
QHash<QString, Factory> &table()
{
    static QHash<QString, Factory> t;
    return t;
}
} // namespace

// insert replaces an entry with the same key, so the last registration of an action wins and
// running registerAll twice leaves no duplicates.
void add(const QString &action, Factory factory) { table().insert(action, std::move(factory)); }

// An unknown action gives a default-constructed Factory, not an error, so the caller must test the
// result before calling it. The lookup is exact, including upper and lower case: "ActionJG" is
// found, "ActionJg" is not.
Factory find(const QString &action) { return table().value(action); }

// The keys are shared with other code as plain text. The nine steps of SetupGuide all name actions
// registered here, and OperatorAdmin writes 'ActionPermission' into the grants, so a key renamed
// here has to be renamed there too; the compiler will not notice a mismatch.
void registerAll()
{
    add(QStringLiteral("ActionNav"), [](QWidget *p) { return new TFormNav(p); });
    add(QStringLiteral("ActionCjdmwh"), [](QWidget *p) { return new TFormCjdmwh(p); });
    // Key and class name need not match: here ActionPmdmwh opens TFormCpdmwh. The pairing is set
    // by this line, so look it up here rather than deriving one from the other.
    add(QStringLiteral("ActionPmdmwh"), [](QWidget *p) { return new TFormCpdmwh(p); });
    add(QStringLiteral("ActionCpgxsz"), [](QWidget *p) { return new TFormCpgxsz(p); });
    add(QStringLiteral("ActionCygxsz"), [](QWidget *p) { return new TFormCygxsz(p); });
    add(QStringLiteral("ActionBank"), [](QWidget *p) { return new TFormBank(p); });
    add(QStringLiteral("ActionGwgz"), [](QWidget *p) { return new TFormGwgz(p); });
    add(QStringLiteral("ActionJG"), [](QWidget *p) { return new TFormJg(p); });
    add(QStringLiteral("ActionZgjbqkwh"), [](QWidget *p) { return new TFormZgqkwh(p); });
    // ActionMakePlan and ActionPlan are separate commands with separate screens; the next line
    // gives the shorter name to TFormWorkPlanUpdate.
    add(QStringLiteral("ActionMakePlan"), [](QWidget *p) { return new TFormMakePlan1(p); });
    add(QStringLiteral("ActionPlan"), [](QWidget *p) { return new TFormWorkPlanUpdate(p); });
    add(QStringLiteral("ActionQueryWorkPlan"), [](QWidget *p) { return new TFormQueryWorkPlan(p); });
    add(QStringLiteral("ActionJjgzllr"), [](QWidget *p) { return new TFormJjgzllr(p); });
    add(QStringLiteral("ActionGzffys"), [](QWidget *p) { return new TFormGzffys(p); });
    // The pay-out opens only after a wage month was chosen.
    add(QStringLiteral("ActionGzff"), [](QWidget *p) -> QWidget * {
        // The chooser is a local, so it is destroyed when the factory returns, and exec holds the
        // factory until the operator has closed it.
        TFormGzyd chooser(p);
        chooser.exec();
        // The global flag decides, not the value exec returns. Without a confirmed month the
        // factory returns null, so whoever calls a factory must be ready for no screen.
        return Globals().wageMonthConfirmed ? new TFormGzff(p) : nullptr;
    });
    add(QStringLiteral("ActionCxgzff"), [](QWidget *p) { return new TFormCxgzff(p); });
    add(QStringLiteral("ActionKlxg"), [](QWidget *p) { return new TFormKlxg(p); });
    // Departments and operators share one form class; the Kind passed before the parent selects
    // which of the two it is made for.
    add(QStringLiteral("ActionBumen"), [](QWidget *p) { return new TFormBmCzy(TFormBmCzy::Kind::Departments, p); });
    add(QStringLiteral("ActionCzy"), [](QWidget *p) { return new TFormBmCzy(TFormBmCzy::Kind::Operators, p); });
    add(QStringLiteral("ActionPermission"), [](QWidget *p) { return new TFormPermission(p); });
    add(QStringLiteral("ActionWorkAmount"), [](QWidget *p) { return new TFormOrderFormWorkAmount(p); });
    add(QStringLiteral("ActionZgjbqkcx"), [](QWidget *p) { return new TFormZgqkcx(p); });
    add(QStringLiteral("ActionJjgzlcx"), [](QWidget *p) { return new TFormJjgzlcx(p); });
    add(QStringLiteral("ActionJsgzlcx"), [](QWidget *p) { return new TFormJsgzlcx(p); });
    add(QStringLiteral("ActionKkjbcx"), [](QWidget *p) { return new TFormKkjbcx(p); });
    add(QStringLiteral("ActionGzffcx"), [](QWidget *p) { return new TFormGzffcx(p); });
    add(QStringLiteral("ActionPztj"), [](QWidget *p) { return new TFormPztj(p); });
    add(QStringLiteral("ActionCjgztj"), [](QWidget *p) { return new TFormCjgz(p); });
    add(QStringLiteral("ActionGzbCx"), [](QWidget *p) { return new TFormGzbCx(p); });
    add(QStringLiteral("ActionRedo"), [](QWidget *p) { return new TFormGjcs(p); });
    // Two spellings, ActionJjgzlr1 and ActionJjgzllr1, lead to the same screen. They are separate
    // keys, so dropping one makes lookups under that spelling find nothing. ActionJjgzllr, without
    // the 1, is another screen, TFormJjgzllr.
    add(QStringLiteral("ActionJjgzlr1"), [](QWidget *p) { return new TFormJjgzllr1(p); });
    add(QStringLiteral("ActionJjgzllr1"), [](QWidget *p) { return new TFormJjgzllr1(p); });
    add(QStringLiteral("ActionJjgzlxg"), [](QWidget *p) { return new TFormJjgzlxg(p); });
    add(QStringLiteral("ActionJjgzlrsh"), [](QWidget *p) { return new TFormJjgzlrsh(p); });
    // This action and ActionDelData below open the same form class, so a change to TFormScsxgzl
    // shows under both commands.
    add(QStringLiteral("ActionScsxgzl"), [](QWidget *p) { return new TFormScsxgzl(p); });
    add(QStringLiteral("ActionDelData"), [](QWidget *p) { return new TFormScsxgzl(p); });
    add(QStringLiteral("ActionKqqklr"), [](QWidget *p) { return new TFormCqxxwh(p); });
    add(QStringLiteral("ActionJsgzllr"), [](QWidget *p) { return new TFormJsgzllr(p); });
    // The first argument is a flag of this form's constructor; the parent comes second, unlike in
    // most entries here.
    add(QStringLiteral("ActionJsgzlxg"), [](QWidget *p) { return new TFormJsgzlxg(false, p); });
    add(QStringLiteral("ActionKkjblr"), [](QWidget *p) { return new TFormKkjblr(p); });
    add(QStringLiteral("ActionKkjbxg"), [](QWidget *p) { return new TFormKkjbxg(p); });
    add(QStringLiteral("ActionPlkkjblr"), [](QWidget *p) { return new TFormPlkkjblr(p); });
    add(QStringLiteral("ActionCompany"), [](QWidget *p) { return new TFormCompany(p); });
    add(QStringLiteral("ActionGzxmdmwh"), [](QWidget *p) { return new TFormGzxmdm(p); });
    add(QStringLiteral("ActionGzxmsz"), [](QWidget *p) { return new TFormGzxmsz(p); });
    add(QStringLiteral("ActionGzjsffdy"), [](QWidget *p) { return new TFormGzjsbf(p); });
    add(QStringLiteral("ActionJjgzZdy"), [](QWidget *p) { return new TFormJjgzZdy(p); });
    add(QStringLiteral("ActionGlgzbz"), [](QWidget *p) { return new TFormWorkAgeSalary(p); });
    // ActionGdgz and ActionZggdgzwh are two keys for one form class, and both have to be kept in
    // step if the screen is replaced.
    add(QStringLiteral("ActionGdgz"), [](QWidget *p) { return new TFormZggzwh(p); });
    add(QStringLiteral("ActionZggdgzwh"), [](QWidget *p) { return new TFormZggzwh(p); });
    add(QStringLiteral("ActionPltzgdgz"), [](QWidget *p) { return new TFormPlgdgzwh(p); });
    // TFormYgzff is declared by one of the headers included above, none of which bears its name,
    // so trimming the includes can break this line. The same holds for TFormJjjgpdy below.
    add(QStringLiteral("ActionYgzff"), [](QWidget *p) { return new TFormYgzff(p); });
    add(QStringLiteral("ActionYgzffcx"), [](QWidget *p) { return new TFormYgzffcx(p); });
    add(QStringLiteral("ActionGsyk"), [](QWidget *p) { return new TFormGsyk(p); });
    add(QStringLiteral("ActionGssz"), [](QWidget *p) { return new TFormGssz(p); });
    add(QStringLiteral("ActionZgjs"), [](QWidget *p) { return new TFormZgjs(p); });
    add(QStringLiteral("ActionZxfjkc"), [](QWidget *p) { return new TFormZxfjkc(p); });
    add(QStringLiteral("ActionDyjjjgp"), [](QWidget *p) { return new TFormJjjgpdy(p); });
    // TFormJjjgpdy1 is a class of its own, not a second key for the TFormJjjgpdy of the line
    // before.
    add(QStringLiteral("ActionJjjgpbd"), [](QWidget *p) { return new TFormJjjgpdy1(p); });
    add(QStringLiteral("ActionDyjsgzlp"), [](QWidget *p) { return new TFormJsjgpdy(p); });
}

} // namespace ScreenRegistry
