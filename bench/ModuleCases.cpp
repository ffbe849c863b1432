// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModuleCases.h"

#include "BenchData.h"
#include "BenchPlatform.h"
#include "ConnectMgrUIService.h"
#include "ConnectSettingDlg.h"
#include "DevSrvSim.h"
#include "SiblingSet.h"
#include "TraceTime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

namespace {

// Builds the list of benchmark cases that drive the real service through its public calls. Each
// case is a set of functions that the runner calls in a fixed order: setUp once, then before,
// region and after for each iteration, and tearDown once, with only region measured. The cases
// share one service pointer, set by startModule() and cleared by stopModule(), so a case has to
// stop the module it started before the next one begins. Work that must not count, such as
// settling or clearing records, is therefore kept out of region.
const char* const Source = "../../src/ConnectMgrUIPlugin/ConnectSettingDlg.cpp";

// Null outside a startModule() and stopModule() pair; the functions that use it must run between
// the two.
CConnectMgrUIService* s_service = nullptr;

void startModule()
{
    s_service = CConnectMgrUIService::GetInstance();
    if (s_service) {
        s_service->Init();
    }
}

void stopModule()
{
    if (s_service) {
        // The events are withdrawn while the service still exists, before Destroy() ends it.
        s_service->unSDKRegisterEvent();
    }
    CConnectMgrUIService::Destroy();
    s_service = nullptr;
    BenchPlatform::settle();
}

void show(BenchPlatform& platform)
{
    s_service->ShowSettingDialog(platform.container(), BenchData::pageRect());
}

// A rising count is the sign that the page has refreshed its profiles; deviceEvent() waits on it.
int profileQueries(BenchPlatform& platform)
{
    return platform.siblings().netConnect.callCount(NetConnectSettingSim::ProfileListOp);
}

// The module is started and stopped around each iteration, so every measured show is a first one.
// The profile count is set once and put back to 10 at the end for the cases that follow.
BenchCase firstShow(BenchPlatform& platform, const QString& name, int profiles)
{
    BenchCase c;
    c.name = name;
    c.setUp = [&platform, profiles]() { platform.setProfiles(profiles); };
    c.before = startModule;
    c.region = [&platform]() {
        show(platform);
        // Renders the container into a pixmap at once, which brings the painting into the measured
        // time.
        platform.container()->grab();
    };
    c.after = stopModule;
    c.tearDown = [&platform]() { platform.setProfiles(10); };
    return c;
}

BenchCase showAfterCancel(BenchPlatform& platform)
{
    BenchCase c;
    c.name = QStringLiteral("show_after_cancel");
    // One show and cancel happen here, unmeasured, so that even the first measured show is a
    // repeated one. The module keeps running until tearDown.
    c.setUp = [&platform]() {
        startModule();
        show(platform);
        s_service->CancelSetting();
        BenchPlatform::settle();
    };
    c.region = [&platform]() { show(platform); };
    c.after = []() {
        s_service->CancelSetting();
        BenchPlatform::settle();
    };
    c.tearDown = stopModule;
    return c;
}

BenchCase save(BenchPlatform& platform)
{
    BenchCase c;
    c.name = QStringLiteral("save");
    c.iterations = BenchData::SaveIterations;
    c.setUp = startModule;
    // The page is opened anew for each iteration, so each save starts from a shown page.
    c.before = [&platform]() {
        show(platform);
        BenchPlatform::settle();
    };
    c.region = []() { s_service->SaveSetting(); };
    c.after = [&platform]() {
        BenchPlatform::settle();
        // The siblings' records are emptied after each save so that they do not grow with the
        // number of iterations.
        platform.siblings().dialup.clearRecords();
        platform.siblings().netConnect.clearRecords();
        platform.siblings().notify.clearRecords();
    };
    c.tearDown = stopModule;
    return c;
}

BenchCase deviceEvent(BenchPlatform& platform)
{
    BenchCase c;
    c.name = QStringLiteral("device_event");
    c.setUp = [&platform]() {
        startModule();
        show(platform);
        BenchPlatform::settle();
        // The measured loop waits without a limit, so make sure once that events arrive.
        const int before = profileQueries(platform);
        const uint64_t handled = DevSrvSim::handledCount();
        DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
        // Two ways to fail: no delivery within the time limit, or a delivery that the page did not
        // count as handled.
        if (!DevSrvSim::waitForDeliveries(5000) || DevSrvSim::handledCount() == handled) {
            qFatal("device_event: the page did not take a device event");
        }
        // Runs the slots that the event queued, so the query count can be checked right after.
        QCoreApplication::sendPostedEvents();
        if (profileQueries(platform) == before) {
            qFatal("device_event: the page did not refresh on a device event");
        }
    };
    c.region = [&platform]() {
        // The second slot, applyConnectionSetting, ends by querying the profile list.
        const int before = profileQueries(platform);
        DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
        while (profileQueries(platform) == before) {
            // Sleeps until an event arrives instead of spinning. One wake-up may bring something
            // else, hence the loop around it.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    c.after = BenchPlatform::settle;
    c.tearDown = [&platform]() {
        // Lets outstanding deliveries finish before the service they would reach is destroyed.
        DevSrvSim::waitForDeliveries(5000);
        stopModule();
        platform.siblings().netConnect.clearRecords();
    };
    return c;
}

BenchCase updateComboBox(BenchPlatform& platform, int profiles)
{
    BenchCase c;
    c.name = QStringLiteral("updateComboBox/%1").arg(profiles);
    c.setUp = [&platform, profiles]() {
        platform.setProfiles(profiles);
        startModule();
        show(platform);
        BenchPlatform::settle();
    };
    c.region = []() {
        ConnectSettingDlg::GetInstance()->updateComboBox();
        // Handles the pending layout requests of all objects now, so the relayout caused by the
        // refill is measured with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    c.after = [&platform]() {
        BenchPlatform::settle();
        platform.siblings().netConnect.clearRecords();
    };
    c.tearDown = [&platform]() {
        stopModule();
        platform.setProfiles(10);
    };
    return c;
}

BenchCase traceLine()
{
    BenchCase c;
    c.name = QStringLiteral("trace_line_x100");
    // One iteration is 100 lines, so a result of 200 microseconds means 2 per line. No service is
    // needed, and the other steps stay empty, which the runner skips.
    c.region = []() {
        for (int i = 0; i < 100; ++i) {
            qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), Source,
                   "ShowConnectionSettingDialog");
        }
    };
    return c;
}

} // namespace

