// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DevSrvSim.h"
#include "ZoltDevSrv.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// An event on which the callback holds until the test lets it go.
const int32_t HoldEvent = 7777;
// handles() accepts three of these and refuses 6012, so a burst drawn from them mixes handled and
// unhandled events.
const int32_t Codes[] = {ZOLT_EVENT_DEV_CHANGE_6011, ZOLT_EVENT_DEV_DEVICE_INIT_FINISH,
                         ZOLT_EVENT_DEV_CHANGE_6016, 6012};

// One-shot flag that threads wait on, with std:: primitives the thread sanitizer sees.
class Gate
{
public:
    void open()
    {
        {
            // Set under the mutex so that a waiter which has just seen the gate closed, but does
            // not sleep yet, cannot miss the notification.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        // One gate may hold several threads, as the start gate of the concurrent unregistrations
        // does, so all of them are woken.
        m_changed.notify_all();
    }
    bool isOpen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open;
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate lets a thread through at once when the gate opened earlier, and sends it
        // back to sleep after a spurious wakeup.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// What the callbacks saw. Reset for every test.
struct Probe {
    std::atomic<int> calls{0};
    // Raised on entry and lowered just before the return, so zero means that no counted callback
    // body is running.
    std::atomic<int> inCallback{0};
    // Calls that entered after the test had seen an unregistration return.
    std::atomic<int> late{0};
    // Set after the unregistration has returned; a callback reads it on entry to decide whether it
    // is late.
    std::atomic<bool> unregisterReturned{false};
    // Ordering of what happened, for tests that compare "before" and "after".
    std::atomic<int> clock{0};
    // Ticks of the clock above. The first tick is 1, so 0 means that it has not happened yet.
    std::atomic<int> enteredAt{0};
    std::atomic<int> returnedAt{0};

    Gate holdEntered;
    Gate release;
    // -1 stands for "not run", which differs from the library's success code 0.
    std::atomic<int> unregisterResult{-1};
    std::atomic<int> inCallbackAtReturn{-1};

    // Guards the lists below, which callbacks and hooks fill from several threads.
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<int32_t> events;
    std::vector<int32_t> statusResults;
    std::vector<int32_t> statuses;
    // Delivery phases or query numbers, depending on which hook was given this probe.
    std::vector<int> phases;
    // Switched off before a callback is registered in the tests with large bursts, which need only
    // the counters.
    bool record = true;

    void note(int32_t event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!record)
            return;
        threads.push_back(std::this_thread::get_id());
        events.push_back(event);
    }
};

// A callback gets nothing but the event code, so it reaches the current test's probe through this
// pointer. It must be set before a callback is registered and stay valid until the last call is
// over.
Probe* g_probe = nullptr;

// The callbacks return this answer to the library, whose handled count is checked against it.
bool handles(int32_t event)
{
    return event == ZOLT_EVENT_DEV_CHANGE_6011 || event == ZOLT_EVENT_DEV_CHANGE_6016
           || event == ZOLT_EVENT_DEV_DEVICE_INIT_FINISH;
}

// Stays in flight a little longer, so that an unregistration meets calls that are running.
void linger()
{
    for (int round = 0; round < 50; ++round)
        std::this_thread::yield();
}

bool recordingCallback(int32_t event)
{
    // Read before anything else, so a call that was already inside when the unregistration
    // returned is not taken for a late one.
    if (g_probe->unregisterReturned.load())
        ++g_probe->late;
    ++g_probe->inCallback;
    ++g_probe->calls;
    g_probe->note(event);
    if (event == ZOLT_EVENT_DEV_DEVICE_INIT_FINISH) {
        // Preset so that a failing query which writes nothing is recorded as 0.
        int32_t status = 0;
        const int32_t result = ZOLT_DevSrv_GetDevStatus(&status);
        // Locked only after the query: queryHook() takes the same mutex on this thread while the
        // query runs, and holding it across the call would deadlock.
        std::lock_guard<std::mutex> lock(g_probe->mutex);
        g_probe->statusResults.push_back(result);
        g_probe->statuses.push_back(status);
    }
    --g_probe->inCallback;
    return handles(event);
}

// A busy callback: the hold event waits for the test; every call lingers.
bool holdingCallback(int32_t event)
{
    if (g_probe->unregisterReturned.load())
        ++g_probe->late;
    ++g_probe->inCallback;
    ++g_probe->calls;
    if (event == HoldEvent) {
        // Tells the test that the call is inside before it blocks, so the test can unregister
        // while knowing that one call is running.
        g_probe->holdEntered.open();
        g_probe->release.wait();
    }
    linger();
    --g_probe->inCallback;
    return handles(event);
}

// The hold event unregisters the callback from inside it while other threads deliver too.
bool selfUnregisteringCallback(int32_t event)
{
    if (g_probe->unregisterReturned.load())
        ++g_probe->late;
    ++g_probe->inCallback;
    ++g_probe->calls;
    if (event == HoldEvent) {
        // Here the test opens this gate, once enough other calls have gone through, so that the
        // unregistration meets a busy callback.
        g_probe->holdEntered.wait();
        g_probe->unregisterResult = ZOLT_DevSrv_UnRegisterDevInitEventCallback(
            &selfUnregisteringCallback);
        // This call has not lowered the counter yet, so 1 means that it is the only one left.
        g_probe->inCallbackAtReturn = g_probe->inCallback.load();
        g_probe->unregisterReturned = true;
    }
    linger();
    --g_probe->inCallback;
    return handles(event);
}

// Two callbacks for one delivery: whichever runs first unregisters the other.
std::atomic<bool> g_firstDone{false};
// Declared ahead because each callback names the other.
bool firstCallback(int32_t event);
bool secondCallback(int32_t event);

// The exchange gives false to one caller only, so just the first callback to run unregisters its
// partner. Should the library wrongly call the partner as well, that call would do nothing except
// raise the count, and the test expecting 1 would notice.
bool unregisterPartner(ZOLT_DevInitEventCallback partner)
{
    ++g_probe->calls;
    if (!g_firstDone.exchange(true))
        g_probe->unregisterResult = ZOLT_DevSrv_UnRegisterDevInitEventCallback(partner);
    return true;
}

bool firstCallback(int32_t)
{
    return unregisterPartner(&secondCallback);
}

bool secondCallback(int32_t)
{
    return unregisterPartner(&firstCallback);
}

bool orderedCallback(int32_t event)
{
    // Takes the next tick, to be compared with the tick the test takes when the unregistration
    // returns.
    g_probe->enteredAt = ++g_probe->clock;
    ++g_probe->calls;
    return handles(event);
}

// Holds a call after the library started it and before the callback is entered.
void holdingHook(int32_t event, DevSrvSim::DeliveryPhase phase, void* user)
{
    // The probe comes through the user pointer given to setDeliveryHook(), so a test may hand in
    // one other than g_probe.
    Probe* probe = static_cast<Probe*>(user);
    if (event == HoldEvent && phase == DevSrvSim::BeforeCall) {
        probe->holdEntered.open();
        probe->release.wait();
    }
}

void recordingHook(int32_t event, DevSrvSim::DeliveryPhase phase, void* user)
{
    Probe* probe = static_cast<Probe*>(user);
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->phases.push_back(phase);
    probe->events.push_back(event);
    probe->threads.push_back(std::this_thread::get_id());
}

void queryHook(DevSrvSim::Query query, void* user)
{
    Probe* probe = static_cast<Probe*>(user);
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->phases.push_back(query);
    probe->threads.push_back(std::this_thread::get_id());
}

// Gives the three value queries one signature, so that tables can run the same checks on them. The
// result is the library's code; the value is whatever the query left in place.
int32_t callQuery(DevSrvSim::Query query, int32_t* value)
{
    switch (query) {
    case DevSrvSim::GetDevStatus:
        return ZOLT_DevSrv_GetDevStatus(value);
    case DevSrvSim::GetDialMode: {
        _ZOLT_EN_DIALMODE mode;
        // Copied in and back out, so that the caller's preset survives a query that writes
        // nothing, as it does for the two plain integer queries.
        std::memcpy(&mode, value, sizeof(mode));
        const int32_t result = ZOLT_NetConnectSrv_DSGetDialMode(&mode);
        std::memcpy(value, &mode, sizeof(mode));
        return result;
    }
    case DevSrvSim::GetDialType:
        return ZOLT_NetConnectSrv_DSGetDialType(value);
    default:
        // Registering and unregistering are numbered in the same enum but yield no value.
        return -1;
    }
}

void setCardValue(DevSrvSim::Query query, int32_t value)
{
    if (query == DevSrvSim::GetDevStatus)
        DevSrvSim::setDevStatus(value);
    else if (query == DevSrvSim::GetDialMode)
        DevSrvSim::setDialMode(value);
    else
        DevSrvSim::setDialType(value);
}

// Calls the query the given number of times and keeps one flag per call, in order. Two runs can
// therefore be compared call by call and not only by their totals.
QVector<bool> failures(DevSrvSim::Query query, int calls)
{
    QVector<bool> failed;
    for (int call = 0; call < calls; ++call) {
        int32_t value = 0;
        failed.append(callQuery(query, &value) != 0);
    }
    return failed;
}

} // namespace

