// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "BareCases.h"

#include "BareEventSource.h"
#include "BarePage.h"
#include "BenchData.h"
#include "BenchPlatform.h"
#include "DevSrvSim.h"
#include "LikePage.h"
#include "SiblingSet.h"
#include "TraceTime.h"
#include "ZoltDevSrv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

#include <memory>

namespace {

// Builds benchmark cases that run the same operations on a hand-written page, either the plain one
// or one that adds the host's calls. bareCases() stores the policy and the baseline, then
// casesOf() creates the closures, which do their work only when they are called later. Closures of
// a case hand the page to each other through the one slot s_page, so two cases must not be in
// progress at once. The page is created in a set-up or before step, the region holds just the
// operation to be timed, and the later steps destroy or detach the page and drain events.
const char* const Source = "../../src/ConnectMgrUIPlugin/ConnectSettingDlg.cpp";

std::unique_ptr<BarePage> s_page;
QComboBox::SizeAdjustPolicy s_policy = QComboBox::AdjustToContentsOnFirstShow;
Baseline s_baseline = Baseline::Bare;

// The cast relies on startPage() having created a LikePage for both baselines other than Bare.
// s_baseline must therefore not change while a page exists.
LikePage* likePage()
{
    return s_baseline == Baseline::Bare ? nullptr : static_cast<LikePage*>(s_page.get());
}

void startPage(BenchPlatform& platform, QComboBox::SizeAdjustPolicy policy)
{
    if (s_baseline == Baseline::Bare) {
        s_page.reset(new BarePage(policy));
    } else {
        s_page.reset(new LikePage(
            s_baseline == Baseline::Traced ? LikePage::Traced : LikePage::Untraced, policy));
    }
    // The page gets the profiles as they are now, so platform.setProfiles() has to run before
    // this. A later change of the count does not reach an existing page.
    s_page->setProfiles(platform.profiles(), platform.defaultProfile());
    // The stored state of the platform: "NDIS" and IP type "2" (the second entry).
    s_page->setStoredState(false, 1);
}

void startPage(BenchPlatform& platform)
{
    startPage(platform, s_policy);
}

// Settling here keeps the events left by the destroyed page out of the next measured region.
void stopPage()
{
    s_page.reset();
    BenchPlatform::settle();
}

// The like-for-like page has its own entry point, so the choice is made here once and the cases
// need not know which twin they drive.
void show(BenchPlatform& platform)
{
    if (LikePage* page = likePage()) {
        page->showPage(platform.container(), BenchData::pageRect());
        return;
    }
    s_page->show(platform.container(), BenchData::pageRect());
}

// The sibling plug-ins record every call; the records are dropped outside the measurement.
void clearRecords(BenchPlatform& platform)
{
    platform.siblings().dialup.clearRecords();
    platform.siblings().netConnect.clearRecords();
    platform.siblings().notify.clearRecords();
}

// With qtDefault the twin keeps Qt's default size policy for the profile combo box, which
// measures every entry on the first show: the reference for what the module's policy saves.
BenchCase firstShow(BenchPlatform& platform, const QString& name, int profiles, bool qtDefault = false)
{
    BenchCase c;
    c.name = name;
    c.setUp = [&platform, profiles]() { platform.setProfiles(profiles); };
    c.before = [&platform, qtDefault]() {
        startPage(platform, qtDefault ? QComboBox::AdjustToContentsOnFirstShow : s_policy);
    };
    // grab() renders the container into a pixmap, which makes layout and painting happen inside
    // the region. Without it the paint would wait for the event loop and go unmeasured.
    c.region = [&platform]() {
        show(platform);
        platform.container()->grab();
    };
    c.after = stopPage;
    // Back to the 10 profiles that BenchPlatform starts with, so that a 10000-entry list does not
    // leak into the next case.
    c.tearDown = [&platform]() { platform.setProfiles(10); };
    return c;
}

// Measures a show that reuses existing widgets: set-up builds and detaches the page once, so
// build() is skipped in the region. detach() also asks for a refill on the next show, so the
// region does include apply().
BenchCase showAfterCancel(BenchPlatform& platform)
{
    BenchCase c;
    c.name = QStringLiteral("show_after_cancel");
    c.setUp = [&platform]() {
        startPage(platform);
        show(platform);
        s_page->detach();
        BenchPlatform::settle();
    };
    c.region = [&platform]() { show(platform); };
    c.after = []() {
        s_page->detach();
        BenchPlatform::settle();
    };
    c.tearDown = stopPage;
    return c;
}

BenchCase save(BenchPlatform& platform)
{
    BenchCase c;
    c.name = QStringLiteral("save");
    c.iterations = BenchData::SaveIterations;
    c.setUp = [&platform]() { startPage(platform); };
    // A save detaches the page, so it has to be shown again before every iteration, outside the
    // region.
    c.before = [&platform]() {
        show(platform);
        BenchPlatform::settle();
    };
    c.region = []() { s_page->save(); };
    c.after = [&platform]() {
        BenchPlatform::settle();
        clearRecords(platform);
    };
    c.tearDown = stopPage;
    return c;
}

// Measures the way from a posted event to the page having been refilled. The bare page gets its
// event from a BareEventSource, the other baselines from the simulated device service.
BenchCase deviceEvent(BenchPlatform& platform)
{
    // Owned by the set-up of a run, like the page.
    static std::unique_ptr<BareEventSource> source;
    BenchCase c;
    c.name = QStringLiteral("device_event");
    c.setUp = [&platform]() {
        startPage(platform);
        show(platform);
        BenchPlatform::settle();
        // source stays null for a like-for-like page, and the region chooses its event by that.
        if (likePage()) {
            return;
        }
        source.reset(new BareEventSource);
        // The signal is emitted on the worker thread while the page lives on this one, so both
        // slots are queued. They run in connection order: apply(), which raises the counter, comes
        // last.
        QObject::connect(source.get(), &BareEventSource::deviceChange, s_page.get(),
                         &BarePage::updateConnectType);
        QObject::connect(source.get(), &BareEventSource::deviceChange, s_page.get(),
                         &BarePage::apply);
    };
    c.region = []() {
        // Read before posting, so that a delivery cannot slip in unnoticed and leave the loop
        // below waiting.
        const int before = s_page->appliedCount();
        if (source) {
            source->post();
        } else {
            DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
        }
        while (s_page->appliedCount() == before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    c.after = [&platform]() {
        BenchPlatform::settle();
        clearRecords(platform);
    };
    c.tearDown = []() {
        // The worker is joined and outstanding deliveries are awaited first; only then may the
        // page they refer to go.
        source.reset();
        DevSrvSim::waitForDeliveries(5000);
        stopPage();
    };
    return c;
}

BenchCase updateComboBox(BenchPlatform& platform, int profiles)
{
    BenchCase c;
    c.name = QStringLiteral("updateComboBox/%1").arg(profiles);
    c.setUp = [&platform, profiles]() {
        platform.setProfiles(profiles);
        startPage(platform);
        show(platform);
        BenchPlatform::settle();
    };
    c.region = []() {
        if (LikePage* page = likePage()) {
            page->updateProfiles();
        } else {
            s_page->fillProfiles();
        }
        // Refilling the box posts layout requests. Delivering just these now counts their cost in
        // the region without running other events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    c.after = [&platform]() {
        BenchPlatform::settle();
        clearRecords(platform);
    };
    c.tearDown = [&platform]() {
        stopPage();
        platform.setProfiles(10);
    };
    return c;
}

// The bare line has a fixed time; the like-for-like lines take the time as the module does.
BenchCase traceLine()
{
    BenchCase c;
    c.name = QStringLiteral("trace_line_x100");
    if (s_baseline == Baseline::Bare) {
        c.region = []() {
            for (int i = 0; i < 100; ++i) {
                qDebug("%s: %s: %s: Entered", "12:34:56:789", Source, "ShowConnectionSettingDialog");
            }
        };
        return c;
    }
    c.region = []() {
        for (int i = 0; i < 100; ++i) {
            qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), Source,
                   "ShowConnectionSettingDialog");
        }
    };
    return c;
}

// Every case of one baseline; a case's closures see the baseline of the run that is measuring.
QList<BenchCase> casesOf(BenchPlatform& platform)
{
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
                     10000, true)
        << traceLine();
}

} // namespace

QList<BenchCase> bareCases(BenchPlatform& platform, QComboBox::SizeAdjustPolicy profilePolicy,
                           Baseline baseline)
{
    // Both are set before casesOf(), because traceLine() reads the baseline while it builds its
    // case.
    s_policy = profilePolicy;
    s_baseline = baseline;
    QList<BenchCase> cases = casesOf(platform);
    // The cases share the page slot: each run selects its own baseline first.
    for (BenchCase& c : cases) {
        // A copy, since c.setUp is about to be replaced and the new closure must call the old one.
        // A case without a set-up, such as the trace line, has an empty function here, and calling
        // that would throw.
        const std::function<void()> setUp = c.setUp;
        c.setUp = [baseline, setUp]() {
            s_baseline = baseline;
            if (setUp) {
                setUp();
            }
        };
    }
    return cases;
}