QList<BenchCase> moduleCases(BenchPlatform& platform)
{
    // The order is part of the contract: the main program pairs these cases with the twins' lists
    // by position, so an entry added or moved here needs the same change there.
    return QList<BenchCase>()
        << firstShow(platform, QStringLiteral("first_show_painted"), 10)
        << showAfterCancel(platform)
        << save(platform)
        << deviceEvent(platform)
        << updateComboBox(platform, 10)
        << updateComboBox(platform, 1000)
        << updateComboBox(platform, 10000)
        << firstShow(platform, QStringLiteral("first_show_painted/1000_profiles"), 1000)
        << firstShow(platform, QStringLiteral("first_show_painted/10000_profiles"), 10000)
        << firstShow(platform, QStringLiteral("first_show_painted/10000_profiles_vs_qt_default_policy"),
                     10000)
        << traceLine();
}

QComboBox::SizeAdjustPolicy moduleProfilePolicy(BenchPlatform& platform)
{
    startModule();
    show(platform);
    QComboBox* combo =
        platform.container()->findChild<QComboBox*>(QStringLiteral("ConnectSettingDlg_ComboBoxProfile"));
    // When the combo box is not found by its object name, this fixed policy is used. The value is
    // copied before stopModule(), after which the pointer must not be used.
    const QComboBox::SizeAdjustPolicy policy =
        combo ? combo->sizeAdjustPolicy() : QComboBox::AdjustToContentsOnFirstShow;
    stopModule();
    return policy;
}
