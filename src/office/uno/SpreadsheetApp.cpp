// The spreadsheet application on LibreOffice through UNO.
#include "office/SpreadsheetApp.h"
#include "datastore/OwnFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cppuhelper/bootstrap.hxx>
#include <rtl/ustring.hxx>

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XSpreadsheets2.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>

using namespace com::sun::star;
using rtl::OUString;
using com::sun::star::uno::Any;
using com::sun::star::uno::Reference;
using com::sun::star::uno::Sequence;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {

// File names are appended straight to this path, so it has to keep its trailing slash.
const char *const LoProgram = "/usr/lib/libreoffice/program/";

// For plain ASCII literals such as service and property names; text that may hold Chinese goes
// through ou().
OUString asc(const char *s) { return OUString::createFromAscii(s); }
// Both string types hold UTF-16, so the code units are copied over by length without any
// conversion; qs() does the same in the other direction.
OUString ou(const QString &s) { return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), s.size()); }
QString qs(const OUString &s) { return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength()); }
OUString url(const QString &path) { return ou(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)); }

beans::PropertyValue prop(const char *name, const Any &value)
{
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Builds the argument list that UNO loaders and storers take. The sequence is created at its final
// size, and the write pointer then walks through it once.
Sequence<beans::PropertyValue> props(std::initializer_list<beans::PropertyValue> list)
{
    Sequence<beans::PropertyValue> seq(sal_Int32(list.size()));
    beans::PropertyValue *out = seq.getArray();
    for (const beans::PropertyValue &p : list)
        *out++ = p;
    return seq;
}

// Reads the version from the installation's own bootstraprc. A line "ProductKey=LibreOffice 7.4"
// yields "7.4", the text after its last space. writeProfile() stores the result in the new
// profile.
QString installedVersion()
{
    QFile f(QString::fromLatin1(LoProgram) + QStringLiteral("bootstraprc"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("ProductKey="))
                return QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1)).trimmed();
    // Used when the file cannot be opened or has no ProductKey line.
    return QStringLiteral("7.4");
}

} // namespace

// Holds the office process, the bridge to it and the open workbooks. A public method goes through
// guarded(), which arms the watchdog, runs the UNO calls and turns UNO exceptions into
// SpreadsheetError. The lookups doc(), sheets(), sheet() and range() call the office themselves,
// so they belong inside guarded() work. When the bridge breaks, markDead() drops everything here,
// and the next open() or create() starts a new office through ensure().
struct SpreadsheetApp::Impl
{
    QProcess *process = nullptr;
    QString profile;
    QString pipe;
    // The office's component context at the far end of the bridge. It being set is what start(),
    // ensure() and isRunning() take as "connected", together with a running process.
    Reference<uno::XComponentContext> remote;
    Reference<frame::XDesktop2> desktop;
    // Open workbooks by the number handed to callers. The table is emptied when the office stops
    // or dies, so earlier numbers then fail in doc() with an error.
    QHash<int, Reference<lang::XComponent>> docs;
    // Counts on across office restarts and is not reset with docs, so a number kept from before a
    // crash cannot come to mean a workbook opened later. The first number is 1.
    int nextDoc = 1;
    // The limit for one guarded() call as a whole, not for a single UNO call inside it. It is read
    // when the call begins, so a change takes effect from the next one.
    int timeoutMs = 60000;
    // The office's process id, which is also its process group id because the child calls
    // setpgid(0, 0). 0 means no office, and the kills test for that first.
    qint64 pid = 0;

    // The watchdog: an office that does not answer within the timeout is killed,
    // which makes the blocked call fail. Calls only set a deadline; the
    // watchdog looks at it ten times a second.
    std::mutex mutex;
    // Notified when the application object is destroyed, so the watchdog thread ends without
    // waiting out its interval.
    std::condition_variable cv;
    std::atomic<qint64> deadlineMs{0};   // 0: no call under way
    // Set by the watchdog just before it kills. guarded() reads it to tell a timeout from a crash,
    // as both reach it as a broken bridge.
    std::atomic<bool> timedOut{false};
    // A copy of pid for the watchdog thread. The plain field is changed by the calling thread and
    // must not be read from the other one.
    std::atomic<qint64> pidForWatchdog{0};
    std::thread watchdog;
    bool stopWatchdog = false;

