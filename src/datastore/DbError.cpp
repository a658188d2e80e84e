/*
 * Turns what a database says when it refuses a statement into a DbFailure, and that into Chinese
 * text for the operator. A failed query enters at of() and an error at fromSqlError(), which sends
 * five-character codes to fromServerError() and other text to fromEngineText(). Both of these set
 * the kind and, where the wording allows, the table, column and text. message() later builds its
 * sentence from those fields, with columnCaption() supplying the column's name. A process-wide
 * flag, set by tellLostOnce() and cleared by connectionRestored(), keeps one lost connection from
 * being told repeatedly.
 */
#include "DbError.h"

#include <QAtomicInt>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>

namespace {

// The schema's refusals carry these keys, and fromEngineText() looks for them anywhere in the
// text. WageItemKey is the beginning of WageItemHeldKey, so a text with the longer key contains
// the shorter one too, and the longer must be tested first.
const QString PaidRecordKey = QStringLiteral("jjgz:paid-record");
const QString AmountRangeKey = QStringLiteral("jjgz:amount-range");
const QString BatchInMonthlyKey = QStringLiteral("jjgz:batch-in-monthly");
const QString WageItemKey = QStringLiteral("jjgz:wage-item");
const QString WageItemHeldKey = QStringLiteral("jjgz:wage-item-held");
const QString WageParameterKey = QStringLiteral("jjgz:wage-parameter");

// "t.col" -> "t"; "col" -> "".
QString tableOf(QString name)
{
    // Only the first name of a list counts: "zgqk.bh, zgqk.xm" is cut to "zgqk.bh" and gives
    // "zgqk".
    name = name.section(u',', 0, 0).trimmed();
    return name.contains(u'.') ? name.section(u'.', 0, 0).remove(u'"').trimmed() : QString();
}

// "t.col" or "col" -> "col"; the first of a list.
QString bareColumn(QString name)
{
    name = name.section(u',', 0, 0).trimmed();
    if (name.contains(u'.'))
        name = name.section(u'.', -1);
    name.remove(u'"');
    return name.trimmed();
}

} // namespace

// Looks up table and column together first and the column alone second, because a short name can
// mean different things: dm is 车间代码 in chejian, 品名代码 in pinming and plain 代码 without a table. The
// lookup is case-sensitive, and an unknown column comes back as its own bare name.
QString DbFailure::columnCaption(const QString &column, const QString &table)
{
    // Keys are written as table, dot and bare column without quotes, the form in which the lookup
    // below puts them together.
    static const QHash<QString, QString> qualified = {
        {QStringLiteral("plan.id"), QStringLiteral("生产计划代码")},
        {QStringLiteral("workplan.id"), QStringLiteral("生产计划代码")},
        {QStringLiteral("workplan.pmdm"), QStringLiteral("品名代码")},
        {QStringLiteral("zgqk.bh"), QStringLiteral("职工编号")},
        {QStringLiteral("chejian.dm"), QStringLiteral("车间代码")},
        {QStringLiteral("pinming.dm"), QStringLiteral("品名代码")},
        {QStringLiteral("workproc.id"), QStringLiteral("工序代码")},
        {QStringLiteral("bumen.bm"), QStringLiteral("部门编号")},
        {QStringLiteral("bumen.mc"), QStringLiteral("部门名称")},
        {QStringLiteral("czy.xm"), QStringLiteral("操作员姓名")},
    };
    static const QHash<QString, QString> captions = {
        {QStringLiteral("bh"), QStringLiteral("编号")},
        {QStringLiteral("zgbh"), QStringLiteral("职工编号")},
        {QStringLiteral("xm"), QStringLiteral("姓名")},
        {QStringLiteral("dm"), QStringLiteral("代码")},
        {QStringLiteral("mc"), QStringLiteral("名称")},
        {QStringLiteral("id"), QStringLiteral("代码")},
        {QStringLiteral("name"), QStringLiteral("名称")},
        {QStringLiteral("bm"), QStringLiteral("编号")},
        {QStringLiteral("cjdm"), QStringLiteral("车间代码")},
        {QStringLiteral("pmdm"), QStringLiteral("品名代码")},
        {QStringLiteral("gxdm"), QStringLiteral("工序代码")},
        {QStringLiteral("gxmc"), QStringLiteral("工序名称")},
        {QStringLiteral("jhdm"), QStringLiteral("生产计划代码")},
        {QStringLiteral("zgxh"), QStringLiteral("职工")},
        {QStringLiteral("gzrq"), QStringLiteral("工作日期")},
        {QStringLiteral("sl"), QStringLiteral("数量")},
        {QStringLiteral("dj"), QStringLiteral("单价")},
        {QStringLiteral("je"), QStringLiteral("金额")},
        {QStringLiteral("bz"), QStringLiteral("备注")},
        {QStringLiteral("fzr"), QStringLiteral("负责人")},
        {QStringLiteral("jldw"), QStringLiteral("计量单位")},
        {QStringLiteral("gzxmdm"), QStringLiteral("工资项目代码")},
        {QStringLiteral("sfzh"), QStringLiteral("身份证号")},
        {QStringLiteral("jtzz"), QStringLiteral("家庭住址")},
        {QStringLiteral("short_name"), QStringLiteral("简称")},
        {QStringLiteral("address"), QStringLiteral("地址")},
        {QStringLiteral("tel"), QStringLiteral("电话")},
        {QStringLiteral("fax"), QStringLiteral("传真")},
        {QStringLiteral("manager"), QStringLiteral("负责人")},
        {QStringLiteral("account"), QStringLiteral("帐号")},
        {QStringLiteral("ActionName"), QStringLiteral("命令")},
        {QStringLiteral("ts"), QStringLiteral("天(次)数")},
    };
    const QString bare = bareColumn(column);
    // A table without an entry of its own falls through to the general captions, so zgqk with xm
    // gives 姓名.
    if (!table.isEmpty())
        if (const auto it = qualified.constFind(table + u'.' + bare); it != qualified.constEnd())
            return *it;
    return captions.value(bare, bare);
}

