// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "CommonUtils.h"
#include "DevSrvSim.h"
#include "HostDriver.h"
#include "HostEnvironment.h"
#include "INotify.h"
#include "ISettingUIPlugin.h"
#include "IUIPlugin.h"
#include "SiblingSet.h"
#include "TraceMonitor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <random>

// Device callbacks from eight library threads while the host creates, shows, hides, saves,
// cancels, closes, notifies and destroys the page, deletes the container that holds it in about
// a fifth of the cycles, and the library fails queries and unregisters in either of its ways.
// REL_SEED picks the sequence; REL_STRESS_SCALE (default 1: 2,000 cycles, 1,000,000 callbacks)
// scales cycles and callbacks, e.g. 0.01 under valgrind.
class tst_rel_stress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void callbacksDuringPageLifecycles();

private:
    // Changed only on the test's own thread, never from a callback, so plain integers are enough.
    struct Counts {
        int cycles = 0;
        int containersDeleted = 0;
        int waitingUnregisters = 0;
        int immediateUnregisters = 0;
        int delayedShutDowns = 0;
        int registrationFailures = 0;
        int initFailures = 0;
        // Callbacks still registered after a page was shut down, summed over all pages; it must
        // stay 0.
        int leftRegistered = 0;
        int deliveryTimeouts = 0;
        int shortCycles = 0;
    };

    void cycle(int index, TraceMonitor& monitor, quint64 target);
    void pageLifecycle(TraceMonitor& monitor, quint64 target);
    void shutDownPage(TraceMonitor& monitor);
    void chooseCard(int cycle);
    void post(int eventsPerThread);
    void finishDeliveries();
    void hostStep(ISettingUIPlugin* settingUI, QWidget* container);
    QRect randomRect();
    quint32 pick(quint32 n);

    HostDriver m_host;
    quint32 m_seed = 0;
    // The host's choices are drawn from this generator, so a seed repeats them. How the library
    // threads interleave with them still differs from run to run.
    std::mt19937 m_rng;
    Counts m_counts;
};

namespace {

const int Threads = 8;
const int FullCycles = 2000;
const quint64 FullCallbacks = 1000000;
// Generous: only a hung library ends a wait.
const int DeliveryTimeoutMs = 120000;

// Mostly events the page ignores or answers without a refresh; a few that refresh it.
const int32_t EventMix[] = {6011, 6016, 6014, 6014, 6014, 6014, 6014, 6012, 6015, 0,
                            -1,   7000, 6010, 6012, 6015, 0,    -1,   7000, 6010, 6012,
                            6015, 0,    -1,   7000, 6010, 6012, 6015, 0,    -1,   7000,
                            6010, 6012, 6015, 0,    -1,   7000, 6010, 6012, 6015, 0,
                            -1,   7000, 6010, 6012, 6015, 0,    -1,   7000, 6010, 6013};
// Repeated entries act as weights: of the 50 entries one is 6011 and five are 6014.
const int EventMixSize = int(sizeof(EventMix) / sizeof(EventMix[0]));

// An unset, unreadable, zero or negative value counts as 1.
double scale()
{
    bool ok = false;
    const double value = qEnvironmentVariable("REL_STRESS_SCALE").toDouble(&ok);
    return ok && value > 0 ? value : 1.0;
}

// A fixed fallback, so runs without REL_SEED also make the same choices.
quint32 seedFromEnvironment()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("REL_SEED", &ok);
    return ok ? quint32(value) : 20240601u;
}

// Delivers what is already posted, such as calls queued for the page, then lets the event loop
// handle whatever else is pending.
void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Gives 0 to n - 1, so pick(5) == 0 holds in about one call of five. With n = 0 it returns 0 and
// draws nothing.
quint32 tst_rel_stress::pick(quint32 n)
{
    return n ? m_rng() % n : 0;
}

QRect tst_rel_stress::randomRect()
{
    return QRect(int(pick(40)), int(pick(40)), 250 + int(pick(300)), 210);
}

