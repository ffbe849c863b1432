// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"
#include "DevSrvSystem.h"
#include "ModemManagerMock.h"
#include "PrivateBus.h"
#include "ScriptRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// A script on the system platform, against the mocked ModemManager on a private bus: the first
// describe shows what the modem offers, a save reaches the file, and the simulated platform's
// controls are refused before anything runs.

namespace {

// The bus and its mock outlive the host; the back end leaves the bus before the bus goes.
struct SystemBus {
    PrivateBus bus;
    ModemManagerMock mock{bus};
    ~SystemBus() { DevSrvSystem::stop(); }
};

// One connected modem with a network port and an AT port, all IP families.
QString oneModem()
{
    const QJsonArray ports{QJsonArray{QStringLiteral("wwan0"), 2},
                           QJsonArray{QStringLiteral("ttyUSB2"), 3}};
    const QJsonObject modem{{QStringLiteral("index"), 0},
                            {QStringLiteral("state"), 8},
                            {QStringLiteral("ports"), ports},
                            {QStringLiteral("families"), 7}};
    const QJsonObject parameters{{QStringLiteral("modems"), QJsonArray{modem}}};
    return QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact));
}

} // namespace

class tst_ScriptOnSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstDescribeShowsTheModem();
    void simulatedControlsAreRefused();

private:
    HostApp* startSystemHost(AppFixture& fixture);
};

void tst_ScriptOnSystem::initTestCase()
{
    // The library chooses its back end once per process, before its first call.
    qputenv("CONNECTMGR_DEVICE_BACKEND", "modemmanager");
    qunsetenv("CONNECTMGR_BACKEND");
    qunsetenv("CONNECTMGR_MODEM");
}

HostApp* tst_ScriptOnSystem::startSystemHost(AppFixture& fixture)
{
    HostOptions options = fixture.options();
    if (!options.parse({QStringLiteral("connectmgr-host"), QStringLiteral("--backend"),
                        QStringLiteral("system"), QStringLiteral("--settings"),
                        fixture.settingsPath()}))
        return nullptr;
    DevSrvSystem::restart();
    HostApp* host = fixture.start(options);
    return host && !host->isSimulated() ? host : nullptr;
}

void tst_ScriptOnSystem::firstDescribeShowsTheModem()
{
    SystemBus system;
    QVERIFY2(system.bus.start(), qPrintable(system.bus.errorString()));
    QVERIFY2(system.mock.start(oneModem()), qPrintable(system.mock.errorString()));
    AppFixture fixture;
    HostApp* host = startSystemHost(fixture);
    QVERIFY(host);

    ScriptRunner runner(host, host->isSimulated());
    QVERIFY2(runner.load(QStringLiteral("open\ndescribe\nclick ras\napply"),
                         QStringLiteral("script")),
             qPrintable(runner.errors().join(QLatin1Char('\n'))));
    QVERIFY2(runner.run(), qPrintable(runner.errors().join(QLatin1Char('\n'))));
    QCOMPARE(runner.output().size(), 2);
    const QJsonObject seen = QJsonDocument::fromJson(runner.output().at(0).toUtf8()).object();
    const QJsonObject connectionType = seen.value(QStringLiteral("connectionType")).toObject();
    QVERIFY2(connectionType.value(QStringLiteral("shown")).toBool(),
             qPrintable(runner.output().at(0)));
    const QJsonObject ipType = seen.value(QStringLiteral("ipType")).toObject();
    QVERIFY2(ipType.value(QStringLiteral("shown")).toBool(), qPrintable(runner.output().at(0)));
    const QJsonObject saved = QJsonDocument::fromJson(runner.output().at(1).toUtf8()).object();
    QCOMPARE(saved.value(QStringLiteral("reachedDisk")).toBool(), true);
    QCOMPARE(fixture.stored(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
}

void tst_ScriptOnSystem::simulatedControlsAreRefused()
{
    SystemBus system;
    QVERIFY2(system.bus.start(), qPrintable(system.bus.errorString()));
    QVERIFY2(system.mock.start(oneModem()), qPrintable(system.mock.errorString()));
    AppFixture fixture;
    HostApp* host = startSystemHost(fixture);
    QVERIFY(host);

    ScriptRunner runner(host, host->isSimulated());
    QVERIFY(!runner.load(QStringLiteral("open\ncard absent\ndescribe\nevent 6011"),
                         QStringLiteral("script")));
    QCOMPARE(runner.errors(),
             QStringList()
                 << "script:2: 'card' drives the simulated platform: run with --backend simulated"
                 << "script:4: 'event' drives the simulated platform: run with --backend "
                    "simulated");
    QVERIFY(!runner.run());
    // Nothing ran: the two errors, as JSON lines.
    QStringList lines;
    for (const QString& output : runner.output()) {
        const QJsonObject line = QJsonDocument::fromJson(output.toUtf8()).object();
        lines << line.value(QStringLiteral("action")).toString() + QLatin1Char(':')
                     + QString::number(line.value(QStringLiteral("line")).toInt());
    }
    QCOMPARE(lines, QStringList() << "card:2" << "event:4");
}

QTEST_MAIN(tst_ScriptOnSystem)
#include "tst_app_script_system.moc"
