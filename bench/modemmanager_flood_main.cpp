// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// A flood of ModemManager signals reaching a shown page: 50,000 signals (25,000 state changes
// of the card between locked and registered, each a PropertiesChanged and a StateChanged, sent
// from a thread as fast as the bus takes them), then a net port that only the final state has.
// Measured: the time from the burst's last signal until the page shows the final state, the
// longest stall of the user-interface thread meanwhile, and the device events the page got.
// Module: the module's page on the device library's ModemManager back end. Twin: the bare page
// fed by a bare QtDBus receiver that keeps the latest state and has at most one update of the
// page pending. Alternated, several repetitions in one run. Prints the medians; with --json FILE
// writes them; asserts nothing.

#include "BarePage.h"
#include "BareSignalReceiver.h"
#include "BenchData.h"
#include "BenchPlatform.h"
#include "ConnectMgrUIService.h"
#include "DevSrvSim.h"
#include "DevSrvSystem.h"
#include "FakeModemManager.h"
#include "PrivateBus.h"

#include <ModemManager.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const int kSignals = 50000;
const int kRepetitions = 3;
const int kWaitMs = 60000;

struct Figures {
    double finalMs = 0;
    double stallMs = 0;
    double events = 0;
};

// The fake service answers from this thread's event loop: no blocking wait for the answer.
bool runUntilReady()
{
    const QDeadlineTimer deadline(kWaitMs);
    while (DevSrvSystem::snapshot().status != DevSrvSystem::Ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return DevSrvSystem::snapshot().status == DevSrvSystem::Ready;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the event loop with a 1 ms probe until shown() holds after the burst has been sent;
// the longest gap between probes beyond its interval is the longest stall.
class Probe
{
public:
    template <typename Shown>
    bool run(std::thread& sender, const std::atomic<qint64>& lastSentNs, Shown shown,
             const QElapsedTimer& clock, Figures* figures)
    {
        QTimer tick;
        tick.setInterval(1);
        qint64 previous = clock.nsecsElapsed();
        qint64 longest = 0;
        bool done = false;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - previous);
            previous = now;
            const qint64 sent = lastSentNs.load();
            if (sent > 0 && !done && shown()) {
                done = true;
                figures->finalMs = double(now - sent) / 1e6;
            }
        });
        tick.start();
        const QDeadlineTimer deadline(kWaitMs);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        sender.join();
        figures->stallMs = double(longest) / 1e6 - 1.0;
        return done;
    }
};

std::thread burst(FakeModemManager& service, std::atomic<qint64>& lastSentNs,
                  const QElapsedTimer& clock, bool withPorts, int finalState)
{
    lastSentNs = 0;
    return std::thread([&service, &lastSentNs, &clock, withPorts, finalState] {
        int old = MM_MODEM_STATE_LOCKED;
        for (int step = 0; step < kSignals / 2 - 1; ++step) {
            const int next = step % 2 == 0 ? MM_MODEM_STATE_REGISTERED : MM_MODEM_STATE_LOCKED;
            service.sendStatePair(old, next);
            old = next;
        }
        service.sendStatePair(old, finalState);
        if (withPorts)
            service.sendPorts(true);
        lastSentNs = clock.nsecsElapsed();
    });
}

bool settleLocked(FakeModemManager& service)
{
    service.sendPorts(false);
    service.sendStatePair(MM_MODEM_STATE_REGISTERED, MM_MODEM_STATE_LOCKED);
    const QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return true;
}

bool moduleRun(FakeModemManager& service, QWidget* page, const QElapsedTimer& clock,
               Figures* figures)
{
    settleLocked(service);
    QRadioButton* ndis = page->findChild<QRadioButton*>(
        QStringLiteral("ConnectSettingDlg_RadioButtonNDIS"));
    if (!ndis || ndis->isVisible()) {
        std::fprintf(stderr, "the page shows %s before the burst\n",
                     ndis ? "the NDIS choice" : "no NDIS button");
        return false;
    }
    const uint64_t before = DevSrvSim::deliveredCount();
    std::atomic<qint64> lastSentNs{0};
    std::thread sender = burst(service, lastSentNs, clock, true, MM_MODEM_STATE_REGISTERED);
    Probe probe;
    const bool shown = probe.run(sender, lastSentNs, [ndis] { return ndis->isVisible(); }, clock,
                                 figures);
    DevSrvSim::waitForDeliveries(kWaitMs);
    figures->events = double(DevSrvSim::deliveredCount() - before);
    return shown;
}

// The twin: the latest state, and at most one queued update of the bare page.
struct TwinFeed {
    std::atomic<int> latest{0};
    std::atomic<bool> pending{false};
    std::atomic<int> updates{0};
    int shownState = 0;
};

