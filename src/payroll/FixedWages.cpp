/*
 * Adjusts one wage item for a batch of employees in gdgz and supplies the lookups and clerk
 * messages around that. opFromText, refusal and question prepare an adjustment, and adjust then
 * carries it out, repeating the checks on operation and divisor that it depends on. Separate
 * queries find fixed wages whose item is not a valid one and count the holders of an item, which
 * explains a refused delete. The functions keep no state between calls; what they share is the
 * database connection.
 */
#include "FixedWages.h"

#include "datastore/DataModule1.h"
#include "datastore/Money.h"
#include "datastore/Transaction.h"

namespace FixedWages {

// orphans() tests the same status value directly on zgqk.zt, so the two must change together.
ListQuery workingCondition() { return {QStringLiteral("状态 = ?"), {QStringLiteral("在职")}}; }

// The text is compared as it stands, without trimming; " +" becomes Op::None, which refusal()
// answers with a message.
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

DbValue<ItemKind> itemKind(const QString &code)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    // The pay-out sums J00-J02 are no fixed wage items.
    q.setSql(QStringLiteral("select autocal from gzdmb where dm = ? and dm not in ('J00', 'J01', 'J02')"), {code});
    DB_TRY(q.open());
    if (q.eof())
        return ItemKind::Missing;
    // A null autocal reads as false, so such an item counts as Plain.
    return q.value(0).toBool() ? ItemKind::Computed : ItemKind::Plain;
}

// Unlike itemKind, this also finds the names of J00-J02.
DbValue<QString> itemName(const QString &code)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select mc from gzdmb where dm = ?"), {code});
    DB_TRY(q.open());
    return q.eof() ? QString() : q.value(0).toString();
}

DbValue<QList<Orphan>> orphans()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    // The items a fixed wage may name, read once; then only the rows outside them meet the employee file.
    q.setSql(QStringLiteral("select g.zgbh, g.gzxmdm from gdgz g join zgqk z on z.bh = g.zgbh where z.zt = ? "
                            "and g.gzxmdm not in (select dm from gzdmb where dm not in ('J00', 'J01', 'J02')) "
                            "order by g.zgbh, g.gzxmdm"),
             {QStringLiteral("在职")});
    DB_TRY(q.open());
    QList<Orphan> out;
    for (const QVariantList &r : q.rows())
        out << Orphan{r.value(0).toString(), r.value(1).toString()};
    return out;
}

QString orphansText(const QList<Orphan> &rows)
{
    if (rows.isEmpty())
        return QString();
    QStringList shown;
    // At most 20 rows are spelled out to keep the message short; with 25 rows the first 20 are
    // followed by " 等共25条".
    for (int i = 0; i < rows.size() && i < 20; ++i)
        shown << rows[i].employee + QStringLiteral("：") + rows[i].item;
    QString list = shown.join(QStringLiteral("、"));
    if (rows.size() > shown.size())
        list += QStringLiteral(" 等共%1条").arg(rows.size());
    return QStringLiteral("以下在职职工的固定工资项目在工资项目代码表中不存在(或是计件类工资项目J00、J01、J02)，其金额不能进入月工资表，"
                          "请在“职工固定工资维护”中改正或删除(职工编号：项目代码)：")
        + list;
}

DbValue<int> holders(const QString &itemCode)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select count(*) from gdgz where gzxmdm = ?"), {itemCode});
    DB_TRY(q.open());
    // count(*) returns one row even when nobody holds the item, so no eof test is needed.
    return q.value(0).toInt();
}

QString heldItemText(const QString &itemCode, int n)
{
    return QStringLiteral("有%1个职工的固定工资使用工资项目“%2”，不能删除!请先在“职工固定工资维护”中删除这些职工的这个项目。").arg(n).arg(itemCode);
}

QString deleteRefusalText(const DbFailure &failure, const QString &itemCode)
{
    // The marker has to match the text the store puts into its error when it refuses the delete;
    // any other failure keeps its own message.
    if (!failure.engineText.contains(QLatin1String("jjgz:wage-item-held")))
        return QString();
    const DbValue<int> n = holders(itemCode);
    // This tests whether the count succeeded, not whether it is above 0. If the query failed, the
    // caller gets "" and falls back on the original failure.
    return n ? heldItemText(itemCode, n.value()) : QString();
}

QString refusal(Op op, double amount)
{
    if (op == Op::None)
        return QStringLiteral("请选择调整方式(=、+、-、*、/)!");
    // Only an exact zero divisor is refused; multiplying by 0 is allowed and sets the amounts to
    // 0.
    if (op == Op::Divide && amount == 0)
        return QStringLiteral("除数不能够为零!");
    return QString();
}

