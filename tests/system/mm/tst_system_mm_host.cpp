// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "MmSandbox.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <functional>

// connectmgr-host --backend system --run against the real ModemManager on emulated data cards:
// for each state of a card the page shows what the simulated platform shows for the README's
// status, dial mode and dial type, and a card plugged while the page is open reaches it.

namespace {

const int kHostTimeoutMs = 60000;

struct HostRun {
    bool finished = false;
    int exitCode = -1;
    QList<QJsonObject> lines;
    QString errors;
};

HostRun runHost(const QStringList& backend, const QString& script)
{
    QTemporaryDir dir;
    QProcess host;
    QProcess* process = &host;
    process->setProgram(QStringLiteral(CONNECTMGR_HOST_BIN));
    process->setArguments(backend + QStringList{QStringLiteral("--settings"),
                                                dir.filePath(QStringLiteral("settings.ini")),
                                                QStringLiteral("--language"),
                                                QStringLiteral("en"), QStringLiteral("--run"),
                                                QStringLiteral("-")});
    process->start();
    HostRun run;
    if (!process->waitForStarted(kHostTimeoutMs))
        return run;
    process->write(script.toUtf8());
    process->closeWriteChannel();
    run.finished = process->waitForFinished(kHostTimeoutMs);
    if (!run.finished) {
        process->kill();
        process->waitForFinished();
    }
    run.exitCode = process->exitCode();
    run.errors = QString::fromUtf8(process->readAllStandardError());
    for (const QByteArray& line : process->readAllStandardOutput().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (!object.isEmpty())
            run.lines << object;
    }
    return run;
}

// What the page shows of the card: the two groups that follow it.
QString page(const QJsonObject& describe)
{
    QJsonObject shown;
    shown.insert(QStringLiteral("connectionType"), describe.value(QStringLiteral("connectionType")));
    shown.insert(QStringLiteral("ipType"), describe.value(QStringLiteral("ipType")));
    return QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
}

// The simulated platform's lines to give its card these answers ("status:mode:type").
QString cardLines(const QString& answers)
{
    const QStringList parts = answers.split(QLatin1Char(':'));
    if (parts.value(0) == QLatin1String("0"))
        return QStringLiteral("card absent\nevent 6011\n");
    return QStringLiteral("card %1\ndialmode %2\ndialtype %3\nevent 6011\n")
        .arg(parts.value(0), parts.value(1), parts.value(2));
}

// The simulated platform's page for a card with these answers when the page opens, and with
// the later answers, when given, after it.
QString simulatedPage(const QString& atOpen, const QString& later = QString())
{
    QString script = cardLines(atOpen) + QStringLiteral("open\n");
    if (!later.isEmpty())
        script += cardLines(later);
    script += QStringLiteral("describe\n");
    const HostRun run = runHost({QStringLiteral("--backend"), QStringLiteral("simulated")}, script);
    return run.lines.isEmpty() ? run.errors : page(run.lines.last());
}


} // namespace

class TestSystemModemManagerHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void pageFollowsTheCard_data();
    void pageFollowsTheCard();
    void cardPluggedWhileThePageIsOpen();
    void simPinReachesThePage();

private:
    MmSandbox m_sandbox;
    QList<int> m_plugged;
};

