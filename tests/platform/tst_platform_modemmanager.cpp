// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DevSrvSim.h"
#include "DevSrvSystem.h"
#include "DeviceEventRecorder.h"
#include "ModemManagerSession.h"
#include "ModemManagerMock.h"
#include "PrivateBus.h"
#include "ZoltDevSrv.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>

// The device service library with the ModemManager back end, against the project's mock of the
// service on a private bus: the answers of the three queries, the events and their order,
// the service coming and going, the choice among several modems, and unregistration while
// events arrive.

namespace {

using Events = DeviceEventRecorder;
using Session = ModemManagerSession;

// Compares events and query answers as text: "6011:3:2:7" is event 6011 with status 3, mode 2 and
// type 7 as the queries answered inside the callback. A test sets up a Session with its own bus
// and mock, restarts the back end so that it connects there, waits for the first answer, then
// changes the mock and compares the recorded deliveries. The recorder and the back end are reached
// through static functions and so are shared by all tests, which is why init() and cleanup()
// attach and detach the recorder around each one, and why tests clear the record before a change
// they want to see alone.
const int kWaitMs = 15000;
// An interface that is not the Modem one; the "iface" step adds it to show that it raises no
// event.
const QString kModem3gpp = QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp");

// These are atomic because countCall() may run on another thread than the test that resets and
// reads them.
std::atomic<int> g_calls{0};
// Set by the test straight after the unregistration has returned, so a callback that finds it true
// began after that.
std::atomic<bool> g_unregistered{false};
std::atomic<int> g_callsAfterReturn{0};

// The second callback in unregisterWhileSignalsArrive(), beside the recorder's own. The flag is
// read first, before the slower queries, so a call that began in time and is still running when
// the unregistration returns is not taken for a late one.
bool countCall(int32_t event)
{
    if (g_unregistered.load())
        ++g_callsAfterReturn;
    // The text itself is dropped. What counts is that the queries run inside the callback while
    // another thread may be unregistering it.
    Events::deliveryText(event);
    ++g_calls;
    return true;
}

// Describes one modem to the mock. A port is written as "name:type", so "wwan0:2" becomes
// ["wwan0", 2]; the types are ModemManager's, 2 for a network port, 3 for AT and 6 for QMI.
QJsonObject modemJson(uint index, int state, const QStringList& ports, uint families)
{
    QJsonArray portList;
    for (const QString& port : ports)
        portList.append(QJsonArray{port.section(QLatin1Char(':'), 0, 0),
                                   port.section(QLatin1Char(':'), 1).toInt()});
    // The families go through qint64 because they are a full 32-bit mask: as an int, 0xFFFFFFF7
    // would turn into -9 on its way into the JSON.
    return QJsonObject{{QStringLiteral("index"), int(index)},
                       {QStringLiteral("state"), state},
                       {QStringLiteral("ports"), portList},
                       {QStringLiteral("families"), qint64(families)}};
}

QString parameters(const QJsonArray& modems, bool deny = false)
{
    QJsonObject object{{QStringLiteral("modems"), modems}};
    if (deny)
        object.insert(QStringLiteral("deny"), true);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Asks what the back end has taken in, not what the mock has. Tests use it with a freshly added
// modem to learn that the signals sent earlier have arrived too.
bool hasModem(uint index)
{
    for (const DevSrvSystem::Modem& modem : DevSrvSystem::snapshot().modems) {
        if (modem.index == index)
            return true;
    }
    return false;
}

} // namespace

class TestModemManagerBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void queriesFollowTheModem_data();
    void queriesFollowTheModem();
    void unavailableServiceIsReported_data();
    void unavailableServiceIsReported();
    void signalsBecomeEventsInOrder_data();
    void signalsBecomeEventsInOrder();
    void serviceLeavesAndComesBack();
    void serviceStartedLaterIsFound();
    void lowestIndexOrPinnedModemIsChosen_data();
    void lowestIndexOrPinnedModemIsChosen();
    void removedChosenModemGivesWayToTheNext();
    void unregisterWhileSignalsArrive_data();
    void unregisterWhileSignalsArrive();
    void backEndOnlyReads();
    void restartsInQuickSuccession();
    void waitUntilAnsweredCoversTheFirstEvent_data();
    void waitUntilAnsweredCoversTheFirstEvent();

private:
    // Starts the back end on the session's bus and waits for the first fill's event.
    bool startBackend(Session& session, const QString& json);
    bool runStep(Session& session, const QString& step);
};