// Tests the simulated device library by registering callbacks and then delivering events, either
// on the caller's thread with sendEvent() or on library threads with postEvent() and
// postEventsFromThreads(). Callbacks and hooks write what they see into a Probe, and the tests
// compare it with the simulator's own counters. Gates hold a call at a known point, so that the
// unregistration tests do not depend on timing to meet a running call.
class tst_DevSrvSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void queries_data();
    void queries();
    void nullArgumentsAreRefused();
    void failureRate_data();
    void failureRate();
    void failingRegistration();

    void postedEventsArriveOnALibraryThread();
    void sentEventsArriveOnTheCallersThread();
    void registrationsAreCountedOnce();
    void statusQueryInsideTheCallback_data();
    void statusQueryInsideTheCallback();
    void deliveryDuringRegistration();
    void hooksAroundEachCall();

    void waitingUnregisterLeavesNoCallRunning();
    void concurrentUnregistersWaitToo();
    void unregisterFromInsideTheCallback();
    void unregisterAndCallsHeldBeforeEntry_data();
    void unregisterAndCallsHeldBeforeEntry();
    void returnAtOnceStartsNoNewCall();
    void unregisteredDuringADeliveryIsSkipped_data();
    void unregisteredDuringADeliveryIsSkipped();

    void burstsFromSeveralThreads();
    void burstsFollowTheSeed();
    void resetWaitsAndClears();

