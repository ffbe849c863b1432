// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ConnectMgrUIService.h"
#include "ConnectSettingDlg.h"
#include "ShellHost.h"
#include "ShellTrace.h"
#include "SiblingSet.h"
#include "TraceCapture.h"

#include "CommonUtils.h"
#include "DevSrvSim.h"
#include "NotifyCodes.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace shelltrace;

// The settings-page service driven directly, as the plug-in object drives it.
class tst_ShellService : public QObject
{
    Q_OBJECT

private slots:
    // Each data row gets its own host and its own capture, so neither settings nor trace lines
    // carry over from one row to the next.
    void init();
    void cleanup();

    void initDecidesFromLoadValue_data();
    void initDecidesFromLoadValue();
    void initAgainKeepsThePage();
    void pageOperationsWithoutPage_data();
    void pageOperationsWithoutPage();
    void pageOperationsWithPage();
    void notifyReachesThePage_data();
    void notifyReachesThePage();
    void notifyWithoutPage_data();
    void notifyWithoutPage();
    void unSDKRegisterEventWithdrawsCallback();
    void destroyReleasesPageAndService();
    void castAnswers_data();
    void castAnswers();

private:
    // Keeps only the lines written under the service's source path. Lines from the page or the
    // simulated siblings therefore never disturb an exact comparison.
    QStringList serviceLines() const { return m_trace->linesContaining(servicePath()); }
    CConnectMgrUIService* loadedService();

    std::unique_ptr<ShellHost> m_host;
    std::unique_ptr<TraceCapture> m_trace;
};

void tst_ShellService::init()
{
    m_host.reset(new ShellHost);
    QVERIFY(m_host->isValid());
    m_trace.reset(new TraceCapture);
}

// The service goes first, since its Destroy also releases the page it loaded. The second call
// covers a page that outlived it. The host is the last to go, so it is still there while both are
// torn down.
void tst_ShellService::cleanup()
{
    CConnectMgrUIService::Destroy();
    ConnectSettingDlg::Destroy();
    m_trace.reset();
    m_host.reset();
}

// Gives the singleton with its page loaded, or null when Init refuses, so callers check the result
// before use. It overwrites the stored load value, so a test that needs another value has to store
// it afterwards.
CConnectMgrUIService* tst_ShellService::loadedService()
{
    ShellHost::storeLoadValue(QStringLiteral("true"));
    CConnectMgrUIService* service = CConnectMgrUIService::GetInstance();
    if (service && service->Init())
        return service;
    return nullptr;
}

// The rows pin down a case-sensitive substring match: "xtrue" and "true " load because they
// contain "true", while "TRUE" and "True" do not. Empty and missing values refuse as well.
void tst_ShellService::initDecidesFromLoadValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("loads");

    QTest::newRow("true") << "true" << true;
    QTest::newRow("inside a longer text") << "xtrue" << true;
    QTest::newRow("followed by a blank") << "true " << true;
    QTest::newRow("upper case") << "TRUE" << false;
    QTest::newRow("capitalised") << "True" << false;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("missing") << QString() << false;
}

void tst_ShellService::initDecidesFromLoadValue()
{
    QFETCH(QString, stored);
    QFETCH(bool, loads);

    ShellHost::storeLoadValue(stored);
    CConnectMgrUIService* service = CConnectMgrUIService::GetInstance();
    QVERIFY(service);
    // Drops whatever creating the service wrote, so the comparison below sees the lines of Init
    // alone.
    m_trace->clear();

    QCOMPARE(service->Init(), loads);
    QCOMPARE(serviceLines(), initLines(loads));
    // Only a loading Init has a page behind it.
    QCOMPARE(service->SaveSetting(), loads);
}

void tst_ShellService::initAgainKeepsThePage()
{
    CConnectMgrUIService* service = loadedService();
    QVERIFY(service);
    // QPointer turns null when the page is deleted. A plain pointer could still compare equal if a
    // second page were created at the same address, and the replacement would go unnoticed.
    QPointer<ConnectSettingDlg> page = ConnectSettingDlg::GetInstance();
    QVERIFY(service->Init());
    QCOMPARE(CConnectMgrUIService::GetInstance(), service);
    QVERIFY(page);
    QCOMPARE(ConnectSettingDlg::GetInstance(), page.data());
}

