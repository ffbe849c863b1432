// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageFixture.h"

#include "ConnectSettingDlg.h"
#include "DevSrvSim.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
const QString P = PageFixture::path();
const int kWait = 10000;

QString d(const QString& format, const char* name)
{
    return QStringLiteral("D ") + format.arg(QStringLiteral("<time>"), P, QLatin1String(name));
}

QStringList callbackLines(const TraceCapture& traces)
{
    return traces.linesContaining(QStringLiteral("OnDevChangeEvent"));
}

void discard(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// Records the threads on which the page's signal is emitted.
struct EmissionThreads
{
    explicit EmissionThreads(ConnectSettingDlg* page)
    {
        QObject::connect(page, &ConnectSettingDlg::deviceChange, page, [this] {
            std::lock_guard<std::mutex> lock(mutex);
            threads.push_back(QThread::currentThread());
        }, Qt::DirectConnection);
    }
    std::vector<QThread*> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return threads;
    }
    std::mutex mutex;
    std::vector<QThread*> threads;
};

// A gate that one thread enters and waits in until another opens it.
class Gate
{
public:
    void enterAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWait),
                                  [this] { return m_entered; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

long currentThreadId()
{
    return long(syscall(SYS_gettid));
}

// True while the kernel has the thread asleep, as a thread waiting for a lock is. Reads the
// state letter of /proc/self/task/<id>/stat without allocating, so that the reader itself
// never holds the allocator's lock that it might make the watched thread wait for.
bool threadIsAsleep(long id)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/self/task/%ld/stat", id);
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return false;
    char text[512];
    const ssize_t size = read(fd, text, sizeof text - 1);
    close(fd);
    if (size <= 0)
        return false;
    text[size] = '\0';
    // "<id> (<name>) <state> ...": the name may hold blanks and parentheses.
    const char* end = strrchr(text, ')');
    return end && end[1] == ' ' && end[2] == 'S';
}

// The page's signal as the device-event callback emits it: this handler, connected directly
// after the page's own connections, holds the emitting thread inside the emission until the
// gate opens; the second records that the emission got to its last connection.
struct HeldEmission
{
    explicit HeldEmission(ConnectSettingDlg* page)
    {
        QObject::connect(page, &ConnectSettingDlg::deviceChange, page,
                         [this] { gate.enterAndWait(); }, Qt::DirectConnection);
        QObject::connect(page, &ConnectSettingDlg::deviceChange, page,
                         [this] { finished.store(true); }, Qt::DirectConnection);
    }
    Gate gate;
    std::atomic<bool> finished{ false };
};
} // namespace

class tst_PageDevice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eventFromTheLibraryThread_data();
    void eventFromTheLibraryThread();
    void nothingHandledWhileHidden_data();
    void nothingHandledWhileHidden();
    void shownAgainHandlesAndRefreshes();
    void refreshRestoresStoredChoicesAndPosition();
    void eventOnTheUiThreadRefreshesAtOnce();
    void eventDuringRegistrationIsIgnoredWhileHidden();
    void registrationOncePerPageAndItsFailureTrace();
    void unregisterTraces_data();
    void unregisterTraces();

    void manyLibraryThreadsWhilePagesComeAndGo_data();
    void manyLibraryThreadsWhilePagesComeAndGo();
    void callbackRacingTheDestructor();
    void destroyWaitsForTheEmissionInProgress();
    void lateCallbackDuringTeardownFindsNoPage();

private:
    std::unique_ptr<PageFixture> f;
};

void tst_PageDevice::init()
{
    f.reset(new PageFixture);
}

void tst_PageDevice::cleanup()
{
    f.reset();
}