private:
    void startBursts(int eventsPerThread);
    // Owned by the test object; g_probe points to the same probe while a test runs.
    Probe* m_probe = nullptr;
};

void tst_DevSrvSim::init()
{
    // The simulator's state is global, so settings and registrations are dropped before the new
    // probe is put in place.
    DevSrvSim::reset();
    m_probe = new Probe;
    g_probe = m_probe;
}

void tst_DevSrvSim::cleanup()
{
    // A test that failed early may have left a call waiting at this gate; the reset below waits
    // for running calls and would never finish.
    if (m_probe)
        m_probe->release.open();
    // Comes before the probe is deleted, because callbacks on library threads still use it until
    // this returns.
    DevSrvSim::reset();
    g_probe = nullptr;
    delete m_probe;
    m_probe = nullptr;
}

void tst_DevSrvSim::startBursts(int eventsPerThread)
{
    // Four threads with the given number of events each: 20000 makes 80000 events. The fixed seed
    // makes the drawn codes the same from run to run.
    DevSrvSim::postEventsFromThreads(4, eventsPerThread, Codes, 4, 20240601u);
}

void tst_DevSrvSim::queries_data()
{
    QTest::addColumn<int>("query");
    QTest::addColumn<int>("cardValue");
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("writesOnFailure");
    QTest::addColumn<int>("writtenOnFailure");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("value");

    const int status = DevSrvSim::GetDevStatus;
    const int mode = DevSrvSim::GetDialMode;
    const int type = DevSrvSim::GetDialType;
    QTest::newRow("status available") << status << 3 << 0 << false << 0 << 0 << 0 << 3;
    QTest::newRow("status other") << status << 1 << 0 << false << 0 << 0 << 0 << 1;
    QTest::newRow("status fails, writes nothing") << status << 3 << 5 << false << 0 << 0 << 5 << 0;
    // The card holds 1, but the failing call leaves 3, the available status, in the output. The
    // code 5 is the only sign that this value does not count.
    QTest::newRow("status fails, writes 3") << status << 1 << 5 << true << 3 << 0 << 5 << 3;
    QTest::newRow("mode RAS and NDIS") << mode << 2 << 0 << false << 0 << 0 << 0 << 2;
    QTest::newRow("mode RAS only") << mode << 1 << 0 << false << 0 << 0 << 0 << 1;
    QTest::newRow("mode fails, writes nothing") << mode << 2 << 23 << false << 0 << 0 << 23 << 0;
    QTest::newRow("mode fails, writes 2") << mode << 1 << -4 << true << 2 << 0 << -4 << 2;
    QTest::newRow("type all") << type << 7 << 0 << false << 0 << -1 << 0 << 7;
    QTest::newRow("type IPv4v6") << type << 4 << 0 << false << 0 << -1 << 0 << 4;
    // The preset is -1 here, a value no row's card holds, so an untouched output cannot be
    // mistaken for an answer.
    QTest::newRow("type fails, writes nothing") << type << 7 << 9 << false << 0 << -1 << 9 << -1;
    QTest::newRow("type fails, writes 7") << type << 1 << 9 << true << 7 << -1 << 9 << 7;
}

void tst_DevSrvSim::queries()
{
    QFETCH(int, query);
    QFETCH(int, cardValue);
    QFETCH(int, failure);
    QFETCH(bool, writesOnFailure);
    QFETCH(int, writtenOnFailure);
    QFETCH(int, preset);
    QFETCH(int, result);
    QFETCH(int, value);

    const DevSrvSim::Query which = DevSrvSim::Query(query);
    setCardValue(which, cardValue);
    DevSrvSim::setFailure(which, failure);
    // A failing query may still write to its output, and this sets whether it does and with what
    // value.
    DevSrvSim::setWrittenOnFailure(which, writesOnFailure, writtenOnFailure);

    int32_t written = preset;
    QCOMPARE(int(callQuery(which, &written)), result);
    QCOMPARE(int(written), value);
    // Failed calls count as calls too; the next check counts them apart.
    QCOMPARE(DevSrvSim::callCount(which), 1);
    QCOMPARE(DevSrvSim::failureCount(which), failure != 0 ? 1 : 0);

    // Switching the failure off gives the card's value again.
    DevSrvSim::setFailure(which, 0);
    // Preset again, so that the card's value must come from this call and not from the one before.
    written = preset;
    QCOMPARE(int(callQuery(which, &written)), 0);
    QCOMPARE(int(written), cardValue);
    QCOMPARE(DevSrvSim::callCount(which), 2);
}

