#include "FixedWages.h"

#include "datastore/DataModule1.h"
#include "datastore/Money.h"
#include "datastore/Transaction.h"

namespace FixedWages {

ListQuery workingCondition() { return {QStringLiteral("状态 = ?"), {QStringLiteral("在职")}}; }

Op opFromText(const QString &text)
{
    if (text == QLatin1String("="))
        return Op::Set;
    if (text == QLatin1String("+"))
        return Op::Add;
    if (text == QLatin1String("-"))
        return Op::Subtract;
    if (text == QLatin1String("*"))
        return Op::Multiply;
    if (text == QLatin1String("/"))
        return Op::Divide;
    return Op::None;
}

ItemKind itemKind(const QString &code)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select autocal from gzdmb where dm = ?"), {code});
    q.open();
    if (q.eof())
        return ItemKind::Missing;
    return q.value(0).toBool() ? ItemKind::Computed : ItemKind::Plain;
}

QString itemName(const QString &code)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select mc from gzdmb where dm = ?"), {code});
    q.open();
    return q.eof() ? QString() : q.value(0).toString();
}

QString refusal(Op op, double amount)
{
    if (op == Op::None)
        return QStringLiteral("请选择调整方式(=、+、-、*、/)!");
    if (op == Op::Divide && amount == 0)
        return QStringLiteral("除数不能够为零!");
    return QString();
}

QString question(const QString &itemName, Op op, double amount)
{
    QString how;
    switch (op) {
    case Op::Set: how = QStringLiteral("”工资项金额全部改为:"); break;
    case Op::Add: how = QStringLiteral("”在原金额上加上："); break;
    case Op::Subtract: how = QStringLiteral("”在原金额上减去："); break;
    case Op::Multiply: how = QStringLiteral("”在原金额上乘以："); break;
    case Op::Divide: how = QStringLiteral("”在原金额上除以："); break;
    case Op::None: break;
    }
    return QStringLiteral("您要将所选择职工的“") + itemName + how + QString::number(amount, 'g', 15) + QStringLiteral("元, 您确定吗?");
}

DbResult adjust(const QStringList &employeeNumbers, const QString &itemCode, Op op, double amount)
{
    try {
        const bool computed = itemKind(itemCode) == ItemKind::Computed;
        Transaction tx(TDataModule1::ADOConnection1);
        if (!tx.begun())
            return tx.failure();
        SqlStatement add(TDataModule1::ADOConnection1);
        SqlStatement change(TDataModule1::ADOConnection1);
        // Amounts are stored in units; a product or a quotient is rounded to a unit.
        QString set;
        QVariant operand;
        switch (computed ? Op::Set : op) {
        case Op::Set: set = QStringLiteral("?"); operand = computed ? Money().toDb() : Money::fromYuan(amount).toDb(); break;
        case Op::Add: set = QStringLiteral("coalesce(je, 0) + ?"); operand = Money::fromYuan(amount).toDb(); break;
        case Op::Subtract: set = QStringLiteral("coalesce(je, 0) - ?"); operand = Money::fromYuan(amount).toDb(); break;
        // The factor is a decimal on either engine (a server would otherwise take it as the column's whole type).
        case Op::Multiply: set = QStringLiteral("cast(round(coalesce(je, 0) * cast(? as double precision)) as bigint)"); operand = amount; break;
        case Op::Divide: set = QStringLiteral("cast(round(coalesce(je, 0) / cast(? as double precision)) as bigint)"); operand = amount; break;
        case Op::None: return DbFailure::other(refusal(op, amount));
        }
        if (op == Op::Divide && !computed && amount == 0)
            return DbFailure::other(refusal(op, amount));
        for (const QString &bh : employeeNumbers) {
            add.setSql(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values (?, ?, 0) on conflict do nothing"), {bh, itemCode});
            add.exec();
            change.setSql(QStringLiteral("update gdgz set je = %1 where zgbh = ? and gzxmdm = ?").arg(set), {operand, bh, itemCode});
            change.exec();
        }
        change.setSql(QStringLiteral("update gdgz set je = 0 where je < 0"));
        change.exec();
        if (!tx.commit())
            return tx.failure();
        return {};
    } catch (const DbError &e) {
        return e.failure();
    }
}

} // namespace FixedWages