void tst_PageDevice::eventFromTheLibraryThread_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("statusFailure");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("signalled");

    QTest::newRow("6011") << 6011 << 3 << 0 << true << true;
    QTest::newRow("6016") << 6016 << 3 << 0 << true << true;
    QTest::newRow("6014, card available") << 6014 << 3 << 0 << true << true;
    QTest::newRow("6014, card not usable") << 6014 << 1 << 0 << true << false;
    QTest::newRow("6014, status query fails") << 6014 << 3 << 5 << true << false;
    QTest::newRow("6012") << 6012 << 3 << 0 << false << false;
    QTest::newRow("0") << 0 << 3 << 0 << false << false;
    QTest::newRow("-6011") << -6011 << 3 << 0 << false << false;
}

void tst_PageDevice::eventFromTheLibraryThread()
{
    QFETCH(int, event);
    QFETCH(int, status);
    QFETCH(int, statusFailure);
    QFETCH(bool, handled);
    QFETCH(bool, signalled);

    QVERIFY(f->show());
    QVERIFY(f->connectTypeBox()->isVisible());
    EmissionThreads emissions(f->page());

    // The card changes behind the page; only a refresh shows it.
    DevSrvSim::setDialMode(ZOLT_DIALMODE_RAS_ONLY);
    DevSrvSim::setDevStatus(status);
    DevSrvSim::setFailure(DevSrvSim::GetDevStatus, statusFailure);
    f->traces().clear();
    DevSrvSim::postEvent(event);
    QVERIFY(DevSrvSim::waitForDeliveries(kWait));

    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(1));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(handled ? 1 : 0));
    QStringList expected{ d("%1: %2: %3:  Entered", "OnDevChangeEvent") };
    if (event == 6014)
        expected << d("%1: %2: %3: ZOLT_EVENT_DEV_DEVICE_INIT_FINISH ", "OnDevChangeEvent");
    expected << d("%1: %2: %3:  Exit", "OnDevChangeEvent");
    QCOMPARE(callbackLines(f->traces()), expected);

    const std::vector<QThread*> threads = emissions.taken();
    QCOMPARE(int(threads.size()), signalled ? 1 : 0);
    if (signalled) {
        QVERIFY(threads[0] != QThread::currentThread());
        QTRY_VERIFY(!f->connectTypeBox()->isVisible());
        QVERIFY(f->ipTypeBox()->isVisible());
    } else {
        QCoreApplication::processEvents();
        QVERIFY(f->connectTypeBox()->isVisible());
        QVERIFY(f->traces().linesContaining("updateConnectTypeSettings").isEmpty());
    }
}

void tst_PageDevice::nothingHandledWhileHidden_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("page closed") << "close";
    QTest::newRow("page detached") << "detach";
    QTest::newRow("page saved") << "save";
    QTest::newRow("host hides its container") << "hideContainer";
    QTest::newRow("host hides the page") << "hideTop";
}

void tst_PageDevice::nothingHandledWhileHidden()
{
    QFETCH(QString, how);
    QVERIFY(f->show());
    if (how == QLatin1String("close"))
        f->page()->closePage();
    else if (how == QLatin1String("detach"))
        f->page()->detachPage();
    else if (how == QLatin1String("save"))
        f->page()->SaveConnectionSetting();
    else if (how == QLatin1String("hideContainer"))
        f->container()->hide();
    else
        f->top()->hide();

    QSignalSpy spy(f->page(), &ConnectSettingDlg::deviceChange);
    f->traces().clear();
    const int32_t codes[] = { 6011, 6014, 6016 };
    DevSrvSim::postEventsFromThreads(3, 20, codes, 3, 7);
    QVERIFY(DevSrvSim::waitForDeliveries(kWait));
    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(60));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(0));
    QCOMPARE(spy.count(), 0);
    QCoreApplication::processEvents();
    const QStringList lines = f->traces().lines();
    QCOMPARE(lines.size(), 60);
    QCOMPARE(lines.filter(QStringLiteral(":  Entered")).size(), 60);
}