void TestModemManagerBackend::initTestCase()
{
    // The back end is chosen once, before a test touches the library. If a check fails here,
    // QtTest runs none of the test functions, so nothing is measured against the wrong back end.
    QCOMPARE(Session::chooseBackend(), QStringLiteral("modemmanager"));
    QVERIFY(DevSrvSystem::built());
}

void TestModemManagerBackend::init()
{
    // A pin left in the environment would change which modem is chosen, so it is removed before
    // the back end of the next test starts.
    qunsetenv("CONNECTMGR_MODEM");
    QCOMPARE(Events::attach(), 0);
}

void TestModemManagerBackend::cleanup()
{
    // Waits for the recorder to be released before the next test attaches it again. If this fails
    // the line below is skipped, but init() removes the pin as well.
    QVERIFY(Events::detach(kWaitMs));
    qunsetenv("CONNECTMGR_MODEM");
}

// Fails unless the first fill gave exactly one event, 6011, so a test begins from a known point.
// The event stays in the record: queriesFollowTheModem() compares it, and tests that look at later
// events call Events::clear() first.
bool TestModemManagerBackend::startBackend(Session& session, const QString& json)
{
    if (!session.start(json))
        return false;
    // The restart comes after the mock is running, so that the back end finds the modems at its
    // first question and not through a later signal.
    DevSrvSystem::restart();
    if (!QTest::qWaitFor([] { return !Events::deliveries().isEmpty(); }, kWaitMs))
        return false;
    return Events::deliveredEvents() == QStringList{QStringLiteral("6011")};
}

void TestModemManagerBackend::queriesFollowTheModem_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<uint>("families");
    QTest::addColumn<QString>("answers");

    // The three port lists differ in what decides the mode: in the rows below a list with a
    // network port gives mode 2, while AT, QMI or no ports at all give mode 1.
    const QStringList netAndAt{QStringLiteral("wwan0:2"), QStringLiteral("ttyUSB2:3")};
    const QStringList atOnly{QStringLiteral("ttyUSB2:3")};
    const QStringList qmiAndAt{QStringLiteral("cdc-wdm0:6"), QStringLiteral("ttyUSB2:3")};
    // status:mode:type
    QTest::newRow("failed") << -1 << netAndAt << 7u << "1:2:7";
    QTest::newRow("unknown") << 0 << netAndAt << 7u << "1:2:7";
    // The status follows the state: -1 to 2 give 1 in these rows, and the states from 3 upwards
    // give 3. Failed and locked modems therefore look the same to the caller.
    QTest::newRow("initializing") << 1 << atOnly << 1u << "1:1:1";
    QTest::newRow("locked") << 2 << atOnly << 3u << "1:1:3";
    QTest::newRow("disabled") << 3 << netAndAt << 7u << "3:2:7";
    QTest::newRow("registered, no net port") << 8 << qmiAndAt << 2u << "3:1:2";
    QTest::newRow("connected, IPv4v6") << 11 << netAndAt << 4u << "3:2:4";
    // The type is what the lowest three bits of the families hold. 0xFFFFFFF7 lacks the bit of
    // value 8 but has those three, which gives 7; the next row has the value 8 alone, which gives
    // 0.
    QTest::newRow("any family") << 8 << netAndAt << 0xFFFFFFF7u << "3:2:7";
    QTest::newRow("non-IP only") << 8 << netAndAt << 8u << "3:2:0";
    QTest::newRow("no ports") << 6 << QStringList() << 1u << "3:1:1";
}

