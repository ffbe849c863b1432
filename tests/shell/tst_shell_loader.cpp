// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModuleLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

// The loader as a Qt 4 host uses it, against small fixture modules that each change one thing.
class tst_ShellLoader : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    // QtTest calls the function with the _data suffix first, then runs the test once for each row
    // it added.
    void refusesUnfitModule_data();
    void refusesUnfitModule();
    void refusesCutLibrary_data();
    void refusesCutLibrary();
    void acceptsCompatible_data();
    void acceptsCompatible();
    void acceptsRelativePath_data();
    void acceptsRelativePath();
    void reportsThrowingInstanceEntryPoint();
    void refusesWhatCannotBeOpened_data();
    void refusesWhatCannotBeOpened();
    void unloadedLoaderHasNoInstance();

private:
    // By default a release host of version 4.6.2 on the Qt this test is built with, so a test
    // names just what it changes.
    static HostQtBuild host(const QString& version = QStringLiteral("4.6.2"), bool debug = false,
                            int qtMajor = QT_VERSION_MAJOR);
    static QString refusal(const QString& path, const QString& reason);

    // Read when the test object is constructed, before a test can change the folder.
    QString m_startFolder = QDir::currentPath();
};

namespace {

// With Qt 5 this is 6, with Qt 6 it is 5, so it always differs from the Qt of this build.
const int OtherQtMajor = QT_VERSION_MAJOR == 5 ? 6 : 5;

} // namespace

HostQtBuild tst_ShellLoader::host(const QString& version, bool debug, int qtMajor)
{
    HostQtBuild build;
    build.version = version;
    build.debug = debug;
    // The build key is the same for all hosts here; a build key row therefore has to vary the
    // module.
    build.buildKey = QStringLiteral("Windows msvc release full-config");
    build.qtMajor = qtMajor;
    return build;
}

QString tst_ShellLoader::refusal(const QString& path, const QString& reason)
{
    // One arg call fills both places in a single pass, so a "%2" inside a path is not replaced by
    // the reason.
    return QStringLiteral("Cannot load module '%1': %2").arg(path, reason);
}

void tst_ShellLoader::cleanup()
{
    // The current folder belongs to the whole process. Restoring it here rather than in the test
    // also covers a check that fails and returns early.
    QDir::setCurrent(m_startFolder);
}

namespace {

void refusalRow(const char* name, const QString& path, const QString& reason,
                bool hostDebug = false, int hostQtMajor = QT_VERSION_MAJOR)
{
    // The values go in the order of the columns, path, hostDebug, hostQtMajor, reason, which is
    // not the order of the parameters. A changed column order has to be repeated here.
    QTest::newRow(name) << path << hostDebug << hostQtMajor << reason;
}

} // namespace