void tst_PageDevice::shownAgainHandlesAndRefreshes()
{
    QVERIFY(f->show());
    f->page()->closePage();
    DevSrvSim::postEvent(6011);
    QVERIFY(DevSrvSim::waitForDeliveries(kWait));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(0));

    DevSrvSim::setDialType(ZOLT_DIALTYPE_IPV4_ONLY);
    QVERIFY(f->show());
    QVERIFY(!f->ipTypeBox()->isVisible());
    DevSrvSim::setDialType(ZOLT_DIALTYPE_ALL_TYPE);
    DevSrvSim::postEvent(6016);
    QVERIFY(DevSrvSim::waitForDeliveries(kWait));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(1));
    QTRY_VERIFY(f->ipTypeBox()->isVisible());

    // The host shows its hidden container again: events count again.
    f->container()->hide();
    DevSrvSim::postEvent(6011);
    QVERIFY(DevSrvSim::waitForDeliveries(kWait));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(1));
    f->container()->show();
    DevSrvSim::postEvent(6011);
    QVERIFY(DevSrvSim::waitForDeliveries(kWait));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(2));
}

void tst_PageDevice::refreshRestoresStoredChoicesAndPosition()
{
    PageFixture::store("Connect", "type", "NDIS");
    PageFixture::store("connectionsetting", "IpType", "2");
    const QRect rect(30, 40, 400, 300);
    QVERIFY(f->show(rect));
    QTest::mouseClick(f->rss(), Qt::LeftButton);
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 0);
    f->top()->move(0, 0);

    f->traces().clear();
    DevSrvSim::postEvent(6011);
    QVERIFY(DevSrvSim::waitForDeliveries(kWait));
    QTRY_VERIFY(f->ndis()->isChecked());
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 1);
    QVERIFY(f->ipTypeCombo()->isEnabled());
    QCOMPARE(f->top()->pos(), rect.topLeft());

    // The connection type is refreshed before the widgets are set from the store.
    const QStringList lines = f->traces().lines();
    const int refresh = lines.indexOf(d("<=== %1 : %2 : %3 : Enter ", "updateConnectTypeSettings"));
    const int apply = lines.indexOf(d("%1: %2: %3: Entered", "updateIpTypeComboBox"));
    QVERIFY2(refresh >= 0 && apply > refresh, qPrintable(lines.join('\n')));
    QCOMPARE(lines.filter(QStringLiteral("updateConnectTypeSettings : Enter")).size(), 1);
}

void tst_PageDevice::eventOnTheUiThreadRefreshesAtOnce()
{
    QVERIFY(f->show());
    DevSrvSim::setDialMode(ZOLT_DIALMODE_RAS_ONLY);
    QCOMPARE(DevSrvSim::sendEvent(6011), 1);
    QVERIFY(!f->connectTypeBox()->isVisible());
}

void tst_PageDevice::eventDuringRegistrationIsIgnoredWhileHidden()
{
    DevSrvSim::setDeliverOnRegister(true, 6011);
    QVERIFY(f->show());
    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(1));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(0));
    QVERIFY(f->top()->isVisible());
}

void tst_PageDevice::registrationOncePerPageAndItsFailureTrace()
{
    DevSrvSim::setFailure(DevSrvSim::RegisterCallback, 3);
    QVERIFY(f->show());
    QVERIFY(f->traces().contains(QStringLiteral("D ") + P
        + QStringLiteral(": ShowConnectionSettingDialog: ZOLT_DevSrv_RegisterDevInitEventCallback failed")));
    DevSrvSim::setFailure(DevSrvSim::RegisterCallback, 0);
    f->page()->detachPage();
    QVERIFY(f->show());
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::RegisterCallback), 1);
    QCOMPARE(DevSrvSim::registeredCount(), 0);
    QVERIFY(f->top()->isVisible());
}

void tst_PageDevice::unregisterTraces_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int>("failure");
    QTest::newRow("registered") << true << 0;
    QTest::newRow("library fails") << true << 4;
    QTest::newRow("never registered") << false << 0;
}