bool twinRun(FakeModemManager& service, BareSignalReceiver& receiver, TwinFeed& feed,
             const QElapsedTimer& clock, Figures* figures)
{
    // The library leaves the bus meanwhile, so that only the twin's page is fed.
    DevSrvSystem::stop();
    if (!receiver.start())
        return false;
    settleLocked(service);
    feed.updates = 0;
    std::atomic<qint64> lastSentNs{0};
    std::thread sender = burst(service, lastSentNs, clock, false, MM_MODEM_STATE_CONNECTED);
    Probe probe;
    const bool shown = probe.run(
        sender, lastSentNs, [&feed] { return feed.shownState == MM_MODEM_STATE_CONNECTED; },
        clock, figures);
    receiver.stop();
    figures->events = feed.updates.load();
    DevSrvSystem::restart();
    return shown && runUntilReady();
}

void printRow(const char* side, const std::vector<Figures>& runs)
{
    std::vector<double> finals, stalls, events;
    for (const Figures& run : runs) {
        finals.push_back(run.finalMs);
        stalls.push_back(run.stallMs);
        events.push_back(run.events);
    }
    std::printf("  %-7s last signal -> final state %8.1f ms   longest UI stall %6.1f ms   "
                "page updates %6.0f\n",
                side, median(finals), median(stalls), median(events));
}

QJsonObject medians(const std::vector<Figures>& runs)
{
    std::vector<double> finals, stalls, events;
    for (const Figures& run : runs) {
        finals.push_back(run.finalMs);
        stalls.push_back(run.stallMs);
        events.push_back(run.events);
    }
    return QJsonObject{{QStringLiteral("final_ms"), median(finals)},
                       {QStringLiteral("stall_ms"), median(stalls)},
                       {QStringLiteral("updates"), median(events)}};
}

// The trace lines are made (their cost is the module's) and kept, as a host's log would.
std::atomic<qint64> g_traceCharacters{0};

void keepTrace(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_traceCharacters += text.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepTrace);
    QApplication application(argc, argv);
    PrivateBus bus;
    if (!bus.start()) {
        std::fprintf(stderr, "no private bus: %s\n", qPrintable(bus.errorString()));
        return 1;
    }
    FakeModemManager service(bus.connection());
    service.setInitialState(MM_MODEM_STATE_LOCKED);
    if (!service.publish()) {
        std::fprintf(stderr, "cannot publish the fake ModemManager\n");
        return 1;
    }
    qputenv("CONNECTMGR_DEVICE_BACKEND", "modemmanager");
    QElapsedTimer clock;
    clock.start();

    BenchPlatform platform;
    CConnectMgrUIService* module = CConnectMgrUIService::GetInstance();
    if (!module || !runUntilReady())
        return 1;
    module->Init();
    module->ShowSettingDialog(platform.container(), BenchData::pageRect());
    BenchPlatform::settle();

    QWidget twinContainer;
    twinContainer.resize(640, 320);
    twinContainer.show();
    BarePage twinPage;
    twinPage.show(&twinContainer, BenchData::pageRect());
    TwinFeed feed;
    // Subscribed only during the twin's runs, as the library is only during the module's.
    auto makeReceiver = [&bus, &feed, &twinPage] {
        return std::make_unique<BareSignalReceiver>(bus.address(), [&feed, &twinPage](int state) {
            feed.latest = state;
            if (feed.pending.exchange(true))
                return;
            QMetaObject::invokeMethod(&twinPage, [&feed, &twinPage] {
                feed.pending = false;
                twinPage.updateConnectType();
                feed.shownState = feed.latest.load();
                ++feed.updates;
            }, Qt::QueuedConnection);
        }, true);
    };

    std::vector<Figures> moduleRuns, twinRuns;
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        Figures figures;
        if (!moduleRun(service, platform.container(), clock, &figures)) {
            const DevSrvSystem::Snapshot snapshot = DevSrvSystem::snapshot();
            std::fprintf(stderr, "the module's page did not reach the final state (%s, %d "
                                 "modem(s), state %d, %d port(s))\n",
                         DevSrvSystem::statusName(snapshot.status), int(snapshot.modems.size()),
                         snapshot.modems.empty() ? 0 : snapshot.modems[0].state,
                         snapshot.modems.empty() ? 0 : int(snapshot.modems[0].ports.size()));
            return 1;
        }
        moduleRuns.push_back(figures);
        std::unique_ptr<BareSignalReceiver> receiver = makeReceiver();
        if (!twinRun(service, *receiver, feed, clock, &figures)) {
            std::fprintf(stderr, "the twin did not reach the final state\n");
            return 1;
        }
        twinRuns.push_back(figures);
    }
    module->unSDKRegisterEvent();
    CConnectMgrUIService::Destroy();
    DevSrvSystem::stop();

    std::printf("a burst of %d ModemManager signals reaching a shown page (medians of %d)\n",
                kSignals, kRepetitions);
    printRow("module", moduleRuns);
    printRow("twin", twinRuns);
    const int json = QCoreApplication::arguments().indexOf(QStringLiteral("--json"));
    if (json > 0) {
        QJsonObject row{{QStringLiteral("case"), QStringLiteral("modemmanager_flood_50000")},
                        {QStringLiteral("module"), medians(moduleRuns)},
                        {QStringLiteral("twin"), medians(twinRuns)}};
        QFile file(QCoreApplication::arguments().value(json + 1));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QJsonDocument(row).toJson());
    }
    return 0;
}