// Modules unfit for the host, and modules that would bring a host down if it trusted them:
// each is refused with its reason.
void tst_ShellLoader::refusesUnfitModule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hostDebug");
    QTest::addColumn<int>("hostQtMajor");
    QTest::addColumn<QString>("reason");

    // The major numbers agree, but minor 7 is above the host's 6, which is enough to refuse the
    // module.
    refusalRow("newer minor", FIXTURE_VERSION_470,
               "version mismatch: module '4.7.0', host '4.6.2'");
    refusalRow("newer major", FIXTURE_VERSION_500,
               "version mismatch: module '5.0.0', host '4.6.2'");
    // An older major is refused too, so the rule for majors is equality, not "no newer than the
    // host".
    refusalRow("older major", FIXTURE_VERSION_362,
               "version mismatch: module '3.6.2', host '4.6.2'");
    // Text that is no version number is reported as a version mismatch, with the text quoted as it
    // stands.
    refusalRow("unreadable version", FIXTURE_VERSION_TEXT,
               "version mismatch: module 'four', host '4.6.2'");
    refusalRow("build key", FIXTURE_BUILDKEY,
               "buildkey mismatch: module 'Windows g++ release full-config', "
               "host 'Windows msvc release full-config'");
    refusalRow("debug module, release host", FIXTURE_DEBUG,
               "debug mismatch: module 'true', host 'false'");
    // The good module is unfit here because the host is the debug build; together with the row
    // before, both directions are covered.
    refusalRow("release module, debug host", FIXTURE_GOOD,
               "debug mismatch: module 'false', host 'true'", true);
    refusalRow("wrong pattern", FIXTURE_PATTERN,
               "pattern mismatch: module 'QT_PLUGIN_DATA', host 'QT_PLUGIN_VERIFICATION_DATA'");
    // A missing line has a reason of its own and is not reported as a mismatch with an empty key.
    refusalRow("no build key line", FIXTURE_NO_BUILDKEY,
               "buildkey missing: module has no buildkey line, "
               "host 'Windows msvc release full-config'");
    refusalRow("no verification entry point", FIXTURE_NO_VERIFICATION,
               "not a valid Qt plug-in: no qt_plugin_query_verification_data");
    // Lacking both entry points gives the same reason as lacking the first, so the verification
    // entry point is the one reported.
    refusalRow("no entry points at all", FIXTURE_PLAIN_LIBRARY,
               "not a valid Qt plug-in: no qt_plugin_query_verification_data");
    refusalRow("no plug-in object", FIXTURE_NO_INSTANCE, "not a plug-in: no qt_plugin_instance");

    refusalRow("text without terminator at the file's end", FIXTURE_UNTERMINATED_IN_FILE,
               "not a valid Qt plug-in: the verification text has no terminator");
    // This text does have a terminator, but past the limit, so the search must stop at the limit
    // and report the same reason as for none.
    refusalRow("text longer than the limit, terminated further on", FIXTURE_LONG_TEXT,
               "not a valid Qt plug-in: the verification text has no terminator");
    // Here the address itself is refused, for lying outside the module's file, before the missing
    // terminator can matter.
    refusalRow("entry point's text before a page without access", FIXTURE_UNTERMINATED_IN_MEMORY,
               "not a valid Qt plug-in: the verification text does not lie in the module's file");
    refusalRow("verification entry point throws", FIXTURE_THROWING_VERIFICATION,
               "qt_plugin_query_verification_data threw an exception of unknown type");
    refusalRow("unresolved symbol", FIXTURE_UNRESOLVED,
               "unresolved symbol: fixture_symbol_defined_nowhere");
    // This row and the next state the host's Qt outright, so they expect the same text whichever
    // Qt the test is built with.
    refusalRow("module of Qt 6, host of Qt 5", FIXTURE_QT6_MODULE,
               "module built against Qt 6, host uses Qt 5", false, 5);
    refusalRow("module of Qt 5, host of Qt 6", FIXTURE_QT5_MODULE,
               "module built against Qt 5, host uses Qt 6", false, 6);
    // Built with Qt 5, the row expects "module built against Qt 5, host uses Qt 6"; with Qt 6 the
    // numbers trade places.
    refusalRow("module of this build's Qt, host of the other", FIXTURE_GOOD,
               QStringLiteral("module built against Qt %1, host uses Qt %2")
                   .arg(QT_VERSION_MAJOR)
                   .arg(OtherQtMajor),
               false, OtherQtMajor);
}

void tst_ShellLoader::refusesUnfitModule()
{
    QFETCH(QString, path);
    QFETCH(bool, hostDebug);
    QFETCH(int, hostQtMajor);
    QFETCH(QString, reason);

    ModuleLoader loader(host(QStringLiteral("4.6.2"), hostDebug, hostQtMajor));
    QVERIFY(!loader.load(path));
    // Compares the whole message, so a module refused for some other reason fails the row.
    QCOMPARE(loader.errorString(), refusal(path, reason));
    QVERIFY(!loader.isLoaded());
    // The cast gives both arguments of QCOMPARE the same type.
    QCOMPARE(loader.instance(), static_cast<QObject*>(nullptr));
}

// The built module cut short, as an interrupted copy leaves it.
void tst_ShellLoader::refusesCutLibrary_data()
{
    QTest::addColumn<qint64>("length");

    const qint64 size = QFileInfo(QStringLiteral(CONNECTMGR_MODULE_PATH)).size();
    // The module has to be at least this long; a shorter one would fail the check on the written
    // length, not the loader's check.
    QTest::newRow("cut to 4 KB") << qint64(4096);
    QTest::newRow("cut to half") << size / 2;
    // The smallest possible cut, which shows that the size check is exact.
    QTest::newRow("all but the last byte") << size - 1;
    // 64 bytes is the length of a 64-bit ELF header: the header can be read in full, but what it
    // points to is gone.
    QTest::newRow("the ELF header alone") << qint64(64);
}

