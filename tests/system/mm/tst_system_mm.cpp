// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DevSrvSim.h"
#include "DevSrvSystem.h"
#include "DeviceEventRecorder.h"
#include "MmSandbox.h"
#include "ModemManagerSession.h"

#include <QDir>
#include <QtTest>

#include <signal.h>

#include <algorithm>
#include <vector>

// The device library against the real ModemManager on emulated data cards: each state of a
// card's walk gives the README's answers, and the events follow the README's table applied to
// what the daemon announced on the bus (the sandbox listens too), in order. One sandbox for the
// suite; every test plugs its own cards and unplugs them again.

namespace {

using Events = DeviceEventRecorder;

// Plugs emulated cards into the sandbox, lets the device library react and compares its recorded
// callbacks and query answers with what should follow. The expected events are not written down
// for most walks but computed: the sandbox reports the daemon's signals as text, parseSeen() turns
// them into records and Expectation turns those into event numbers. restartBackend() sets a common
// starting point for the recording and the sandbox's report, and followSeen() brings the two
// together again. Tests share one sandbox and one daemon, so modem indices carry on from test to
// test and are asked for, not assumed.
const int kWaitMs = 30000;
const QString kModemPrefix = QStringLiteral("/org/freedesktop/ModemManager1/Modem/");

// One announcement of ModemManager's, as the sandbox saw it.
struct Seen {
    // One of "added", "removed", "state" or "props"; the kind decides which of the fields below
    // are filled.
    QString kind;
    qint64 index = -1;
    // Both states stay 0 unless the kind is "state".
    int oldState = 0;
    int newState = 0;
    QStringList properties;
    // Microseconds, on the same clock as the recorder's deliveries, because followSeen() subtracts
    // one from the other.
    qint64 atUs = 0;
};

// Words are separated by spaces. For example
// "state:/org/freedesktop/ModemManager1/Modem/4:2:3@1500" gives kind "state", index 4, old state
// 2, new state 3 and time 1500. A missing part reads as an empty string and so as 0, and the order
// of the words is kept because the events are compared in order.
QList<Seen> parseSeen(const QString& text)
{
    QList<Seen> list;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        Seen seen;
        const QString body = word.section(QLatin1Char('@'), 0, 0);
        seen.atUs = word.section(QLatin1Char('@'), 1).toLongLong();
        const QStringList parts = body.split(QLatin1Char(':'));
        seen.kind = parts.value(0);
        const QString path = parts.value(1);
        // Announcements about other objects than modems have no index to follow and are dropped.
        if (!path.startsWith(kModemPrefix))
            continue;
        seen.index = path.mid(kModemPrefix.size()).toLongLong();
        if (seen.kind == QLatin1String("state")) {
            seen.oldState = parts.value(2).toInt();
            seen.newState = parts.value(3).toInt();
        } else if (seen.kind == QLatin1String("props")) {
            seen.properties = parts.value(2).split(QLatin1Char(','));
        }
        list << seen;
    }
    return list;
}

// The README's table applied to the daemon's announcements: which modem the page follows
// (the lowest index, or the pinned one) and which events that gives.
class Expectation
{
public:
    // The default of -1 means no pin. 0 is a real index and therefore a real pin.
    explicit Expectation(qint64 pin = -1)
        : m_pin(pin)
    {
    }

    // Adds to what earlier calls gave, so a test can pass the announcements piece by piece as they
    // arrive.
    void follow(const QList<Seen>& list)
    {
        for (const Seen& seen : list)
            apply(seen);
    }
    QStringList events() const { return m_events; }
    // When each state change of the followed modem was seen, by its place among the events.
    QList<QPair<int, qint64>> stateTimes() const { return m_stateTimes; }
    // A modem that was there before the announcements followed.
    void present(qint64 index) { m_present.insert(index); }

private:
    // With modems 2 and 5 present, no pin gives 2, a pin of 5 gives 5, and a pin of 7 gives -1: a
    // pinned modem that is absent is not replaced by another one.
    qint64 chosen() const
    {
        if (m_pin >= 0)
            return m_present.contains(m_pin) ? m_pin : -1;
        return m_present.isEmpty() ? -1 : *std::min_element(m_present.begin(), m_present.end());
    }