void tst_DevSrvSim::nullArgumentsAreRefused()
{
    QCOMPARE(ZOLT_DevSrv_GetDevStatus(nullptr), int32_t(DevSrvSim::ErrInvalidArgument));
    QCOMPARE(ZOLT_NetConnectSrv_DSGetDialMode(nullptr), int32_t(DevSrvSim::ErrInvalidArgument));
    QCOMPARE(ZOLT_NetConnectSrv_DSGetDialType(nullptr), int32_t(DevSrvSim::ErrInvalidArgument));
    QVERIFY(ZOLT_DevSrv_RegisterDevInitEventCallback(nullptr) != 0);
    QVERIFY(ZOLT_DevSrv_UnRegisterDevInitEventCallback(nullptr) != 0);
    QCOMPARE(DevSrvSim::registeredCount(), 0);
    // A call refused for its null argument is still counted.
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::GetDevStatus), 1);
}

void tst_DevSrvSim::failureRate_data()
{
    QTest::addColumn<int>("query");
    QTest::newRow("status") << int(DevSrvSim::GetDevStatus);
    QTest::newRow("dial mode") << int(DevSrvSim::GetDialMode);
    QTest::newRow("dial type") << int(DevSrvSim::GetDialType);
}

void tst_DevSrvSim::failureRate()
{
    QFETCH(int, query);
    const DevSrvSim::Query which = DevSrvSim::Query(query);
    const int calls = 2000;

    DevSrvSim::setFailureRate(which, 0.25, 11u);
    const QVector<bool> first = failures(which, calls);
    // Setting the rate again with the same seed restarts the sequence, so the same calls have to
    // fail.
    DevSrvSim::setFailureRate(which, 0.25, 11u);
    QCOMPARE(failures(which, calls), first);
    DevSrvSim::setFailureRate(which, 0.25, 12u);
    QVERIFY(failures(which, calls) != first);

    const int failed = int(std::count(first.begin(), first.end(), true));
    // A rate of 0.25 over 2000 calls gives about 500 failures; anything strictly between 250 and
    // 750 passes.
    QVERIFY2(failed > calls / 8 && failed < calls * 3 / 8, qPrintable(QString::number(failed)));

    DevSrvSim::setFailureRate(which, 0.0, 11u);
    QVERIFY(!failures(which, 100).contains(true));
    // The last argument replaces the code that failing calls return.
    DevSrvSim::setFailureRate(which, 1.0, 11u, 77);
    QVERIFY(!failures(which, 100).contains(false));
    int32_t value = 5;
    QCOMPARE(int(callQuery(which, &value)), 77);
    // A failure caused by the rate left the output as it was.
    QCOMPARE(int(value), 5);

    // A fixed failure code wins over the rate.
    DevSrvSim::setFailure(which, 3);
    QCOMPARE(int(callQuery(which, &value)), 3);
}

void tst_DevSrvSim::failingRegistration()
{
    DevSrvSim::setFailure(DevSrvSim::RegisterCallback, 8);
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(8));
    QCOMPARE(DevSrvSim::registeredCount(), 0);
    DevSrvSim::setFailure(DevSrvSim::RegisterCallback, 0);
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));

    DevSrvSim::setFailure(DevSrvSim::UnregisterCallback, 9);
    QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&recordingCallback), int32_t(9));
    // A failed unregistration changes nothing: the callback stays registered and still receives
    // the event sent next.
    QCOMPARE(DevSrvSim::registeredCount(), 1);
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), 1);
    // The refused registration and the one that succeeded both count.
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::RegisterCallback), 2);
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::UnregisterCallback), 1);
}

void tst_DevSrvSim::postedEventsArriveOnALibraryThread()
{
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    DevSrvSim::postEvent(6012);
    QVERIFY(DevSrvSim::waitForDeliveries(10000));

    // Posted events keep their order, and the checks below find both on one thread that is not the
    // test's.
    QCOMPARE(m_probe->events, (std::vector<int32_t>{ZOLT_EVENT_DEV_CHANGE_6011, 6012}));
    QVERIFY(m_probe->threads.at(0) != std::this_thread::get_id());
    QVERIFY(m_probe->threads.at(0) == m_probe->threads.at(1));
    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(2));
    // Both events were delivered, but the callback returned false for 6012.
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(1));
}

void tst_DevSrvSim::sentEventsArriveOnTheCallersThread()
{
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&orderedCallback), int32_t(0));
    // The result is the number of callbacks that returned true, not the number called: 6012
    // reaches both callbacks as well and gives 0.
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6016), 2);
    QCOMPARE(DevSrvSim::sendEvent(6012), 0);
    QCOMPARE(m_probe->calls.load(), 4);
    QVERIFY(m_probe->threads.at(0) == std::this_thread::get_id());
    // Deliveries count per callback: two events to two callbacks make 4, of which the two for 6016
    // were handled.
    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(4));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(2));
}