void TestModemManagerBackend::queriesFollowTheModem()
{
    QFETCH(int, state);
    QFETCH(QStringList, ports);
    QFETCH(uint, families);
    QFETCH(QString, answers);

    Session session;
    QVERIFY(startBackend(session, parameters({modemJson(0, state, ports, families)})));
    QCOMPARE(Events::deliveries(), QStringList{QStringLiteral("6011:") + answers});
    // The same three answers are read once more outside a callback; the 0 in front stands in the
    // place of an event number.
    QCOMPARE(Events::deliveryText(0), QStringLiteral("0:") + answers);
    QCOMPARE(DevSrvSystem::snapshot().chosenIndex, qint64(0));
    // A failed card's reason, SIM missing, is kept for the host to tell.
    QCOMPARE(DevSrvSystem::snapshot().modems.at(0).failedReason, state == -1 ? 2u : 0u);
}

void TestModemManagerBackend::unavailableServiceIsReported_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answers");

    QTest::newRow("no bus") << "no bus" << int(DevSrvSystem::NoBus) << "0:f:f:f";
    QTest::newRow("no service") << "no service" << int(DevSrvSystem::NoService) << "0:f:f:f";
    QTest::newRow("no permission") << "deny" << int(DevSrvSystem::NoPermission) << "0:f:f:f";
    // A service without modems is a normal state: the status query answers 0, whereas in the other
    // rows it shows "f" like the mode and the type.
    QTest::newRow("no modem") << "no modem" << int(DevSrvSystem::Ready) << "0:0:f:f";
}

