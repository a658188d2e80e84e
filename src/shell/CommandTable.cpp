/*
 * Holds the program's commands as fixed tables and answers lookups on them. One list defines each
 * command once, under an action name; the menus, the toolbar and the navigation bar are further
 * lists that refer to commands by that name alone. A caller walks one of these layouts and passes
 * each name to find or to a caption function, which searches the command list and picks the text
 * to show. The lists are built on first use and constant afterwards, so the calls need no set-up
 * and may come in any order. The names are plain strings, so a misspelt one shows up only at run
 * time, as a null pointer or an empty caption.
 */
#include "CommandTable.h"

namespace CommandTable {

// The action name is the key, and no two entries share one. Captions can't serve as a key because
// several repeat: 打印记工票 belongs to both ActionDyjjjgp and ActionDyjsgzlp, and 职工固定工资维护 to both
// ActionGdgz and ActionZggdgzwh. Some names differ by very little, such as ActionJjgzllr,
// ActionJjgzllr1 and ActionJjgzlr1, which are three separate commands, so copy a name rather than
// retype it.
const QList<Command> &commands()
{
    // A function-local static is built once, on the first call, and C++ makes that safe when
    // threads race for it. The values are positional, so a new entry must keep their order. The
    // last string replaces the caption where commands are shown and is empty when the caption
    // itself will do: ActionGzff is captioned 工资发放 but shown as 计件类工资发放. The flag is true only on
    // entries with Mode::None, yet not on all of those; ActionTc and ActionHelp have it false. An
    // entry here appears in no menu or bar until its name is added to one of the lists below.
    static const QList<Command> list = {
        {QStringLiteral("ActionJjgzllr"), QStringLiteral("计件工作量录入"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionJjgzlxg"), QStringLiteral("计件工作量修改"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionDyjjjgp"), QStringLiteral("打印记工票"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionJjgzlcx"), QStringLiteral("计件工作量查询"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionJsgzllr"), QStringLiteral("计时工作量录入"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionJsgzlxg"), QStringLiteral("计时工作量修改"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionJsgzlcx"), QStringLiteral("计时工作量查询"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionDyjsgzlp"), QStringLiteral("打印记工票"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionKkjblr"), QStringLiteral("扣款加班录入"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionKkjbxg"), QStringLiteral("扣款加班修改"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionKkjbcx"), QStringLiteral("扣款加班查询"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionKkjbdy"), QStringLiteral("扣款加班打印"), Mode::None, true, QString()},
        {QStringLiteral("ActionZgjbqkwh"), QStringLiteral("职工基本情况维护"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionZgjbqkcx"), QStringLiteral("职工基本情况查询"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionZglccl"), QStringLiteral("离职处理"), Mode::None, true, QString()},
        {QStringLiteral("ActionZgjbqkbb"), QStringLiteral("职工基本情况报表"), Mode::None, false, QString()},
        {QStringLiteral("ActionGzff"), QStringLiteral("工资发放"), Mode::Modal, false, QStringLiteral("计件类工资发放")},
        {QStringLiteral("ActionGzffcx"), QStringLiteral("计件工资发放查询"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionCxgzff"), QStringLiteral("撤销工资发放"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionYgztjb"), QStringLiteral("月工资统计表"), Mode::None, true, QString()},
        {QStringLiteral("ActionJjgztj"), QStringLiteral("计件工资统计"), Mode::None, true, QString()},
        {QStringLiteral("ActionJsgztj"), QStringLiteral("计时工资统计"), Mode::None, true, QString()},
        {QStringLiteral("ActionPztj"), QStringLiteral("品种统计"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionCjgztj"), QStringLiteral("车间工资统计"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionKlxg"), QStringLiteral("口令修改"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionScsxgzl"), QStringLiteral("删除往年失效工资数据"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionPmdmwh"), QStringLiteral("计件项目设置"), Mode::Window, false, QString()},
        {QStringLiteral("ActionCjdmwh"), QStringLiteral("加工车间设置"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionTc"), QStringLiteral("退出"), Mode::None, false, QString()},
        {QStringLiteral("ActionHelp"), QStringLiteral("帮助"), Mode::None, false, QString()},
        {QStringLiteral("ActionAbout"), QStringLiteral("关于"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionGzffys"), QStringLiteral("计件类工资发放预算"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionJjgzllr1"), QStringLiteral("计件录入(表格方式)"), Mode::Window, false, QString()},
        {QStringLiteral("ActionBumen"), QStringLiteral("部门设置"), Mode::Window, false, QString()},
        {QStringLiteral("ActionCzy"), QStringLiteral("操作员设置"), Mode::Window, false, QString()},
        {QStringLiteral("ActionPermission"), QStringLiteral("权限管理"), Mode::Window, false, QString()},
        {QStringLiteral("ActionDelData"), QStringLiteral("删除往年失效工资数据"), Mode::Window, false, QString()},
        {QStringLiteral("ActionRestore"), QStringLiteral("数据恢复"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionJjjgpbd"), QStringLiteral("计件加工票补打"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionCompany"), QStringLiteral("公司信息"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionNav"), QStringLiteral("操作向导"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionCygxsz"), QStringLiteral("常用工序设置"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionCpgxsz"), QStringLiteral("产品及其工序工价设置"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionMakePlan"), QStringLiteral("制定生产计划"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionRedo"), QStringLiteral("工价重算"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionBackupA"), QStringLiteral("数据备份"), Mode::None, false, QString()},
        {QStringLiteral("ActionBackupSetup"), QStringLiteral("数据备份设置"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionGzbCx"), QStringLiteral("计件类工资表查询"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionGwgz"), QStringLiteral("岗位工种设置"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionJG"), QStringLiteral("籍贯信息设置"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionBank"), QStringLiteral("银行信息设置"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionZtwh"), QStringLiteral("帐套维护"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionJjgzlr1"), QStringLiteral("计件工资录入(按采集表录入)"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionJjgzlrsh"), QStringLiteral("计件工资录入审核"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionGzxmdmwh"), QStringLiteral("固定工资项目代码维护"), Mode::Window, false, QString()},
        {QStringLiteral("ActionGlgzbz"), QStringLiteral("工龄工资标准维护"), Mode::Window, false, QString()},
        {QStringLiteral("ActionGdgz"), QStringLiteral("职工固定工资维护"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionYgzff"), QStringLiteral("月工资表制作"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionYgzffcx"), QStringLiteral("月工资发放查询"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionGsyk"), QStringLiteral("个人所得税扣缴表"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionGssz"), QStringLiteral("个人所得税设置"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionZgjs"), QStringLiteral("职工缴费基数"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionZxfjkc"), QStringLiteral("专项附加扣除"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionWorkAmount"), QStringLiteral("计件工作量一览表"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionPlkkjblr"), QStringLiteral("批量扣款加班录入"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionGzjsffdy"), QStringLiteral("工资计算方法定义"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionGzxmsz"), QStringLiteral("工资项目设置"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionZggdgzwh"), QStringLiteral("职工固定工资维护"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionPltzgdgz"), QStringLiteral("批量调整固定工资"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionKqqklr"), QStringLiteral("考勤情况录入"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionJjgzZdy"), QStringLiteral("计件工资自定义"), Mode::Modal, false, QString()},
        {QStringLiteral("ActionPlan"), QStringLiteral("生产计划维护"), Mode::Inner, false, QString()},
        {QStringLiteral("ActionQueryWorkPlan"), QStringLiteral("查询生产计划"), Mode::Inner, false, QString()},
    };
    // Handing out a reference avoids a copy and, more importantly, keeps the entries at fixed
    // addresses, which the pointers returned by find depend on.
    return list;
}

// Searches the list from the top for an exact, case-sensitive match, so ActionGzbCx is found but
// ActionGzbcx is not. The caller doesn't own the result and must not delete it; it points into the
// static list and stays valid while the program runs.
const Command *find(const QString &action)
{
    // The loop variable has to be a reference: with a copy, the address returned would be that of
    // a local that is gone once the function ends. Should a name ever be entered twice, the first
    // entry wins and the later one can't be reached.
    for (const Command &c : commands())
        if (c.action == action)
            return &c;
    // An unknown name is an ordinary outcome, not an error. The "-" entries in the menus end up
    // here too, so test the result before using it.
    return nullptr;
}

// The groups and the names inside them stand in display order. A command may be listed under more
// than one title: ActionGzjsffdy is in both 系统维护 and 初始设置, and ActionGzbCx in both 工资发放 and 查询.
// Code that maps an action back to its menu therefore can't assume a single answer.
const QList<Group> &menus()
{
    // A "-" stands between runs of commands and is not an action name, so code walking a group
    // must handle it before looking names up. The last group, 退出, has no actions at all, so taking
    // a group's first action without a check would fail there. The title 查询 is also compared as
    // text in menuCaption; change it in both places or the special caption there no longer
    // applies.
    static const QList<Group> list = {
        {QStringLiteral("系统维护"), QStringList{QStringLiteral("ActionGzjsffdy"), QStringLiteral("-"), QStringLiteral("ActionKlxg"), QStringLiteral("ActionPermission"), QStringLiteral("-"), QStringLiteral("ActionBackupA"), QStringLiteral("ActionRestore"), QStringLiteral("ActionBackupSetup"), QStringLiteral("-"), QStringLiteral("ActionTc")}, false},
        {QStringLiteral("初始设置"), QStringList{QStringLiteral("ActionCjdmwh"), QStringLiteral("ActionCygxsz"), QStringLiteral("ActionCpgxsz"), QStringLiteral("-"), QStringLiteral("ActionGzjsffdy"), QStringLiteral("ActionGzxmsz"), QStringLiteral("-"), QStringLiteral("ActionBank"), QStringLiteral("ActionGwgz"), QStringLiteral("ActionJG"), QStringLiteral("-"), QStringLiteral("ActionBumen"), QStringLiteral("ActionCzy"), QStringLiteral("-"), QStringLiteral("ActionCompany")}, false},
        {QStringLiteral("考勤情况"), QStringList{QStringLiteral("ActionKqqklr")}, false},
        {QStringLiteral("计件工资"), QStringList{QStringLiteral("ActionMakePlan"), QStringLiteral("ActionPlan"), QStringLiteral("ActionJjgzlr1"), QStringLiteral("ActionJjgzllr"), QStringLiteral("ActionJjgzlrsh"), QStringLiteral("ActionJjgzlxg"), QStringLiteral("ActionDyjjjgp"), QStringLiteral("ActionJjjgpbd"), QStringLiteral("ActionRedo")}, false},
        {QStringLiteral("计时工资"), QStringList{QStringLiteral("ActionJsgzllr"), QStringLiteral("ActionJsgzlxg"), QStringLiteral("ActionDyjsgzlp")}, false},
        {QStringLiteral("扣款加班"), QStringList{QStringLiteral("ActionKkjblr"), QStringLiteral("ActionKkjbxg"), QStringLiteral("ActionKkjbdy"), QStringLiteral("ActionPlkkjblr")}, false},
        {QStringLiteral("职工档案管理"), QStringList{QStringLiteral("ActionZgjbqkwh"), QStringLiteral("ActionZglccl"), QStringLiteral("ActionGdgz"), QStringLiteral("ActionPltzgdgz")}, false},
        {QStringLiteral("工资发放"), QStringList{QStringLiteral("ActionGzffys"), QStringLiteral("ActionGzff"), QStringLiteral("ActionGzbCx"), QStringLiteral("ActionCxgzff"), QStringLiteral("-"), QStringLiteral("ActionYgzff"), QStringLiteral("ActionGsyk"), QStringLiteral("ActionGssz"), QStringLiteral("ActionZgjs"), QStringLiteral("ActionZxfjkc")}, false},
        {QStringLiteral("查询"), QStringList{QStringLiteral("ActionZgjbqkcx"), QStringLiteral("-"), QStringLiteral("ActionGzffcx"), QStringLiteral("ActionGzbCx"), QStringLiteral("-"), QStringLiteral("ActionQueryWorkPlan"), QStringLiteral("-"), QStringLiteral("ActionJjgzlcx"), QStringLiteral("ActionJsgzlcx"), QStringLiteral("ActionKkjbcx"), QStringLiteral("-"), QStringLiteral("ActionYgzffcx")}, false},
        {QStringLiteral("统计报表"), QStringList{QStringLiteral("ActionYgztjb"), QStringLiteral("ActionJjgztj"), QStringLiteral("ActionJsgztj"), QStringLiteral("ActionPztj"), QStringLiteral("ActionCjgztj")}, false},
        {QStringLiteral("帮助"), QStringList{QStringLiteral("ActionHelp"), QStringLiteral("ActionAbout")}, false},
        {QStringLiteral("退出"), QStringList{}, false},
    };
    return list;
}

// A flat list without titles or "-" entries, so every name in it is a command that find knows. The
// texts come from toolbarCaption, which words one of them differently from the menus.
const QStringList &toolbar()
{
    static const QStringList list = {QStringLiteral("ActionJjgzllr"), QStringLiteral("ActionJsgzllr"),
                                     QStringLiteral("ActionKkjblr"), QStringLiteral("ActionZgjbqkwh"),
                                     QStringLiteral("ActionGzffys"), QStringLiteral("ActionTc")};
    return list;
}

// Uses the same group type as the menus but is a separate list: its titles and selection differ,
// and a command added to a menu doesn't turn up here by itself. There are no "-" entries.
const QList<Group> &navigationBar()
{
    // The closing flag differs between groups here, whereas it is false throughout menus(), so set
    // it deliberately when adding or copying a group.
    static const QList<Group> list = {
        {QStringLiteral("初次使用(或者需要时)"), QStringList{QStringLiteral("ActionNav"), QStringLiteral("ActionGzjsffdy"), QStringLiteral("ActionCompany"), QStringLiteral("ActionCjdmwh"), QStringLiteral("ActionCygxsz"), QStringLiteral("ActionCpgxsz"), QStringLiteral("ActionBank"), QStringLiteral("ActionGwgz"), QStringLiteral("ActionJG"), QStringLiteral("ActionBumen"), QStringLiteral("ActionCzy"), QStringLiteral("ActionPermission"), QStringLiteral("ActionZgjbqkwh"), QStringLiteral("ActionGzxmsz"), QStringLiteral("ActionPltzgdgz"), QStringLiteral("ActionZggdgzwh"), QStringLiteral("ActionBackupSetup")}, false},
        {QStringLiteral("录入考勤情况"), QStringList{QStringLiteral("ActionKqqklr")}, false},
        {QStringLiteral("录入计件工资数据"), QStringList{QStringLiteral("ActionMakePlan"), QStringLiteral("ActionPlan"), QStringLiteral("ActionJjgzlr1"), QStringLiteral("ActionJjgzllr"), QStringLiteral("ActionJjgzlrsh"), QStringLiteral("ActionJjgzlxg"), QStringLiteral("ActionDyjjjgp"), QStringLiteral("ActionJjjgpbd"), QStringLiteral("ActionRedo")}, false},
        {QStringLiteral("录入计时工资"), QStringList{QStringLiteral("ActionJsgzllr"), QStringLiteral("ActionJsgzlxg"), QStringLiteral("ActionDyjsgzlp")}, true},
        {QStringLiteral("录入加班扣款信息"), QStringList{QStringLiteral("ActionKkjblr"), QStringLiteral("ActionKkjbxg"), QStringLiteral("ActionPlkkjblr"), QStringLiteral("ActionKkjbdy")}, true},
        {QStringLiteral("计件类工资发放(不含固定工资)"), QStringList{QStringLiteral("ActionGzffys"), QStringLiteral("ActionGzff"), QStringLiteral("ActionGzbCx")}, true},
        {QStringLiteral("月工资表制作(含固定工资,可以选择包含计件类工资)"), QStringList{QStringLiteral("ActionYgzff"), QStringLiteral("ActionYgzffcx")}, false},
    };
    return list;
}

// Takes the first text that applies: the toolbar's own wording, then the command's shownAs, then
// its caption. An unknown action gives an empty string.
QString toolbarCaption(const QString &action)
{
    // This test must come before the general lookup, which would return the longer 计件类工资发放预算 from
    // the command list.
    if (action == QLatin1String("ActionGzffys"))
        return QStringLiteral("工资发放预算");
    const Command *c = find(action);
    // The null check comes first because find may have matched nothing. For ActionGzff the result
    // is 计件类工资发放, from shownAs; for ActionTc shownAs is empty, so it is the caption 退出.
    return c ? (c->shownAs.isEmpty() ? c->caption : c->shownAs) : QString();
}

// Needs the menu's title as well as the action, because one command can be worded differently
// depending on the menu it hangs in. The title must be the exact text used in menus().
QString menuCaption(const QString &menu, const QString &action)
{
    // Both conditions are needed: under 查询 the command reads 计件工资表查询, while under 工资发放 the same
    // action keeps its caption 计件类工资表查询.
    if (menu == QStringLiteral("查询") && action == QLatin1String("ActionGzbCx"))
        return QStringLiteral("计件工资表查询");
    const Command *c = find(action);
    // The toolbar's short wording is not applied here, so ActionGzffys reads 计件类工资发放预算 in a menu
    // and 工资发放预算 on the toolbar. A "-" gives an empty string.
    return c ? (c->shownAs.isEmpty() ? c->caption : c->shownAs) : QString();
}

} // namespace CommandTable