void tst_rel_stress::initTestCase()
{
    QVERIFY2(m_host.load(QStringLiteral(REL_MODULE_PATH)), qPrintable(m_host.errorString()));
}

void tst_rel_stress::post(int eventsPerThread)
{
    // The last argument is drawn from m_rng, so that it follows REL_SEED as well.
    DevSrvSim::postEventsFromThreads(Threads, eventsPerThread, EventMix, EventMixSize, m_rng());
}

void tst_rel_stress::finishDeliveries()
{
    // A timeout is only counted here. The count ends the loops in pageLifecycle and in the test,
    // and fails the test at the end.
    if (!DevSrvSim::waitForDeliveries(DeliveryTimeoutMs))
        ++m_counts.deliveryTimeouts;
    drainEvents();
}

void tst_rel_stress::chooseCard(int cycle)
{
    // Repeated values are weights: status 3 comes up four times in five, mode 2 every other time.
    static const int statuses[] = {3, 3, 3, 3, 0};
    static const int modes[] = {2, 2, 1, 0};
    static const int types[] = {7, 7, 1, 2, 4, -1};
    DevSrvSim::setDevStatus(statuses[pick(5)]);
    DevSrvSim::setDialMode(modes[pick(4)]);
    DevSrvSim::setDialType(types[pick(6)]);
    // In about a third of the calls each of the three queries fails at a rate of 0.2. The
    // different seeds keep them from failing in step.
    const double rate = pick(3) == 0 ? 0.2 : 0.0;
    DevSrvSim::setFailureRate(DevSrvSim::GetDevStatus, rate, m_seed + quint32(cycle));
    DevSrvSim::setFailureRate(DevSrvSim::GetDialMode, rate, m_seed + quint32(cycle) * 3u);
    DevSrvSim::setFailureRate(DevSrvSim::GetDialType, rate, m_seed + quint32(cycle) * 7u);
}

void tst_rel_stress::hostStep(ISettingUIPlugin* settingUI, QWidget* container)
{
    static const int codes[] = {0x200, 0x211, 0x140, 0x201};
    switch (pick(8)) {
    case 0: settingUI->CloseSettingDialog(); break;
    case 1: settingUI->SaveSetting(); break;
    case 2: settingUI->CancelSetting(); break;
    case 3: m_host.notify()->Notify(codes[pick(4)], nullptr, nullptr); break;
    case 4: chooseCard(int(pick(1000))); break;
    case 5: drainEvents(); break;
    // Takes 6 and 7, so showing the page is twice as likely as each of the other steps.
    default: settingUI->ShowSettingDialog(container, randomRect()); break;
    }
}

void tst_rel_stress::cycle(int index, TraceMonitor& monitor, quint64 target)
{
    // Both ways of unregistering take turns, even cycles waiting and odd ones returning at once.
    // The test runs at least two cycles, so each way is used.
    const bool waits = index % 2 == 0;
    DevSrvSim::setUnregisterMode(waits ? DevSrvSim::WaitForCalls : DevSrvSim::ReturnAtOnce);
    ++(waits ? m_counts.waitingUnregisters : m_counts.immediateUnregisters);
    chooseCard(index);
    const bool registrationFails = pick(20) == 0;
    m_counts.registrationFailures += registrationFails;
    const quint64 deliveredBefore = DevSrvSim::deliveredCount();

    // A page whose registration failed never gets a callback: it runs its steps without one,
    // then a page that registers makes up the cycle's share.
    if (registrationFails) {
        // The failure holds for one page only. It must be cleared before the next lifecycle, which
        // needs a registered callback to reach the target.
        DevSrvSim::setFailure(DevSrvSim::RegisterCallback, 9);
        pageLifecycle(monitor, 0);
        DevSrvSim::setFailure(DevSrvSim::RegisterCallback, 0);
    }
    pageLifecycle(monitor, target);
    // Measured over the whole cycle, including the callbacks in flight during the shut-down.
    if (DevSrvSim::deliveredCount() - deliveredBefore < target)
        ++m_counts.shortCycles;
    ++m_counts.cycles;
}