void TestModemManagerBackend::unavailableServiceIsReported()
{
    QFETCH(QString, setup);
    QFETCH(int, status);
    QFETCH(QString, answers);

    Session session;
    // The "no service" row has no branch of its own below: the bus runs and no mock is started on
    // it, so nobody owns the service's name.
    QVERIFY2(session.bus().start(), qPrintable(session.bus().errorString()));
    const QJsonArray modem{modemJson(0, 8, {QStringLiteral("wwan0:2")}, 7)};
    if (setup == QLatin1String("deny"))
        QVERIFY2(session.mock().start(parameters(modem, true)),
                 qPrintable(session.mock().errorString()));
    else if (setup == QLatin1String("no modem"))
        QVERIFY2(session.mock().start(parameters({})), qPrintable(session.mock().errorString()));
    else if (setup == QLatin1String("no bus"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/connectmgr-no-bus");

    DevSrvSystem::restart();
    // startBackend() cannot be used here because it waits for an event, and the rows without a
    // usable service raise none. The status in the snapshot is polled instead.
    QTRY_COMPARE_WITH_TIMEOUT(int(DevSrvSystem::snapshot().status), status, kWaitMs);
    QCOMPARE(Events::deliveryText(0), answers);
    QVERIFY(DevSrvSystem::snapshot().modems.empty());
    // An unavailable service must give a reason in words and stay silent towards the callbacks;
    // the row with no modem is Ready and exempt from both.
    if (status != DevSrvSystem::Ready) {
        QVERIFY(!DevSrvSystem::snapshot().detail.empty());
        QVERIFY(Events::deliveries().isEmpty());
    }
}

void TestModemManagerBackend::signalsBecomeEventsInOrder_data()
{
    // The rows follow one pattern: 6011 when a modem or the service comes or goes, 6014 when the
    // status rises from 1 to 3, and 6016 for other changes of the chosen modem. So state 1 to 3
    // gives 6014, but 8 to 11, where the status was 3 already, gives 6016.
    QTest::addColumn<int>("initialState");
    QTest::addColumn<QStringList>("steps");

    // "<change> => <deliveries>": each delivery as the queries answer inside the callback;
    // the modem starts with one AT port and every IP family: mode 1, type 7.
    QTest::newRow("initialised") << 1 << QStringList{"state 0 3 => 6014:3:1:7"};
    // The daemon's walk after the PIN: the interfaces other than Modem churn on the way.
    QTest::newRow("PIN entered")
        << 2 << QStringList{"pin 0 => 6016:1:1:7", "churn 0", "state 0 3 => 6014:3:1:7"};
    QTest::newRow("initialising fails") << 1 << QStringList{"state 0 -1 => 6016:1:1:7"};
    QTest::newRow("registered to connected") << 8 << QStringList{"state 0 11 => 6016:3:1:7"};
    // All three states give the same answers, 3:1:7, and still raise an event each: a change of
    // state is passed on even when the queries answer as before.
    QTest::newRow("enabled, registered at once")
        << 3 << QStringList{"state 0 5 => 6016:3:1:7", "state 0 6 => 6016:3:1:7",
                            "state 0 8 => 6016:3:1:7"};
    QTest::newRow("disabled")
        << 8 << QStringList{"state 0 4 => 6016:3:1:7", "state 0 3 => 6016:3:1:7"};
    QTest::newRow("disabled to locked") << 3 << QStringList{"state 0 2 => 6016:1:1:7"};
    QTest::newRow("locked again, then PIN entered")
        << 8 << QStringList{"state 0 2 => 6016:1:1:7", "pin 0 => 6016:1:1:7",
                            "state 0 3 => 6014:3:1:7"};
    // A network port turns the mode from 1 to 2, while status and type stay as they were.
    QTest::newRow("net port appears") << 8 << QStringList{"ports 0 wwan0:2,ttyUSB2:3 => 6016:3:2:7"};
    QTest::newRow("IP families change") << 8 << QStringList{"families 0 4 => 6016:3:1:4"};
    // The event tells of the change in the list of modems. The chosen one is still modem 0, the
    // lower index.
    QTest::newRow("second modem added") << 8 << QStringList{"add 1 => 6011:3:1:7"};
    QTest::newRow("modem removed") << 8 << QStringList{"remove 0 => 6011:0:f:f"};
    QTest::newRow("other interface added, then a state change")
        << 8 << QStringList{"iface 0", "state 0 7 => 6016:3:1:7"};
    // A step without an arrow must raise nothing. Modem 4 changes in three ways while modem 0 is
    // the chosen one, and the next event has to be the one for modem 0.
    QTest::newRow("another modem's changes raise nothing")
        << 8 << QStringList{"add 4 => 6011:3:1:7", "state 4 3", "families 4 2",
                            "ports 4 wwan1:2", "state 0 7 => 6016:3:1:7"};
    // "raw" sends the signal without a change of the property and "prop" changes the property
    // without the signal, so either one alone has to be enough to carry the new state.
    QTest::newRow("state taken from the signal") << 1 << QStringList{"raw 0 1 8 => 6014:3:1:7"};
    QTest::newRow("state taken from the property") << 1 << QStringList{"prop 0 8 => 6014:3:1:7"};
    // The daemon's order, and the reverse: the second of the pair raises nothing more.
    QTest::newRow("property, then signal")
        << 2 << QStringList{"prop 0 8 => 6014:3:1:7", "raw 0 2 8", "prop 0 7 => 6016:3:1:7",
                            "raw 0 8 7"};
    QTest::newRow("signal, then property")
        << 2 << QStringList{"raw 0 2 8 => 6014:3:1:7", "prop 0 8", "raw 0 8 2 => 6016:1:1:7",
                            "prop 0 2"};
    QTest::newRow("initialised, capabilities, removed")
        << 1 << QStringList{"state 0 3 => 6014:3:1:7", "ports 0 wwan0:2 => 6016:3:2:7",
                            "families 0 1 => 6016:3:2:1", "remove 0 => 6011:0:f:f"};
}

// Each step waits for its deliveries before the next, so that the answers inside the callback
// belong to that step; a final marker (a modem added) shows that nothing else came.
void TestModemManagerBackend::signalsBecomeEventsInOrder()
{
    QFETCH(int, initialState);
    QFETCH(QStringList, steps);

    Session session;
    QVERIFY(startBackend(session, parameters({modemJson(0, initialState,
                                                        {QStringLiteral("ttyUSB2:3")}, 7)})));
    // Drops the 6011 of the first fill, so the record holds nothing but what the steps cause.
    Events::clear();
    QStringList expected;
    for (const QString& step : steps) {
        // For "churn 0", which has no arrow, the first section is the whole step and the second is
        // empty, so nothing is added to the expected list.
        const QString change = step.section(QStringLiteral(" => "), 0, 0);
        const QString delivered = step.section(QStringLiteral(" => "), 1);
        if (!delivered.isEmpty())
            expected << delivered.split(QLatin1Char(' '));
        QVERIFY2(runStep(session, change), qPrintable(session.mock().errorString()));
        // Waits for at least the expected number. One delivery too many does not fail here but in
        // the comparison at the end, where the whole list is looked at.
        QTRY_VERIFY_WITH_TIMEOUT(Events::deliveries().size() >= expected.size(), kWaitMs);
    }
    // Index 99 is above those used in the rows, so the marker does not displace a chosen modem.
    // After a row that removed modem 0 it becomes the chosen one itself, which is why just its
    // event number is checked below and not its answers.
    QVERIFY(session.mock().addModem(99, 8, {}, 7));
    QTRY_VERIFY_WITH_TIMEOUT(Events::deliveries().size() > expected.size(), kWaitMs);
    QStringList actual = Events::deliveries();
    QVERIFY(actual.takeLast().startsWith(QLatin1String("6011:")));
    QCOMPARE(actual, expected);
}

// Carries out the left side of a step: a verb, a modem index and up to two values, as in "raw 0 2
// 8". A verb it does not know gives false and fails the test, so a misspelt row cannot pass for
// one that raises nothing.
bool TestModemManagerBackend::runStep(Session& session, const QString& step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    // value() returns an empty text for a word that is not there, so a short step is not read
    // beyond its end.
    const QString& verb = words.value(0);
    const uint index = words.value(1).toUInt();
    ModemManagerMock& mock = session.mock();
    if (verb == QLatin1String("state"))
        return mock.setState(index, words.value(2).toInt());
    if (verb == QLatin1String("prop"))
        return mock.stateProperty(index, words.value(2).toInt());
    if (verb == QLatin1String("raw"))
        return mock.rawStateChanged(index, words.value(2).toInt(), words.value(3).toInt());
    if (verb == QLatin1String("ports"))
        return mock.setPorts(index, ModemManagerMock::ports(words.value(2).split(QLatin1Char(','))));
    if (verb == QLatin1String("families"))
        return mock.setIpFamilies(index, words.value(2).toUInt());
    // An added modem has state 8, one AT port and families 7, so it answers 3:1:7 when it is the
    // chosen one.
    if (verb == QLatin1String("add"))
        return mock.addModem(index, 8, ModemManagerMock::ports({QStringLiteral("ttyUSB9:3")}), 7);
    if (verb == QLatin1String("remove"))
        return mock.removeModem(index);
    if (verb == QLatin1String("iface"))
        return mock.addInterface(index, kModem3gpp);
    if (verb == QLatin1String("pin"))
        return mock.enterPin(index);
    if (verb == QLatin1String("churn"))
        return mock.churnInterfaces(index);
    return false;
}

void TestModemManagerBackend::serviceLeavesAndComesBack()
{
    Session session;
    QVERIFY(startBackend(session, parameters({modemJson(0, 8, {QStringLiteral("wwan0:2")}, 7)})));
    Events::clear();

    // When the service leaves there is one event, and all three queries show "f" inside it.
    QVERIFY2(session.mock().stop(), qPrintable(session.mock().errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6011:f:f:f")},
                              kWaitMs);
    QCOMPARE(DevSrvSystem::snapshot().status, DevSrvSystem::NoService);

    // As the daemon: back with no modem, its card exported later, numbered from 0 again; the
    // new modem 0 owes nothing to the old one.
    Events::clear();
    // Differs from the first modem in state, port and family, although the index is 0 again:
    // answers left over from the old one would show 3:2:7 in place of 1:1:1.
    const QJsonArray other{modemJson(0, 1, {QStringLiteral("ttyACM0:3")}, 1)};
    QVERIFY2(session.mock().startEmpty(parameters(other)),
             qPrintable(session.mock().errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6011:0:f:f")},
                              kWaitMs);
    QCOMPARE(DevSrvSystem::snapshot().status, DevSrvSystem::Ready);
    QVERIFY(DevSrvSystem::snapshot().modems.empty());
    QVERIFY2(session.mock().exportModems(), qPrintable(session.mock().errorString()));
    // The record was not cleared after the previous wait, so the first event is expected again in
    // front of the new one.
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), (QStringList{"6011:0:f:f", "6011:1:1:1"}),
                              kWaitMs);
    QCOMPARE(DevSrvSystem::snapshot().chosenIndex, qint64(0));

    // The service that came back is followed like the first one.
    Events::clear();
    // State 3 gives 6014 and not 6016, because the new modem's status was 1. With the old modem's
    // state 8 still remembered, the status would not have risen.
    QVERIFY(session.mock().setState(0, 3));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6014:3:1:1")},
                              kWaitMs);
}

void TestModemManagerBackend::serviceStartedLaterIsFound()
{
    Session session;
    QVERIFY2(session.bus().start(), qPrintable(session.bus().errorString()));
    DevSrvSystem::restart();
    // A missing service raises no event, so the status shows when the back end has looked.
    // Starting the mock earlier could let the first question find it, and the case would not be
    // tested.
    QTRY_COMPARE_WITH_TIMEOUT(DevSrvSystem::snapshot().status, DevSrvSystem::NoService, kWaitMs);
    QCOMPARE(Events::deliveryText(0), QStringLiteral("0:f:f:f"));

    const QJsonArray modem{modemJson(0, 8, {QStringLiteral("wwan0:2")}, 7)};
    QVERIFY2(session.mock().startEmpty(parameters(modem)),
             qPrintable(session.mock().errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6011:0:f:f")},
                              kWaitMs);
    QVERIFY2(session.mock().exportModems(), qPrintable(session.mock().errorString()));
    // Two events, in this order: the service appears without a modem, then its modem does. Losing
    // or merging the first would show here.
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), (QStringList{"6011:0:f:f", "6011:3:2:7"}),
                              kWaitMs);
}