    void apply(const Seen& seen)
    {
        // Coming and going count for every modem, followed or not. The set changes at once, so the
        // next announcement in the list is already judged by the new choice.
        if (seen.kind == QLatin1String("added") || seen.kind == QLatin1String("removed")) {
            if (seen.kind == QLatin1String("added"))
                m_present.insert(seen.index);
            else
                m_present.remove(seen.index);
            m_events << QStringLiteral("6011");
            return;
        }
        // With no modem chosen this compares with -1, which no modem path gives, so the
        // announcement is passed over.
        if (seen.index != chosen())
            return;
        if (seen.kind == QLatin1String("state")) {
            // The size before the event is appended is the place that event will take: after a
            // single 6011, the first state change is noted at place 1.
            m_stateTimes.append({int(m_events.size()), seen.atUs});
            // State 3 is "disabled", the first one in which the card can be used. Going from 2 to
            // 3 gives 6014; 3 to 6, 8 to 3 and a fall back to 2 all give 6016.
            const bool usable = seen.oldState < 3 && seen.newState >= 3;
            m_events << (usable ? QStringLiteral("6014") : QStringLiteral("6016"));
        } else if (seen.kind == QLatin1String("props")
                   && (seen.properties.contains(QLatin1String("Ports"))
                       || seen.properties.contains(QLatin1String("SupportedIpFamilies")))) {
            m_events << QStringLiteral("6016");
        }
    }

    qint64 m_pin;
    QSet<qint64> m_present;
    QStringList m_events;
    QList<QPair<int, qint64>> m_stateTimes;
};

// Takes the first word of a "modem N" answer as the object path. Anything else gives -1, the same
// value that stands for no chosen modem.
qint64 modemIndex(const QString& answer)
{
    const QString path = answer.section(QLatin1Char(' '), 0, 0);
    return path.startsWith(kModemPrefix) ? path.mid(kModemPrefix.size()).toLongLong() : -1;
}

// Times gathered over the whole suite and printed at its end. They are for information: no test
// fails because of them.
QList<qint64> g_plugToCallbackUs;
QList<qint64> g_stateToCallbackUs;

// Takes the list by value because it sorts it. With an even count the upper of the two middle
// values is the median: 1000, 2000, 3000 and 4000 microseconds give "median 3.0 ms, worst 4.0 ms
// of 4".
QString milliseconds(QList<qint64> values)
{
    if (values.isEmpty())
        return QStringLiteral("none");
    std::sort(values.begin(), values.end());
    return QStringLiteral("median %1 ms, worst %2 ms of %3")
        .arg(values.at(values.size() / 2) / 1000.0, 0, 'f', 1)
        .arg(values.last() / 1000.0, 0, 'f', 1)
        .arg(values.size());
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with init() and cleanup() around
// each test and each row of its data. The helpers stand in the plain private section so that they
// are not taken for tests.
class TestSystemModemManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void walkGivesTheTable_data();
    void walkGivesTheTable();
    void simPinGives6014Once();
    void replugGivesANewIndex();
    void modemManagerStopsAndStartsAgain();
    void secondCardIsOnlyCounted();
    void pinnedModemIsChosen_data();
    void pinnedModemIsChosen();
    void sandboxLeavesNothingBehind_data();
    void sandboxLeavesNothingBehind();

private:
    bool drive(const QString& commands);
    bool restartBackend();
    // Waits for what the sandbox saw since the last call, and compares the deliveries with it.
    bool followSeen(Expectation& expectation, int* delivered);

    MmSandbox m_sandbox;
    // The numbers of the cards that drive() plugged and has not unplugged, which cleanup() still
    // has to remove.
    QList<int> m_plugged;
};

// Runs before the first init(), so the bus variable already points at the sandbox when the
// recorder is attached. If a check fails here, Qt Test runs none of the tests.
void TestSystemModemManager::initTestCase()
{
    QCOMPARE(ModemManagerSession::chooseBackend(), QStringLiteral("modemmanager"));
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
}

void TestSystemModemManager::init()
{
    qunsetenv("CONNECTMGR_MODEM");
    // A failed check in cleanup() leaves that function early, so the list may still hold cards of
    // the test before.
    m_plugged.clear();
    QCOMPARE(Events::attach(), 0);
}

