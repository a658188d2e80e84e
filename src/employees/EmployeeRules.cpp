/*
 * Holds the employee rules that work without a window: the workshop tree and its list conditions,
 * photo files, and the identity number check. The node texts from treeNodes() come back to
 * conditionFor(), which recognises the fixed ones by their wording and looks up others as workshop
 * names.
 */
#include "EmployeeRules.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace EmployeeRules {

// If the workshop query fails, the fixed nodes are still returned, so the tree is never empty.
QStringList treeNodes()
{
    QStringList nodes{AllWorking};
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select mc from chejian"), q);
    if (bool(res))
        for (const QVariantList &row : q.rows())
            nodes << row.value(0).toString();
    nodes << OtherWorking << AllLeft;
    return nodes;
}

// Fixed node texts are compared first, so a workshop with the same name as one of them cannot be
// selected. On false, params is empty and sql is left untouched.
bool conditionFor(const QString &node, QString *sql, QVariantList *params)
{
    params->clear();
    if (node == AllWorking) {
        *sql = QStringLiteral("\"状态\" = ?");
        *params << QStringLiteral("在职");
    } else if (node == OtherWorking) {
        *sql = QStringLiteral("(\"车间代码\" is null or \"车间代码\" = '') and \"状态\" = ?");
        *params << QStringLiteral("在职");
    } else if (node == AllLeft) {
        *sql = QStringLiteral("\"状态\" = ?");
        *params << QStringLiteral("离职");
    } else if (!node.isEmpty() && node != Root) {
        // A workshop name: its code when exactly one workshop has it, else nothing matches.
        SqlStatement q(TDataModule1::ADOConnection1);
        DbResult res;
        res = OpenSql(QStringLiteral("select dm from chejian where mc = ?"), q, {node});
        const QString code = bool(res) && q.recordCount() == 1 ? q.value(0).toString() : QStringLiteral("none");
        *sql = QStringLiteral("\"车间代码\" = ? and \"状态\" = ?");
        *params << code << QStringLiteral("在职");
    } else {
        return false;
    }
    return true;
}

QString safeFileName(const QString &name)
{
    QString out = name.trimmed();
    // Control characters are replaced as well as the reserved ones: A/B becomes A_B.
    for (QChar &c : out)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'_';
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("未命名");
    return out;
}

QString exportPhoto(const QByteArray &photo, const QString &folder, const QString &employeeName)
{
    QString dir = QDir::fromNativeSeparators(folder);
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString path = dir + safeFileName(employeeName) + QStringLiteral(".jpg");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(photo) != photo.size() || !f.commit()) {
        Ui::prompt().message(QStringLiteral("无法写入文件:") + path, QString(), Prompt::Icon::Error);
        return QString();
    }
    return path;
}

QString writeTempPhoto(const QByteArray &photo, bool removeOnly)
{
    // One fixed name serves every call, so each photo replaces the one before it.
    const QString path = Globals().programFolder + QStringLiteral("tmp.jpg");
    if (QFile::exists(path))
        QFile::remove(path);
    if (removeOnly)
        return path;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(photo);
    return path;
}

// Weights the first 17 digits and picks the check character by the sum's remainder modulo 11.
// Seventeen zeros sum to 0, so the last character must be 1; remainder 2 calls for X, accepted in
// either case. The birth date inside the number is not tested.
bool identityNumberChecks(const QString &number)
{
    if (number.size() != 18)
        return false;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = number[i];
        if (c < u'0' || c > u'9')
            return false;
        sum += (c.unicode() - u'0') * weights[i];
    }
    return number[17].toUpper() == QLatin1Char(checks[sum % 11]);
}


} // namespace EmployeeRules
