// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"

#include "HostSettingsDialog.h"
#include "PageReasons.h"
#include "ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The scripted session: user actions through the real dialog, one JSON line per describe and per
// save, errors that name the line. In process through the runner, and as the executable.
class tst_ScriptRunner : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, not once per function, so rows may
    // save settings, pull the card or change the language without affecting the next row.
    void init();
    void cleanup();

    void describesWhatAPersonSees_data();
    void describesWhatAPersonSees();
    void linesThatCannotBePerformed_data();
    void linesThatCannotBePerformed();
    void saveThatDoesNotReachTheDiskIsReported();
    void executableRunsAScript_data();
    void executableRunsAScript();

private:
    // Every key of expected has the same value in actual (objects compared whole).
    static bool holds(const QJsonObject& actual, const QJsonObject& expected);
    // Keep the rows' JSON valid: text that is no JSON object comes back as an empty object, and
    // holds() accepts an empty expectation.
    static QJsonObject object(const char* json);

    // Lives for one data row. Runners and hosts in the test functions are locals, so they are gone
    // before cleanup() destroys the fixture they work on.
    std::unique_ptr<AppFixture> m_app;
};

void tst_ScriptRunner::init()
{
    m_app.reset(new AppFixture);
}

void tst_ScriptRunner::cleanup()
{
    m_app.reset();
}

bool tst_ScriptRunner::holds(const QJsonObject& actual, const QJsonObject& expected)
{
    // Walks the keys of expected, so extra keys in actual are ignored. A key missing from actual
    // reads as an undefined value, which equals no stored value and fails. Nested objects and
    // arrays are compared whole: {"apply":false} matches a full describe line, but a
    // "connectionType" without its "enabled" key would not.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (actual.value(it.key()) != it.value())
            return false;
    }
    return true;
}

QJsonObject tst_ScriptRunner::object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

