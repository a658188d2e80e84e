#include "TestSupport.h"

#include <QProcess>

#include "datastore/AppContext.h"
#include "datastore/Delivery.h"

#include <QDir>
#include <QFile>
#include <QtTest>

QString deliveredTemplateFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        QString error;
        if (!Delivery::makeProgramFolder(dir.path(), &error))
            qFatal("cannot make the delivered folder: %s", qPrintable(error));
        made = true;
    }
    return dir.path() + u'/';
}

TestHome::TestHome()
{
    const QString src = deliveredTemplateFolder();
    for (const QString &name : QDir(src).entryList(QDir::Files))
        QFile::copy(src + name, m_dir.path() + u'/' + name);
    AppContext &g = Globals();
    g = AppContext();
    g.programFolder = folder();
}

TestHome::~TestHome()
{
    m_dm.reset();
    Globals() = AppContext();
}

QString TestHome::folder() const { return m_dir.path() + u'/'; }

TDataModule1 &TestHome::openDataModule()
{
    m_dm = std::make_unique<TDataModule1>();
    QString error;
    if (!m_dm->openSystem(file(QStringLiteral("db.mdb")), &error))
        qFatal("system database: %s", qPrintable(error));
    if (!m_dm->openAccount(file(QStringLiteral("jjgz.mdb")), &error))
        qFatal("account database: %s", qPrintable(error));
    return *m_dm;
}

QString pdfText(const QString &pdf, const QStringList &options)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