void tst_DevSrvSim::registrationsAreCountedOnce()
{
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    // A repeated registration succeeds without adding an entry, so one event makes one call and a
    // single unregistration removes it.
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    QCOMPARE(DevSrvSim::registeredCount(), 1);
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), 1);

    QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&recordingCallback),
             int32_t(DevSrvSim::ErrNotRegistered));
    QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&orderedCallback),
             int32_t(DevSrvSim::ErrNotRegistered));
    QCOMPARE(DevSrvSim::registeredCount(), 0);
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), 0);
    QCOMPARE(m_probe->calls.load(), 1);

    // An unregistered callback may be registered again, and its new calls are not taken for late
    // ones.
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), 1);
    QCOMPARE(DevSrvSim::lateCallCount(), uint64_t(0));
}

void tst_DevSrvSim::statusQueryInsideTheCallback_data()
{
    QTest::addColumn<bool>("posted");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("status");
    QTest::newRow("posted, available") << true << 0 << 3;
    QTest::newRow("posted, failing") << true << 6 << 3;
    QTest::newRow("sent, not available") << false << 0 << 1;
    QTest::newRow("sent, failing") << false << 6 << 3;
}

// The library holds none of its locks while it calls a callback, so the callback may query.
void tst_DevSrvSim::statusQueryInsideTheCallback()
{
    QFETCH(bool, posted);
    QFETCH(int, failure);
    QFETCH(int, status);

    DevSrvSim::setDevStatus(status);
    DevSrvSim::setFailure(DevSrvSim::GetDevStatus, failure);
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    if (posted) {
        DevSrvSim::postEvent(ZOLT_EVENT_DEV_DEVICE_INIT_FINISH);
        QVERIFY(DevSrvSim::waitForDeliveries(10000));
    } else {
        QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_DEVICE_INIT_FINISH), 1);
    }
    QCOMPARE(m_probe->statusResults, std::vector<int32_t>{failure});
    // A failing query writes nothing here, so the callback's preset 0 is recorded whatever status
    // the card has.
    QCOMPARE(m_probe->statuses, std::vector<int32_t>{failure != 0 ? 0 : status});
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::GetDevStatus), 1);
}

void tst_DevSrvSim::deliveryDuringRegistration()
{
    // With this set, the registration itself delivers the event on the caller's thread before it
    // returns, so the checks below need no wait.
    DevSrvSim::setDeliverOnRegister(true, ZOLT_EVENT_DEV_DEVICE_INIT_FINISH);
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    QCOMPARE(m_probe->events, std::vector<int32_t>{ZOLT_EVENT_DEV_DEVICE_INIT_FINISH});
    QVERIFY(m_probe->threads.at(0) == std::this_thread::get_id());
    QCOMPARE(m_probe->statuses, std::vector<int32_t>{DEVICE_STATUS_AVAILABLE});

    // Already registered: nothing is registered or delivered again.
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    QCOMPARE(m_probe->calls.load(), 1);
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(1));
}

void tst_DevSrvSim::hooksAroundEachCall()
{
    // A probe of its own for the delivery hook; in m_probe its phases would mix with the query
    // numbers from the other hook.
    Probe hooks;
    DevSrvSim::setDeliveryHook(&recordingHook, &hooks);
    DevSrvSim::setDeliveryDelay(100);
    DevSrvSim::setQueryHook(&queryHook, m_probe);
    DevSrvSim::setQueryDelay(DevSrvSim::GetDevStatus, 100);
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    // The query hook was set before the registration, so the registration is the first call it
    // reports.
    QCOMPARE(m_probe->phases, std::vector<int>{DevSrvSim::RegisterCallback});
    m_probe->phases.clear();

    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_DEVICE_INIT_FINISH), 1);
    QCOMPARE(hooks.phases, (std::vector<int>{DevSrvSim::BeforeCall, DevSrvSim::AfterCall}));
    QCOMPARE(hooks.events, (std::vector<int32_t>{ZOLT_EVENT_DEV_DEVICE_INIT_FINISH,
                                                 ZOLT_EVENT_DEV_DEVICE_INIT_FINISH}));
    QVERIFY(hooks.threads.at(0) == std::this_thread::get_id());
    // The query hook ran inside the callback's status query, on the same thread.
    QCOMPARE(m_probe->phases, std::vector<int>{DevSrvSim::GetDevStatus});
    QCOMPARE(m_probe->statuses, std::vector<int32_t>{DEVICE_STATUS_AVAILABLE});

    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    QVERIFY(DevSrvSim::waitForDeliveries(10000));
    // Two phases from the sent event and two from the posted one; entries 2 and 3 belong to the
    // library thread.
    QCOMPARE(hooks.phases.size(), size_t(4));
    QVERIFY(hooks.threads.at(2) != std::this_thread::get_id());
    QVERIFY(hooks.threads.at(2) == hooks.threads.at(3));

    // The hook points to the local probe, so it is taken out before that goes; the event sent next
    // must add no phase.
    DevSrvSim::setDeliveryHook(nullptr, nullptr);
    DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    QCOMPARE(hooks.phases.size(), size_t(4));
}

