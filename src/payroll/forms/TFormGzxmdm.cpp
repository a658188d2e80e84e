#include "TFormGzxmdm.h"

#include "payroll/FixedWages.h"

namespace {
TableScreen::Layout screenLayout()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormGzxmdm");
    s.caption = QStringLiteral("工资项目代码维护");
    s.table = QStringLiteral("gzdmb");
    s.keyFields = {QStringLiteral("dm")};
    s.columns = {GridColumn::text(QStringLiteral("dm"), QStringLiteral("代码"), 6),
                 GridColumn::text(QStringLiteral("mc"), QStringLiteral("名称"), 30)};
    s.status = QStringLiteral("提示:工资项目代码用于描述每月固定工资构成,可以任意添加修改,对于计件工资,计时工资,加班扣款,系统已经内含,无需设置.");
    s.exportButton = false;
    return s;
}
} // namespace

TFormGzxmdm::TFormGzxmdm(QWidget *parent) : TableScreen(screenLayout(), parent)
{
    // An item employees hold is not deleted: the message says how many hold it.
    pane->nav->setErrorText([this](const DbFailure &error, bool deleting) {
        return deleting ? FixedWages::deleteRefusalText(error, ds.fieldValue(QStringLiteral("dm")).toString()) : QString();
    });
    // A separate window that stays on top of the main window.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(520, 460);
}