void tst_rel_stress::pageLifecycle(TraceMonitor& monitor, quint64 target)
{
    const quint64 deliveredBefore = DevSrvSim::deliveredCount();
    // Set before Init, so that trace lines written while the page is created are not taken for
    // those of a deleted page.
    monitor.setPageExists(true);
    if (!m_host.plugin()->Init())
        ++m_counts.initFailures;
    ISettingUIPlugin* settingUI = m_host.querySettingUI();
    QPointer<QWidget> container = new QWidget;
    container->resize(800, 600);
    container->show();
    if (settingUI) {
        settingUI->ShowSettingDialog(container, randomRect());
        const int steps = 3 + int(pick(6));
        for (int i = 0; i < steps; ++i) {
            // Posted before the host steps and waited for after them, so the callbacks run while
            // the page is being changed.
            post(2 + int(pick(8)));
            hostStep(settingUI, container);
            hostStep(settingUI, container);
            finishDeliveries();
        }
        // The share of callbacks, with the page in whatever state the steps left it.
        while (DevSrvSim::registeredCount() > 0 && m_counts.deliveryTimeouts == 0
               && DevSrvSim::deliveredCount() - deliveredBefore < target) {
            const quint64 missing = target - (DevSrvSim::deliveredCount() - deliveredBefore);
            // Rounded up, so that one round is enough when every event is delivered: 100 missing
            // callbacks give (100 + 7) / 8 = 13 for each thread, 104 in all.
            post(int((missing + Threads - 1) / Threads));
            hostStep(settingUI, container);
            finishDeliveries();
        }
        if (pick(5) == 0) {
            // Puts the page into this container first, since the steps before may have closed it.
            // The container is then deleted with callbacks in flight.
            settingUI->ShowSettingDialog(container, randomRect());
            post(16);
            delete container;
            ++m_counts.containersDeleted;
            container = new QWidget;
            container->show();
            hostStep(settingUI, container);
            finishDeliveries();
        }
    }
    // The plug-in is shut down while the container still exists, so here the page goes first and
    // the container after it.
    shutDownPage(monitor);
    delete container;
    drainEvents();
    m_counts.leftRegistered += DevSrvSim::registeredCount();
}

// Callbacks in flight while the host shuts the page down; now and then with a pause inside
// the delivery and inside the callback's status query, so that calls overlap the shut-down.
void tst_rel_stress::shutDownPage(TraceMonitor& monitor)
{
    const bool delayed = pick(10) == 0;
    if (delayed) {
        DevSrvSim::setDeliveryDelay(200);
        DevSrvSim::setQueryDelay(DevSrvSim::GetDevStatus, 200);
        ++m_counts.delayedShutDowns;
    }
    post(8);
    m_host.plugin()->UnSDKRegisterEvent();
    m_host.plugin()->Destroy();
    // The order matters: the page is marked as gone as soon as Destroy returns, and only then are
    // the remaining deliveries awaited and posted events run. A slot that still ran for the old
    // page would be counted by the monitor.
    monitor.setPageExists(false);
    finishDeliveries();
    // The delays stay on until the last delivery has ended and are then cleared for the next page.
    DevSrvSim::setDeliveryDelay(0);
    DevSrvSim::setQueryDelay(DevSrvSim::GetDevStatus, 0);
}