// Indexes must be compared as numbers: as text, "10" comes before "2" and the first row would
// choose the wrong one. There modem 2 stands second in the list, has families 1 << 1 = 2, and the
// type 2 in the answer shows that it was the one asked.
void TestModemManagerBackend::lowestIndexOrPinnedModemIsChosen_data()
{
    QTest::addColumn<QList<uint>>("indices");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<qint64>("chosen");
    QTest::addColumn<QString>("answers");

    // Each modem's IP families tell which one answers: 1, 2, 4 by its place in the list.
    QTest::newRow("2 before 10") << QList<uint>{10, 2} << QString() << qint64(2) << "0:3:1:2";
    QTest::newRow("2 before 7 and 10") << QList<uint>{10, 7, 2} << QString() << qint64(2)
                                       << "0:3:1:4";
    QTest::newRow("one modem, high index") << QList<uint>{12} << QString() << qint64(12)
                                           << "0:3:1:1";
    QTest::newRow("pinned to 10") << QList<uint>{2, 10} << "10" << qint64(10) << "0:3:1:2";
    // A pin to a modem that is not there gives no modem, -1, and does not fall back on another
    // one.
    QTest::newRow("pinned to an absent modem") << QList<uint>{2, 10} << "4" << qint64(-1)
                                               << "0:0:f:f";
    // Here 0 is a real pin and must not be taken for "no pin set", which would choose modem 2.
    QTest::newRow("pinned to an absent modem 0") << QList<uint>{2, 10} << "0" << qint64(-1)
                                                 << "0:0:f:f";
    QTest::newRow("pinned to modem 0") << QList<uint>{3, 0} << "0" << qint64(0) << "0:3:1:2";
    // A pin that cannot be read as a number is ignored, so the lowest index, 2, is chosen as
    // usual.
    QTest::newRow("pin that is no number") << QList<uint>{2, 10} << "x1" << qint64(2)
                                           << "0:3:1:1";
}