void tst_ScriptRunner::describesWhatAPersonSees_data()
{
    // Script lines are separated by newlines and counted from 1; comments and blank lines count
    // too.
    QTest::addColumn<QString>("script");
    // One object per output line, holding the keys that matter for the row.
    QTest::addColumn<QStringList>("expected");

    const QString fresh = QStringLiteral(
        R"({"dialog":"shown","page":"shown","locked":false,"apply":false,"status":"",)"
        R"("connectionType":{"shown":true,"checked":"NDIS","enabled":true},)"
        R"("ipType":{"shown":true,"entries":["IPv4","IPv6","IPv4v6"],"current":"IPv4",)"
        R"("enabled":true},)"
        R"("profile":{"shown":true,"entries":["Internet","Business","Roaming"],)"
        R"("current":"Internet","enabled":true},"line":3,"action":"describe"})");
    QTest::newRow("a fresh host") << "# what a new user sees\nopen\ndescribe"
                                  << QStringList{fresh};
    // Clicking RAS replaces the chosen IPv6 with IPv4 and disables the list, but the list keeps
    // its three entries. Apply is enabled because RAS differs from the saved NDIS.
    QTest::newRow("dial-up forces IPv4")
        << "open\nselect ip IPv6\nclick ras\ndescribe"
        << QStringList{R"({"apply":true,"connectionType":{"shown":true,"checked":"RAS",)"
                       R"("enabled":true},"ipType":{"shown":true,"current":"IPv4",)"
                       R"("entries":["IPv4","IPv6","IPv4v6"],"enabled":false}})"};
    // Two fields are changed and then set back. Apply has to follow a comparison with the saved
    // values; a flag set by the first edit would still be on here and fail the row.
    QTest::newRow("back to what was saved: nothing to apply")
        << "open\nclick ras\nselect profile Roaming\nclick ndis\nselect profile Internet\n"
           "describe"
        << QStringList{R"({"apply":false})"};
    QTest::newRow("apply saves to the file and says so")
        << "open\nselect profile Business\napply\ndescribe"
        << QStringList{R"({"line":3,"action":"apply","saved":true,"reachedDisk":true})",
                       R"({"apply":false,"status":"Saved","dialog":"shown","page":"shown"})"};
    // After ok the page is absent, while after a plain close it is hidden. Opening again therefore
    // shows a new page, and RAS on it proves that the saved value was read back.
    QTest::newRow("ok saves and closes")
        << "open\nclick ras\nok\ndescribe\nopen\ndescribe"
        << QStringList{R"({"action":"ok","saved":true,"reachedDisk":true})",
                       R"({"dialog":"hidden","page":"absent"})",
                       R"({"connectionType":{"shown":true,"checked":"RAS","enabled":true}})"};
    // The counterpart of the close row below: cancel drops the unsaved RAS, so the reopened page
    // shows the stored NDIS with nothing to apply.
    QTest::newRow("cancel goes back to the store")
        << "open\nclick ras\ncancel\nopen\ndescribe"
        << QStringList{R"({"apply":false,"connectionType":{"shown":true,"checked":"NDIS",)"
                       R"("enabled":true}})"};
    // Close hides the page without discarding it. RAS is still checked on reopening, and still
    // unsaved, so apply stays true.
    QTest::newRow("closing the window keeps the choices")
        << "open\nclick ras\nclose\ndescribe\nopen\ndescribe"
        << QStringList{R"({"dialog":"hidden","page":"hidden"})",
                       R"({"apply":true,"connectionType":{"shown":true,"checked":"RAS",)"
                       R"("enabled":true}})"};
    // The expected reason comes from PageReasons, so a reworded text needs no change here. It is
    // put into the JSON unescaped and must not hold a quote or a backslash.
    QTest::newRow("connected: locked, and the reason")
        << "open\ndialup connected\ndescribe\ndialup disconnected\ndescribe"
        << QStringList{QStringLiteral(R"({"locked":true,"status":"%1"})")
                           .arg(PageReasons::connectedText()),
                       R"({"locked":false,"status":""})"};
    // Setting the card absent changes nothing on the page by itself: the first describe still
    // shows the group. The page reacts to the event, so a script has to send it after changing the
    // card. Hidden groups keep their checked and current values.
    QTest::newRow("card pulled: groups hidden, and the reason")
        << "open\ncard absent\ndescribe\nevent 6011\ndescribe"
        << QStringList{R"({"connectionType":{"shown":true,"checked":"NDIS","enabled":true}})",
                       QStringLiteral(R"({"status":"%1","connectionType":{"shown":false,)"
                                      R"("checked":"NDIS","enabled":true},)"
                                      R"("ipType":{"shown":false,"current":"IPv4",)"
                                      R"("entries":["IPv4","IPv6","IPv4v6"],"enabled":true}})")
                           .arg(PageReasons::noCardText())};
    // The failing code 9 must appear in the status text. Code 0 lets the query succeed again, but
    // each change shows up after its event, hence the two event lines.
    QTest::newRow("dial-type query fails")
        << "open\nfail dialtype 9\nevent 6016\ndescribe\nfail dialtype 0\nevent 6016\ndescribe"
        << QStringList{QStringLiteral(R"({"status":"%1","ipType":{"shown":false,)"
                                      R"("current":"IPv4","entries":["IPv4","IPv6","IPv4v6"],)"
                                      R"("enabled":true}})")
                           .arg(PageReasons::queryFailedText("ZOLT_NetConnectSrv_DSGetDialType",
                                                             9)),
                       R"({"status":"","ipType":{"shown":true,"current":"IPv4",)"
                       R"("entries":["IPv4","IPv6","IPv4v6"],"enabled":true}})"};
    // Both groups are hidden here as well, but with an empty status: a card without a choice to
    // offer is no failure, unlike the two rows above.
    QTest::newRow("dial-up only card, IPv4 only")
        << "open\ndialmode ras\ndialtype ipv4\nevent 6011\nwait 0\ndescribe"
        << QStringList{R"({"status":"","connectionType":{"shown":false,"checked":"NDIS",)"
                       R"("enabled":true},"ipType":{"shown":false,"current":"IPv4",)"
                       R"("entries":["IPv4","IPv6","IPv4v6"],"enabled":true}})"};
    // The names are split at the commas and lose the spaces around them, while the space inside
    // "Travel 2" stays. The select line likewise takes the rest of the line as one entry name.
    QTest::newRow("profiles and default from the platform")
        << "open\nprofiles Home, Office, Travel 2\ndefault Office\ndescribe\n"
           "select profile Travel 2\ndescribe"
        << QStringList{R"({"profile":{"shown":true,"entries":["Home","Office","Travel 2"],)"
                       R"("current":"Office","enabled":true}})",
                       R"({"apply":true,"profile":{"shown":true,)"
                       R"("entries":["Home","Office","Travel 2"],"current":"Travel 2",)"
                       R"("enabled":true}})"};
    // The language changes while the dialog is open. The status holds two lines, the connection
    // reason first and the save message second; the \n inside the raw string is a JSON escape that
    // becomes a line break when parsed. Keys and list entries stay untranslated.
    QTest::newRow("in Chinese")
        << "open\nlanguage zh_CN\nselect ip IPv6\napply\ndialup connected\ndescribe"
        << QStringList{R"({"action":"apply","saved":true,"reachedDisk":true})",
                       QString::fromUtf8(R"({"status":"已连接 - 请先断开连接再更改连接设置\n已保存",)"
                                         R"("ipType":{"shown":true,"current":"IPv6",)"
                                         R"("entries":["IPv4","IPv6","IPv4v6"],)"
                                         R"("enabled":false}})")};
}