// Runs after a failed test as well. Waiting for "gone" after each unplug matters because the
// daemon drops a card some time after the command, and the next test expects to start without
// cards.
void TestSystemModemManager::cleanup()
{
    QVERIFY(Events::detach(kWaitMs));
    qunsetenv("CONNECTMGR_MODEM");
    for (int card : std::as_const(m_plugged)) {
        const QString number = QString::number(card);
        QVERIFY2(m_sandbox.run(QStringLiteral("unplug ") + number)
                     && m_sandbox.run(QStringLiteral("wait %1 gone").arg(number)),
                 qPrintable(m_sandbox.errorString()));
    }
    m_plugged.clear();
}

void TestSystemModemManager::cleanupTestCase()
{
    qInfo("plug to the callback with the card: %s", qPrintable(milliseconds(g_plugToCallbackUs)));
    qInfo("a state change on the bus to its callback: %s",
          qPrintable(milliseconds(g_stateToCallbackUs)));
    QVERIFY2(m_sandbox.stop(), qPrintable(m_sandbox.errorString()));
}

// Commands for the sandbox, separated by ";"; a "plug N" is undone by cleanup().
bool TestSystemModemManager::drive(const QString& commands)
{
    // Stops at the first command that fails; those before it have taken effect, and their cards
    // are already noted for cleanup().
    for (const QString& command : commands.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString line = command.trimmed();
        if (!m_sandbox.run(line))
            return false;
        // Noted after the command succeeded, so a refused plug is not undone. From "plug 1
        // sim=locked" this takes the 1.
        if (line.startsWith(QLatin1String("plug ")))
            m_plugged << line.section(QLatin1Char(' '), 1, 1).toInt();
        // Without this, cleanup() would unplug a card that the test has already removed.
        if (line.startsWith(QLatin1String("unplug ")))
            m_plugged.removeAll(line.section(QLatin1Char(' '), 1, 1).toInt());
    }
    return true;
}

// A fresh cache, and what the sandbox saw until now forgotten.
bool TestSystemModemManager::restartBackend()
{
    // The order matters: the restarted backend first has to answer and its callbacks have to be
    // delivered, else they would land in the recording after the clear. The "seen" answer is
    // thrown away for the same reason. Cards that were plugged before the call are part of the
    // starting point, so an Expectation has to be told of them with present().
    DevSrvSystem::restart();
    if (!DevSrvSystem::waitUntilAnswered(kWaitMs) || !DevSrvSim::waitForDeliveries(kWaitMs))
        return false;
    Events::clear();
    return m_sandbox.run(QStringLiteral("seen"));
}

// The sandbox may read a signal later than the library: until the deliveries match what the
// sandbox saw, or the time is up, it is asked again.
bool TestSystemModemManager::followSeen(Expectation& expectation, int* delivered)
{
    // State changes from earlier calls were measured then; the loop at the end begins after them.
    const int before = expectation.stateTimes().size();
    QString all;
    QDeadlineTimer deadline(kWaitMs);
    do {
        QString seen;
        if (!m_sandbox.run(QStringLiteral("seen"), &seen))
            return false;
        all += QLatin1Char(' ') + seen;
        expectation.follow(parseSeen(seen));
        const int expected = expectation.events().size();
        // Runs the event loop so that callbacks can arrive, in slices of at most 200 ms, and goes
        // on early once enough have come. The result is not needed, since the loop condition
        // compares the events themselves.
        static_cast<void>(QTest::qWaitFor([&] { return Events::deliveries().size() >= expected; },
                                          int(qMin<qint64>(deadline.remainingTime(), 200))));
    } while (Events::deliveredEvents() != expectation.events() && !deadline.hasExpired());
    // A mismatch is only logged here and the function still returns true; false means that the
    // sandbox did not answer. Comparing the events is left to the caller.
    if (Events::deliveredEvents() != expectation.events())
        qWarning("the daemon announced%s", qPrintable(all));
    const std::vector<Events::Delivery> list = Events::deliveryList();
    const QList<QPair<int, qint64>> times = expectation.stateTimes();
    // The place of a state change among the expected events is also its place among the
    // deliveries, so the difference of the two times is the delay. Places beyond the end of the
    // list have no callback yet and are skipped.
    for (int i = before; i < times.size(); ++i) {
        if (times.at(i).first < int(list.size()))
            g_stateToCallbackUs << list.at(size_t(times.at(i).first)).atUs - times.at(i).second;
    }
    *delivered = int(list.size());
    return true;
}