    // Uses the steady clock, so setting the system time neither triggers nor delays a timeout.
    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // One thread serves the whole life of the object: a restart of the office finds it joinable
    // and keeps it. It idles while the deadline is 0.
    void startWatchdog()
    {
        if (watchdog.joinable())
            return;
        watchdog = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            while (!stopWatchdog) {
                // The lock is released during the wait. An early or spurious wake-up does no harm,
                // since it just leads to one more look at the deadline.
                cv.wait_for(lock, std::chrono::milliseconds(100));
                const qint64 deadline = deadlineMs.load();
                if (deadline != 0 && nowMs() > deadline) {
                    timedOut = true;
                    // Clearing the deadline makes the kill happen once per call, instead of at
                    // each following tick.
                    deadlineMs = 0;
                    // The negative number below addresses the whole process group. The soffice
                    // program is a launcher, and the process doing the work is its descendant;
                    // killing the launcher alone would leave that one running.
                    const qint64 p = pidForWatchdog.load();
                    if (p > 0)
                        ::kill(-pid_t(p), SIGKILL);
                }
            }
        });
    }

    // Total time and number of guarded() calls, for measuring. Failed calls count too, and
    // starting the office does not.
    qint64 officeNanos = 0;
    qint64 officeCalls = 0;

    // Runs work under the deadline and passes on its result. There is one deadline for the object,
    // so guarded() must not be nested: the inner call would disarm the outer one. Methods such as
    // texts() and sheetIndex() therefore call other guarded methods before or between their own
    // guarded work. With the default limit, a call begun at 5000 ms gets the deadline 65000 and is
    // killed at the first tick after that.
    template <typename F>
    auto guarded(F &&work) -> decltype(work())
    {
        const auto began = std::chrono::steady_clock::now();
        // Adds the elapsed time in its destructor, so it is counted on a normal return and on an
        // exception alike.
        struct Clock
        {
            qint64 &total;
            std::chrono::steady_clock::time_point began;
            ~Clock() { total += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count(); }
        } clock{officeNanos, began};
        ++officeCalls;
        // The flag is reset and the pid published before the deadline is set. Once the deadline is
        // not 0 the watchdog may act at any moment, and it must then find the current process.
        timedOut = false;
        pidForWatchdog = pid;
        deadlineMs = nowMs() + timeoutMs;
        // Stops the clock first and then reports whether the watchdog had already struck. It has
        // to run on each way out, or the old deadline would later kill an idle office.
        auto disarm = [this] {
            deadlineMs = 0;
            return timedOut.load();
        };
        try {
            // A void result cannot be kept in a variable while the deadline is cleared, hence the
            // two branches.
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                if (disarm())
                    throw SpreadsheetError(QStringLiteral("电子表格程序没有响应，已被终止"));
            } else {
                auto r = work();
                if (disarm())
                    throw SpreadsheetError(QStringLiteral("电子表格程序没有响应，已被终止"));
                return r;
            }
        } catch (const lang::DisposedException &e) {
            // The bridge is gone: the office crashed or was killed by the watchdog.
            const bool late = disarm();
            // The message in e is a local copy, so it can still be read after the bridge has been
            // dropped.
            markDead();
            throw SpreadsheetError(late ? QStringLiteral("电子表格程序没有响应，已被终止") : QStringLiteral("电子表格程序意外终止: ") + qs(e.Message));
        } catch (const uno::Exception &e) {
            // An ordinary UNO error, such as a refused argument, leaves the office and the
            // workbooks usable. The connection is given up just when the watchdog had struck,
            // since the failure then comes from the kill.
            const bool late = disarm();
            if (late)
                markDead();
            throw SpreadsheetError(late ? QStringLiteral("电子表格程序没有响应，已被终止") : qs(e.Message));
        } catch (const SpreadsheetError &) {
            // Errors thrown by the work itself, for example a sheet that does not exist, keep
            // their own text. They just need the deadline cleared.
            disarm();
            throw;
        }
    }

    void markDead()
    {
        // After a crash or a kill the bridge is dead: forget it so the next call restarts the office.
        remote.clear();
        // The workbooks lived in the dead process, so what was not saved is lost and their numbers
        // become invalid here. No close calls are sent, unlike in stop(), as nobody would answer
        // them.
        desktop.clear();
        docs.clear();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        if (process) {
            // Gives the killed process up to three seconds to be collected before its QProcess is
            // deleted.
            process->waitForFinished(3000);
            delete process;
            process = nullptr;
        }
        pid = 0;
    }

    // Prepares the private user profile. The folders are made before the check for an existing
    // file, because stop() removes the tmp folder and a restart in the same program needs it
    // again. An existing settings file is left as it is.
    void writeProfile()
    {
        const QString user = profile + QStringLiteral("/user");
        QDir().mkpath(user);
        QDir().mkpath(profile + QStringLiteral("/tmp"));
        QFile f(user + QStringLiteral("/registrymodifications.xcu"));
        if (f.exists() || !f.open(QIODevice::WriteOnly))
            return;
        // A profile that knows the installed version skips the first-start self test.
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                               "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                               "oor:op=\"fuse\"><value>%1</value></prop></item>\n"
                               "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"FirstStartWizardCompleted\" "
                               "oor:op=\"fuse\"><value>true</value></prop></item>\n"
                               "</oor:items>\n")
                    .arg(installedVersion())
                    .toUtf8());
    }

    // Starts the office and connects to it; does nothing when both are already in place. A failure
    // is returned rather than thrown, after stop() has cleared what was half built, so a later
    // attempt begins from nothing.
    DbResult start()
    {
        if (remote.is() && process && process->state() == QProcess::Running)
            return {};
        stop();
        // An office that died under a call leaves a broken pipe: the write
        // fails and the call reports it, instead of the signal ending the
        // whole program with the clerk's work.
        ::signal(SIGPIPE, SIG_IGN);
        QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (base.isEmpty())
            base = QDir::tempPath();
        // The profile carries this program's process id. Two running copies of the program thus
        // use two profiles; with a shared one, LibreOffice would hand the second start over to the
        // office already running.
        profile = base + QStringLiteral("/jjgz-office-") + QString::number(QCoreApplication::applicationPid());
        writeProfile();
        // A fresh pipe name for each start, so the connection cannot reach an office from an
        // earlier start. Id128 gives 32 hex digits without braces or dashes.
        pipe = QStringLiteral("jjgz_") + QUuid::createUuid().toString(QUuid::Id128);
        process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Temporary files of the office go into the profile, where stop() can remove them as a
        // whole.
        env.insert(QStringLiteral("TMPDIR"), profile + QStringLiteral("/tmp"));
        // Together with the svp plug-in this lets the office draw in memory, so it needs no
        // display server and shows no windows.
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("svp"));
        process->setProcessEnvironment(env);
        // Runs in the child before soffice is executed and makes it the leader of a new process
        // group. The kills by negative pid rely on this; the group does not include this program.
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
        process->setProgram(QString::fromLatin1(LoProgram) + QStringLiteral("soffice"));
        process->setArguments({QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                               QStringLiteral("--nodefault"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                               QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                               QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe)});
        process->start();
        if (!process->waitForStarted(10000)) {
            const QString why = process->errorString();
            stop();
            return DbFailure::other(QStringLiteral("无法启动 LibreOffice: ") + why);
        }
        pid = process->processId();
        startWatchdog();
        try {
            // The UNO runtime inside this program needs the installation's fundamentalrc to find
            // its types and services, as the program does not lie in the LibreOffice folder. It
            // must be set before the local context is created.
            qputenv("URE_BOOTSTRAP", QByteArray("vnd.sun.star.pathname:") + LoProgram + "fundamentalrc");
            Reference<uno::XComponentContext> local = cppu::defaultBootstrap_InitialComponentContext();
            Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
            const OUString connect = ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe));
            // The office opens its pipe some time after the process has started, and until then
            // resolve() throws. Up to 600 tries with 50 ms between them give it about 30 seconds,
            // besides the time the tries take.
            for (int i = 0; i < 600; ++i) {
                try {
                    remote.set(resolver->resolve(connect), UNO_QUERY_THROW);
                    break;
                } catch (const uno::Exception &) {
                    if (process->state() != QProcess::Running)
                        break;
                    QThread::msleep(50);
                }
            }
            // The loop can end without a connection, and the failed tries were swallowed, so the
            // outcome is judged here.
            if (!remote.is())
                throw SpreadsheetError(QStringLiteral("无法连接 LibreOffice"));
            desktop = frame::Desktop::create(remote);
        } catch (const uno::Exception &e) {
            stop();
            return DbFailure::other(qs(e.Message));
        } catch (const SpreadsheetError &e) {
            stop();
            return DbFailure::other(e.text());
        }
        return {};
    }

    // Ends the office in order: workbooks, then the desktop, then the process, by force if it does
    // not go within five seconds. Unsaved changes are dropped. It may be called with nothing
    // running or after a half-finished start, which is why each part is tested first.
    void stop()
    {
        if (desktop.is() && process && process->state() == QProcess::Running) {
            // The bridge can break during these calls, since terminate() ends the process at the
            // other end. Whatever is thrown is ignored, because the process is dealt with below
            // anyway.
            try {
                for (auto it = docs.begin(); it != docs.end(); ++it) {
                    Reference<util::XCloseable> c(it.value(), UNO_QUERY);
                    if (c.is())
                        c->close(true);
                }
                desktop->terminate();
            } catch (...) {
            }
        }
        // The references are released before the process is waited for and deleted, so no proxy is
        // kept beyond its office.
        docs.clear();
        desktop.clear();
        remote.clear();
        if (process) {
            // Kills the group when the office has not ended in time; the second wait then collects
            // the process.
            if (!process->waitForFinished(5000) && pid > 0)
                ::kill(-pid_t(pid), SIGKILL);
            process->waitForFinished(2000);
            delete process;
            process = nullptr;
        }
        pid = 0;
        if (!profile.isEmpty())
            QDir(profile + QStringLiteral("/tmp")).removeRecursively();
    }

    Reference<lang::XComponent> doc(int id)
    {
        auto it = docs.constFind(id);
        if (it == docs.constEnd())
            throw SpreadsheetError(QStringLiteral("工作簿没有打开"));
        return *it;
    }
    Reference<sheet::XSpreadsheets> sheets(int id)
    {
        Reference<sheet::XSpreadsheetDocument> d(doc(id), UNO_QUERY_THROW);
        return d->getSheets();
    }
    // Sheets are counted from 0. The range is checked here, so a wrong index gives a clear message
    // instead of the UNO exception.
    Reference<sheet::XSpreadsheet> sheet(int id, int index)
    {
        Reference<container::XIndexAccess> ia(sheets(id), UNO_QUERY_THROW);
        if (index < 0 || index >= ia->getCount())
            throw SpreadsheetError(QStringLiteral("工作表不存在"));
        return Reference<sheet::XSpreadsheet>(ia->getByIndex(index), UNO_QUERY_THROW);
    }
    // Takes a start and a size, while UNO wants the first and last cell, column before row. Row 4,
    // column 1 with 2 rows and 3 columns becomes (1, 4, 3, 5). rows and cols must be at least 1,
    // or the end would lie before the start.
    Reference<table::XCellRange> range(int id, int s, int row, int col, int rows, int cols)
    {
        Reference<table::XCellRange> r(sheet(id, s), UNO_QUERY_THROW);
        return r->getCellRangeByPosition(col, row, col + cols - 1, row + rows - 1);
    }
    // Called by open() and create(), outside guarded(), since starting has its own time limits and
    // sets the pid that guarded() publishes. The other methods do not call it: their workbook
    // would not exist in a new office.
    void ensure()
    {
        if (!remote.is() || !process || process->state() != QProcess::Running) {
            if (const DbResult started = start(); !started)
                throw SpreadsheetError(started.message());
        }
    }
};