void TestSystemModemManagerHost::initTestCase()
{
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestSystemModemManagerHost::cleanup()
{
    for (int card : std::as_const(m_plugged)) {
        QVERIFY2(m_sandbox.run(QStringLiteral("unplug %1").arg(card))
                     && m_sandbox.run(QStringLiteral("wait %1 gone").arg(card)),
                 qPrintable(m_sandbox.errorString()));
    }
    m_plugged.clear();
}

void TestSystemModemManagerHost::cleanupTestCase()
{
    QVERIFY2(m_sandbox.stop(), qPrintable(m_sandbox.errorString()));
}

void TestSystemModemManagerHost::pageFollowsTheCard_data()
{
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("answers");

    // The sandbox's commands for card 1, then the README's status:mode:type for that state.
    QTest::newRow("no card") << "" << "0:f:f";
    QTest::newRow("SIM locked") << "plug 1 sim=locked; wait 1 locked" << "1:1:7";
    QTest::newRow("no SIM") << "plug 1 sim=missing; wait 1 failed" << "1:1:7";
    QTest::newRow("disabled, IPv4") << "plug 1 families=ipv4; wait 1 disabled" << "3:1:1";
    QTest::newRow("registered, net port, IPv6")
        << "plug 1 net=1 families=ipv6; wait 1 disabled; enable 1; wait 1 registered"
        << "3:2:2";
    QTest::newRow("searching, net port, all families")
        << "plug 1 net=1 reg=searching; wait 1 disabled; enable 1; wait 1 searching" << "3:2:7";
}

void TestSystemModemManagerHost::pageFollowsTheCard()
{
    QFETCH(QString, commands);
    QFETCH(QString, answers);

    for (const QString& command : commands.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QVERIFY2(m_sandbox.run(command.trimmed()), qPrintable(m_sandbox.errorString()));
        if (command.trimmed().startsWith(QLatin1String("plug ")))
            m_plugged << 1;
    }
    const HostRun run = runHost({QStringLiteral("--backend"), QStringLiteral("system")},
                                QStringLiteral("open\ndescribe\n"));
    QVERIFY2(run.finished && run.exitCode == 0 && run.lines.size() == 1, qPrintable(run.errors));
    QCOMPARE(page(run.lines.first()), simulatedPage(answers));
}

namespace {

qint64 nowUs()
{
    // CLOCK_MONOTONIC, the clock of the sandbox's time stamps.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the system host on a page described every stepMs for about seconds, calls act() once
// the first description is there, and gives each description with the time it came (us).
bool describeWhile(int stepMs, int seconds, const std::function<bool()>& act,
                   QList<QPair<qint64, QJsonObject>>* lines)
{
    QString script = QStringLiteral("open\ndescribe\n");
    for (int i = 0; i < seconds * 1000 / stepMs; ++i)
        script += QStringLiteral("wait %1\ndescribe\n").arg(stepMs);
    QTemporaryDir dir;
    QProcess host;
    host.start(QStringLiteral(CONNECTMGR_HOST_BIN),
               {QStringLiteral("--backend"), QStringLiteral("system"), QStringLiteral("--settings"),
                dir.filePath(QStringLiteral("settings.ini")), QStringLiteral("--language"),
                QStringLiteral("en"), QStringLiteral("--run"), QStringLiteral("-")});
    if (!host.waitForStarted(kHostTimeoutMs))
        return false;
    host.write(script.toUtf8());
    host.closeWriteChannel();
    bool acted = false;
    bool ok = true;
    const QDeadlineTimer deadline(kHostTimeoutMs + seconds * 1000);
    while (host.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        host.waitForReadyRead(100);
        while (host.canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(host.readLine()).object();
            if (line.isEmpty())
                continue;
            lines->append({nowUs(), line});
            if (!acted) {
                acted = true;
                ok = act();
            }
        }
    }
    if (host.state() != QProcess::NotRunning) {
        host.kill();
        host.waitForFinished();
        return false;
    }
    return ok && host.exitCode() == 0 && !lines->isEmpty();
}

} // namespace

// The page is open before the card comes; the card reaches it without a new start.
void TestSystemModemManagerHost::cardPluggedWhileThePageIsOpen()
{
    qint64 pluggedAt = 0;
    QList<QPair<qint64, QJsonObject>> lines;
    QVERIFY2(describeWhile(100, 10, [&] {
                 pluggedAt = nowUs();
                 if (!m_sandbox.run(QStringLiteral("plug 1 net=1 families=ipv4")))
                     return false;
                 m_plugged << 1;
                 return true;
             }, &lines),
             qPrintable(m_sandbox.errorString()));
    QCOMPARE(page(lines.first().second), simulatedPage(QStringLiteral("0:f:f")));
    const QString usable = simulatedPage(QStringLiteral("0:f:f"), QStringLiteral("3:2:1"));
    const auto shown = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
        return page(line.second) == usable;
    });
    QVERIFY2(shown != lines.end(), qPrintable(page(lines.last().second)));
    qInfo("plug to the page showing the card: %lld ms (the page described every 100 ms)",
          (shown->first - pluggedAt) / 1000);
}

// The SIM PIN entered while the page is open: the daemon's state change (locked to disabled,
// as the sandbox saw it on the bus) brings the card's groups onto the page.
void TestSystemModemManagerHost::simPinReachesThePage()
{
    QVERIFY2(m_sandbox.run(QStringLiteral("plug 1 net=1 sim=locked")),
             qPrintable(m_sandbox.errorString()));
    m_plugged << 1;
    QVERIFY2(m_sandbox.run(QStringLiteral("wait 1 locked")) && m_sandbox.run(QStringLiteral("seen")),
             qPrintable(m_sandbox.errorString()));
    QList<QPair<qint64, QJsonObject>> lines;
    QVERIFY2(describeWhile(10, 3, [&] { return m_sandbox.run(QStringLiteral("pin 1 1234")); },
                           &lines),
             qPrintable(m_sandbox.errorString()));
    QCOMPARE(page(lines.first().second), simulatedPage(QStringLiteral("1:1:7")));
    QString seen;
    QVERIFY(m_sandbox.run(QStringLiteral("seen"), &seen));
    const QRegularExpression usableState(QStringLiteral("state:[^ ]*:1:3@([0-9]+)"));
    const QRegularExpressionMatch match = usableState.match(seen);
    QVERIFY2(match.hasMatch(), qPrintable(seen));
    const QString usable = simulatedPage(QStringLiteral("1:1:7"), QStringLiteral("3:2:7"));
    const auto shown = std::find_if(lines.begin(), lines.end(), [&](const auto& line) {
        return page(line.second) == usable;
    });
    QVERIFY2(shown != lines.end(), qPrintable(page(lines.last().second)));
    qInfo("the daemon's state change to the page: %.1f ms (the page described every 10 ms)",
          (shown->first - match.captured(1).toLongLong()) / 1000.0);
}

QTEST_MAIN(TestSystemModemManagerHost)
#include "tst_system_mm_host.moc"