// One call is held inside the callback while four library threads deliver; the unregistration
// returns only when none of them runs, and no call starts afterwards.
void tst_DevSrvSim::waitingUnregisterLeavesNoCallRunning()
{
    m_probe->record = false;
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&holdingCallback), int32_t(0));
    startBursts(20000);
    DevSrvSim::postEvent(HoldEvent);
    // From here on one call is known to be inside the callback, so the unregistration below has
    // something to wait for.
    m_probe->holdEntered.wait();

    // The registration is gone once the unregistration runs; it then waits for the held call.
    std::thread releaser([this] {
        // Releasing earlier could let the held call finish before the unregistration began, and
        // the wait would go untested.
        while (DevSrvSim::registeredCount() != 0)
            std::this_thread::yield();
        m_probe->release.open();
    });
    QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&holdingCallback), int32_t(0));
    // Sampled before the flag is set, straight after the return. A call still inside would make it
    // greater than 0.
    const int running = m_probe->inCallback.load();
    m_probe->unregisterReturned = true;
    releaser.join();
    QVERIFY(m_probe->release.isOpen());
    QCOMPARE(running, 0);

    // The remaining burst events run out with nobody registered; a call started for one of them
    // would show in the late counts.
    QVERIFY(DevSrvSim::waitForDeliveries(60000));
    QCOMPARE(m_probe->late.load(), 0);
    QCOMPARE(DevSrvSim::lateCallCount(), uint64_t(0));
    QCOMPARE(DevSrvSim::inFlightAtUnregisterCount(), uint64_t(0));
    QCOMPARE(DevSrvSim::registeredCount(), 0);
}

// Four threads unregister the same callback while one call is held. One of them removes it and
// waits for the running calls; the other three are told at once that it is not registered.
void tst_DevSrvSim::concurrentUnregistersWaitToo()
{
    m_probe->record = false;
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&holdingCallback), int32_t(0));
    startBursts(20000);
    DevSrvSim::postEvent(HoldEvent);
    m_probe->holdEntered.wait();

    std::atomic<int> successes{0};
    std::atomic<int> refusals{0};
    std::atomic<int> runningAtSuccess{-1};
    Gate start;
    std::vector<std::thread> unregistering;
    for (int index = 0; index < 4; ++index) {
        unregistering.emplace_back([&] {
            // Lines the threads up, so that they compete for the one registration.
            start.wait();
            const int32_t result = ZOLT_DevSrv_UnRegisterDevInitEventCallback(&holdingCallback);
            if (result == 0) {
                // Read only by the thread that succeeded: the refused ones return while the held
                // call is still inside.
                runningAtSuccess = m_probe->inCallback.load();
                m_probe->unregisterReturned = true;
                ++successes;
            } else if (result == DevSrvSim::ErrNotRegistered) {
                ++refusals;
            }
        });
    }
    start.open();
    // The refusals come back while the one that unregistered still waits for the held call.
    QTRY_COMPARE(refusals.load(), 3);
    m_probe->release.open();
    for (std::thread& thread : unregistering)
        thread.join();

    QCOMPARE(successes.load(), 1);
    QCOMPARE(runningAtSuccess.load(), 0);
    QVERIFY(DevSrvSim::waitForDeliveries(60000));
    QCOMPARE(m_probe->late.load(), 0);
    QCOMPARE(DevSrvSim::lateCallCount(), uint64_t(0));
}

// In waiting mode the callback unregisters itself: no deadlock, and the other threads' calls
// are over when it returns (the caller's own call is the one left).
void tst_DevSrvSim::unregisterFromInsideTheCallback()
{
    m_probe->record = false;
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&selfUnregisteringCallback), int32_t(0));
    startBursts(20000);
    DevSrvSim::postEvent(HoldEvent);
    // The other library threads must be delivering before the hold event goes on to unregister, or
    // there would be no calls of theirs to wait for.
    QTRY_VERIFY(m_probe->calls.load() > 100);
    m_probe->holdEntered.open();

    QVERIFY(DevSrvSim::waitForDeliveries(60000));
    // The probe starts with -1, so 0 also proves that the hold event reached the callback.
    QCOMPARE(m_probe->unregisterResult.load(), 0);
    QCOMPARE(m_probe->inCallbackAtReturn.load(), 1);
    QCOMPARE(m_probe->late.load(), 0);
    QCOMPARE(DevSrvSim::lateCallCount(), uint64_t(0));
    QCOMPARE(DevSrvSim::registeredCount(), 0);
    // Unregistering again from outside is refused and harmless.
    QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&selfUnregisteringCallback),
             int32_t(DevSrvSim::ErrNotRegistered));
}

void tst_DevSrvSim::unregisterAndCallsHeldBeforeEntry_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enteredBeforeReturn");
    QTest::newRow("waiting") << int(DevSrvSim::WaitForCalls) << true;
    QTest::newRow("returning at once") << int(DevSrvSim::ReturnAtOnce) << false;
}