// Looks for known phrases in a fixed order, and the first match decides. The result is never
// Kind::None, so call this only for a statement that did fail.
DbFailure DbFailure::fromEngineText(const QString &engineText)
{
    DbFailure f;
    f.engineText = engineText;
    const QString t = engineText.trimmed();
    // Without any text the kind is still Other, so ok() stays false and message() falls back to
    // 数据库操作失败!
    if (t.isEmpty()) {
        f.kind = Kind::Other;
        return f;
    }
    // The result of indexOf() is not compared with -1, so use this only where contains() has
    // already found the prefix.
    auto after = [&t](const QString &prefix) { return t.mid(t.indexOf(prefix) + prefix.size()).trimmed(); };
    if (t.contains(QLatin1String("jjgz:busy:"))) {
        // A server's turn of writers held too long by another program: named by its holder.
        f.kind = Kind::Busy;
        // 10 is the length of "jjgz:busy:". The rest of that line names the holder:
        // "jjgz:busy:jjgz:A%20B" leaves "jjgz:A%20B", and dropping 5 more characters and decoding
        // the percent sign gives "A B".
        f.text = t.mid(t.indexOf(QLatin1String("jjgz:busy:")) + 10).section(u'\n', 0, 0).trimmed();
        // A bare "jjgz" names no operator, so the text is cleared and message() uses its sentence
        // without a holder. Other names are shown as they stand.
        if (f.text.startsWith(QLatin1String("jjgz:")))
            f.text = QUrl::fromPercentEncoding(f.text.mid(5).toLatin1());
        else if (f.text == QLatin1String("jjgz"))
            f.text.clear();
    } else if (t.contains(PaidRecordKey)) {
        f.kind = Kind::PaidRecord;
    } else if (t.contains(QLatin1String("jjgz:grants"))) {
        f.kind = Kind::Other;
        f.text = QStringLiteral("只有拥有操作员设置或者权限管理权限的操作员才能修改操作员、权限和功能表!");
    } else if (t.contains(QLatin1String("jjgz:scope-refused"))) {
        f.kind = Kind::Other;
        f.text = QStringLiteral("数据库服务器没有确认操作员的身份或者权限，不能进行这项操作!请重新登录后再试。");
    } else if (t.contains(BatchInMonthlyKey)) {
        f.kind = Kind::Other;
        f.text = QStringLiteral("该批次所在年月的月工资表已经包含了计件类工资，不能撤销!请先删除该月的月工资表，撤销后再重新制作。");
    } else if (t.contains(WageItemHeldKey)) {
        // This case has to stay above the one for WageItemKey, which would match the same text and
        // report a wrong item code instead of an item in use.
        f.kind = Kind::Other;
        f.text = QStringLiteral("已经有职工的固定工资使用这个工资项目，不能删除!");
    } else if (t.contains(WageItemKey)) {
        f.kind = Kind::Other;
        f.text = QStringLiteral("工资项目代码必须是工资项目代码表中的项目，且不能是J00、J01、J02(计件类工资)!");
    } else if (t.contains(WageParameterKey)) {
        f.kind = Kind::Other;
        f.text = QStringLiteral("参数值不合理：月数、天数和次数必须是不小于1的整数，金额不能小于0!");
    } else if (t.contains(AmountRangeKey)) {
        f.kind = Kind::AmountRange;
    } else if (t.contains(QLatin1String("NOT NULL constraint failed:"))) {
        f.kind = Kind::NotNull;
        // Keeps the text up to the next space, so words added after the name are dropped: "zgqk.xm
        // Unable to fetch row" gives "zgqk.xm", hence table zgqk and column xm.
        const QString named = after(QStringLiteral("NOT NULL constraint failed:")).section(u' ', 0, 0);
        f.table = tableOf(named);
        f.column = bareColumn(named);
    } else if (t.contains(QLatin1String("UNIQUE constraint failed:"))) {
        f.kind = Kind::Unique;
        // A key of several columns reads "zgqk.bh, zgqk.xm". The cut at the space leaves
        // "zgqk.bh,", and the two helpers drop the comma, so the message names the first column
        // only.
        const QString named = after(QStringLiteral("UNIQUE constraint failed:")).section(u' ', 0, 0);
        f.table = tableOf(named);
        f.column = bareColumn(named);
    } else if (t.contains(QLatin1String("FOREIGN KEY constraint failed"))) {
        f.kind = Kind::ForeignKey;
    } else if (t.contains(QLatin1String("CHECK constraint failed"))) {
        f.kind = Kind::Check;
        // The engine names the failed expression, e.g. length("gxmc") <= 50.
        static const QRegularExpression quotedName(QStringLiteral("\"([^\"]+)\""));
        // Used when the text has no quoted name. In "CHECK constraint failed: length(gxmc) <= 50"
        // it skips "length(" and captures gxmc; the \x{4e00}-\x{9fff} range lets Chinese names
        // match as well.
        static const QRegularExpression plainName(QStringLiteral("failed:\\s*(?:length\\()?([A-Za-z_\\x{4e00}-\\x{9fff}][\\w\\x{4e00}-\\x{9fff}]*)"));
        if (const auto m = quotedName.match(t); m.hasMatch())
            f.column = m.captured(1);
        else if (const auto p = plainName.match(t); p.hasMatch())
            f.column = p.captured(1);
        // The same example yields 50 here, and message() then says 工序名称最多50个字符. A check of another
        // form leaves text empty and gets the general wording.
        static const QRegularExpression limit(QStringLiteral("length\\([^)]*\\)\\s*<=\\s*(\\d+)"));
        if (const auto m = limit.match(t); m.hasMatch())
            f.text = m.captured(1); // the length limit, used by message()
    } else if (t.contains(QLatin1String("readonly database")) || t.contains(QLatin1String("disk is full"))
               || t.contains(QLatin1String("disk I/O error"))) {
        f.kind = Kind::Storage;
    } else if (t.contains(QLatin1String("not a database")) || t.contains(QLatin1String("malformed"))) {
        f.kind = Kind::Other;
        f.text = QStringLiteral("数据库文件已经损坏，或者不是本系统的数据库文件。");
    } else if (t.contains(QLatin1String("database is locked")) || t.contains(QLatin1String("database table is locked"))
               || t.contains(QLatin1String("SQLITE_BUSY"))) {
        f.kind = Kind::Busy;
    } else {
        f.kind = Kind::Other;
    }
    return f;
}