SpreadsheetApp &SpreadsheetApp::instance()
{
    static SpreadsheetApp app;
    return app;
}

// The lambda reaches the object through instance() when the signal comes, after construction has
// finished. The office is thus ended while the Qt application still exists, and the later
// shutdown() in the destructor finds nothing left to do.
SpreadsheetApp::SpreadsheetApp() : d(std::make_unique<Impl>())
{
    // The office ends with the program.
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { instance().shutdown(); });
}

// The watchdog uses the mutex and the fields of Impl, so it has to be joined before d is freed.
// The flag is set under the mutex that the thread holds while testing it.
SpreadsheetApp::~SpreadsheetApp()
{
    shutdown();
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopWatchdog = true;
    }
    d->cv.notify_all();
    if (d->watchdog.joinable())
        d->watchdog.join();
}

DbResult SpreadsheetApp::start() { return d->start(); }

// Bridges the two ways of reporting errors: the methods here throw SpreadsheetError, and callers
// that work with DbResult wrap a series of calls in this. The first failure skips the rest of the
// series. Other exception types pass through.
DbResult SpreadsheetApp::attempt(const std::function<void()> &calls)
{
    try {
        calls();
    } catch (const SpreadsheetError &e) {
        return DbFailure::other(e.text());
    }
    return {};
}
void SpreadsheetApp::shutdown() { d->stop(); }
bool SpreadsheetApp::isRunning() const { return d->remote.is() && d->process && d->process->state() == QProcess::Running; }
void SpreadsheetApp::setTimeout(int milliseconds) { d->timeoutMs = milliseconds; }
qint64 SpreadsheetApp::processId() const { return d->pid; }
qint64 SpreadsheetApp::officeNanoseconds() const { return d->officeNanos; }
qint64 SpreadsheetApp::officeCalls() const { return d->officeCalls; }