void TestModemManagerBackend::lowestIndexOrPinnedModemIsChosen()
{
    QFETCH(QList<uint>, indices);
    QFETCH(QString, pin);
    QFETCH(qint64, chosen);
    QFETCH(QString, answers);

    // Set before startBackend(), so that the pin is in the environment when the restarted back end
    // makes its choice.
    if (!pin.isEmpty())
        qputenv("CONNECTMGR_MODEM", pin.toUtf8());
    QJsonArray modems;
    for (int place = 0; place < indices.size(); ++place)
        modems.append(modemJson(indices.at(place), 8, {QStringLiteral("ttyUSB0:3")}, 1u << place));
    Session session;
    QVERIFY(startBackend(session, parameters(modems)));
    const DevSrvSystem::Snapshot snapshot = DevSrvSystem::snapshot();
    QCOMPARE(snapshot.chosenIndex, chosen);
    // The snapshot keeps the modems that were not chosen too, whatever the pin says.
    QCOMPARE(snapshot.modems.size(), size_t(indices.size()));
    QCOMPARE(Events::deliveryText(0), answers);
}

void TestModemManagerBackend::removedChosenModemGivesWayToTheNext()
{
    Session session;
    const QJsonArray modems{modemJson(5, 8, {QStringLiteral("wwan0:2")}, 4),
                            modemJson(3, 1, {QStringLiteral("ttyUSB0:3")}, 1)};
    // Modem 3 stands second in the list but has the lower index, so it is chosen first. After its
    // removal modem 5 answers with state 8, a network port and families 4, which makes 3:2:4.
    QVERIFY(startBackend(session, parameters(modems)));
    QCOMPARE(DevSrvSystem::snapshot().chosenIndex, qint64(3));
    Events::clear();
    QVERIFY(session.mock().removeModem(3));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6011:3:2:4")},
                              kWaitMs);
    QCOMPARE(DevSrvSystem::snapshot().chosenIndex, qint64(5));
}

