#include "Startup.h"

#include "ScreenRegistry.h"
#include "TFormLogin.h"
#include "TFormMain.h"
#include "TFormSplash.h"
#include "TFormZtgl.h"
#include "TFormZtxz.h"

#include "datastore/SqlDate.h"
#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Delivery.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "payroll/FixedWages.h"
#include "shell/SetupGuide.h"
#include "shell/SingleInstance.h"
#include "widgets/AccessibleNames.h"
#include "widgets/EntryKeys.h"
#include "widgets/QtPrompt.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

// Resources of a static library are registered by name, outside any namespace.
static void initAppResources() { Q_INIT_RESOURCE(app); }

void ApplyProgramLook(QApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *qt = new QTranslator(&app);
    if (qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
    initAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/jjgz.xpm")));
    app.setStyleSheet(app.styleSheet() + QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // Every input named for assistive tools by the label that names its field.
    static InputNaming *naming = nullptr;
    if (!naming) {
        naming = new InputNaming(&app);
        app.installEventFilter(naming);
        app.installEventFilter(new EnterPressesButtons(&app));
    }
}

namespace {

// An empty program folder (the user's data folder on the first start, or a
// new $JJGZ_HOME) is filled from the delivered files. A folder that holds any
// of them is left as it is: a missing jjgz.ini there is reported by ReadConfig.
void provisionProgramFolder(const QString &folder)
{
    for (const char *f : {Config::FileName, Delivery::SystemDbName, Delivery::AccountDbName})
        if (QFile::exists(folder + QLatin1String(f)))
            return;
    if (const DbResult made = Delivery::makeProgramFolder(folder); !made)
        Ui::prompt().message(QStringLiteral("无法建立程序目录:") + made.message(), QString(), Prompt::Icon::Error);
}

} // namespace

int RunProgram(int argc, char **argv)
{
    SqlDate::pinLocalZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("jjgz"));
    QApplication::setApplicationDisplayName(Ui::applicationTitle());

    // 1. One running copy: a second one ends at once, without a message.
    const auto lock = SingleInstance::acquire();
    if (!lock)
        return 0;
    QtPrompt prompt;
    ApplyProgramLook(app);

    // 2. The splash window, painted at once; the start-up windows open over it.
    TFormSplash splash;
    splash.show();
    QApplication::processEvents();

    // 3. The configuration file.
    AppContext &g = Globals();
    g.programFolder = Config::locateProgramFolder();
    provisionProgramFolder(g.programFolder);
    if (!Config::ReadConfig())
        return 1;

    // 4. The main window (not shown yet) and the data module.
    TDataModule1 dataModule;
    ScreenRegistry::registerAll();
    TFormMain mainWindow;

    // 5. The system database, repaired when it cannot be opened.
    if (!dataModule.openSystem(g.programFolder + QLatin1String(Delivery::SystemDbName))) {
        Ui::prompt().message(QStringLiteral("无法连接到数据库,系统会尝试修复，请稍后再次登录!"));
        RepairDatabase(g.programFolder + QLatin1String(Delivery::SystemDbName));
    }

    // 6., 7. The account set: the current one, or one chosen in the manager.
    {
        TFormZtxz choice(&splash);
        choice.exec();
    }
    if (g.askOtherAccount) {
        TFormZtgl manager(&splash);
        if (manager.exec() != QDialog::Accepted)
            return 0;
    }

    // 8. The account database.
    if (const DbResult opened = dataModule.openAccount(Config::resolvePath(g.accountFile)); !opened) {
        const QString openError = opened.message();
        // A doctored guard says what was found; anything else as before.
        Ui::prompt().message(openError.startsWith(QStringLiteral("帐套文件的数据库结构被改动过")) ? openError : QStringLiteral("无法连接到数据库!"));
        return 1;
    }

    // 9. The login decides whether the main window runs.
    if (!TFormLogin::Login(&splash))
        return 0;
    splash.close();
    // Fixed wages of unknown items (an older file, another tool) are told at once:
    // no monthly table is made until they are mended.
    if (const DbValue<QList<FixedWages::Orphan>> orphanRows = FixedWages::orphans(); orphanRows) {
        const QString orphans = FixedWages::orphansText(orphanRows.value());
        if (!orphans.isEmpty())
            Ui::prompt().message(orphans, QString(), Prompt::Icon::Warning);
    } else {
        // Only a warning is missed: the monthly table checks again and refuses.
        qWarning("fixed wages not checked at start: %s", qPrintable(orphanRows.result().failure().engineText));
    }
    // The program opens over the whole screen, every screen inside it in full.
    mainWindow.showMaximized();
    // A new account set (no workshop yet): the setup guide comes up by itself.
    if (SetupGuide::isNewAccountSet())
        if (QAction *guide = mainWindow.command(QStringLiteral("ActionNav")))
            guide->trigger();
    return app.exec();
}