void TestSystemModemManager::walkGivesTheTable_data()
{
    // Each row is one walk, and its steps build on each other. A step ends in a "wait" where the
    // state takes time to settle, so that the answers are read in a known state.
    QTest::addColumn<QStringList>("steps");

    // "<sandbox commands> => status:mode:type" as the queries answer after the step.
    QTest::newRow("locked, PIN, enabled, searching, registered, disabled, unplugged")
        << QStringList{"plug 1 sim=locked; wait 1 locked => 1:1:7",
                       "pin 1 1234; wait 1 disabled => 3:1:7",
                       "enable 1; wait 1 registered => 3:1:7",
                       "reg 1 searching; wait 1 searching => 3:1:7",
                       "reg 1 home; wait 1 registered => 3:1:7",
                       "disable 1; wait 1 disabled => 3:1:7",
                       "unplug 1; wait 1 gone => 0:f:f"};
    QTest::newRow("net port, IPv4 only, roaming")
        << QStringList{"plug 1 net=1 families=ipv4; wait 1 disabled => 3:2:1",
                       "reg 1 roaming; enable 1; wait 1 registered => 3:2:1",
                       "unplug 1; wait 1 gone => 0:f:f"};
    // The families decide the last number: ipv4 gives 1, ipv6 gives 2, ipv4v6 with ipv4 gives 5,
    // and a card plugged without the option gives 7.
    QTest::newRow("IPv6 only") << QStringList{"plug 1 families=ipv6; wait 1 disabled => 3:1:2"};
    QTest::newRow("IPv4v6 and IPv4")
        << QStringList{"plug 1 families=ipv4v6,ipv4; wait 1 disabled => 3:1:5"};
    // "failed" lies below "disabled" just as "locked" does, so both rows expect status 1.
    QTest::newRow("no SIM") << QStringList{"plug 1 sim=missing; wait 1 failed => 1:1:7"};
    // This card does not get as far as "registered", so the step waits for "enabled". The status
    // is 3 all the same, as it does not depend on the registration.
    QTest::newRow("registration denied")
        << QStringList{"plug 1 reg=denied; wait 1 disabled => 3:1:7",
                       "enable 1; wait 1 enabled => 3:1:7"};
    // A net port added to a card that is already exported leaves the mode at 1. Only the second
    // plug, with the port there from the start, gives 2.
    QTest::newRow("net port after the export")
        << QStringList{"plug 1; wait 1 disabled => 3:1:7", "net 1 add; modem 1 => 3:1:7",
                       "unplug 1; wait 1 gone => 0:f:f",
                       "plug 1 net=1; wait 1 disabled => 3:2:7"};
}

void TestSystemModemManager::walkGivesTheTable()
{
    QFETCH(QStringList, steps);

    QVERIFY(restartBackend());
    // Lives across the steps, because the recording is not cleared between them either: each
    // comparison covers the whole walk so far. It starts empty, which fits since no card is
    // plugged yet.
    Expectation expectation;
    for (const QString& step : steps) {
        const QString commands = step.section(QStringLiteral(" => "), 0, 0);
        const QString expected = step.section(QStringLiteral(" => "), 1);
        // Taken before the commands are sent, so the measured time includes the plugging itself.
        const qint64 start = Events::nowUs();
        QVERIFY2(drive(commands), qPrintable(m_sandbox.errorString()));
        int delivered = 0;
        QVERIFY2(followSeen(expectation, &delivered), qPrintable(m_sandbox.errorString()));
        QCOMPARE(Events::deliveredEvents(), expectation.events());
        QCOMPARE(Events::answers(), expected);
        // A delivery reads "event:status:mode:type", so the part after the first colon is what the
        // queries answered at the callback. The last callback must already have given the final
        // answers.
        if (delivered > 0)
            QCOMPARE(Events::deliveries().last().section(QLatin1Char(':'), 1), expected);
        if (commands.startsWith(QLatin1String("plug "))) {
            for (const Events::Delivery& delivery : Events::deliveryList()) {
                // Looks for the first 6011 since this step began; in a walk that plugs twice, the
                // earlier ones belong to the first card.
                if (delivery.atUs >= start && QString::fromStdString(delivery.text)
                                                  .startsWith(QLatin1String("6011:"))) {
                    g_plugToCallbackUs << delivery.atUs - start;
                    break;
                }
            }
        }
    }
}

