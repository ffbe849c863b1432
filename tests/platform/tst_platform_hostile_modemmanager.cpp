// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DevSrvSim.h"
#include "DevSrvSystem.h"
#include "DeviceEventRecorder.h"
#include "ModemManagerSession.h"
#include "ModemManagerMock.h"
#include "PrivateBus.h"
#include "SystemStatusLines.h"
#include "SystemStatusPanel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The ModemManager back end against a hostile service on a private bus: replies of other types,
// too large, late, never or from a service that leaves; malformed and oversized signals; floods
// of state changes. Each row: no crash, what is kept stays within the limits, the host's status
// line says what happened, and the state the page is given.

namespace {

using Events = DeviceEventRecorder;
using Session = ModemManagerSession;

const int kWaitMs = 30000;
// What the process may grow by in one row, sanitizer quarantines included.
const qint64 kMaxGrowthKiB = 400 * 1024;
// Signals of a flood: 50,000 state changes, each a PropertiesChanged and a StateChanged.
const int kFloodSignals = 100000;

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

QString modemsJson(int state, const QString& port, uint families)
{
    const QJsonArray ports{QJsonArray{port.section(QLatin1Char(':'), 0, 0),
                                      port.section(QLatin1Char(':'), 1).toInt()}};
    const QJsonObject modem{{QStringLiteral("index"), 0},
                            {QStringLiteral("state"), state},
                            {QStringLiteral("ports"), ports},
                            {QStringLiteral("families"), qint64(families)}};
    const QJsonObject object{{QStringLiteral("modems"), QJsonArray{modem}}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Whatever was kept stays within the limits.
QString limitsBroken(const DevSrvSystem::Snapshot& snapshot)
{
    if (snapshot.modems.size() > DevSrvSystem::MaxModems)
        return QStringLiteral("%1 modems").arg(snapshot.modems.size());
    for (const DevSrvSystem::Modem& modem : snapshot.modems) {
        if (modem.ports.size() > DevSrvSystem::MaxPortsPerModem)
            return QStringLiteral("%1 ports").arg(modem.ports.size());
        if (modem.model.size() > DevSrvSystem::MaxTextLength * 3
                || modem.manufacturer.size() > DevSrvSystem::MaxTextLength * 3)
            return QStringLiteral("a text of %1 bytes").arg(modem.model.size());
        for (const DevSrvSystem::Port& port : modem.ports) {
            if (port.name.size() > DevSrvSystem::MaxTextLength * 3)
                return QStringLiteral("a port name of %1 bytes").arg(port.name.size());
        }
    }
    if (snapshot.detail.size() > DevSrvSystem::MaxTextLength * 3)
        return QStringLiteral("a detail of %1 bytes").arg(snapshot.detail.size());
    return QString();
}

// The host's lines about what the service sent: "unexpected", "limit", both, or none.
QString reported(const DevSrvSystem::Snapshot& snapshot)
{
    const QStringList lines = SystemStatusLines::lines(snapshot);
    QStringList said;
    if (lines.contains(SystemStatusLines::unexpectedText()))
        said << QStringLiteral("unexpected");
    if (lines.contains(SystemStatusLines::overLimitText()))
        said << QStringLiteral("limit");
    return said.join(QLatin1Char('+'));
}

} // namespace

class TestHostileModemManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hostileFirstAnswer_data();
    void hostileFirstAnswer();
    void hostileSignals_data();
    void hostileSignals();
    void floodsAreMerged_data();
    void floodsAreMerged();
    void serviceLeavesDuringAFlood();

private:
    bool startBackend(Session& session, const QString& json);
};

void TestHostileModemManager::initTestCase()
{
    QCOMPARE(Session::chooseBackend(), QStringLiteral("modemmanager"));
}

void TestHostileModemManager::init()
{
    QCOMPARE(Events::attach(), 0);
}

void TestHostileModemManager::cleanup()
{
    QVERIFY(Events::detach(kWaitMs));
}

bool TestHostileModemManager::startBackend(Session& session, const QString& json)
{
    if (!session.start(json))
        return false;
    DevSrvSystem::restart();
    return DevSrvSystem::waitUntilAnswered(kWaitMs) && DevSrvSim::waitForDeliveries(kWaitMs)
           && Events::deliveries() == QStringList{QStringLiteral("6011:") + Events::answers()};
}

void TestHostileModemManager::hostileFirstAnswer_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<uint>("count");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("modems");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("line");