enum PageOperation { Save, Cancel, Show, Close, Op6 };
// QFETCH carries the column through a QVariant, which needs the enum registered as a metatype.
Q_DECLARE_METATYPE(PageOperation)

static bool callPageOperation(CConnectMgrUIService* service, PageOperation operation,
                              QWidget* container)
{
    // There is no default label, so a compiler can warn when an enumerator is added without a
    // case. The return after the switch serves values outside the enum.
    switch (operation) {
    case Save: return service->SaveSetting();
    case Cancel: return service->CancelSetting();
    case Show: return service->ShowSettingDialog(container, QRect(10, 20, 400, 300));
    case Close: return service->CloseSettingDialog();
    case Op6: return service->SettingOp6();
    }
    return false;
}

void tst_ShellService::pageOperationsWithoutPage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<PageOperation>("operation");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("lines");

    const QStringList none;
    // Without a page the show runs through to its "Leave" line. With a page that line is missing,
    // so the pair tells the two paths apart.
    const QStringList show{serviceTimed("ShowSettingDialog", "Entered"),
                           serviceTimed("ShowSettingDialog", "Leave")};
    // The null string means that Init is not called at all, and "TRUE" makes Init refuse because
    // of its case. Both ways must leave the service equally without a page, so the five operations
    // run once for each, ten rows in all.
    for (const QString& stored : {QString(), QStringLiteral("TRUE")}) {
        const QByteArray init = stored.isNull() ? "before Init" : "after refusing Init";
        QTest::newRow(init + ", SaveSetting") << stored << Save << false << none;
        QTest::newRow(init + ", CancelSetting") << stored << Cancel << false << none;
        QTest::newRow(init + ", ShowSettingDialog") << stored << Show << false << show;
        QTest::newRow(init + ", CloseSettingDialog") << stored << Close << false << none;
        // The one operation that answers true without a page, so its result says nothing about
        // whether a page is loaded.
        QTest::newRow(init + ", SettingOp6") << stored << Op6 << true << none;
    }
}

void tst_ShellService::pageOperationsWithoutPage()
{
    QFETCH(QString, stored);
    QFETCH(PageOperation, operation);
    QFETCH(bool, result);
    QFETCH(QStringList, lines);

    CConnectMgrUIService* service = CConnectMgrUIService::GetInstance();
    QVERIFY(service);
    if (!stored.isNull()) {
        ShellHost::storeLoadValue(stored);
        QVERIFY(!service->Init());
    }
    QWidget container;
    m_trace->clear();

    QCOMPARE(callPageOperation(service, operation, &container), result);
    QCOMPARE(serviceLines(), lines);
    // The refused show must not have put anything into the host's container.
    QVERIFY(container.findChildren<QWidget*>().isEmpty());

    const QString name = service->GetSettingName();
    // The name without a page is an empty string but not a null one, and isEmpty() alone would
    // accept both.
    QVERIFY(!name.isNull());
    QVERIFY(name.isEmpty());
}

// Show, close, show, cancel, show, save: each answered true, the page's top widget moving in and
// out of the host's container as the host expects.
void tst_ShellService::pageOperationsWithPage()
{
    CConnectMgrUIService* service = loadedService();
    QVERIFY(service);
    QWidget container;
    // Looks only at direct children, because the page's own controls sit deeper and would be
    // counted too. The search runs anew on each call, so it follows the page as it moves in and
    // out.
    auto pageWidgets = [&container]() {
        return container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    };

    m_trace->clear();
    QVERIFY(service->ShowSettingDialog(&container, QRect(10, 20, 400, 300)));
    QCOMPARE(serviceLines(), QStringList{serviceTimed("ShowSettingDialog", "Entered")});
    QCOMPARE(pageWidgets().size(), 1);
    // isHidden() is asked instead of isVisible(), since the container itself is never shown and a
    // child of a hidden parent is not visible even after its own show.
    QVERIFY(!pageWidgets().first()->isHidden());
    // The first show has been checked, so its line is dropped here. The final comparison then
    // expects two "Entered" lines for the two shows that follow, not three.
    m_trace->clear();

    QVERIFY(service->CloseSettingDialog());
    // Closing only hides the page's widget and leaves it in the container. Cancelling and saving,
    // further down, take it out.
    QCOMPARE(pageWidgets().size(), 1);
    QVERIFY(pageWidgets().first()->isHidden());

    QVERIFY(service->ShowSettingDialog(&container, QRect(10, 20, 400, 300)));
    QVERIFY(service->CancelSetting());
    QVERIFY(pageWidgets().isEmpty());
    // Cancelling must leave the setting unwritten. This has to be checked before the save below,
    // which fills the same key.
    QVERIFY(CommonUtils::GetSettings("connectionsetting", "IpType").isEmpty());

    QVERIFY(service->ShowSettingDialog(&container, QRect(10, 20, 400, 300)));
    QVERIFY(service->SaveSetting());
    QVERIFY(pageWidgets().isEmpty());
    QVERIFY(!CommonUtils::GetSettings("connectionsetting", "IpType").isEmpty());
    QVERIFY(service->SettingOp6());

    // With a page only the show writes a line, and never its "Leave".
    const QString entered = serviceTimed("ShowSettingDialog", "Entered");
    QCOMPARE(serviceLines(), (QStringList{entered, entered}));
    QCOMPARE(service->GetSettingName(), ConnectSettingDlg::GetInstance()->GetSettingName());
    QVERIFY(!service->GetSettingName().isEmpty());
}