void tst_ScriptRunner::describesWhatAPersonSees()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    // The host has to be started before the runner is built on it. The runner's second argument
    // says that the platform is simulated, which allows actions such as card, event and fail.
    m_app->start();
    ScriptRunner runner(m_app->host(), true);
    // The second argument is the name put before the line number in errors, as in "script:3: ...".
    QVERIFY2(runner.load(script, QStringLiteral("script")),
             qPrintable(runner.errors().join('\n')));
    QVERIFY2(runner.run(), qPrintable(runner.errors().join('\n')));
    const QStringList output = runner.output();
    // Compared before the loop, which indexes expected with the positions of output.
    QCOMPARE(output.size(), expected.size());
    for (int i = 0; i < output.size(); ++i) {
        const QJsonObject actual = QJsonDocument::fromJson(output.at(i).toUtf8()).object();
        // The number in the message counts output lines, not script lines. Passing both texts to
        // one arg() call fills them in together, so a percent sign in the output is not mistaken
        // for a place marker.
        QVERIFY2(holds(actual, object(expected.at(i).toUtf8().constData())),
                 qPrintable(QStringLiteral("line %1 of the output:\n  %2\ndoes not hold\n  %3")
                                .arg(i + 1)
                                .arg(output.at(i), expected.at(i))));
    }
}

void tst_ScriptRunner::linesThatCannotBePerformed_data()
{
    QTest::addColumn<QString>("script");
    // The complete message as errors() returns it: script name, line number, reason.
    QTest::addColumn<QString>("error");
    // Whether the lines before the failing one ran (a line that cannot be read stops the
    // whole script before anything happens).
    QTest::addColumn<bool>("ranBefore");

    // The first two lines are valid, yet the describe prints nothing, because load() already
    // rejects the script.
    QTest::newRow("unknown action") << "open\ndescribe\nclik ras"
                                    << "script:3: unknown action 'clik'" << false;
    QTest::newRow("click what") << "open\n\n  click  " << "script:3: click needs ras or ndis"
                                << false;
    QTest::newRow("language not offered")
        << "language fr" << "script:1: language needs en, de or zh_CN" << false;
    QTest::newRow("wait without a number")
        << "wait soon" << "script:1: wait needs milliseconds (0 to 600000)" << false;
    QTest::newRow("argument to a bare action")
        << "open now" << "script:1: open takes no argument" << false;
    QTest::newRow("query without a code")
        << "fail dialtype"
        << "script:1: fail needs status, dialmode or dialtype and a code (0: succeeds again)"
        << false;
    // From here on each script reads well and fails while running. Each one holds a single
    // describe before the failing line, which the test relies on when it expects two output lines.
    QTest::newRow("page not shown yet")
        << "describe\nclick ras"
        << "script:2: there is no dial-up (RAS) button: the page has not been shown" << true;
    // The button disappears with the event, not with the card line. Neither of them prints
    // anything, so the output is still the describe and the error.
    QTest::newRow("hidden after the card went")
        << "open\ndescribe\ncard absent\nevent 6011\nclick ndis"
        << "script:5: the NDIS button is not shown" << true;
    // The connection locks the page at once, without a separate event line.
    QTest::newRow("locked while connected")
        << "open\ndescribe\ndialup connected\nselect profile Business"
        << "script:4: the profile list is disabled" << true;
    QTest::newRow("entry not offered")
        << "open\ndescribe\nselect ip IPv5"
        << "script:3: the IP type list offers no 'IPv5' (it offers: IPv4, IPv6, IPv4v6)" << true;
    QTest::newRow("nothing to apply")
        << "open\ndescribe\napply"
        << "script:3: the Apply button is disabled: nothing differs from the last save" << true;
    // A describe works on a dialog that was not opened, a close does not.
    QTest::newRow("close a closed dialog") << "describe\nclose"
                                          << "script:2: the dialog is not open" << true;
}