    const int ready = DevSrvSystem::Ready;
    // The status line's first words: a modem followed, or none known.
    const QString shown = QStringLiteral("The page shows modem 0");
    const QString none = QStringLiteral("No modem: ModemManager runs");
    // The service's own modem: registered, one AT port, IPv4 only.
    QTest::newRow("as asked") << "normal" << 0u << ready << 1 << "" << "3:1:1" << shown;
    for (const char* form : {"ao", "a(ii)", "a{sv}", "s", "none", "a{oa{sa{sv}}}s",
                             "a{oa{sa{ss}}}"})
        QTest::newRow(form) << form << 0u << ready << 0 << "unexpected" << "0:f:f" << none;
    // Modem 0 has every property in another type: left out; modem 1 is read.
    QTest::newRow("properties of other types")
        << "wrong-properties" << 0u << ready << 2 << "unexpected" << "1:1:0" << shown;
    QTest::newRow("20 modems") << "modems" << 20u << ready << 16 << "limit" << "3:1:7" << shown;
    QTest::newRow("20,000 modems")
        << "modems" << 20000u << ready << 16 << "limit" << "3:1:7" << shown;
    QTest::newRow("5,000 other objects before the modem")
        << "objects" << 5000u << ready << 0 << "limit" << "0:f:f" << none;
    QTest::newRow("a model of 100,000 characters, 10,000 ports of long names")
        << "long-texts" << 100000u << ready << 1 << "limit" << "3:2:7" << shown;
    QTest::newRow("100,000 more properties")
        << "many-properties" << 100000u << ready << 1 << "limit" << "3:2:7" << shown;
    QTest::newRow("a late answer") << "slow" << 1500u << ready << 1 << "" << "3:1:1" << shown;
    QTest::newRow("no answer") << "never" << 0u << int(DevSrvSystem::Failed) << 0 << ""
                               << "f:f:f" << QString("ModemManager did not answer");
    QTest::newRow("leaves before it answers") << "leave" << 0u << int(DevSrvSystem::NoService)
                                              << 0 << "" << "f:f:f"
                                              << QString("No ModemManager service");
}

void TestHostileModemManager::hostileFirstAnswer()
{
    QFETCH(QString, reply);
    QFETCH(uint, count);
    QFETCH(int, status);
    QFETCH(int, modems);
    QFETCH(QString, said);
    QFETCH(QString, answers);
    QFETCH(QString, line);

    Session session;
    QVERIFY(session.start(modemsJson(8, QStringLiteral("ttyUSB0:3"), 1)));
    QVERIFY2(session.mock().setManagedObjectsReply(reply, count),
             qPrintable(session.mock().errorString()));
    const qint64 before = residentKiB();
    DevSrvSystem::restart();
    QTRY_COMPARE_WITH_TIMEOUT(int(DevSrvSystem::snapshot().status), status, kWaitMs);

    const DevSrvSystem::Snapshot snapshot = DevSrvSystem::snapshot();
    QCOMPARE(int(snapshot.modems.size()), modems);
    QVERIFY2(limitsBroken(snapshot).isEmpty(), qPrintable(limitsBroken(snapshot)));
    QCOMPARE(reported(snapshot), said);
    QVERIFY2(SystemStatusPanel::statusText(snapshot).startsWith(line),
             qPrintable(SystemStatusPanel::statusText(snapshot)));
    QCOMPARE(Events::answers(), answers);
    const qint64 growth = residentKiB() - before;
    QVERIFY2(growth < kMaxGrowthKiB, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));

    // The rest works: a modem added afterwards is followed.
    if (status == DevSrvSystem::Ready) {
        QVERIFY(session.mock().addModem(30, 8, ModemManagerMock::ports({"wwan5:2"}), 7));
        QTRY_VERIFY_WITH_TIMEOUT(
            DevSrvSystem::snapshot().modems.size() == size_t(std::min(modems + 1, 16))
                || snapshot.modems.size() == DevSrvSystem::MaxModems,
            kWaitMs);
    }
}

void TestHostileModemManager::hostileSignals_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<uint>("count");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("delivered");
    QTest::addColumn<int>("modems");

    // The modem starts registered with a net port and every IP family (3:2:7); no event for
    // a signal that is not read.
    const QStringList none;
    for (const char* kind : {"StateChanged ss", "StateChanged i", "StateChanged none",
                             "PropertiesChanged sa{ss}as", "PropertiesChanged State s",
                             "PropertiesChanged Ports as", "InterfacesAdded oa{sv}",
                             "InterfacesRemoved os"})
        QTest::newRow(kind) << kind << 0u << "unexpected" << none << 1;
    QTest::newRow("a modem added with a State of another type")
        << "InterfacesAdded modem, State s" << 0u << "unexpected"
        << QStringList{QStringLiteral("6011:3:2:7")} << 2;
    QTest::newRow("100,000 ports") << "PropertiesChanged many ports" << 100000u << "limit"
                                   << QStringList{QStringLiteral("6016:3:2:7")} << 1;
}

// After the signal, a well-formed change still reaches the page: the rest works.
void TestHostileModemManager::hostileSignals()
{
    QFETCH(QString, signal);
    QFETCH(uint, count);
    QFETCH(QString, said);
    QFETCH(QStringList, delivered);
    QFETCH(int, modems);

    Session session;
    QVERIFY(startBackend(session, modemsJson(8, QStringLiteral("wwan0:2"), 7)));
    Events::clear();
    const qint64 before = residentKiB();
    QVERIFY2(session.mock().rawSignal(
                     signal, signal.startsWith(QLatin1String("InterfacesAdded")) ? 5 : 0, count),
             qPrintable(session.mock().errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(reported(DevSrvSystem::snapshot()), said, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), delivered, kWaitMs);
    const DevSrvSystem::Snapshot snapshot = DevSrvSystem::snapshot();
    QCOMPARE(int(snapshot.modems.size()), modems);
    QVERIFY2(limitsBroken(snapshot).isEmpty(), qPrintable(limitsBroken(snapshot)));
    QVERIFY(residentKiB() - before < kMaxGrowthKiB);

    QVERIFY(session.mock().setState(0, 11));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(),
                              delivered + QStringList{QStringLiteral("6016:3:2:7")}, kWaitMs);
}

