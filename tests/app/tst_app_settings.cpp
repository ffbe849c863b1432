// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"

#include "HostOptions.h"
#include "HostPlatform.h"
#include "HostSettingsDialog.h"
#include "HostSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

// The host's settings file and command line: where the file is, the load switch on first start,
// and files that must never be overwritten.
class tst_HostSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadSwitchOnFirstStart_data();
    void loadSwitchOnFirstStart();
    void unparsableFileIsKeptAndReported();
    void folderInPlaceOfFileIsReported();
    void hostKeepsUnparsableFileThroughASave();
    void options_data();
    void options();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();

private:
    // A missing or unreadable file gives an empty array, so compare the result with contents that
    // are not empty.
    QByteArray fileContents() const;

    std::unique_ptr<AppFixture> m_app;
};

void tst_HostSettingsFile::init()
{
    m_app.reset(new AppFixture);
}

void tst_HostSettingsFile::cleanup()
{
    m_app.reset();
    // options() sets this variable for the whole test process. Removing it here, where it also
    // happens after a failed row, keeps the path from reaching later tests.
    qunsetenv(HostOptions::SettingsVariable);
}

QByteArray tst_HostSettingsFile::fileContents() const
{
    QFile file(m_app->settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each row pairs the file before the first start with the switch and the unrelated value expected
// after it. The rule: a missing switch is added as true, a present one stays as it is.
void tst_HostSettingsFile::loadSwitchOnFirstStart_data()
{
    QTest::addColumn<QByteArray>("contents");  // empty: no file
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("otherValue");
    QTest::newRow("no file") << QByteArray() << "true" << "";
    // Adding the switch must leave the other sections alone.
    QTest::newRow("file without the switch") << QByteArray("[Other]\nvalue=kept\n") << "true"
                                             << "kept";
    QTest::newRow("switched off") << QByteArray("[ConnectionSetting]\nload=false\n")
                                  << "false" << "";
    // An empty value counts as present, so it must not be replaced by true.
    QTest::newRow("stored empty") << QByteArray("[ConnectionSetting]\nload=\n") << "" << "";
    // The text stays as written; it is not turned into lower case.
    QTest::newRow("other text") << QByteArray("[ConnectionSetting]\nload=TRUE\n[Other]\n"
                                              "value=kept\n")
                                << "TRUE" << "kept";
}

void tst_HostSettingsFile::loadSwitchOnFirstStart()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, load);
    QFETCH(QString, otherValue);
    if (!contents.isEmpty())
        m_app->writeFile(contents);
    // The row without a file uses a path two folders down that this test does not create, so
    // open() also has to cope with a first start in a new place.
    const QString nested = m_app->path(QStringLiteral("config/host/settings.ini"));
    const QString path = contents.isEmpty() ? nested : m_app->settingsPath();

    HostSettingsFile file;
    QVERIFY2(file.open(path), qPrintable(file.problem()));
    QVERIFY(file.isUsable());
    QCOMPARE(file.path(), QFileInfo(path).absoluteFilePath());
    const QSettings written(path, QSettings::IniFormat);
    // A missing key and an empty value both read as an empty string. This check tells them apart,
    // which the "stored empty" row needs.
    QVERIFY(written.contains(QStringLiteral("ConnectionSetting/load")));
    QCOMPARE(written.value(QStringLiteral("ConnectionSetting/load")).toString(), load);
    QCOMPARE(written.value(QStringLiteral("Other/value")).toString(), otherValue);
}

void tst_HostSettingsFile::unparsableFileIsKeptAndReported()
{
    // Without the closing bracket the section header is invalid, although the load line below it
    // looks usable.
    const QByteArray broken("[ConnectionSetting\nload=true\n");
    m_app->writeFile(broken);
    HostSettingsFile file;
    QVERIFY(!file.open(m_app->settingsPath()));
    QVERIFY(!file.isUsable());
    QVERIFY2(file.problem().contains(m_app->settingsPath()), qPrintable(file.problem()));
    QVERIFY2(file.problem().contains(QStringLiteral("cannot be parsed")),
             qPrintable(file.problem()));
    // Both ways of writing are tried after the refused open(): the file object's own sync, which
    // must report failure, and the platform's. The bytes on disk must then be the same as before.
    QVERIFY(!file.sync());
    HostPlatform::syncSettings();
    QCOMPARE(fileContents(), broken);
}

void tst_HostSettingsFile::folderInPlaceOfFileIsReported()
{
    // Creates a folder under the very name of the settings file, so the path exists but cannot be
    // opened as a file. The last check makes sure that it was not replaced.
    QVERIFY(QDir().mkpath(m_app->settingsPath()));
    HostSettingsFile file;
    QVERIFY(!file.open(m_app->settingsPath()));
    QVERIFY2(file.problem().contains(m_app->settingsPath()), qPrintable(file.problem()));
    QVERIFY(QFileInfo(m_app->settingsPath()).isDir());
}

// The module still loads for the session, the window says why nothing is kept, and neither the
// load switch nor a save touches the file.
void tst_HostSettingsFile::hostKeepsUnparsableFileThroughASave()
{
    const QByteArray broken("[Connect\ntype=RAS\n");
    m_app->writeFile(broken);
    HostSettingsDialog* dialog = m_app->open();
    // On failure the dialog's status explains why, if there is a dialog at all.
    QVERIFY2(dialog, qPrintable(m_app->dialog() ? m_app->dialog()->status() : QString()));
    QVERIFY2(dialog->status().contains(QStringLiteral("is not used")),
             qPrintable(dialog->status()));
    QVERIFY(dialog->status().contains(m_app->settingsPath()));
    // OK performs a save, the step most likely to overwrite the broken file.
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // The host is stopped before the comparison, so anything written while it shuts down is caught
    // too.
    m_app->stop();
    HostPlatform::syncSettings();
    QCOMPARE(fileContents(), broken);
}