void TestModemManagerBackend::unregisterWhileSignalsArrive_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("wait for calls") << int(DevSrvSim::WaitForCalls);
    QTest::newRow("return at once") << int(DevSrvSim::ReturnAtOnce);
}

// The module's guarantee holds with events from the bus: after the unregistration returns no
// call starts (and with ReturnAtOnce only calls already in flight may still run).
void TestModemManagerBackend::unregisterWhileSignalsArrive()
{
    QFETCH(int, mode);
    DevSrvSim::setUnregisterMode(static_cast<DevSrvSim::UnregisterMode>(mode));
    // The counters are global and the function runs once per row, so they are put back before the
    // callback is registered.
    g_calls = 0;
    g_unregistered = false;
    g_callsAfterReturn = 0;

    Session session;
    QVERIFY(startBackend(session, parameters({modemJson(0, 8, {QStringLiteral("wwan0:2")}, 7)})));
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&countCall), 0);

    // Called directly on the bus without waiting for the answer, so that the test can unregister
    // while the mock is still sending.
    QDBusMessage burst = QDBusMessage::createMethodCall(
        ModemManagerMock::serviceName(), QStringLiteral("/org/freedesktop/ModemManager1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitStatePaced"));
    // Spaced beyond the back end's 25 ms of merging, so that each change is an event of its
    // own rather than merged into a few.
    burst.setArguments({0u, 150u, 40u});
    QDBusPendingCall pending = session.bus().connection().asyncCall(burst, 120000);
    // Twenty calls show that the burst has reached the callback before it is unregistered, so the
    // unregistration does not happen on an idle library.
    QTRY_VERIFY_WITH_TIMEOUT(g_calls.load() >= 20, kWaitMs);

    QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&countCall), 0);
    g_unregistered = true;
    // The number of calls that were running when the unregistration came; further down it is the
    // upper limit for calls that may still be seen with ReturnAtOnce.
    const uint64_t inFlight = DevSrvSim::inFlightAtUnregisterCount();

    pending.waitForFinished();
    QVERIFY(!pending.isError());
    // Every signal of the burst has reached the back end once the marker has.
    QVERIFY(session.mock().addModem(99, 8, {}, 7));
    QTRY_VERIFY_WITH_TIMEOUT(hasModem(99), kWaitMs);
    // Callbacks still queued have to finish before the counts are compared, or a late call could
    // slip in after the check.
    QVERIFY(DevSrvSim::waitForDeliveries(kWaitMs));

    // The flag is set a moment after the unregistration returns, and a call that starts in between
    // would not be counted by countCall(). The simulator's own count is therefore checked as well.
    QCOMPARE(DevSrvSim::lateCallCount(), uint64_t(0));
    if (mode == DevSrvSim::WaitForCalls)
        QCOMPARE(g_callsAfterReturn.load(), 0);
    else
        QVERIFY(uint64_t(g_callsAfterReturn.load()) <= inFlight);
    // The other registration saw the whole burst.
    QVERIFY(Events::deliveries().size() > g_calls.load());
}