// Each code has its own footprint: updated profiles cause one profile list request and a trace
// line, a changed connection state causes queries to the dial-up sibling, and the remaining two
// cause neither.
void tst_ShellService::notifyReachesThePage_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("profileLists");
    QTest::addColumn<bool>("asksConnectionState");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("profiles updated") << int(NTF_PROFILES_UPDATED) << 1 << false
        << QStringList{serviceTimed("Notify", "NTF_PROFILES_UPDATED")};
    QTest::newRow("connection state changed") << int(NTF_CONNECTION_STATE_CHANGED) << 0 << true
        << QStringList();
    QTest::newRow("language changed") << int(NTF_LANGUAGE_CHANGED) << 0 << false
        << QStringList();
    QTest::newRow("other code") << 0x201 << 0 << false << QStringList();
}

void tst_ShellService::notifyReachesThePage()
{
    QFETCH(int, code);
    QFETCH(int, profileLists);
    QFETCH(bool, asksConnectionState);
    QFETCH(QStringList, lines);

    CConnectMgrUIService* service = loadedService();
    QVERIFY(service);
    QWidget container;
    QVERIFY(service->ShowSettingDialog(&container, QRect(0, 0, 400, 300)));
    SiblingSet& siblings = m_host->siblings();
    // Showing the page may already ask the siblings, so the records are cleared after the show.
    // What is counted later comes from Notify alone.
    siblings.netConnect.clearRecords();
    siblings.dialup.clearRecords();
    m_trace->clear();

    int param = 0;
    QCOMPARE(service->Notify(code, &param, &param), 0);
    QCOMPARE(serviceLines(), lines);
    QCOMPARE(siblings.netConnect.callCount(NetConnectSettingSim::ProfileListOp), profileLists);
    // The two queries are added up because either one counts as asking. The test leaves open which
    // of them the page uses and how often.
    const int stateQueries = siblings.dialup.isDialupActiveCalls()
        + siblings.dialup.isConnectionActiveCalls();
    QCOMPARE(stateQueries > 0, asksConnectionState);
}

// The line for updated profiles is expected here too, so it does not depend on a page being
// loaded.
void tst_ShellService::notifyWithoutPage_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("profiles updated") << int(NTF_PROFILES_UPDATED)
        << QStringList{serviceTimed("Notify", "NTF_PROFILES_UPDATED")};
    QTest::newRow("connection state changed") << int(NTF_CONNECTION_STATE_CHANGED)
                                              << QStringList();
    QTest::newRow("language changed") << int(NTF_LANGUAGE_CHANGED) << QStringList();
    QTest::newRow("other code") << 0x201 << QStringList();
}

void tst_ShellService::notifyWithoutPage()
{
    QFETCH(int, code);
    QFETCH(QStringList, lines);

    // Init is not called, so no page exists to receive the code. Null parameters must be accepted
    // and the answer is still 0.
    CConnectMgrUIService* service = CConnectMgrUIService::GetInstance();
    QVERIFY(service);
    m_trace->clear();
    QCOMPARE(service->Notify(code, nullptr, nullptr), 0);
    QCOMPARE(serviceLines(), lines);
    QCOMPARE(m_host->siblings().dialup.isConnectionActiveCalls(), 0);
}