// Loads a file without a window and returns its number. The office is started first if needed, and
// a missing file is reported here with its path.
SpreadsheetApp::Doc SpreadsheetApp::open(const QString &path, bool readOnly)
{
    d->ensure();
    if (!QFileInfo(path).isFile())
        throw SpreadsheetError(QStringLiteral("文件不存在:") + path);
    return d->guarded([&] {
        Reference<frame::XComponentLoader> loader(d->desktop, UNO_QUERY_THROW);
        Sequence<beans::PropertyValue> args = props({prop("Hidden", Any(true)), prop("ReadOnly", Any(readOnly))});
        Reference<lang::XComponent> c = loader->loadComponentFromURL(url(path), asc("_blank"), 0, args);
        // Something that loads but is not a spreadsheet, such as a text document, gives an empty
        // reference here. It is closed again before the error, as no number exists by which a
        // caller could close it. The same error results when nothing was loaded.
        Reference<sheet::XSpreadsheetDocument> sd(c, UNO_QUERY);
        if (!sd.is()) {
            Reference<util::XCloseable> cl(c, UNO_QUERY);
            if (cl.is())
                cl->close(true);
            throw SpreadsheetError(QStringLiteral("不是电子表格文件:") + path);
        }
        const int id = d->nextDoc++;
        d->docs.insert(id, c);
        return id;
    });
}

// The factory URL yields a new empty spreadsheet that has no file yet; saveAs() gives it one.
SpreadsheetApp::Doc SpreadsheetApp::create()
{
    d->ensure();
    return d->guarded([&] {
        Reference<frame::XComponentLoader> loader(d->desktop, UNO_QUERY_THROW);
        Sequence<beans::PropertyValue> args = props({prop("Hidden", Any(true))});
        Reference<lang::XComponent> c = loader->loadComponentFromURL(asc("private:factory/scalc"), asc("_blank"), 0, args);
        const int id = d->nextDoc++;
        d->docs.insert(id, c);
        return id;
    });
}