void tst_ShellLoader::refusesCutLibrary()
{
    QFETCH(qint64, length);

    QFile module(QStringLiteral(CONNECTMGR_MODULE_PATH));
    QVERIFY(module.open(QIODevice::ReadOnly));
    // The whole module's size stands for what its headers describe. This holds as long as the file
    // ends where the headers say; bytes appended to the module would break the expected message.
    const qint64 size = module.size();
    // Declared before the loader, so the folder is removed after the loader is gone.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("libConnectMgrUIPlugin.so"));
    QFile cut(path);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    QCOMPARE(cut.write(module.read(length)), length);
    // Closing writes out what QFile still buffers. Without it the loader could find fewer bytes
    // than length and report another number.
    cut.close();

    ModuleLoader loader(host());
    QVERIFY(!loader.load(path));
    // For a module of 100000 bytes the row "cut to half" expects "the file has 50000 bytes, its
    // headers describe 100000".
    QCOMPARE(loader.errorString(),
             refusal(path, QStringLiteral("not a complete shared library: the file has %1 "
                                          "bytes, its headers describe %2")
                               .arg(length)
                               .arg(size)));
    QVERIFY(!loader.isLoaded());
}

void tst_ShellLoader::acceptsCompatible_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("hostVersion");

    QTest::newRow("same build") << FIXTURE_GOOD << "4.6.2";
    QTest::newRow("older minor") << FIXTURE_VERSION_450 << "4.6.2";
    // The patch number does not count: a newer patch of minor 6 is accepted by host 4.6.2.
    QTest::newRow("newer patch, same minor") << FIXTURE_VERSION_469 << "4.6.2";
    // A host may be ahead of the module by minor numbers; the reverse is the refused "newer minor"
    // row.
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
    // A second request returns the same object, not a new one.
    QCOMPARE(loader.instance(), instance);
}

// A path without folder names the file in the current folder, not one on the library path.
void tst_ShellLoader::acceptsRelativePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

    const QFileInfo fixture(FIXTURE_GOOD);
    const QString name = fixture.fileName();
    // Treats the folder as an entry of its own: absoluteFilePath is then the folder, absolutePath
    // its parent. For /a/fix/good.so the rows are "/a/fix" with "good.so" and "/a" with
    // "fix/good.so".
    const QFileInfo folder(fixture.absolutePath());
    QTest::newRow("file name alone") << folder.absoluteFilePath() << name;
    QTest::newRow("from the folder above")
        << folder.absolutePath() << folder.fileName() + QLatin1Char('/') + name;
}

void tst_ShellLoader::acceptsRelativePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);

    // Has to come before load, since the relative path is resolved against the current folder.
    QVERIFY(QDir::setCurrent(folder));
    ModuleLoader loader(host());
    QVERIFY2(loader.load(path), qPrintable(loader.errorString()));
    QObject* instance = loader.instance();
    QVERIFY(instance);
    QCOMPARE(instance->objectName(), QStringLiteral("FixtureModule"));
}

// A plug-in object that cannot be made is no object, with the exception's text as the reason.
void tst_ShellLoader::reportsThrowingInstanceEntryPoint()
{
    ModuleLoader loader(host());
    // Loading succeeds although the entry point throws; the exception shows when the object is
    // asked for.
    QVERIFY2(loader.load(FIXTURE_THROWING_INSTANCE), qPrintable(loader.errorString()));
    QCOMPARE(loader.instance(), static_cast<QObject*>(nullptr));
    // instance reports its failure through the same errorString and with the same "Cannot load
    // module" start as load does.
    QCOMPARE(loader.errorString(),
             refusal(FIXTURE_THROWING_INSTANCE,
                     QStringLiteral("qt_plugin_instance threw an exception: the fixture cannot "
                                    "create its plug-in object")));
}

void tst_ShellLoader::refusesWhatCannotBeOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Just the start of the reason, as the text after "cannot open library: " is not fixed by this
    // test.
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
    // Empty content stands for no file at all. In the other case the block's end closes the file,
    // so its bytes are on disk before the loader opens it.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }

    ModuleLoader loader(host());
    QVERIFY(!loader.load(path));
    const QString expected = refusal(path, reasonStart);
    QVERIFY2(loader.errorString().startsWith(expected), qPrintable(loader.errorString()));
    QVERIFY(!loader.isLoaded());
}

void tst_ShellLoader::unloadedLoaderHasNoInstance()
{
    ModuleLoader loader(host());
    QCOMPARE(loader.instance(), static_cast<QObject*>(nullptr));
    // With nothing loaded, unload answers false.
    QVERIFY(!loader.unload());
}

// No widgets are used, so the test runs on a plain QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(tst_ShellLoader)
#include "tst_shell_loader.moc"
