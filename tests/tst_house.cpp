// The rooms of src/ and the direction of their arrows (docs/house.md): every
// project include points to a room below the including one, and only the
// engine layer touches the engines' own handles, transactions and savepoints.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString Src = QStringLiteral(JJGZ_SOURCE_DIR "/src/");

// A file's room: its folder under src/, the screen folders taken together
// (they sit on one floor), the office's UNO part with the office.
QString roomOf(const QString &relativePath)
{
    const QStringList parts = relativePath.split(u'/');
    if (parts.size() < 2)
        return QString();
    if (parts.size() >= 3 && parts.at(1) == QLatin1String("forms"))
        return QStringLiteral("screens");
    if (parts.size() >= 3 && parts.at(0) == QLatin1String("reports") && parts.at(1) == QLatin1String("print"))
        return QStringLiteral("reports/print");
    return parts.at(0);
}

// The floors from the bottom up; a room includes only rooms on a lower floor.
int floorOf(const QString &room)
{
    static const QHash<QString, int> floors{
        {QStringLiteral("datastore"), 0},     {QStringLiteral("office"), 1},   {QStringLiteral("employees"), 2},
        {QStringLiteral("production"), 3},    {QStringLiteral("payroll"), 4},  {QStringLiteral("timework"), 5},
        {QStringLiteral("piecework"), 6},     {QStringLiteral("reports"), 7},  {QStringLiteral("shell"), 8},
        {QStringLiteral("reports/print"), 9}, {QStringLiteral("widgets"), 10}, {QStringLiteral("entry"), 11},
        {QStringLiteral("screens"), 12},      {QStringLiteral("ctl"), 13},     {QStringLiteral("app"), 13}};
    return floors.value(room, -1);
}

// The screen folder of a screen file ("piecework/forms").
QString screenFolder(const QString &relativePath)
{
    return relativePath.section(u'/', 0, 1);
}

struct Include
{
    QString from; // the including file, relative to src/
    QString to; // the included file, relative to src/ (or as written)
    int line;
};

QList<Include> projectIncludes(QStringList *unreadable)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QList<Include> found;
    QDirIterator it(Src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(Src.size());
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            unreadable->append(relative);
            continue;
        }
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(f.readLine()));
            if (!m.hasMatch())
                continue;
            QString to = m.captured(1);
            // A file of the same folder, named without its folder.
            if (!to.contains(u'/'))
                to = relative.section(u'/', 0, -2) + u'/' + to;
            found.append({relative, to, line});
        }
    }
    return found;
}

} // namespace

class tst_house : public QObject
{
    Q_OBJECT

private slots:
    void everyArrowPointsDown();
    void onlyTheEngineLayerTouchesTheEngines();
};

void tst_house::everyArrowPointsDown()
{
    // Screen folders that open a screen of another folder (docs/house.md);
    // the shell's screens know every screen.
    const QSet<QPair<QString, QString>> sideways{{QStringLiteral("piecework/forms"), QStringLiteral("employees/forms")}};
    QStringList unreadable, wrong;
    const QList<Include> includes = projectIncludes(&unreadable);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u' ')));
    QVERIFY2(includes.size() > 500, qPrintable(QString::number(includes.size())));
    for (const Include &inc : includes) {
        const QString from = roomOf(inc.from);
        const QString to = roomOf(inc.to);
        if (floorOf(from) < 0) {
            wrong << inc.from + QStringLiteral(": a room the house does not know: ") + from;
            continue;
        }
        // Generated headers (the resources, the moc) and the office's own files.
        if (!QFile::exists(Src + inc.to))
            continue;
        if (floorOf(to) < 0) {
            wrong << QStringLiteral("%1:%2 includes %3 of a room the house does not know").arg(inc.from).arg(inc.line).arg(inc.to);
            continue;
        }
        if (from == to && from != QLatin1String("screens"))
            continue;
        if (from == QLatin1String("screens") && to == QLatin1String("screens")) {
            const QString a = screenFolder(inc.from), b = screenFolder(inc.to);
            if (a == b || a == QLatin1String("shell/forms") || sideways.contains({a, b}))
                continue;
            wrong << QStringLiteral("%1:%2 reaches sideways to %3").arg(inc.from).arg(inc.line).arg(inc.to);
            continue;
        }
        if (floorOf(to) >= floorOf(from))
            wrong << QStringLiteral("%1:%2 reaches up to %3").arg(inc.from).arg(inc.line).arg(inc.to);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void tst_house::onlyTheEngineLayerTouchesTheEngines()
{
    // The engines' own headers and handles, and transactions written by hand.
    static const QRegularExpression engine(
        QStringLiteral("#\\s*include\\s*<(sqlite3\\.h|libpq-fe\\.h|QSqlDriver)>|->handle\\(\\)|\\.handle\\(\\)|"
                       "\"\\s*(begin|commit|rollback|savepoint|release)(\\s|\")"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList wrong;
    int files = 0;
    QDirIterator it(Src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(Src.size());
        if (roomOf(relative) == QLatin1String("datastore"))
            continue;
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(relative));
        ++files;
        int line = 0;
        while (!f.atEnd()) {
            ++line;
            const QString text = QString::fromUtf8(f.readLine());
            if (engine.match(text).hasMatch())
                wrong << QStringLiteral("%1:%2: %3").arg(relative).arg(line).arg(text.trimmed());
        }
    }
    QVERIFY2(files > 100, qPrintable(QString::number(files)));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

QTEST_GUILESS_MAIN(tst_house)
#include "tst_house.moc"
