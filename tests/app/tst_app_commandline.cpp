// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The host's executable as a person or a script meets it on a machine without a display: what
// it prints on each stream and how it ends, for the command line and for a script's bytes.
class tst_AppCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run();

private:
    static QStringList linesOf(const QByteArray& output);
    QString placed(QString text) const;

    QTemporaryDir m_dir;
};

namespace {

const char* const TryHelp = "Try 'connectmgr-host --help' for more information.";
const char* const NoDisplay = "connectmgr-host: cannot show the windows: no display could be "
                              "opened; --run FILE and --tour FOLDER need none";

} // namespace

void tst_AppCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A plain file where a folder is asked for: no one, not even root, can make the folder.
    QFile file(m_dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("runtime"))));
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));
}

// Arguments and expected texts name the test's folder as @DIR.
QString tst_AppCommandLine::placed(QString text) const
{
    return text.replace(QStringLiteral("@DIR"), m_dir.path());
}

QStringList tst_AppCommandLine::linesOf(const QByteArray& output)
{
    QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void tst_AppCommandLine::run_data()
{
    QTest::addColumn<bool>("demo");           // through scripts/demo --host
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");    // standard input
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("errors");  // all of standard error
    QTest::addColumn<QString>("lastLine");    // of standard output; empty: no output at all

    // Qt's own options in every mode; the headless modes never need a display.
    QTest::newRow("tour with a Qt option")
        << false << QStringList{"--tour", "@DIR/tour", "-reverse"} << QByteArray() << 0
        << QStringList() << "Tour pictures written to @DIR/tour";
    QTest::newRow("script with Qt options, a platform named")
        << false << QStringList{"--run", "-", "-style", "fusion", "-platform", "xcb"}
        << QByteArray("open\n") << 0 << QStringList() << "";
    QTest::newRow("help with a Qt option")
        << false << QStringList{"--help", "-reverse"} << QByteArray() << 0 << QStringList()
        << "  2  the command line is wrong";
    QTest::newRow("version with a platform named")
        << false << QStringList{"--version", "-platform", "xcb"} << QByteArray() << 0
        << QStringList() << "There is NO WARRANTY, to the extent permitted by law.";
    QTest::newRow("window without a display")
        << false << QStringList{"-reverse"} << QByteArray() << 1 << QStringList{NoDisplay} << "";

    // Every error of the command line: one line, the hint, exit code 2.
    QTest::newRow("language not shipped")
        << false << QStringList{"--language", "xx", "--run", "-"} << QByteArray() << 2
        << QStringList{"connectmgr-host: Unknown language 'xx': en, de or zh_CN.", TryHelp}
        << "";
    QTest::newRow("unknown option")
        << false << QStringList{"--bogus"} << QByteArray() << 2
        << QStringList{"connectmgr-host: Unknown option 'bogus'.", TryHelp} << "";
    QTest::newRow("Qt option without its value")
        << false << QStringList{"--run", "-", "-style"} << QByteArray() << 2
        << QStringList{"connectmgr-host: Missing value after '-style'.", TryHelp} << "";
    QTest::newRow("stray argument")
        << false << QStringList{"extra"} << QByteArray() << 2
        << QStringList{"connectmgr-host: Unexpected argument: extra", TryHelp} << "";
    QTest::newRow("demo passes on the host's own line")
        << true << QStringList{"--bogus"} << QByteArray() << 2
        << QStringList{"connectmgr-host: Unknown option 'bogus'.", TryHelp,
                       "demo: connectmgr-host refused its command line (exit 2); "
                       "scripts/demo --help lists the demo's own options"}
        << "==> Touring headless: one picture per state into @DIR/demo/tour (module traces: "
           "@DIR/demo/demo-traces.log)";
    // No success line for a tour that wrote nothing.
    QTest::newRow("tour into a folder that cannot be made")
        << false << QStringList{"--tour", "@DIR/file/tour"} << QByteArray() << 1
        << QStringList{"connectmgr-host: cannot create the folder @DIR/file/tour"} << "";

    // A script is bytes: a line is read only when it is UTF-8 text; what is echoed to the
    // terminal has its control characters escaped; every unreadable line has its JSON line.
    QTest::newRow("NUL byte")
        << false << QStringList{"--run", "-"} << QByteArray("open\n\0describe\n", 15) << 1
        << QStringList{"connectmgr-host: <stdin>:2: the line holds a NUL byte"}
        << R"j({"error":"the line holds a NUL byte","line":2})j";
    QTest::newRow("not UTF-8")
        << false << QStringList{"--run", "-"} << QByteArray("open\n\xff\xfe\n") << 1
        << QStringList{"connectmgr-host: <stdin>:2: the line is not UTF-8 text"}
        << R"j({"error":"the line is not UTF-8 text","line":2})j";
    QTest::newRow("UTF-8 cut short at the end")
        << false << QStringList{"--run", "-"} << QByteArray("open\ndescribe\xc3") << 1
        << QStringList{"connectmgr-host: <stdin>:2: the line is not UTF-8 text"}
        << R"j({"error":"the line is not UTF-8 text","line":2})j";
    QTest::newRow("escape sequence as an action")
        << false << QStringList{"--run", "-"} << QByteArray("open\n\x1b]0;owned\x07\n") << 1
        << QStringList{"connectmgr-host: <stdin>:2: unknown action '\\u001b]0;owned\\u0007'"}
        << R"j({"action":"\u001b]0;owned\u0007","error":"unknown action '\u001b]0;owned\u0007'",)j"
           R"j("line":2})j";
    QTest::newRow("escape sequence in an entry")
        << false << QStringList{"--run", "-"} << QByteArray("open\ndescribe\nselect ip \x1b[2J\n")
        << 1
        << QStringList{"connectmgr-host: <stdin>:3: the IP type list offers no '\\u001b[2J' (it "
                       "offers: IPv4, IPv6, IPv4v6)"}
        << R"j({"action":"select","error":"the IP type list offers no '\u001b[2J' (it offers: )j"
           R"j(IPv4, IPv6, IPv4v6)","line":3})j";
    QTest::newRow("unknown action")
        << false << QStringList{"--run", "-"} << QByteArray("open\njump\n") << 1
        << QStringList{"connectmgr-host: <stdin>:2: unknown action 'jump'"}
        << R"j({"action":"jump","error":"unknown action 'jump'","line":2})j";
}