QString question(const QString &itemName, Op op, double amount)
{
    // Each text starts with the closing quote of the “ that is opened before the item name below.
    QString how;
    switch (op) {
    case Op::Set: how = QStringLiteral("”工资项金额全部改为:"); break;
    case Op::Add: how = QStringLiteral("”在原金额上加上："); break;
    case Op::Subtract: how = QStringLiteral("”在原金额上减去："); break;
    case Op::Multiply: how = QStringLiteral("”在原金额上乘以："); break;
    case Op::Divide: how = QStringLiteral("”在原金额上除以："); break;
    case Op::None: break;
    }
    // Fifteen significant digits show 1234567.89 in full, where the default of six would give
    // 1.23457e+06.
    return QStringLiteral("您要将所选择职工的“") + itemName + how + QString::number(amount, 'g', 15) + QStringLiteral("元, 您确定吗?");
}

DbResult adjust(const QStringList &employeeNumbers, const QString &itemCode, Op op, double amount)
{
    {
        const DbValue<ItemKind> kind = itemKind(itemCode);
        DB_TRY(kind);
        const bool computed = kind.value() == ItemKind::Computed;
        Transaction tx(TDataModule1::ADOConnection1);
        if (!tx.begun())
            return tx.failure();
        SqlStatement add(TDataModule1::ADOConnection1);
        SqlStatement change(TDataModule1::ADOConnection1);
        // Fixed wages are paid and printed in fen, so they are kept in whole
        // fen: an amount is taken to the fen, and a product or a quotient is
        // rounded to the fen half away from zero (100 / 3 is 33.33 for each).
        const QVariant yuan = Money::fromYuan(amount).rounded(2).toDb();
        QString set;
        QVariant operand;
        // A computed item takes the Set branch with 0 whatever op says, even for employees who
        // already hold it.
        switch (computed ? Op::Set : op) {
        case Op::Set: set = QStringLiteral("?"); operand = computed ? Money().toDb() : yuan; break;
        case Op::Add: set = QStringLiteral("coalesce(je, 0) + ?"); operand = yuan; break;
        case Op::Subtract: set = QStringLiteral("coalesce(je, 0) - ?"); operand = yuan; break;
        // The factor is a decimal on either engine (a server would otherwise take it as the column's whole type).
        case Op::Multiply:
            // Stored amounts count 100 units to the fen, hence the division before rounding and
            // the multiplication after it. 12.34 yuan is 123400; times 1.05 it is 129570, which
            // rounds to 1296 fen and is stored as 129600. The factor itself is not rounded, so
            // 1.055 keeps its third decimal.
            set = QStringLiteral("cast(round(coalesce(je, 0) * cast(? as double precision) / 100.0, 0) * 100 as bigint)");
            operand = amount;
            break;
        case Op::Divide:
            // 100 yuan is 1000000; divided by 3 and by 100 it rounds to 3333 fen, stored as
            // 333300.
            set = QStringLiteral("cast(round(coalesce(je, 0) / cast(? as double precision) / 100.0, 0) * 100 as bigint)");
            operand = amount;
            break;
        case Op::None: return DbFailure::other(refusal(op, amount));
        }
        // Checked before any statement runs. A computed item passes with amount 0, since its
        // division is never carried out.
        if (op == Op::Divide && !computed && amount == 0)
            return DbFailure::other(refusal(op, amount));
        for (const QString &bh : employeeNumbers) {
            // An existing row keeps its amount for the update to work on, while a new one starts
            // at 0: adding 50 gives 50, multiplying leaves 0. A number listed twice is adjusted
            // twice.
            add.setSql(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values (?, ?, 0) on conflict do nothing"), {bh, itemCode});
            DB_TRY(add.exec());
            // The operand's placeholder stands in the set clause, ahead of the where clause, so it
            // is bound first.
            change.setSql(QStringLiteral("update gdgz set je = %1 where zgbh = ? and gzxmdm = ?").arg(set), {operand, bh, itemCode});
            DB_TRY(change.exec());
        }
        // Subtracting 50 from 30 leaves -20, which becomes 0 here. It must run before the commit
        // so that no negative result of this run is stored; having no item or employee condition,
        // it covers the whole table.
        change.setSql(QStringLiteral("update gdgz set je = 0 where je < 0"));
        DB_TRY(change.exec());
        if (!tx.commit())
            return tx.failure();
        return {};
    }
}

} // namespace FixedWages