// A call that the library has started but not yet passed to the callback: the waiting
// unregistration returns after the callback ran; the other returns first, and the call that
// was in flight then enters the callback late, which is what a module has to survive.
void tst_DevSrvSim::unregisterAndCallsHeldBeforeEntry()
{
    QFETCH(int, mode);
    QFETCH(bool, enteredBeforeReturn);

    // Set before the callback is registered, so the whole life of the registration runs under one
    // mode.
    DevSrvSim::setUnregisterMode(DevSrvSim::UnregisterMode(mode));
    DevSrvSim::setDeliveryHook(&holdingHook, m_probe);
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&orderedCallback), int32_t(0));
    DevSrvSim::postEvent(HoldEvent);
    // The hook has stopped the call between the library's decision to make it and the callback's
    // first line.
    m_probe->holdEntered.wait();

    std::thread unregistering([this] {
        QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&orderedCallback), int32_t(0));
        // The tick is taken after the unregistration came back, so it can be set against the
        // callback's entry.
        m_probe->returnedAt = ++m_probe->clock;
    });
    // Let the held call go only once the unregistration runs (or, not waiting, has returned).
    if (enteredBeforeReturn)
        QTRY_COMPARE(DevSrvSim::registeredCount(), 0);
    else
        QTRY_VERIFY(m_probe->returnedAt.load() != 0);
    m_probe->release.open();
    unregistering.join();
    QVERIFY(DevSrvSim::waitForDeliveries(10000));

    QCOMPARE(m_probe->calls.load(), 1);
    // Waiting, the callback enters at tick 1 and the return takes tick 2; returning at once, the
    // return has tick 1 and the entry tick 2.
    QCOMPARE(m_probe->enteredAt.load() < m_probe->returnedAt.load(), enteredBeforeReturn);
    // A call already started when the unregistration returned is not counted as late; the two
    // counters below account for it instead.
    QCOMPARE(DevSrvSim::lateCallCount(), uint64_t(0));
    QCOMPARE(DevSrvSim::inFlightAtUnregisterCount(), uint64_t(enteredBeforeReturn ? 0 : 1));
    QCOMPARE(DevSrvSim::enteredAfterUnregisterCount(), uint64_t(enteredBeforeReturn ? 0 : 1));
}

// Returning at once while a call is held inside the callback: only calls in flight then may
// still run; events delivered afterwards reach nobody.
void tst_DevSrvSim::returnAtOnceStartsNoNewCall()
{
    m_probe->record = false;
    DevSrvSim::setUnregisterMode(DevSrvSim::ReturnAtOnce);
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&holdingCallback), int32_t(0));
    startBursts(20000);
    DevSrvSim::postEvent(HoldEvent);
    m_probe->holdEntered.wait();

    QCOMPARE(ZOLT_DevSrv_UnRegisterDevInitEventCallback(&holdingCallback), int32_t(0));
    m_probe->unregisterReturned = true;
    const uint64_t inFlight = DevSrvSim::inFlightAtUnregisterCount();
    // The release gate is still closed, so the held call must be inside although the
    // unregistration has returned.
    QVERIFY(m_probe->inCallback.load() >= 1);
    m_probe->release.open();
    QVERIFY(DevSrvSim::waitForDeliveries(60000));

    QVERIFY2(inFlight >= 1, "the held call was in flight");
    // Whatever entered the callback after the return was among the calls in flight then.
    QVERIFY2(uint64_t(m_probe->late.load()) <= inFlight,
             qPrintable(QString::number(m_probe->late.load())));
    QVERIFY(DevSrvSim::enteredAfterUnregisterCount() <= inFlight);
    QCOMPARE(DevSrvSim::lateCallCount(), uint64_t(0));
    QCOMPARE(m_probe->inCallback.load(), 0);

    // Taken after all deliveries are over, so the two events below would be the only cause of a
    // change.
    const int calls = m_probe->calls.load();
    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), 0);
    QVERIFY(DevSrvSim::waitForDeliveries(10000));
    QCOMPARE(m_probe->calls.load(), calls);
}

void tst_DevSrvSim::unregisteredDuringADeliveryIsSkipped_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("posted");
    QTest::newRow("waiting, sent") << int(DevSrvSim::WaitForCalls) << false;
    QTest::newRow("waiting, posted") << int(DevSrvSim::WaitForCalls) << true;
    QTest::newRow("returning at once, sent") << int(DevSrvSim::ReturnAtOnce) << false;
    QTest::newRow("returning at once, posted") << int(DevSrvSim::ReturnAtOnce) << true;
}

// A delivery to two callbacks, where the first unregisters the second: the second is not
// called, although the delivery had it in its list when it began.
void tst_DevSrvSim::unregisteredDuringADeliveryIsSkipped()
{
    QFETCH(int, mode);
    QFETCH(bool, posted);
    // This flag is global and not part of the probe, so it has to be cleared for each row.
    g_firstDone = false;
    DevSrvSim::setUnregisterMode(DevSrvSim::UnregisterMode(mode));
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&firstCallback), int32_t(0));
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&secondCallback), int32_t(0));
    if (posted) {
        DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
        QVERIFY(DevSrvSim::waitForDeliveries(10000));
    } else {
        // One callback handled the event; had the partner been called too, this would be 2.
        QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), 1);
    }
    QCOMPARE(m_probe->unregisterResult.load(), 0);
    QCOMPARE(m_probe->calls.load(), 1);
    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(1));
    // What remains registered is the callback that ran, since it removed only its partner.
    QCOMPARE(DevSrvSim::registeredCount(), 1);
}