void tst_AppCommandLine::run()
{
    QFETCH(bool, demo);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QStringList, errors);
    QFETCH(QString, lastLine);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("CONNECTMGR_HOST_SETTINGS"),
                       m_dir.filePath(QStringLiteral("settings.ini")));
    // The module's trace lines and Qt's own messages are left out: what remains is the host's.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=false"));
    for (QString& argument : arguments)
        argument = placed(argument);
    QString program = QStringLiteral(CONNECTMGR_HOST_EXECUTABLE);
    if (demo) {
        arguments = QStringList{QStringLiteral(CONNECTMGR_SOURCE_DIR "/scripts/demo"),
                                QStringLiteral("--host"), program, QStringLiteral("--build-dir"),
                                m_dir.filePath(QStringLiteral("demo"))}
                    + arguments;
        program = QStringLiteral("bash");
    }

    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(program, arguments);
    QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
    host.write(input);
    host.closeWriteChannel();
    QVERIFY(host.waitForFinished(120000));
    const QStringList output = linesOf(host.readAllStandardOutput());
    const QStringList written = linesOf(host.readAllStandardError());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit code %1%2: %3")
                            .arg(host.exitCode())
                            .arg(host.exitStatus() == QProcess::NormalExit ? "" : " (crashed)")
                            .arg(written.join(QLatin1Char('\n')))));
    for (QString& line : errors)
        line = placed(line);
    QCOMPARE(written, errors);
    QCOMPARE(output.isEmpty() ? QString() : output.last(), placed(lastLine));
}

QTEST_MAIN(tst_AppCommandLine)
#include "tst_app_commandline.moc"
