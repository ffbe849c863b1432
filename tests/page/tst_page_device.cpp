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
#include <memory>
#include <thread>
#include <vector>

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

QTEST_MAIN(tst_PageDevice)
#include "tst_page_device.moc"