// Writes to a temporary file and renames it over the target, so a failed export leaves the old
// file intact. The document stays open and, being stored with storeToURL, does not take the new
// file as its own location.
void SpreadsheetApp::saveAs(Doc doc, const QString &path)
{
    // No workbook is ever saved over the program's own files.
    if (const QString refused = OwnFiles::refusal(path); !refused.isEmpty())
        throw SpreadsheetError(refused);
    // The format follows the extension, regardless of case. A name ending in ".xlsx" does not end
    // in ".xls", so the order of the two tests does not matter; other extensions get the
    // OpenDocument format.
    const QString lower = path.toLower();
    const char *filter = lower.endsWith(QLatin1String(".xls")) ? "MS Excel 97"
        : lower.endsWith(QLatin1String(".xlsx"))                 ? "Calc MS Excel 2007 XML"
                                                                  : "calc8";
    const QFileInfo target(path);
    // The temporary file lies in the target's folder, because rename() replaces a file in one step
    // just within one file system. The random part keeps two saves from sharing a name.
    const QString temp = target.absolutePath() + QStringLiteral("/.~jjgz-") + QUuid::createUuid().toString(QUuid::Id128)
        + u'.' + target.suffix();
    d->guarded([&] {
        Reference<frame::XStorable> st(d->doc(doc), UNO_QUERY_THROW);
        Sequence<beans::PropertyValue> args = props({prop("FilterName", Any(OUString::createFromAscii(filter))), prop("Overwrite", Any(true))});
        st->storeToURL(url(temp), args);
    });
    // The finished file takes the place of the old one in one step.
    if (!QFile::exists(temp) || ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        throw SpreadsheetError(QStringLiteral("无法保存文件:") + path);
    }
}

// An unknown number is ignored, so closing twice does no harm. Changes are not saved.
void SpreadsheetApp::close(Doc doc)
{
    auto it = d->docs.find(doc);
    if (it == d->docs.end())
        return;
    // The entry is removed before the office is asked, so the number is gone even when the call
    // fails. The local reference keeps the document reachable until it is closed.
    Reference<lang::XComponent> c = it.value();
    d->docs.erase(it);
    if (!isRunning())
        return;
    d->guarded([&] {
        Reference<util::XCloseable> cl(c, UNO_QUERY);
        if (cl.is())
            cl->close(true);
        else
            c->dispose();
    });
}

bool SpreadsheetApp::isOpen(Doc doc) const { return d->docs.contains(doc); }

void SpreadsheetApp::closeAll()
{
    // Works on a copy of the keys, since close() erases from the table while the loop runs.
    const QList<int> ids = d->docs.keys();
    for (int id : ids)
        close(id);
}

// Meant to enclose a long series of changes: without undo records, row height adjustment and view
// updates, the office does less for each change. Controller locks are counted, so a call with true
// needs its own call with false.
void SpreadsheetApp::setBulkChanges(Doc doc, bool on)
{
    d->guarded([&] {
        Reference<beans::XPropertySet> p(d->doc(doc), UNO_QUERY_THROW);
        p->setPropertyValue(asc("IsUndoEnabled"), Any(!on));
        p->setPropertyValue(asc("IsAdjustHeightEnabled"), Any(!on));
        Reference<frame::XModel> m(d->doc(doc), UNO_QUERY_THROW);
        if (on)
            m->lockControllers();
        else if (m->hasControllersLocked())
            m->unlockControllers();
    });
}

int SpreadsheetApp::sheetCount(Doc doc)
{
    return d->guarded([&] { return int(Reference<container::XIndexAccess>(d->sheets(doc), UNO_QUERY_THROW)->getCount()); });
}

QString SpreadsheetApp::sheetName(Doc doc, int s)
{
    return d->guarded([&] { return qs(Reference<container::XNamed>(d->sheet(doc, s), UNO_QUERY_THROW)->getName()); });
}

void SpreadsheetApp::setSheetName(Doc doc, int s, const QString &name)
{
    d->guarded([&] { Reference<container::XNamed>(d->sheet(doc, s), UNO_QUERY_THROW)->setName(ou(name)); });
}

// Compares names exactly and returns the first match, or -1. Each step is a guarded call with its
// own deadline, so the limit does not apply to the search as a whole.
int SpreadsheetApp::sheetIndex(Doc doc, const QString &name)
{
    const int n = sheetCount(doc);
    for (int i = 0; i < n; ++i)
        if (sheetName(doc, i) == name)
            return i;
    return -1;
}

void SpreadsheetApp::removeSheet(Doc doc, int s)
{
    d->guarded([&] {
        // The sheet container removes by name, so the index is translated first.
        const OUString name = Reference<container::XNamed>(d->sheet(doc, s), UNO_QUERY_THROW)->getName();
        d->sheets(doc)->removeByName(name);
    });
}