void tst_ScriptRunner::linesThatCannotBePerformed()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    QFETCH(bool, ranBefore);
    m_app->start();
    ScriptRunner runner(m_app->host(), true);
    const bool loaded = runner.load(script, QStringLiteral("script"));
    // A script that fails while running must load, and one with an unreadable line must not, so
    // one column serves for both checks.
    QCOMPARE(loaded, ranBefore);
    // run() is called even after a refused load. It has to return false without performing a line
    // or adding a second error, which the exact comparison below would catch.
    QVERIFY(!runner.run());
    QCOMPARE(runner.errors(), QStringList() << error);
    const QStringList output = runner.output();
    // Nothing ran: only the error, as a JSON line. Else the describe before the failing line,
    // then the error.
    QCOMPARE(output.size(), ranBefore ? 2 : 1);
    const QJsonObject last = QJsonDocument::fromJson(output.last().toUtf8()).object();
    // Takes the field between the first and second colon: "script:3: unknown action 'clik'" gives
    // " 3" or "3", and either converts to 3. The script name must therefore hold no colon.
    QCOMPARE(last.value(QStringLiteral("line")).toInt(),
             error.section(QLatin1Char(':'), 1, 1).toInt());
    // The JSON error is compared with the end of the message, so it may leave out the name and
    // line number, which has its own key.
    QVERIFY(error.endsWith(last.value(QStringLiteral("error")).toString()));
}

// The session keeps its settings in memory when the file cannot be used: a save must say that
// it did not reach the disk, and why.
void tst_ScriptRunner::saveThatDoesNotReachTheDiskIsReported()
{
    // The section header lacks its closing bracket, so the file cannot be parsed. It has to be
    // written before start(), when the host opens its settings.
    m_app->writeFile("[Connect\ntype=RAS\n");
    m_app->start();
    ScriptRunner runner(m_app->host(), true);
    QVERIFY(runner.load(QStringLiteral("open\nclick ras\napply"), QStringLiteral("script")));
    QVERIFY2(runner.run(), qPrintable(runner.errors().join('\n')));
    QCOMPARE(runner.output().size(), 1);
    const QJsonObject report = QJsonDocument::fromJson(runner.output().first().toUtf8()).object();
    // The save itself succeeds, as the session holds the values in memory. Only reachedDisk tells
    // the difference, so a script's reader must not take saved as proof of a written file.
    QCOMPARE(report.value(QStringLiteral("pageSaved")).toBool(), true);
    QCOMPARE(report.value(QStringLiteral("saved")).toBool(), true);
    QCOMPARE(report.value(QStringLiteral("reachedDisk")).toBool(), false);
    QVERIFY2(report.value(QStringLiteral("problem")).toString().contains(m_app->settingsPath()),
             qPrintable(runner.output().first()));
    QVERIFY(!m_app->dialog()->status().contains(QStringLiteral("Saved")));
}