// In rows with ok false the columns after it are placeholders: options() checks that there is a
// message and returns before comparing them.
void tst_HostSettingsFile::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("tour");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("script");

    // Computed, not written out, so the rows hold wherever the default module is.
    const QString module = HostOptions::defaultModulePath();
    QTest::newRow("defaults") << QStringList() << "" << true << "" << module << "" << "en" << "";
    QTest::newRow("environment") << QStringList() << "/env/settings.ini" << true
                                 << "/env/settings.ini" << module << "" << "en" << "";
    // The command line wins over the environment.
    QTest::newRow("option over environment")
        << (QStringList() << "--settings" << "/opt/s.ini") << "/env/settings.ini" << true
        << "/opt/s.ini" << module << "" << "en" << "";
    QTest::newRow("module, tour, language")
        << (QStringList() << "--module" << "/m/lib.so" << "--tour" << "/t" << "--language"
                          << "de")
        << "" << true << "" << "/m/lib.so" << "/t" << "de" << "";
    // The "-" is stored as given, so code that uses scriptPath has to recognise it as standard
    // input.
    QTest::newRow("script from standard input")
        << (QStringList() << "--run" << "-") << "" << true << "" << module << "" << "en" << "-";
    // Each of the two is valid alone; parse() refuses the combination.
    QTest::newRow("tour and script together")
        << (QStringList() << "--run" << "s.txt" << "--tour" << "/t") << "" << false << ""
        << module << "" << "en" << "";
    QTest::newRow("tour on the system platform")
        << (QStringList() << "--tour" << "/t" << "--backend" << "system") << "" << false << ""
        << module << "" << "en" << "";
    QTest::newRow("unknown option") << (QStringList() << "--frobnicate") << "" << false << ""
                                    << module << "" << "en" << "";
    QTest::newRow("stray argument") << (QStringList() << "extra") << "" << false << ""
                                    << module << "" << "en" << "";
    // The option is known but is the last argument, so no value is left for it.
    QTest::newRow("option without value") << (QStringList() << "--settings") << "" << false
                                          << "" << module << "" << "en" << "";
}

void tst_HostSettingsFile::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(bool, ok);
    QFETCH(QString, settings);
    QFETCH(QString, module);
    QFETCH(QString, tour);
    QFETCH(QString, language);
    QFETCH(QString, script);
    // The variable is removed when the row names none. One set in the developer's shell would
    // otherwise change the result of the "defaults" row.
    if (environment.isEmpty())
        qunsetenv(HostOptions::SettingsVariable);
    else
        qputenv(HostOptions::SettingsVariable, environment.toLocal8Bit());

    HostOptions options;
    // The first element stands for the program name, as in a real argument list, and is not read
    // as an option.
    QCOMPARE(options.parse(QStringList() << QStringLiteral("connectmgr-host") << arguments), ok);
    if (!ok) {
        QVERIFY(!options.message().isEmpty());
        return;
    }
    QCOMPARE(options.settingsPath, settings);
    QCOMPARE(options.modulePath, module);
    QCOMPARE(options.tourFolder, tour);
    QCOMPARE(options.language, language);
    QCOMPARE(options.scriptPath, script);
    // A tour or a script makes the run headless. With "--run -" the script path is "-", which is
    // not empty, so the result is true; with the defaults both are empty and it is false.
    QCOMPARE(options.isHeadless(), !tour.isEmpty() || !script.isEmpty());
}

void tst_HostSettingsFile::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // expected in standard output, or for 2 in errors
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--run <file>";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "connectmgr-host 1.0";
    // A wrong command line ends with 2, which keeps it apart from the 1 of a script that failed.
    QTest::newRow("wrong option") << QStringList{"--frobnicate"} << 2
                                  << "Unknown option 'frobnicate'";
    // Refused at once: the tour's states are those of the simulated card.
    QTest::newRow("tour on the system platform")
        << QStringList{"--tour", QDir::tempPath() + "/connectmgr-no-tour", "--backend", "system"}
        << 2 << "--tour needs the simulated platform; on the system platform use the window or "
                "--run.";
}

// No window system at all: neither a display nor a platform named in the environment.
void tst_HostSettingsFile::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    // Starts from the full environment and removes three names, so the host still finds its
    // libraries.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(CONNECTMGR_HOST_EXECUTABLE), arguments);
    // Also returns false when the host could not be started, so there is no separate check for
    // that.
    QVERIFY(host.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(host.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    // The exit code is checked with the error text as its message, because a bare number would not
    // say what the host complained about.
    QVERIFY2(host.exitCode() == exitCode, qPrintable(errors));
    // The exit code picks the stream: answers are looked for in standard output, refusals in
    // standard error. Text on the wrong stream fails the row, and the message then shows both.
    QVERIFY2((exitCode == 0 ? out : errors).contains(output), qPrintable(out + errors));
}

QTEST_MAIN(tst_HostSettingsFile)
#include "tst_app_settings.moc"
