#include "ModuleLoader.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

// The loader as a Qt 4 host uses it, against small fixture modules that each change one thing.
class tst_ShellLoader : public QObject
{
    Q_OBJECT

private slots:
    void refusesMismatch_data();
    void refusesMismatch();
    void acceptsCompatible_data();
    void acceptsCompatible();
    void refusesWhatCannotBeOpened_data();
    void refusesWhatCannotBeOpened();
    void unloadedLoaderHasNoInstance();

private:
    static HostQtBuild host(const QString& version = QStringLiteral("4.6.2"), bool debug = false);
};

HostQtBuild tst_ShellLoader::host(const QString& version, bool debug)
{
    HostQtBuild build;
    build.version = version;
    build.debug = debug;
    build.buildKey = QStringLiteral("Windows msvc release full-config");
    return build;
}

void tst_ShellLoader::refusesMismatch_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hostDebug");
    QTest::addColumn<QString>("reason");

    QTest::newRow("newer minor") << FIXTURE_VERSION_470 << false
        << "version mismatch: module '4.7.0', host '4.6.2'";
    QTest::newRow("newer major") << FIXTURE_VERSION_500 << false
        << "version mismatch: module '5.0.0', host '4.6.2'";
    QTest::newRow("older major") << FIXTURE_VERSION_362 << false
        << "version mismatch: module '3.6.2', host '4.6.2'";
    QTest::newRow("unreadable version") << FIXTURE_VERSION_TEXT << false
        << "version mismatch: module 'four', host '4.6.2'";
    QTest::newRow("build key") << FIXTURE_BUILDKEY << false
        << "buildkey mismatch: module 'Windows g++ release full-config', "
           "host 'Windows msvc release full-config'";
    QTest::newRow("debug module, release host") << FIXTURE_DEBUG << false
        << "debug mismatch: module 'true', host 'false'";
    QTest::newRow("release module, debug host") << FIXTURE_GOOD << true
        << "debug mismatch: module 'false', host 'true'";
    QTest::newRow("wrong pattern") << FIXTURE_PATTERN << false
        << "pattern mismatch: module 'QT_PLUGIN_DATA', host 'QT_PLUGIN_VERIFICATION_DATA'";
    QTest::newRow("no build key line") << FIXTURE_NO_BUILDKEY << false
        << "buildkey missing: module has no buildkey line, "
           "host 'Windows msvc release full-config'";
    QTest::newRow("no verification entry point") << FIXTURE_NO_VERIFICATION << false
        << "not a valid Qt plug-in: no qt_plugin_query_verification_data";
    QTest::newRow("no entry points at all") << FIXTURE_PLAIN_LIBRARY << false
        << "not a valid Qt plug-in: no qt_plugin_query_verification_data";
    QTest::newRow("no plug-in object") << FIXTURE_NO_INSTANCE << false
        << "not a plug-in: no qt_plugin_instance";
}

void tst_ShellLoader::refusesMismatch()
{
    QFETCH(QString, path);
    QFETCH(bool, hostDebug);
    QFETCH(QString, reason);

    ModuleLoader loader(host(QStringLiteral("4.6.2"), hostDebug));
    QVERIFY(!loader.load(path));
    QCOMPARE(loader.errorString(),
             QStringLiteral("Cannot load module '%1': %2").arg(path, reason));
    QVERIFY(!loader.isLoaded());
    QCOMPARE(loader.instance(), static_cast<QObject*>(nullptr));
}

void tst_ShellLoader::acceptsCompatible_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("hostVersion");

    QTest::newRow("same build") << FIXTURE_GOOD << "4.6.2";
    QTest::newRow("older minor") << FIXTURE_VERSION_450 << "4.6.2";
    QTest::newRow("newer patch, same minor") << FIXTURE_VERSION_469 << "4.6.2";
    QTest::newRow("host of a newer minor") << FIXTURE_GOOD << "4.8.7";
}

void tst_ShellLoader::acceptsCompatible()
{
    QFETCH(QString, path);
    QFETCH(QString, hostVersion);

    ModuleLoader loader(host(hostVersion));
    QVERIFY2(loader.load(path), qPrintable(loader.errorString()));
    QVERIFY(loader.isLoaded());
    QVERIFY(loader.errorString().isEmpty());
    QObject* instance = loader.instance();
    QVERIFY(instance);
    QCOMPARE(instance->objectName(), QStringLiteral("FixtureModule"));
    QCOMPARE(loader.instance(), instance);
}

void tst_ShellLoader::refusesWhatCannotBeOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reasonStart");

    QTest::newRow("missing file") << "missing.so" << QByteArray() << "file not found";
    QTest::newRow("not a library") << "text.so" << QByteArray("not an ELF file\n")
                                   << "cannot open library: ";
}

void tst_ShellLoader::refusesWhatCannotBeOpened()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reasonStart);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }

    ModuleLoader loader(host());
    QVERIFY(!loader.load(path));
    const QString expected = QStringLiteral("Cannot load module '%1': %2").arg(path, reasonStart);
    QVERIFY2(loader.errorString().startsWith(expected), qPrintable(loader.errorString()));
    QVERIFY(!loader.isLoaded());
}

void tst_ShellLoader::unloadedLoaderHasNoInstance()
{
    ModuleLoader loader(host());
    QCOMPARE(loader.instance(), static_cast<QObject*>(nullptr));
    QVERIFY(!loader.unload());
}

QTEST_GUILESS_MAIN(tst_ShellLoader)
#include "tst_shell_loader.moc"