void tst_ShellService::unSDKRegisterEventWithdrawsCallback()
{
    // Takes two entries starting at index 1, so the second and third lines of the whole sequence.
    // These are the ones written under the service's path.
    const QStringList lines = unSDKRegisterEventLines().mid(1, 2);

    CConnectMgrUIService* service = CConnectMgrUIService::GetInstance();
    QVERIFY(service);
    m_trace->clear();
    // Withdrawing with no page loaded must write the same two lines as withdrawing a real
    // registration.
    service->unSDKRegisterEvent();
    QCOMPARE(serviceLines(), lines);

    // The service is a singleton and Init keeps it, so the pointer fetched above stays valid and
    // now has a page.
    QVERIFY(loadedService());
    QWidget container;
    QVERIFY(service->ShowSettingDialog(&container, QRect(0, 0, 400, 300)));
    // Proves that there is a registration to withdraw. Without this check the zero at the end
    // could hold from the start.
    QCOMPARE(DevSrvSim::registeredCount(), 1);
    m_trace->clear();
    service->unSDKRegisterEvent();
    QCOMPARE(serviceLines(), lines);
    QCOMPARE(DevSrvSim::registeredCount(), 0);
}

void tst_ShellService::destroyReleasesPageAndService()
{
    // Both objects are watched through QPointer, so their deletion can be checked without touching
    // freed memory.
    QPointer<CConnectMgrUIService> service = loadedService();
    QVERIFY(service);
    QPointer<ConnectSettingDlg> page = ConnectSettingDlg::GetInstance();
    m_trace->clear();

    CConnectMgrUIService::Destroy();
    QVERIFY(!service);
    QVERIFY(!page);
    QCOMPARE(serviceLines(),
             QStringList{serviceDestroyed()});

    m_trace->clear();
    CConnectMgrUIService::Destroy();
    // Checks the lines of all sources, not just the service's: a second Destroy with nothing left
    // to release must be silent.
    QVERIFY(m_trace->lines().isEmpty());

    // A new service starts without a page.
    CConnectMgrUIService* fresh = CConnectMgrUIService::GetInstance();
    QVERIFY(fresh);
    QVERIFY(!fresh->SaveSetting());
    QCOMPARE(fresh->GetSettingName(), QString(""));
}

// Names the pointer a row expects: the service's QObject part, its ISettingUIPlugin part, or null.
enum CastAnswer { Object, SettingPart, Null };
Q_DECLARE_METATYPE(CastAnswer)

void tst_ShellService::castAnswers_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<CastAnswer>("answer");

    QTest::newRow("class name") << QByteArray("CConnectMgrUIService") << Object;
    // The interface is found by its plain name and by its full id, and both must lead to the same
    // part of the object.
    QTest::newRow("interface name") << QByteArray("ISettingUIPlugin") << SettingPart;
    QTest::newRow("interface id")
        << QByteArray("com.quenzo.tetherconsole.plugin.ISettingUIPlugin") << SettingPart;
    QTest::newRow("null name") << QByteArray() << Null;
    QTest::newRow("QObject") << QByteArray("QObject") << Object;
    QTest::newRow("plug-in interface")
        << QByteArray("com.quenzo.tetherconsole.plugin.IUIPlugin") << Null;
    QTest::newRow("unknown") << QByteArray("CConnectMgrUIPlugin") << Null;
}

void tst_ShellService::castAnswers()
{
    QFETCH(QByteArray, name);
    QFETCH(CastAnswer, answer);

    CConnectMgrUIService* service = CConnectMgrUIService::GetInstance();
    QVERIFY(service);
    void* expected = nullptr;
    if (answer == Object)
        expected = static_cast<QObject*>(service);
    else if (answer == SettingPart)
        expected = static_cast<ISettingUIPlugin*>(service);
    // The two parts must have different addresses, otherwise a cast that returned the wrong one
    // would still pass the comparison below.
    QVERIFY(static_cast<void*>(static_cast<ISettingUIPlugin*>(service))
            != static_cast<void*>(static_cast<QObject*>(service)));
    // constData() of a null QByteArray points to an empty string, not to null, so the null row has
    // to be turned into a null pointer by hand. The results are untyped, so addresses are compared
    // without any adjustment.
    QCOMPARE(service->qt_metacast(name.isNull() ? nullptr : name.constData()), expected);
}

QTEST_MAIN(tst_ShellService)
#include "tst_shell_service.moc"