void tst_ScriptRunner::executableRunsAScript_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("jsonLines");
    // Text expected somewhere in standard error; when empty, standard error is not checked.
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("module");  // the built module when empty

    QTest::newRow("standard input") << false << QByteArray("open\nclick ras\nok\n") << 0 << 1
                                    << "" << "";
    QTest::newRow("file") << true << QByteArray("open\ndescribe\nselect ip IPv6\napply\n") << 0
                          << 2 << "" << "";
    // The error appears twice: as the second JSON line after the describe, and on standard error.
    // The text here is the start of the message, which goes on with the entries offered.
    QTest::newRow("failing line") << false << QByteArray("open\ndescribe\nselect ip IPv9\n") << 1
                                  << 2 << "<stdin>:3: the IP type list offers no 'IPv9'" << "";
    // One JSON line, since nothing runs before the error. The text begins at the colon because the
    // script's path differs with each temporary folder.
    QTest::newRow("unreadable line") << true << QByteArray("open\ndescribe\njump\n") << 1 << 1
                                     << ":3: unknown action 'jump'" << "";
    // A refused module fails the run with the loader's reason, whatever the script holds.
    const QString threw = QStringLiteral(
        "qt_plugin_instance threw an exception: the fixture cannot create its plug-in object");
    // The script has nothing to perform, so the one JSON line and exit code 1 can come only from
    // the refused module.
    QTest::newRow("refused module, empty script")
        << false << QByteArray("\n") << 1 << 1 << threw << CONNECTMGR_THROWING_MODULE;
    QTest::newRow("refused module")
        << true << QByteArray("open\ndescribe\n") << 1 << 1 << threw
        << CONNECTMGR_THROWING_MODULE;
}

// Headless whatever the environment says: no display is needed.
void tst_ScriptRunner::executableRunsAScript()
{
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(int, jsonLines);
    QFETCH(QString, error);
    QFETCH(QString, module);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so that a desktop session or a platform chosen for the test run cannot hide a host
    // that needs a display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess host;
    host.setProcessEnvironment(environment);
    // The list has to end with --run, because the script path or "-" is appended as its value.
    // That is why the module option is put in front.
    QStringList arguments{QStringLiteral("--settings"), settings, QStringLiteral("--run")};
    if (!module.isEmpty())
        arguments = QStringList{QStringLiteral("--module"), module} + arguments;
    if (fromFile) {
        QFile file(scriptPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
        // Closed before the host starts, so that the buffered script is in the file when the host
        // reads it.
        file.close();
        arguments << scriptPath;
    } else {
        arguments << QStringLiteral("-");
    }
    host.start(QStringLiteral(CONNECTMGR_HOST_EXECUTABLE), arguments);
    QVERIFY(host.waitForStarted());
    if (!fromFile)
        host.write(script);
    // Ends the host's standard input once the written data is out. A host reading to the end of
    // its input would otherwise wait until the timeout below.
    host.closeWriteChannel();
    QVERIFY(host.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QVERIFY2(host.exitCode() == exitCode, qPrintable(errors.right(2000)));

    const QList<QByteArray> lines = host.readAllStandardOutput().trimmed().split('\n');
    int parsed = 0;
    // Each non-empty line of standard output must be JSON by itself; a stray message there fails
    // the test. Empty output splits into one empty element, which is skipped and not counted.
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        QJsonParseError problem;
        QJsonDocument::fromJson(line, &problem);
        QVERIFY2(problem.error == QJsonParseError::NoError, line.constData());
        ++parsed;
    }
    QCOMPARE(parsed, jsonLines);
    if (!error.isEmpty())
        QVERIFY2(errors.contains(QStringLiteral("connectmgr-host: ")) && errors.contains(error),
                 qPrintable(errors.right(2000)));
    // The saves went to the file the host was given.
    if (exitCode == 0)
        QVERIFY(QFile::exists(settings));
}

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(tst_ScriptRunner)
#include "tst_app_script.moc"