void tst_PageDevice::unregisterTraces()
{
    QFETCH(bool, registered);
    QFETCH(int, failure);
    if (registered)
        QVERIFY(f->show());
    DevSrvSim::setFailure(DevSrvSim::UnregisterCallback, failure);
    f->traces().clear();
    f->page()->unSDKRegisterEvent();
    QStringList expected{ QStringLiteral("D ") + P + QStringLiteral(": unSDKRegisterEvent called") };
    // The simulated library refuses a callback that was never registered.
    if (failure || !registered)
        expected << d("%1: %2: %3: ZOLT_DevSrv_UnRegisterDevInitEventCallback failed", "unSDKRegisterEvent");
    expected << QStringLiteral("D ") + P + QStringLiteral(": unSDKRegisterEvent exit");
    QCOMPARE(f->traces().lines(), expected);
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::UnregisterCallback), 1);
    DevSrvSim::setFailure(DevSrvSim::UnregisterCallback, 0);
}

void tst_PageDevice::manyLibraryThreadsWhilePagesComeAndGo_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("unregister waits") << int(DevSrvSim::WaitForCalls);
    QTest::newRow("unregister returns at once") << int(DevSrvSim::ReturnAtOnce);
}

// Pages are shown, hidden, saved and destroyed, and the host deletes their container, while
// library threads deliver events. The sanitizers and valgrind watch the page's memory.
void tst_PageDevice::manyLibraryThreadsWhilePagesComeAndGo()
{
    QFETCH(int, mode);
    DevSrvSim::setUnregisterMode(DevSrvSim::UnregisterMode(mode));
    DevSrvSim::setDeliveryDelay(50);
    const QtMessageHandler previous = qInstallMessageHandler(discard);

    const int32_t codes[] = { 6011, 6014, 6016, 6012 };
    for (int cycle = 0; cycle < 40; ++cycle) {
        QVERIFY(f->show(QRect(cycle, cycle, 300, 200)));
        // Some events reach the shown page; the rest race with what follows.
        const uint64_t handled = DevSrvSim::handledCount();
        DevSrvSim::postEventsFromThreads(4, 50, codes, 4, uint32_t(cycle));
        QTRY_VERIFY(DevSrvSim::handledCount() > handled);
        f->page()->closePage();
        QCoreApplication::processEvents();
        QVERIFY(f->show());
        f->page()->SaveConnectionSetting();
        QCoreApplication::processEvents();
        QVERIFY(f->show());
        if (cycle % 5 == 0)
            f->deleteContainer();
        f->page()->unSDKRegisterEvent();
        ConnectSettingDlg::Destroy();
        QCoreApplication::processEvents();
    }
    QVERIFY(DevSrvSim::waitForDeliveries(30000));
    qInstallMessageHandler(previous);
    QCOMPARE(DevSrvSim::lateCallCount(), uint64_t(0));

    // A page after all that still handles an event, once.
    DevSrvSim::setDeliveryDelay(0);
    QVERIFY(f->show());
    const uint64_t handled = DevSrvSim::handledCount();
    DevSrvSim::postEvent(6011);
    QVERIFY(DevSrvSim::waitForDeliveries(kWait));
    QCOMPARE(DevSrvSim::handledCount(), handled + 1);
}

// Callbacks that the library runs after it has forgotten them: the page's destructor must wait
// for those that have already seen the page.
void tst_PageDevice::callbackRacingTheDestructor()
{
    const QtMessageHandler previous = qInstallMessageHandler(discard);
    std::atomic<bool> stop{ false };
    std::atomic<long> handled{ 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&stop, &handled, i] {
            while (!stop.load()) {
                if (ConnectSettingDlg::OnDevChangeEvent(i % 2 ? 6011 : 6014))
                    handled.fetch_add(1);
                std::this_thread::yield();
            }
        });
    for (int cycle = 0; cycle < 200; ++cycle) {
        ConnectSettingDlg* page = ConnectSettingDlg::GetInstance();
        if (cycle % 3 == 0)
            QVERIFY(page->ShowConnectionSettingDialog(f->container(), QRect(0, 0, 300, 200)));
        // Wait until the threads have reached this page, so that the destruction races them.
        const long before = handled.load();
        QTRY_VERIFY(handled.load() > before);
        if (cycle % 7 == 0)
            f->deleteContainer();
        page->unSDKRegisterEvent();
        ConnectSettingDlg::Destroy();
    }
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    QCOMPARE(ConnectSettingDlg::OnDevChangeEvent(6011), false);
}