// Prefer this to fromSqlError() when the query is at hand, since the query also shows whether its
// driver is still open. Without that test the empty error would be classed as Other, and the
// operator would not be told to log in again.
DbFailure DbFailure::of(const QSqlQuery &failed)
{
    // A statement on a connection that is no longer open (the server ended it,
    // or it was closed) fails without any error of the engine.
    if (!failed.lastError().isValid() && failed.driver() && !failed.driver()->isOpen())
        return lost();
    return fromSqlError(failed.lastError());
}

// The phrases for a dead connection are tested before the code, so such an error becomes Lost
// whatever code came with it, or if none came.
DbFailure DbFailure::fromSqlError(const QSqlError &error)
{
    // databaseText() is the database's own message; text() also covers an error that only the
    // driver describes.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A server's SQLSTATE has five characters; the embedded engine's codes are numbers of at most four digits.
    const QString code = error.nativeErrorCode();
    // The server's client library says so in words when the connection died
    // under a statement.
    for (const char *gone : {"no connection to the server", "server closed the connection", "could not receive data from server",
                             "could not send data to server", "terminating connection"})
        if (text.contains(QLatin1String(gone)))
            return lost();
    if (code.size() == 5)
        return fromServerError(code, text);
    return fromEngineText(text);
}

// Apart from P0001, the kind depends on the SQLSTATE alone, while table, column and limit are read
// from the wording by pattern. A pattern that does not match gives an empty string, and message()
// then uses a sentence without that detail.
DbFailure DbFailure::fromServerError(const QString &sqlState, const QString &serverText)
{
    DbFailure f;
    f.engineText = serverText;
    const QString t = serverText;
    auto captured = [&t](const char *pattern) {
        const QRegularExpression re(QString::fromUtf8(pattern));
        const auto m = re.match(t);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    const QString relation = captured("relation \"([^\"]+)\"");
    if (sqlState == QLatin1String("P0001")) {
        // The schema's own refusals carry the keys the embedded engine's do.
        return fromEngineText(serverText);
    } else if (sqlState == QLatin1String("23502")) {
        f.kind = Kind::NotNull;
        f.column = captured("column \"([^\"]+)\"");
        f.table = relation;
    } else if (sqlState == QLatin1String("23505")) {
        f.kind = Kind::Unique;
        // DETAIL: Key (bh)=(001) already exists.
        // A key of several columns is named by its first, as on the file.
        const QString key = captured("Key \\(([^)]+)\\)=");
        f.column = key.section(u',', 0, 0).trimmed();
        // Takes the constraint's name up to its first underscore as the table: "zgqk_bh_key" gives
        // zgqk, so columnCaption() can answer 职工编号 for bh instead of 编号.
        f.table = captured("constraint \"([^\"_]+)_");
    } else if (sqlState == QLatin1String("23503")) {
        f.kind = Kind::ForeignKey;
    } else if (sqlState == QLatin1String("23514")) {
        // check constraint "zgqk_xm_check": the column is between the table's name and "_check".
        f.kind = Kind::Check;
        f.table = relation;
        const QString constraint = captured("constraint \"([^\"]+)\"");
        // For relation zgqk and the 13 characters of "zgqk_xm_check", 13 - 4 - 1 - 6 = 2
        // characters are taken from position 5, which is "xm"; 6 is the length of "_check".
        // Without a relation the column stays empty.
        if (!relation.isEmpty() && constraint.startsWith(relation + u'_') && constraint.endsWith(QLatin1String("_check")))
            f.column = constraint.mid(relation.size() + 1, constraint.size() - relation.size() - 1 - 6);
    } else if (sqlState == QLatin1String("22001")) {
        // value too long for type character varying(8)
        f.kind = Kind::Check;
        // Only the limit is read here, not a column, so varying(8) leads to 录入的内容太长(最多8个字符). This
        // case must stay above the general one for codes that start with 22.
        f.text = captured("varying\\((\\d+)\\)");
    } else if (sqlState.startsWith(QLatin1String("22"))) {
        f.kind = Kind::Check;
    } else if (sqlState == QLatin1String("40001") || sqlState == QLatin1String("40P01") || sqlState == QLatin1String("55P03")
               || sqlState == QLatin1String("57014")) {
        // Serialization failures, deadlocks, locks not obtained and cancelled statements may
        // succeed on another try, so they share the wording that asks the operator to try later.
        f.kind = Kind::Busy;
    } else if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01")
               || sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03")
               || sqlState == QLatin1String("25P03")) {
        // 25P03: the server ended a transaction left idle too long.
        f.kind = Kind::Lost;
    } else if (sqlState == QLatin1String("53100") || sqlState == QLatin1String("25006")) {
        f.kind = Kind::Storage;
    } else if (sqlState == QLatin1String("42501") || sqlState.startsWith(QLatin1String("28"))) {
        f.kind = Kind::Other;
        f.text = QStringLiteral("数据库服务器不允许当前用户进行这个操作。");
    } else {
        f.kind = Kind::Other;
    }
    return f;
}