void TestHostileModemManager::floodsAreMerged_data()
{
    QTest::addColumn<int>("initialState");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("finalState");
    QTest::addColumn<QString>("finalAnswers");
    QTest::addColumn<bool>("initialised");

    QTest::newRow("locked and registered, ends registered") << 2 << 2 << 8 << 8 << "3:2:7" << true;
    QTest::newRow("locked and registered, ends locked") << 8 << 2 << 8 << 2 << "1:2:7" << false;
    QTest::newRow("enabled and registered, ends connected") << 8 << 7 << 8 << 11 << "3:2:7"
                                                            << false;
}

// 50,000 state changes as the daemon sends them (each a PropertiesChanged and a StateChanged):
// a handful of events, the last of them showing the final state, and 6014 after the burst when
// the card ends usable having been locked. (The events within the burst show the state of
// their moment, usable or not.)
void TestHostileModemManager::floodsAreMerged()
{
    QFETCH(int, initialState);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, finalState);
    QFETCH(QString, finalAnswers);
    QFETCH(bool, initialised);

    Session session;
    QVERIFY(startBackend(session, modemsJson(initialState, QStringLiteral("wwan0:2"), 7)));
    Events::clear();
    const qint64 before = residentKiB();
    QVERIFY2(session.mock().stateFlood(0, kFloodSignals / 2, low, high, finalState),
             qPrintable(session.mock().errorString()));
    // The marker comes after every signal of the flood; its event shows the final state.
    QVERIFY(session.mock().addModem(99, 8, {}, 7));
    QTRY_VERIFY_WITH_TIMEOUT(Events::deliveries().contains(QStringLiteral("6011:") + finalAnswers),
                             kWaitMs);
    QVERIFY(DevSrvSim::waitForDeliveries(kWaitMs));
    const QStringList events = Events::deliveries();
    QCOMPARE(events.last().section(QLatin1Char(':'), 1), finalAnswers);
    // Merged: a handful in a plain build (bench_modemmanager_flood counts them); a slow
    // (sanitizer) build sees more pauses in the stream, each ending a merge.
    QVERIFY2(events.size() <= kFloodSignals / 1000, qPrintable(events.join(QLatin1Char(' '))));
    QVERIFY(residentKiB() - before < kMaxGrowthKiB);

    // The card that ends usable after being locked is announced after the last delivery that
    // showed it locked.
    int lastLocked = -1;
    int lastInitialised = -1;
    for (int place = 0; place < events.size(); ++place) {
        if (events.at(place).section(QLatin1Char(':'), 1, 1) == QLatin1String("1"))
            lastLocked = place;
        if (events.at(place).startsWith(QLatin1String("6014:3:")))
            lastInitialised = place;
    }
    if (initialised)
        QVERIFY2(lastInitialised > lastLocked, qPrintable(events.join(QLatin1Char(' '))));
}

// The service stops in the middle of a flood: the page is told, nothing is left of the modems,
// and the service that comes back is followed.
void TestHostileModemManager::serviceLeavesDuringAFlood()
{
    Session session;
    QVERIFY(startBackend(session, modemsJson(8, QStringLiteral("wwan0:2"), 7)));
    QDBusMessage flood = QDBusMessage::createMethodCall(
        ModemManagerMock::serviceName(), QStringLiteral("/org/freedesktop/ModemManager1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitStateFlood"));
    flood.setArguments({0u, 50000u, 7, 8, 8});
    session.bus().connection().asyncCall(flood, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Events::deliveries().size() >= 2, kWaitMs);
    QVERIFY2(session.mock().stop(), qPrintable(session.mock().errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(DevSrvSystem::snapshot().status, DevSrvSystem::NoService, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries().value(Events::deliveries().size() - 1),
                              QStringLiteral("6011:f:f:f"), kWaitMs);
    QVERIFY(DevSrvSystem::snapshot().modems.empty());

    // Back as the daemon comes back: no modem at first, the card a moment later.
    Events::clear();
    QVERIFY(session.mock().startEmpty(modemsJson(2, QStringLiteral("ttyUSB0:3"), 1)));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6011:0:f:f")},
                              kWaitMs);
    QVERIFY2(session.mock().exportModems(), qPrintable(session.mock().errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), (QStringList{"6011:0:f:f", "6011:1:1:1"}),
                              kWaitMs);
}

QTEST_GUILESS_MAIN(TestHostileModemManager)
#include "tst_platform_hostile_modemmanager.moc"