void tst_DevSrvSim::burstsFromSeveralThreads()
{
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    DevSrvSim::postEventsFromThreads(3, 500, Codes, 4, 42u);
    QVERIFY(DevSrvSim::waitForDeliveries(60000));

    // Three threads with 500 events each and one callback make 1500 calls.
    QCOMPARE(m_probe->calls.load(), 1500);
    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(1500));
    const std::set<std::thread::id> threads(m_probe->threads.begin(), m_probe->threads.end());
    // Each library thread delivers its own events, so three ids were recorded, and none is the
    // test's.
    QCOMPARE(threads.size(), size_t(3));
    QVERIFY(!threads.count(std::this_thread::get_id()));
    // Recounted from the recorded events with the same rule the callback used for its return
    // value.
    const uint64_t handled = uint64_t(std::count_if(m_probe->events.begin(),
                                                    m_probe->events.end(), handles));
    QCOMPARE(DevSrvSim::handledCount(), handled);
    // Shows that the draw included 6012, without which the comparison above could not tell handled
    // from delivered.
    QVERIFY(handled < 1500);
}

void tst_DevSrvSim::burstsFollowTheSeed()
{
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    // One thread only: with several, the recorded order would depend on scheduling as well as on
    // the seed.
    DevSrvSim::postEventsFromThreads(1, 300, Codes, 4, 7u);
    QVERIFY(DevSrvSim::waitForDeliveries(60000));
    const std::vector<int32_t> first = m_probe->events;
    // Emptied between the runs, so that each comparison covers one run of 300 events.
    m_probe->events.clear();

    DevSrvSim::postEventsFromThreads(1, 300, Codes, 4, 7u);
    QVERIFY(DevSrvSim::waitForDeliveries(60000));
    QCOMPARE(m_probe->events, first);
    m_probe->events.clear();

    DevSrvSim::postEventsFromThreads(1, 300, Codes, 4, 8u);
    QVERIFY(DevSrvSim::waitForDeliveries(60000));
    QVERIFY(m_probe->events != first);
    QCOMPARE(first.size(), size_t(300));
}

void tst_DevSrvSim::resetWaitsAndClears()
{
    m_probe->record = false;
    // The settings from here on differ from those that reset() must bring back, so each check
    // after it can fail.
    DevSrvSim::setDevStatus(1);
    DevSrvSim::setDialMode(1);
    DevSrvSim::setDialType(2);
    DevSrvSim::setFailure(DevSrvSim::GetDialType, 4);
    DevSrvSim::setUnregisterMode(DevSrvSim::ReturnAtOnce);
    int32_t value = 0;
    // Makes the call count nonzero, so that finding 0 after the reset means something.
    ZOLT_NetConnectSrv_DSGetDialType(&value);
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&holdingCallback), int32_t(0));
    startBursts(20000);
    // Queued on top of the 80000 burst events, to give the reset undelivered events to drop as
    // well as running calls to wait for.
    for (int event = 0; event < 200; ++event)
        DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    // Makes sure that the reset meets traffic in full flow and not threads that have yet to start.
    QTRY_VERIFY(m_probe->calls.load() > 10);

    DevSrvSim::reset();
    // Checked straight after the return, with no wait in between: the reset itself has to outlast
    // the running calls.
    QCOMPARE(m_probe->inCallback.load(), 0);
    QCOMPARE(DevSrvSim::inFlightCount(), 0);
    QCOMPARE(DevSrvSim::registeredCount(), 0);
    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(0));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(0));
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::GetDialType), 0);
    QCOMPARE(DevSrvSim::unregisterMode(), DevSrvSim::WaitForCalls);
    QCOMPARE(DevSrvSim::devStatus(), int32_t(DEVICE_STATUS_AVAILABLE));
    QCOMPARE(DevSrvSim::dialMode(), int32_t(ZOLT_DIALMODE_RAS_NDIS));
    QCOMPARE(DevSrvSim::dialType(), int32_t(ZOLT_DIALTYPE_ALL_TYPE));
    QCOMPARE(ZOLT_NetConnectSrv_DSGetDialType(&value), int32_t(0));
    QCOMPARE(value, int32_t(ZOLT_DIALTYPE_ALL_TYPE));

    // Nothing that was dropped arrives later.
    const int calls = m_probe->calls.load();
    // Both callbacks raise the same counter, so a leftover event would show whichever of them it
    // reached.
    QCOMPARE(ZOLT_DevSrv_RegisterDevInitEventCallback(&recordingCallback), int32_t(0));
    QVERIFY(DevSrvSim::waitForDeliveries(10000));
    QCOMPARE(m_probe->calls.load(), calls);
    // The simulator is still usable after the reset: a new registration receives a new event.
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6016), 1);
}

QTEST_GUILESS_MAIN(tst_DevSrvSim)
#include "tst_platform_devsrv.moc"