void tst_rel_stress::callbacksDuringPageLifecycles()
{
    m_seed = seedFromEnvironment();
    m_rng.seed(m_seed);
    // At least two cycles however small the scale. A scale of 0.01 gives 20 cycles and 10,000
    // callbacks.
    const int cycles = qMax(2, int(std::lround(FullCycles * scale())));
    const quint64 callbacks = quint64(std::llround(double(FullCallbacks) * scale()));
    std::printf("stress: REL_SEED=%u REL_STRESS_SCALE=%g: %d cycles, at least %llu callbacks "
                "from %d library threads\n",
                m_seed, scale(), cycles, static_cast<unsigned long long>(callbacks), Threads);
    std::fflush(stdout);

    HostEnvironment env;
    QVERIFY(env.isValid());
    CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"),
                             QStringLiteral("true"));
    env.siblings().netConnect.setProfiles(QStringList() << QStringLiteral("Home")
                                                        << QStringLiteral("Work"));
    env.siblings().netConnect.setDefaultName(QStringLiteral("Work"));
    m_host.shutDown();
    TraceMonitor monitor;
    // Stops at the first timeout, as each further cycle could wait just as long.
    for (int i = 0; i < cycles && m_counts.deliveryTimeouts == 0; ++i) {
        const quint64 delivered = DevSrvSim::deliveredCount();
        const quint64 left = quint64(cycles - i);
        // Spreads the callbacks still due over the cycles left, rounded up: at full scale the
        // first cycle gets 1,000,000 / 2,000 = 500. Surplus from earlier cycles lowers later
        // shares, and once the total is reached each cycle still asks for one.
        const quint64 share =
            delivered >= callbacks ? 1 : (callbacks - delivered + left - 1) / left;
        env.siblings().dialup.setDialupActive(pick(5) == 0);
        env.siblings().dialup.setConnectionActive(pick(5) == 0);
        cycle(i, monitor, share);
    }
    DevSrvSim::setUnregisterMode(DevSrvSim::WaitForCalls);

    const quint64 delivered = DevSrvSim::deliveredCount();
    const quint64 handled = DevSrvSim::handledCount();
    const quint64 late = DevSrvSim::lateCallCount();
    std::printf("stress: cycles %d (unregister waiting %d, returning at once %d, shut-downs with "
                "a pause inside the delivery %d), containers deleted with the page inside %d, "
                "registrations failed %d, cycles short of their share %d\n",
                m_counts.cycles, m_counts.waitingUnregisters, m_counts.immediateUnregisters,
                m_counts.delayedShutDowns, m_counts.containersDeleted,
                m_counts.registrationFailures, m_counts.shortCycles);
    std::printf("stress: callbacks delivered %llu, handled %llu, after unregister %llu "
                "(in flight at an immediate unregister %llu, of which entered the callback "
                "after it returned %llu)\n",
                static_cast<unsigned long long>(delivered),
                static_cast<unsigned long long>(handled), static_cast<unsigned long long>(late),
                static_cast<unsigned long long>(DevSrvSim::inFlightAtUnregisterCount()),
                static_cast<unsigned long long>(DevSrvSim::enteredAfterUnregisterCount()));
    std::printf("stress: slot calls on a deleted page %llu, page calls off the UI thread %llu, "
                "trace lines %llu (of the callback %llu)\n",
                static_cast<unsigned long long>(monitor.linesOfDeletedPage()),
                static_cast<unsigned long long>(monitor.linesOffUiThread()),
                static_cast<unsigned long long>(monitor.lines()),
                static_cast<unsigned long long>(monitor.callbackLines()));
    // The figures are printed before the checks, because the first failed check ends the test.
    std::fflush(stdout);

    // Checked first because a timeout cuts the run short and would make several of the later
    // checks fail as well.
    QCOMPARE(m_counts.deliveryTimeouts, 0);
    QCOMPARE(m_counts.cycles, cycles);
    QCOMPARE(m_counts.initFailures, 0);
    QCOMPARE(m_counts.leftRegistered, 0);
    QCOMPARE(m_counts.shortCycles, 0);
    QVERIFY2(delivered >= callbacks, qPrintable(QString::number(delivered)));
    QCOMPARE(late, quint64(0));
    QVERIFY2(monitor.linesOfDeletedPage() == 0, qPrintable(monitor.firstOffence()));
    QVERIFY2(monitor.linesOffUiThread() == 0, qPrintable(monitor.firstOffence()));
}

QTEST_MAIN(tst_rel_stress)
#include "tst_rel_stress.moc"