namespace {
// 0 while a loss has not been told, 1 once it has. One flag serves the whole process, whichever
// connection was lost.
QAtomicInt g_lostTold;
} // namespace

DbFailure DbFailure::lost()
{
    DbFailure f;
    f.kind = Kind::Lost;
    return f;
}

// Asking uses up the answer: the exchange returns the old value and stores 1 in one atomic step,
// so of several threads asking at once only one gets true. Call it only when the message will
// really be shown.
bool DbFailure::tellLostOnce()
{
    return g_lostTold.fetchAndStoreRelaxed(1) == 0;
}

// Call this once a connection works again; until then tellLostOnce() keeps returning false and a
// later loss would go untold.
void DbFailure::connectionRestored()
{
    g_lostTold.storeRelaxed(0);
}

DbFailure DbFailure::other(const QString &message)
{
    DbFailure f;
    f.kind = Kind::Other;
    f.text = message;
    return f;
}

// The meaning of text depends on the kind: the length limit for Check, the holder's name for Busy
// and a whole sentence for Other.
QString DbFailure::message() const
{
    const QString caption = column.isEmpty() ? QString() : columnCaption(column, table);
    switch (kind) {
    case Kind::None:
        return QString();
    case Kind::NotNull:
        return caption.isEmpty() ? QStringLiteral("有必填的项目没有填写，没有保存!")
                                 : QStringLiteral("请填写") + caption + QStringLiteral("!");
    case Kind::Unique:
        return caption.isEmpty() ? QStringLiteral("录入的内容已经存在，不能重复!")
                                 : caption + QStringLiteral("已经存在，不能重复!");
    case Kind::ForeignKey:
        return QStringLiteral("相关的代码不存在，或者该数据仍被其他记录使用，操作没有完成!");
    case Kind::Check:
        if (!caption.isEmpty() && !text.isEmpty())
            return caption + QStringLiteral("最多") + text + QStringLiteral("个字符，没有保存!");
        if (!text.isEmpty())
            return QStringLiteral("录入的内容太长(最多") + text + QStringLiteral("个字符)，没有保存!");
        return caption.isEmpty() ? QStringLiteral("录入的内容不符合要求，没有保存!")
                                 : caption + QStringLiteral("的内容不符合要求，没有保存!");
    case Kind::PaidRecord:
        return QStringLiteral("该记录已经参与了工资计算，不能修改或删除!");
    case Kind::AmountRange:
        return QStringLiteral("金额超出了允许的范围(最大900000000000元)，请检查数量和单价!");
    case Kind::Busy:
        if (!text.isEmpty())
            return QStringLiteral("其他操作员(") + text + QStringLiteral(")正在发放工资或者进行其他批量操作，请稍后再试!");
        return QStringLiteral("数据库正被其他用户使用，请稍后再试!");
    case Kind::Storage:
        return QStringLiteral("数据库文件无法写入(只读、磁盘已满或者读写错误)，数据没有保存!");
    case Kind::Lost:
        return QStringLiteral("与数据库服务器的连接已经中断，没有完成的操作没有保存，请重新登录。");
    case Kind::Other:
        // Other leaves the switch for the return below. With no default label, a compiler can warn
        // when a new Kind has no case here.
        break;
    }
    return text.isEmpty() ? QStringLiteral("数据库操作失败!") : text;
}