// Copies a sheet from one open workbook into another. Both must be open in this office, as the
// import works on the live source document, including changes not saved. The result is the index
// the sheet received in the target.
int SpreadsheetApp::copySheet(Doc target, Doc source, int sourceSheet, int position)
{
    return d->guarded([&] {
        const OUString name = Reference<container::XNamed>(d->sheet(source, sourceSheet), UNO_QUERY_THROW)->getName();
        Reference<sheet::XSpreadsheets2> t(d->sheets(target), UNO_QUERY_THROW);
        Reference<sheet::XSpreadsheetDocument> src(d->doc(source), UNO_QUERY_THROW);
        return int(t->importSheet(src, name, position));
    });
}

// Measured from cell A1 to the last used cell, whatever lies empty before the first one. A used
// area of B3:D10 ends at column 3 and row 9 counted from 0, which gives a width of 4 and a height
// of 10.
QSize SpreadsheetApp::usedArea(Doc doc, int s)
{
    return d->guarded([&] {
        Reference<sheet::XSheetCellCursor> cursor = d->sheet(doc, s)->createCursor();
        Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
        used->gotoStartOfUsedArea(false);
        // The argument true extends the cursor instead of moving it, so its end address is the end
        // of the used area.
        used->gotoEndOfUsedArea(true);
        Reference<sheet::XCellRangeAddressable> a(cursor, UNO_QUERY_THROW);
        const table::CellRangeAddress r = a->getRangeAddress();
        return QSize(int(r.EndColumn) + 1, int(r.EndRow) + 1);   // width = columns, height = rows
    });
}

// Fetches a block in one office call. Numbers come as double, and so do dates, which are serial
// day numbers in a cell; text comes as a string and anything else as an empty string. For the
// displayed form use texts() or cellText().
QList<QVariantList> SpreadsheetApp::data(Doc doc, int s, int row, int col, int rows, int cols)
{
    QList<QVariantList> out;
    if (rows <= 0 || cols <= 0)
        return out;
    d->guarded([&] {
        Reference<sheet::XCellRangeData> rd(d->range(doc, s, row, col, rows, cols), UNO_QUERY_THROW);
        const Sequence<Sequence<Any>> values = rd->getDataArray();
        for (const Sequence<Any> &line : values) {
            QVariantList r;
            for (const Any &v : line) {
                double number = 0;
                OUString text;
                if (v >>= number)
                    r << number;
                else if (v >>= text)
                    r << qs(text);
                else
                    r << QString();
            }
            out << r;
        }
    });
    return out;
}

// Writes a block in one office call. The first row sets the width, because the array must match
// the range exactly: shorter rows are filled up with empty text and surplus cells in longer ones
// are left out.
void SpreadsheetApp::setData(Doc doc, int s, int row, int col, const QList<QVariantList> &values)
{
    if (values.isEmpty() || values.first().isEmpty())
        return;
    const int rows = int(values.size());
    const int cols = int(values.first().size());
    d->guarded([&] {
        Sequence<Sequence<Any>> seq(rows);
        auto *lines = seq.getArray();
        for (int r = 0; r < rows; ++r) {
            Sequence<Any> line(cols);
            auto *cells = line.getArray();
            for (int c = 0; c < cols; ++c) {
                const QVariant v = values[r].value(c);
                // Double, int and 64-bit integers are written as numbers. Other types go in as
                // text, so digits held in a string stay text in the cell.
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                    cells[c] <<= v.toDouble();
                else
                    cells[c] <<= ou(v.toString());
            }
            lines[r] = line;
        }
        Reference<sheet::XCellRangeData> rd(d->range(doc, s, row, col, rows, cols), UNO_QUERY_THROW);
        rd->setDataArray(seq);
    });
}

// A formula cell gives its formula with the leading "=", and a cell without one gives its content,
// so a caller has to look at the first character to tell them apart.
QList<QStringList> SpreadsheetApp::formulas(Doc doc, int s, int row, int col, int rows, int cols)
{
    QList<QStringList> out;
    if (rows <= 0 || cols <= 0)
        return out;
    d->guarded([&] {
        Reference<sheet::XCellRangeFormula> rf(d->range(doc, s, row, col, rows, cols), UNO_QUERY_THROW);
        for (const Sequence<OUString> &line : rf->getFormulaArray()) {
            QStringList r;
            for (const OUString &f : line)
                r << qs(f);
            out << r;
        }
    });
    return out;
}

// The text as displayed, with the cell's number format applied. Note that UNO takes the column
// before the row.
QString SpreadsheetApp::cellText(Doc doc, int s, int row, int col)
{
    return d->guarded([&] {
        Reference<table::XCell> cell = Reference<table::XCellRange>(d->sheet(doc, s), UNO_QUERY_THROW)->getCellByPosition(col, row);
        Reference<text::XTextRange> t(cell, UNO_QUERY_THROW);
        return qs(t->getString());
    });
}