void TestModemManagerBackend::backEndOnlyReads()
{
    Session session;
    QVERIFY(startBackend(session, parameters({modemJson(0, 1, {QStringLiteral("wwan0:2")}, 7)})));
    // The calls from here to the burst make the mock change state, ports and modems, so that the
    // back end has had occasion to call the service if it were to do so.
    QVERIFY(session.mock().setState(0, 8));
    QVERIFY(session.mock().setPorts(0, ModemManagerMock::ports({QStringLiteral("ttyUSB0:3")})));
    QVERIFY(session.mock().addModem(1, 8, {}, 7));
    QTRY_VERIFY_WITH_TIMEOUT(hasModem(1), kWaitMs);
    QVERIFY(session.mock().stateBurst(1, 4));

    bool ok = false;
    QCOMPARE(session.mock().calls(ModemManagerMock::modemPath(0), &ok), QStringList());
    // An empty list could also mean that the question to the mock failed; ok tells the two apart.
    QVERIFY2(ok, qPrintable(session.mock().errorString()));
    QCOMPARE(session.mock().calls(ModemManagerMock::modemPath(1), &ok), QStringList());
    QVERIFY(ok);
    // The methods that the test itself used on the manager's path through the mock. They are taken
    // out of the list so that what remains came from the back end.
    const QStringList control{"AddModem", "SetModemState", "SetModemPorts", "EmitStateBurst"};
    QStringList managerCalls
            = session.mock().calls(QStringLiteral("/org/freedesktop/ModemManager1"), &ok);
    QVERIFY(ok);
    for (const QString& name : control)
        managerCalls.removeAll(name);
    // One GetManagedObjects for the whole test: after the first fill the back end lives on signals
    // and does not ask again, not even for the modem added later.
    QCOMPARE(managerCalls, QStringList{QStringLiteral("GetManagedObjects")});
}

// Stopping the back end's thread at any point of its start (connecting, subscribing, asking)
// leaves nothing behind that a later start trips over.
void TestModemManagerBackend::restartsInQuickSuccession()
{
    Session session;
    QVERIFY(startBackend(session, parameters({modemJson(0, 8, {QStringLiteral("wwan0:2")}, 7)})));
    // No waiting between the rounds, so a start may be cut off at whatever point it has reached.
    for (int round = 0; round < 200; ++round)
        DevSrvSystem::restart();
    Events::clear();
    DevSrvSystem::restart();
    // Exactly one event is expected: the last start must work normally, and the starts that were
    // cut off must not add events of their own.
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6011:3:2:7")},
                              kWaitMs);
}

void TestModemManagerBackend::waitUntilAnsweredCoversTheFirstEvent_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<QStringList>("delivered");
    QTest::newRow("a modem") << true << QStringList{QStringLiteral("6011:3:2:7")};
    // Without a service the wait still ends successfully, since the absence is an answer too, but
    // there is no event to deliver.
    QTest::newRow("no service") << false << QStringList();
}

// Without polling: once the wait returns, the first fill's event is queued, so waiting for the
// deliveries shows it (a headless host relies on this before it looks at the page).
void TestModemManagerBackend::waitUntilAnsweredCoversTheFirstEvent()
{
    QFETCH(bool, service);
    QFETCH(QStringList, delivered);

    Session session;
    // Set up by hand and not through startBackend(), which polls for the first event and would
    // hide the very thing this test is about.
    QVERIFY2(session.bus().start(), qPrintable(session.bus().errorString()));
    if (service) {
        QVERIFY2(session.mock().start(
                         parameters({modemJson(0, 8, {QStringLiteral("wwan0:2")}, 7)})),
                 qPrintable(session.mock().errorString()));
    }
    DevSrvSystem::restart();
    QVERIFY(DevSrvSystem::waitUntilAnswered(kWaitMs));
    QVERIFY(DevSrvSim::waitForDeliveries(kWaitMs));
    // A plain comparison on purpose: a QTRY macro would go on waiting and so pass even if the
    // event were queued after waitUntilAnswered() had returned.
    QCOMPARE(Events::deliveries(), delivered);
    QCOMPARE(DevSrvSystem::snapshot().status,
             service ? DevSrvSystem::Ready : DevSrvSystem::NoService);
}

// The guiless variant creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestModemManagerBackend)
#include "tst_platform_modemmanager.moc"
