// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The system back end's latency: from the moment a ModemManager signal is sent on the bus to
// the moment the device callback is entered, against a bare QtDBus receiver of the same signal
// on the same bus (its twin), over 300 signals (--signals N) sent 40 ms apart (slower than a flood, which is
// merged); and how long the caller waits when the back end starts. Prints the figures, and
// with --json FILE writes them; asserts nothing.

#include "BareSignalReceiver.h"
#include "DevSrvSystem.h"
#include "FakeModemManager.h"
#include "PrivateBus.h"
#include "ZoltDevSrv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A steady clock never jumps, so times taken in the callbacks can be subtracted from times taken
// in main.
typedef std::chrono::steady_clock Clock;

// Signals measured unless --signals N says otherwise.
const int kSignals = 300;
const int kSpacingMs = 40;
// The limit for each single wait, not for the whole run.
const int kWaitMs = 10000;

// The callbacks change a counter and its time point together under this mutex, so a waiter that
// sees the count raised also reads the time of that call or a later one.
std::mutex g_mutex;
std::condition_variable g_called;
int g_calls = 0;
Clock::time_point g_lastCall;
int g_bareCalls = 0;
Clock::time_point g_lastBareCall;

void onBareSignal(int)
{
    // Taken before the lock, so that waiting for the mutex is not counted as latency.
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lastBareCall = now;
    ++g_bareCalls;
    g_called.notify_all();
}

// Waits until both the library and the bare receiver have seen the signal.
bool waitForBoth(int before, int bareBefore, Clock::time_point* library, Clock::time_point* bare)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    // The condition is tested under the lock before sleeping, so calls that arrived before this
    // wait began still count. With before 5 and bareBefore 4 it needs counts of at least 6 and 5.
    // This thread runs no event loop here, and on a timeout the outputs stay untouched.
    if (!g_called.wait_for(lock, std::chrono::milliseconds(kWaitMs), [before, bareBefore] {
            return g_calls > before && g_bareCalls > bareBefore;
        }))
        return false;
    *library = g_lastCall;
    *bare = g_lastBareCall;
    return true;
}

int bareCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_bareCalls;
}

// The argument is ignored, so an event of any kind counts as a call.
bool onEvent(int32_t)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lastCall = now;
    ++g_calls;
    g_called.notify_all();
    return true;
}

int calls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}