// Displayed text of the area from A1 to the last used cell, each line padded to the full width. It
// asks cell by cell, as the block read gives values rather than formatted text, and the loop
// shares one deadline; a large sheet may need a longer timeout.
QList<QStringList> SpreadsheetApp::texts(Doc doc, int s)
{
    // Has to stay outside the guarded block below, because it is a guarded call itself.
    const QSize used = usedArea(doc, s);
    QList<QStringList> out;
    d->guarded([&] {
        Reference<table::XCellRange> r(d->sheet(doc, s), UNO_QUERY_THROW);
        for (int row = 0; row < used.height(); ++row) {
            QStringList line;
            for (int col = 0; col < used.width(); ++col)
                line << qs(Reference<text::XTextRange>(r->getCellByPosition(col, row), UNO_QUERY_THROW)->getString());
            out << line;
        }
    });
    return out;
}

void SpreadsheetApp::removeColumn(Doc doc, int s, int col)
{
    d->guarded([&] {
        Reference<table::XColumnRowRange> cr(d->sheet(doc, s), UNO_QUERY_THROW);
        cr->getColumns()->removeByIndex(col, 1);
    });
}

// The new rows begin at the given row and the old ones move down: inserting 3 rows at row 5 puts
// the former row 5 at row 8. A count of 0 or less changes nothing.
void SpreadsheetApp::insertRows(Doc doc, int s, int row, int count)
{
    if (count <= 0)
        return;
    d->guarded([&] {
        Reference<table::XColumnRowRange> cr(d->sheet(doc, s), UNO_QUERY_THROW);
        cr->getRows()->insertByIndex(row, count);
    });
}

void SpreadsheetApp::removeRows(Doc doc, int s, int row, int count)
{
    if (count <= 0)
        return;
    d->guarded([&] {
        Reference<table::XColumnRowRange> cr(d->sheet(doc, s), UNO_QUERY_THROW);
        cr->getRows()->removeByIndex(row, count);
    });
}

// Copies cells within one workbook, possibly to another sheet, with the target given by its top
// left cell. QRect's right() and bottom() are the last cell inside it, as UNO expects: QRect(0, 4,
// 3, 2) means columns 0 to 2 and rows 4 to 5.
void SpreadsheetApp::copyRange(Doc doc, int s, const QRect &source, int targetSheet, int targetRow, int targetCol)
{
    d->guarded([&] {
        Reference<sheet::XCellRangeMovement> mv(d->sheet(doc, targetSheet), UNO_QUERY_THROW);
        table::CellRangeAddress src;
        src.Sheet = sal_Int16(s);
        src.StartColumn = source.left();
        src.StartRow = source.top();
        src.EndColumn = source.right();
        src.EndRow = source.bottom();
        table::CellAddress dst;
        dst.Sheet = sal_Int16(targetSheet);
        dst.Column = targetCol;
        dst.Row = targetRow;
        mv->copyRange(dst, src);
    });
}

namespace {
// A template, so that T is deduced from *d and this free function need not name Impl. It calls the
// office and is used inside guarded() work.
template <typename T>
Reference<beans::XPropertySet> rowProps(T &impl, int doc, int s, int row)
{
    Reference<table::XColumnRowRange> cr(impl.sheet(doc, s), UNO_QUERY_THROW);
    Reference<container::XIndexAccess> rows(cr->getRows(), UNO_QUERY_THROW);
    return Reference<beans::XPropertySet>(rows->getByIndex(row), UNO_QUERY_THROW);
}
template <typename T>
Reference<beans::XPropertySet> colProps(T &impl, int doc, int s, int col)
{
    Reference<table::XColumnRowRange> cr(impl.sheet(doc, s), UNO_QUERY_THROW);
    Reference<container::XIndexAccess> cols(cr->getColumns(), UNO_QUERY_THROW);
    return Reference<beans::XPropertySet>(cols->getByIndex(col), UNO_QUERY_THROW);
}
} // namespace

// Heights and widths are in hundredths of a millimetre, the unit of the UNO properties: 500 is 5
// mm.
int SpreadsheetApp::rowHeight(Doc doc, int s, int row)
{
    return d->guarded([&] {
        sal_Int32 h = 0;
        rowProps(*d, doc, s, row)->getPropertyValue(asc("Height")) >>= h;
        return int(h);
    });
}

void SpreadsheetApp::setRowHeight(Doc doc, int s, int row, int height)
{
    d->guarded([&] { rowProps(*d, doc, s, row)->setPropertyValue(asc("Height"), Any(sal_Int32(height))); });
}

int SpreadsheetApp::columnWidth(Doc doc, int s, int col)
{
    return d->guarded([&] {
        sal_Int32 w = 0;
        colProps(*d, doc, s, col)->getPropertyValue(asc("Width")) >>= w;
        return int(w);
    });
}

void SpreadsheetApp::setColumnWidth(Doc doc, int s, int col, int width)
{
    d->guarded([&] { colProps(*d, doc, s, col)->setPropertyValue(asc("Width"), Any(sal_Int32(width))); });
}

