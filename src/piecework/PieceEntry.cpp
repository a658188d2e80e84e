/*
 * Stores a single piece-work entry and sums up what an operator has entered today. save runs its
 * checks in a fixed order and stops at the first failure, naming the field to return to; nothing
 * is written until all have passed. After the insert it has the plan line rewrite its completion
 * flag.
 */
#include "PieceEntry.h"

#include "datastore/DataModule1.h"
#include "datastore/Money.h"
#include "datastore/Uglobal.h"
#include "payroll/TZg.h"
#include "production/TWorkPlan.h"

namespace PieceEntry {

Result save(const Input &in, const QString &operatorName)
{
    Result r;
    auto refuse = [&r](const QString &message, Field focus) {
        r.message = message;
        r.focus = focus;
        return r;
    };
    if (in.employeeName.isEmpty())
        return refuse(QStringLiteral("不存在您录入的职工编号!"), Field::Employee);
    if (in.quantityText.trimmed().isEmpty())
        return refuse(QStringLiteral("请录入数量!"), Field::Quantity);
    if (in.priceText.trimmed().isEmpty())
        return refuse(QStringLiteral("请设置单价!"), Field::Process);
    if (in.productName.trimmed().isEmpty())
        return refuse(QStringLiteral("请正确选择生产计划代码！您选择的代码并不存在！"), Field::Plan);
    if (in.processName.trimmed().isEmpty())
        return refuse(QStringLiteral("请正确选择工序，您录入的工序不存在于当前产品中"), Field::Process);

    TWorkPlan line;
    line.ID = in.planId;
    line.Pmdm = in.productCode;
    line.GetJhxx();
    // Repeated after GetJhxx so that the quantity is counted for the product chosen.
    line.Pmdm = in.productCode;
    const double entered = line.GetLrsl(in.processCode);

    bool ok = false;
    const double quantity = in.quantityText.trimmed().toDouble(&ok);
    if (!ok)
        return refuse(QStringLiteral("数量录入错误!"), Field::Quantity);
    if (!(quantity > 0))
        return refuse(QStringLiteral("数量应大于0！"), Field::Quantity);
    // Unlike a correction, an overrun cannot be confirmed: with 100 planned and 95 entered, 5 is
    // accepted and 6 refused.
    if (quantity + entered > line.amount) {
        // Must come before refuse, which returns a copy of r as it stands.
        r.status = QStringLiteral("没有保存!");
        return refuse(QStringLiteral("您录入的数量已经超过了当前生产计划数量，不能保存，请检查是否数量录入有误！"), Field::Quantity);
    }
    bool priceOk = false;
    const double price = in.priceText.trimmed().toDouble(&priceOk);
    if (!priceOk)
        return refuse(QStringLiteral("请设置单价!"), Field::Process);

    TZg z;
    // The serial number alone identifies the employee here; save in CollectionSheet looks him up
    // by number instead.
    z.xh = in.employeeSerial;
    if (!z.ist_a_jjgz(in.planId, in.productCode, in.processCode, in.workshopCode, operatorName,
                      QDateTime(in.workDate, QTime(0, 0)), quantity, price, in.defective, in.target))
        return refuse(QStringLiteral("保存失败!"), Field::None);
    r.saved = true;
    r.status = QStringLiteral("保存成功!");
    line.WriteCompletion();
    return r;
}

QString todayTotals(const QString &operatorName)
{
    // Read once, so the three date parts belong to the same day.
    const QDate today = QDate::currentDate();
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select count(xh), sum(sl * dj) from jjgzl where year(lrrq) = ? and month(lrrq) = ? "
                           "and day(lrrq) = ? and yxbz = true and czr = ?"), q, {today.year(), today.month(), today.day(), operatorName});
    // With no rows the sum would be NULL; the zero count returns an empty text first, as does a
    // failed query.
    if (!res || q.eof() || q.value(0).toInt() == 0)
        return QString();
    return operatorName + QStringLiteral("在") + TodayCode() + QStringLiteral("已经录入了") + q.value(0).toString()
        + QStringLiteral("条有效记录,总金额为:") + Money::fromDb(q.value(1)).toString(2);
}

} // namespace PieceEntry