// A library thread is inside the callback's emission while the user-interface thread destroys
// the page: the destruction must wait until the emission is over. The thread that lets the
// emission go on does so only when the user-interface thread sleeps inside Destroy (waiting)
// or has come out of it, so no timing decides the outcome.
void tst_PageDevice::destroyWaitsForTheEmissionInProgress()
{
    DevSrvSim::setUnregisterMode(DevSrvSim::ReturnAtOnce);
    QVERIFY(f->show());
    ConnectSettingDlg* page = f->page();
    HeldEmission emission(page);
    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    QVERIFY(emission.gate.waitUntilEntered());
    page->unSDKRegisterEvent();

    const long uiThread = currentThreadId();
    std::atomic<bool> destroying{ false };
    std::atomic<bool> destroyed{ false };
    std::thread opener([&] {
        while (!destroying.load())
            std::this_thread::yield();
        while (!destroyed.load() && !threadIsAsleep(uiThread))
            std::this_thread::yield();
        emission.gate.open();
    });
    destroying.store(true);
    ConnectSettingDlg::Destroy();
    const bool emissionFinishedFirst = emission.finished.load();
    destroyed.store(true);
    opener.join();

    QVERIFY(DevSrvSim::waitForDeliveries(kWait));
    QVERIFY(emissionFinishedFirst);
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(1));
    // The slots queued by the emission were dropped with the page, never run on it.
    f->traces().clear();
    QCoreApplication::processEvents();
    QVERIFY(f->traces().linesContaining(QStringLiteral("updateConnectTypeSettings")).isEmpty());
}

// The reverse order: the library, whose unregistration returned at once, holds a call of the
// callback until the page object is torn down and lets it go on from the page's destroyed()
// signal, before Destroy has returned. The call must find no page.
void tst_PageDevice::lateCallbackDuringTeardownFindsNoPage()
{
    DevSrvSim::setUnregisterMode(DevSrvSim::ReturnAtOnce);
    QVERIFY(f->show());
    ConnectSettingDlg* page = f->page();
    Gate gate;
    DevSrvSim::setDeliveryHook([](int32_t, DevSrvSim::DeliveryPhase phase, void* user) {
        if (phase == DevSrvSim::BeforeCall)
            static_cast<Gate*>(user)->enterAndWait();
    }, &gate);
    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    QVERIFY(gate.waitUntilEntered());
    page->unSDKRegisterEvent();
    QCOMPARE(DevSrvSim::inFlightCount(), 1);

    QStringList callbackTraces;
    bool delivered = false;
    QObject::connect(page, &QObject::destroyed, [&] {
        f->traces().clear();
        gate.open();
        delivered = DevSrvSim::waitForDeliveries(kWait);
        callbackTraces = callbackLines(f->traces());
    });
    ConnectSettingDlg::Destroy();
    gate.open();   // never leave the library's thread waiting, whatever happened above

    QVERIFY(delivered);
    QCOMPARE(DevSrvSim::enteredAfterUnregisterCount(), uint64_t(1));
    QCOMPARE(DevSrvSim::deliveredCount(), uint64_t(1));
    QCOMPARE(DevSrvSim::handledCount(), uint64_t(0));
    QCOMPARE(callbackTraces, QStringList{ d("%1: %2: %3:  Entered", "OnDevChangeEvent") });
    DevSrvSim::setDeliveryHook(nullptr, nullptr);
}

QTEST_MAIN(tst_PageDevice)
#include "tst_page_device.moc"