// Starts a new page at this row, so the row before it is the last one on its page.
void SpreadsheetApp::setPageBreak(Doc doc, int s, int row)
{
    d->guarded([&] { rowProps(*d, doc, s, row)->setPropertyValue(asc("IsStartOfNewPage"), Any(true)); });
}

bool SpreadsheetApp::hasPageBreak(Doc doc, int s, int row)
{
    return d->guarded([&] {
        bool b = false;
        // Asks for manual breaks, so a break the office made because the page was full gives
        // false.
        rowProps(*d, doc, s, row)->getPropertyValue(asc("IsManualPageBreak")) >>= b;
        return b;
    });
}

// Sets the rows from first on to the height their content needs. A range one column wide is
// enough, because the property is set on its rows and applies to them as a whole.
void SpreadsheetApp::fitRowHeights(Doc doc, int s, int rows, int first)
{
    if (rows <= 0)
        return;
    d->guarded([&] {
        Reference<table::XColumnRowRange> cr(d->range(doc, s, first, 0, rows, 1), UNO_QUERY_THROW);
        Reference<beans::XPropertySet> p(cr->getRows(), UNO_QUERY_THROW);
        p->setPropertyValue(asc("OptimalHeight"), Any(true));
    });
}

bool SpreadsheetApp::isMerged(Doc doc, int s, int row, int col)
{
    return d->guarded([&] {
        Reference<util::XMergeable> m(d->range(doc, s, row, col, 1, 1), UNO_QUERY_THROW);
        Reference<sheet::XSheetCellCursor> cursor = d->sheet(doc, s)->createCursorByRange(
            Reference<sheet::XSheetCellRange>(d->range(doc, s, row, col, 1, 1), UNO_QUERY_THROW));
        // Grows the cursor to the merged area around the cell, so the answer is true for each cell
        // of the area and not just its top left one. A cell that is not merged stays a single
        // cell.
        cursor->collapseToMergedArea();
        Reference<sheet::XCellRangeAddressable> a(cursor, UNO_QUERY_THROW);
        const table::CellRangeAddress r = a->getRangeAddress();
        return r.EndColumn > r.StartColumn || r.EndRow > r.StartRow;
    });
}

void SpreadsheetApp::merge(Doc doc, int s, const QRect &rect)
{
    d->guarded([&] {
        Reference<util::XMergeable> m(d->range(doc, s, rect.top(), rect.left(), rect.height(), rect.width()), UNO_QUERY_THROW);
        m->merge(true);
    });
}

// Puts a picture over a cell, or over the whole merged area the cell belongs to. Failures are
// answered with false instead of an exception, so a report can go on without its picture. An
// office that dies here also gives false, and the workbook's next use then reports the error.
bool SpreadsheetApp::addPicture(Doc doc, int s, int row, int col, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    try {
        return d->guarded([&] {
            Reference<sheet::XSheetCellCursor> cursor = d->sheet(doc, s)->createCursorByRange(
                Reference<sheet::XSheetCellRange>(d->range(doc, s, row, col, 1, 1), UNO_QUERY_THROW));
            cursor->collapseToMergedArea();
            Reference<beans::XPropertySet> area(cursor, UNO_QUERY_THROW);
            awt::Point pos;
            awt::Size size;
            // Position and size of the area on the sheet, in the same unit as shapes use, so they
            // can be passed on unchanged below.
            area->getPropertyValue(asc("Position")) >>= pos;
            area->getPropertyValue(asc("Size")) >>= size;
            Reference<graphic::XGraphicProvider> provider = graphic::GraphicProvider::create(d->remote);
            Sequence<beans::PropertyValue> media = props({prop("URL", Any(url(path)))});
            Reference<graphic::XGraphic> picture = provider->queryGraphic(media);
            if (!picture.is())
                return false;
            // The shape has to be created by the document it will belong to, not by the office's
            // general factory.
            Reference<lang::XMultiServiceFactory> factory(d->doc(doc), UNO_QUERY_THROW);
            Reference<drawing::XShape> shape(factory->createInstance(asc("com.sun.star.drawing.GraphicObjectShape")), UNO_QUERY_THROW);
            Reference<beans::XPropertySet> sp(shape, UNO_QUERY_THROW);
            sp->setPropertyValue(asc("Graphic"), Any(picture));
            Reference<drawing::XDrawPageSupplier> dps(d->sheet(doc, s), UNO_QUERY_THROW);
            // The shape joins the page before it is placed. It is then stretched to the area
            // exactly, without regard to the picture's own proportions.
            dps->getDrawPage()->add(shape);
            shape->setPosition(pos);
            shape->setSize(size);
            return true;
        });
    } catch (const SpreadsheetError &) {
        return false;
    }
}

// Counts the shapes on the sheet's draw page, so drawn objects other than pictures are included.
int SpreadsheetApp::pictureCount(Doc doc, int s)
{
    return d->guarded([&] {
        Reference<drawing::XDrawPageSupplier> dps(d->sheet(doc, s), UNO_QUERY_THROW);
        return int(Reference<container::XIndexAccess>(dps->getDrawPage(), UNO_QUERY_THROW)->getCount());
    });
}