// The fake service answers the back end's first question from this thread's event loop.
bool runUntilCalled(int before)
{
    const QDeadlineTimer deadline(kWaitMs);
    // The callback only raises the count, so it is polled between rounds of event processing. The
    // mutex is not held during a round, as onEvent needs it.
    while (calls() <= before && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // Read once more, so a call landing just as the deadline expires still counts.
    return calls() > before;
}

double microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// Sorts its own copy, so the caller's order is kept. The values must not be empty, as size() - 1
// would wrap around.
double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    // With 300 values a share of 0.5 gives index 150, the upper of the two middle values; the
    // minimum keeps a share of 1 inside the range.
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[index];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Declared before the service and the receiver that are built from it, so it is destroyed
    // after them.
    PrivateBus bus;
    if (!bus.start()) {
        std::fprintf(stderr, "no private bus: %s\n", qPrintable(bus.errorString()));
        return 1;
    }
    FakeModemManager service(bus.connection());
    if (!service.publish()) {
        std::fprintf(stderr, "cannot publish the fake ModemManager\n");
        return 1;
    }
    // Must precede the first library call, which chooses the back end.
    qputenv("CONNECTMGR_DEVICE_BACKEND", "modemmanager");

    // The first call selects and starts the back end.
    const Clock::time_point startBegin = Clock::now();
    const int32_t registered = ZOLT_DevSrv_RegisterDevInitEventCallback(&onEvent);
    const Clock::duration startCost = Clock::now() - startBegin;
    if (registered != 0 || !runUntilCalled(0)) {
        std::fprintf(stderr, "the back end did not report the modem\n");
        return 1;
    }
    // Counted from the same start as startCost, so the two figures overlap and must not be added.
    const Clock::duration firstFill = g_lastCall - startBegin;

    BareSignalReceiver bare(bus.address(), &onBareSignal);
    if (!bare.start()) {
        std::fprintf(stderr, "the bare receiver cannot subscribe\n");
        return 1;
    }
    const QStringList arguments = QCoreApplication::arguments();
    const int given = arguments.indexOf(QStringLiteral("--signals"));
    // A missing or unreadable number becomes 0 and is raised to 1, because the percentiles need at
    // least one value.
    const int signalCount = given > 0 ? std::max(1, arguments.value(given + 1).toInt()) : kSignals;
    std::vector<double> latencies;
    std::vector<double> bareLatencies;
    latencies.reserve(signalCount);
    bareLatencies.reserve(signalCount);
    for (int index = 0; index < signalCount; ++index) {
        // The pause comes before the counts are read, so late events of the previous signal are
        // not taken for this one's.
        std::this_thread::sleep_for(std::chrono::milliseconds(kSpacingMs));
        const int before = calls();
        const int bareBefore = bareCalls();
        // Index 0 sends 8 to 7 and index 1 sends 7 to 8, so each signal's old state is the
        // previous one's new state.
        const bool up = index % 2 == 1;
        // Taken before the send, so both latencies include its cost alike.
        const Clock::time_point sent = Clock::now();
        service.sendStateChanged(up ? 7 : 8, up ? 8 : 7);
        Clock::time_point called;
        Clock::time_point bareCalled;
        if (!waitForBoth(before, bareBefore, &called, &bareCalled)) {
            std::fprintf(stderr, "signal %d reached no callback\n", index);
            return 1;
        }
        latencies.push_back(microseconds(called - sent));
        bareLatencies.push_back(microseconds(bareCalled - sent));
    }
    bare.stop();

    std::vector<double> restarts;
    for (int index = 0; index < 20; ++index) {
        // Read before the restart, so an event raised while it is still running counts too.
        const int before = calls();
        const Clock::time_point begin = Clock::now();
        DevSrvSystem::restart();
        restarts.push_back(microseconds(Clock::now() - begin));
        // Outside the timed part; it lets the back end report again before the next restart.
        if (!runUntilCalled(before))
            return 1;
    }
    ZOLT_DevSrv_UnRegisterDevInitEventCallback(&onEvent);
    DevSrvSystem::stop();

    std::printf("system back end, %d StateChanged signals -> device callback (microseconds)\n",
                signalCount);
    std::printf("  library  median %.1f   p90 %.1f   p99 %.1f   worst %.1f\n",
                percentile(latencies, 0.5), percentile(latencies, 0.9),
                percentile(latencies, 0.99), *std::max_element(latencies.begin(), latencies.end()));
    std::printf("  bare     median %.1f   p90 %.1f   p99 %.1f   worst %.1f\n",
                percentile(bareLatencies, 0.5), percentile(bareLatencies, 0.9),
                percentile(bareLatencies, 0.99),
                *std::max_element(bareLatencies.begin(), bareLatencies.end()));
    // Divides the two percentiles, not signal by signal: medians of 150 and 100 us give 1.50. The
    // exit code does not depend on it.
    const double medianRatio = percentile(latencies, 0.5) / percentile(bareLatencies, 0.5);
    const double p99Ratio = percentile(latencies, 0.99) / percentile(bareLatencies, 0.99);
    std::printf("  ratio library/bare: median %.2f   p99 %.2f (target <= 1.5)\n", medianRatio,
                p99Ratio);
    std::printf("first call (selects and starts the back end): %.1f us; first fill's event "
                "after %.1f us\n",
                microseconds(startCost), microseconds(firstFill));
    std::printf("restart (stop and start) as the caller waits: median %.1f us, worst %.1f us\n",
                percentile(restarts, 0.5), *std::max_element(restarts.begin(), restarts.end()));
    const int json = QCoreApplication::arguments().indexOf(QStringLiteral("--json"));
    // Without a name after --json the open fails and the run returns 1, though the figures are
    // already printed.
    if (json > 0) {
        const QJsonObject row{{QStringLiteral("case"), QStringLiteral("modemmanager_signal_to_callback")},
                              {QStringLiteral("module_median_us"), percentile(latencies, 0.5)},
                              {QStringLiteral("module_p99_us"), percentile(latencies, 0.99)},
                              {QStringLiteral("bare_median_us"), percentile(bareLatencies, 0.5)},
                              {QStringLiteral("bare_p99_us"), percentile(bareLatencies, 0.99)},
                              {QStringLiteral("ratio_median"), medianRatio},
                              {QStringLiteral("ratio_p99"), p99Ratio}};
        QFile file(QCoreApplication::arguments().value(json + 1));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QJsonDocument(row).toJson());
    }
    return 0;
}