void TestSystemModemManager::simPinGives6014Once()
{
    QVERIFY(drive(QStringLiteral("plug 1 sim=locked; wait 1 locked")));
    // Restarted with the card already locked, so its arrival is not in the recording and what
    // follows comes from the PIN and from enabling.
    QVERIFY(restartBackend());
    QCOMPARE(Events::answers(), QStringLiteral("1:1:7"));
    // The refusal is the expected result, hence a direct call and not drive(). The "wait 1 locked"
    // after it makes sure that the wrong PIN has not moved the card.
    QVERIFY2(!m_sandbox.run(QStringLiteral("pin 1 0000")), "a wrong PIN was taken");
    QVERIFY2(drive(QStringLiteral("wait 1 locked; pin 1 1234; wait 1 disabled")),
             qPrintable(m_sandbox.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(Events::deliveredEvents().contains(QStringLiteral("6014")), kWaitMs);
    QVERIFY2(drive(QStringLiteral("enable 1; wait 1 registered")),
             qPrintable(m_sandbox.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(Events::answers(), QStringLiteral("3:1:7"), kWaitMs);
    // Enabling brings more state changes, but those start at 3 or above and so count as 6016. A
    // single 6014 may remain, and it already carries status 3.
    const QStringList usable
            = Events::deliveries().filter(QRegularExpression(QStringLiteral("^6014:")));
    QCOMPARE(usable, QStringList{QStringLiteral("6014:3:1:7")});
}

void TestSystemModemManager::replugGivesANewIndex()
{
    QString first;
    QVERIFY2(drive(QStringLiteral("plug 1; wait 1 disabled")), qPrintable(m_sandbox.errorString()));
    QVERIFY(m_sandbox.run(QStringLiteral("modem 1"), &first));
    // Clears the events of the first plug, so that the unplug below is the first thing recorded.
    QVERIFY(restartBackend());
    QCOMPARE(DevSrvSystem::snapshot().chosenIndex, modemIndex(first));

    QVERIFY2(drive(QStringLiteral("unplug 1; wait 1 gone")), qPrintable(m_sandbox.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6011:0:f:f")},
                              kWaitMs);
    QString second;
    QVERIFY2(drive(QStringLiteral("plug 1; wait 1 disabled")), qPrintable(m_sandbox.errorString()));
    QVERIFY(m_sandbox.run(QStringLiteral("modem 1"), &second));
    // The daemon counts on and does not give an index a second time, so the backend has to follow
    // the new object and not wait for the old path.
    QVERIFY(modemIndex(second) > modemIndex(first));
    QTRY_COMPARE_WITH_TIMEOUT(DevSrvSystem::snapshot().chosenIndex, modemIndex(second), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Events::answers(), QStringLiteral("3:1:7"), kWaitMs);
    // The removal and the new arrival come first. State changes of the new card may follow them,
    // so the rest of the list is left open.
    QCOMPARE(Events::deliveredEvents().first(), QStringLiteral("6011"));
    QCOMPARE(Events::deliveredEvents().at(1), QStringLiteral("6011"));
}

void TestSystemModemManager::modemManagerStopsAndStartsAgain()
{
    QVERIFY2(drive(QStringLiteral("plug 1 net=1; wait 1 disabled")),
             qPrintable(m_sandbox.errorString()));
    QVERIFY(restartBackend());
    QCOMPARE(Events::answers(), QStringLiteral("3:2:7"));

    QVERIFY2(m_sandbox.run(QStringLiteral("mm stop")), qPrintable(m_sandbox.errorString()));
    // "f:f:f" tells a missing service from a missing card, which answers "0:f:f".
    QTRY_COMPARE_WITH_TIMEOUT(Events::deliveries(), QStringList{QStringLiteral("6011:f:f:f")},
                              kWaitMs);
    QCOMPARE(DevSrvSystem::snapshot().status, DevSrvSystem::NoService);

    // Lets first() and last() below speak of the restart alone. The card stays plugged while the
    // daemon is down, and the daemon finds it again when it starts.
    Events::clear();
    QVERIFY2(drive(QStringLiteral("mm start; wait 1 disabled")),
             qPrintable(m_sandbox.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(Events::answers(), QStringLiteral("3:2:7"), kWaitMs);
    QCOMPARE(DevSrvSystem::snapshot().status, DevSrvSystem::Ready);
    QVERIFY(!Events::deliveries().isEmpty());
    QCOMPARE(Events::deliveries().last(), QStringLiteral("6011:3:2:7"));
    // The returning service is announced before it has found the card, so the first callback
    // reports no card and the last one the full answers.
    QCOMPARE(Events::deliveries().first(), QStringLiteral("6011:0:f:f"));
}

void TestSystemModemManager::secondCardIsOnlyCounted()
{
    QString first;
    QString second;
    QVERIFY2(drive(QStringLiteral("plug 1 families=ipv4; wait 1 disabled; modem 1")),
             qPrintable(m_sandbox.errorString()));
    QVERIFY(m_sandbox.run(QStringLiteral("modem 1"), &first));
    QVERIFY(restartBackend());
    Expectation expectation;
    // The card was plugged before restartBackend() cleared the record, so no announcement of it
    // will come. Without this line the second card would count as the followed one and its state
    // changes would be expected as events.
    expectation.present(modemIndex(first));
    QVERIFY2(drive(QStringLiteral("plug 2 net=1 families=ipv6; wait 2 disabled; enable 2; "
                                  "wait 2 registered")),
             qPrintable(m_sandbox.errorString()));
    QVERIFY(m_sandbox.run(QStringLiteral("modem 2"), &second));
    int delivered = 0;
    QVERIFY(followSeen(expectation, &delivered));
    // Only the second card's coming: its state changes raise nothing.
    QCOMPARE(Events::deliveries(), QStringList{QStringLiteral("6011:3:1:1")});
    QCOMPARE(DevSrvSystem::snapshot().chosenIndex, modemIndex(first));
    QCOMPARE(DevSrvSystem::snapshot().modems.size(), size_t(2));

    // Now the second card has the lowest index left. The removal is a single 6011, and its answers
    // change from 3:1:1 to 3:2:2 because the second card has a net port and IPv6.
    QVERIFY2(drive(QStringLiteral("unplug 1; wait 1 gone")), qPrintable(m_sandbox.errorString()));
    QVERIFY(followSeen(expectation, &delivered));
    QCOMPARE(Events::deliveredEvents(), expectation.events());
    QCOMPARE(Events::deliveries().last(), QStringLiteral("6011:3:2:2"));
    QCOMPARE(DevSrvSystem::snapshot().chosenIndex, modemIndex(second));
}

void TestSystemModemManager::pinnedModemIsChosen_data()
{
    QTest::addColumn<QString>("cards");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("answers");

    // The pin names a card by its number here; the test turns it into the card's index.
    QTest::newRow("pinned to the second card") << "plug 1; plug 2 families=ipv6; wait 1 disabled; "
                                                  "wait 2 disabled" << "card 2" << "3:1:2";
    // The other card is present and usable, yet the answers are those of no card: a pin does not
    // fall back.
    QTest::newRow("pinned to a card that is gone")
        << "plug 1; plug 2 families=ipv6; wait 1 disabled; wait 2 disabled; unplug 1; "
           "wait 1 gone" << "card 1" << "0:f:f";
    // "0" is not the name of a card, so it is used as the index itself. It shows that a pin of 0
    // is not mistaken for no pin.
    QTest::newRow("pinned to 0 while /Modem/0 is gone")
        << "plug 1; wait 1 disabled; plug 2 families=ipv6; wait 2 disabled; unplug 1; "
           "wait 1 gone" << "0" << "0:f:f";
}

void TestSystemModemManager::pinnedModemIsChosen()
{
    QFETCH(QString, cards);
    QFETCH(QString, pin);
    QFETCH(QString, answers);

    // The indices of the cards as ModemManager gave them, before any unplug.
    QStringList steps = cards.split(QLatin1Char(';'));
    QMap<QString, qint64> indices;
    // The steps go one by one because the index has to be asked for right after the card is ready;
    // after a later "unplug" it could no longer be had.
    for (const QString& step : steps) {
        QVERIFY2(drive(step), qPrintable(m_sandbox.errorString()));
        for (const QString& card : {QStringLiteral("1"), QStringLiteral("2")}) {
            QString modem;
            if (step.trimmed() == QStringLiteral("wait %1 disabled").arg(card)) {
                QVERIFY(m_sandbox.run(QStringLiteral("modem ") + card, &modem));
                indices.insert(QStringLiteral("card ") + card, modemIndex(modem));
            }
        }
    }
    // "card 2" is found in the map and gives that card's index. "0" is not in it, so the number
    // itself is used.
    const qint64 pinned = indices.value(pin, pin.toLongLong());
    // Index 0 must be free for this row: either neither card was given it, or it was card 1, which
    // the steps have unplugged.
    if (pin == QLatin1String("0"))
        QVERIFY(!indices.values().contains(0) || indices.value(QStringLiteral("card 1")) == 0);
    // Set before the restart, so that the backend comes up with the pin in place; cleanup()
    // removes the variable again.
    qputenv("CONNECTMGR_MODEM", QByteArray::number(pinned));
    QVERIFY(restartBackend());
    QCOMPARE(DevSrvSystem::snapshot().pinnedIndex, pinned);
    QCOMPARE(Events::answers(), answers);
    QCOMPARE(DevSrvSystem::snapshot().chosenIndex, answers == QLatin1String("0:f:f") ? -1 : pinned);
}

void TestSystemModemManager::sandboxLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("ended") << false;
    QTest::newRow("killed") << true;
}

// A sandbox of its own, on a bus of its own: after it ends (or is killed, as a crashed test
// would leave it) no process of it runs, and with an ordinary end no file of it is left.
void TestSystemModemManager::sandboxLeavesNothingBehind()
{
    QFETCH(bool, killed);
    // At this point it holds the address of the suite's own sandbox. The second sandbox replaces
    // it and has to put exactly this value back, or later use of the bus would miss the first one.
    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    QList<qint64> pids;
    QString folder;
    {
        MmSandbox sandbox;
        QVERIFY2(sandbox.start(), qPrintable(sandbox.errorString()));
        if (!killed) {
            QVERIFY2(sandbox.run(QStringLiteral("plug 3 net=1"))
                         && sandbox.run(QStringLiteral("wait 3 disabled")),
                     qPrintable(sandbox.errorString()));
        }
        QString dirs;
        QVERIFY(sandbox.run(QStringLiteral("dirs"), &dirs));
        // Copied while the sandbox runs, because the checks after the block need the ids and the
        // folder when the object is gone.
        pids = sandbox.processIds();
        QCOMPARE(pids.size(), 4); // the sandbox, dbus-daemon, polkitd, ModemManager
        for (qint64 pid : std::as_const(pids))
            QVERIFY(MmSandbox::processRuns(pid));
        folder = sandbox.folder();
        // The added slash keeps a neighbour from matching: with the folder "/tmp/a", "/tmp/ab/x"
        // is refused.
        for (const QString& dir : dirs.split(QLatin1Char(' ')))
            QVERIFY2(dir.startsWith(folder + QLatin1Char('/')), qPrintable(dir));
        // The first id is that of the script itself. SIGKILL cannot be caught, so the script gets
        // no chance to end its children or delete its files, and stop() still has to see all of
        // them gone.
        if (killed)
            QCOMPARE(::kill(pid_t(pids.first()), SIGKILL), 0);
        QVERIFY2(sandbox.stop(), qPrintable(sandbox.errorString()));
        // The folder itself still exists here, as it is removed with the sandbox object at the end
        // of the block. So an empty list shows that the script deleted its own files.
        if (!killed)
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
    }
    for (qint64 pid : std::as_const(pids))
        QVERIFY2(!MmSandbox::processRuns(pid), qPrintable(QString::number(pid)));
    // Holds for the killed row too: the temporary folder is removed together with whatever the
    // script left in it.
    QVERIFY(!QDir(folder).exists());
    QCOMPARE(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"), bus);
}

// Gives the tests an event loop without needing a display. The include after it is required
// because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestSystemModemManager)
#include "tst_system_mm.moc"
