// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModuleLoader.h"
#include "ShellHost.h"
#include "ShellTrace.h"
#include "TraceCapture.h"

#include "CommonUtils.h"
#include "DevSrvSim.h"
#include "INotify.h"
#include "ISettingUIPlugin.h"
#include "IUIPlugin.h"
#include "NotifyCodes.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace shelltrace;

// The built module loaded as the host loads it, and driven in the host's order.
class tst_ShellModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void instanceIsOneObjectUntilDeleted();
    void castAnswers_data();
    void castAnswers();
    void hostDriveOrder_data();
    void hostDriveOrder();
    void serviceAfterDestroyIsSeenOnlyAfterQueryInterface();
    void unSDKRegisterEventAfterDestroyCreatesAService();
    void deletingThePluginKeepsTheService();

private:
    QStringList takeLines();
    // Returns null for a null plug-in or a refused request, so the result of a failed cast can be
    // passed straight in.
    QObject* settingService(IBasePlugin* plugin);

    ModuleLoader m_loader;
    // Becomes null when a test deletes the object, which lets cleanup skip the shut-down and tests
    // check the deletion.
    QPointer<QObject> m_plugin;
    std::unique_ptr<ShellHost> m_host;
    std::unique_ptr<TraceCapture> m_trace;
};

void tst_ShellModule::initTestCase()
{
    // Kept loaded for the whole run, as a Qt 4 host keeps its modules.
    QVERIFY2(m_loader.load(QStringLiteral(CONNECTMGR_MODULE_PATH)),
             qPrintable(m_loader.errorString()));
}

void tst_ShellModule::init()
{
    m_host.reset(new ShellHost);
    QVERIFY(m_host->isValid());
    m_trace.reset(new TraceCapture);
    // The trace is already running, so the object's creation line is in it. Tests that compare
    // lines clear the trace first.
    m_plugin = m_loader.instance();
    QVERIFY(m_plugin);
}

// The host's shut-down, then the plug-in object is deleted, so each test starts afresh.
void tst_ShellModule::cleanup()
{
    // The cast of a null object is null, so a test that has deleted its object gets no shut-down.
    // UnSDKRegisterEvent must come before Destroy: the other way round it would create a service
    // that survives into the next test.
    if (IBasePlugin* plugin = qobject_cast<IBasePlugin*>(m_plugin.data())) {
        plugin->UnSDKRegisterEvent();
        plugin->Destroy();
    }
    delete m_plugin.data();
    m_trace.reset();
    m_host.reset();
}

QStringList tst_ShellModule::takeLines()
{
    // The lines have to be copied before the trace is cleared.
    const QStringList lines = shellLines(m_trace->lines());
    m_trace->clear();
    return lines;
}

QObject* tst_ShellModule::settingService(IBasePlugin* plugin)
{
    void* service = nullptr;
    if (!plugin || !plugin->QueryInterface(0x1002, &service))
        return nullptr;
    // The void pointer holds the address of the QObject part. An interface has to be reached from
    // here by qobject_cast, not by casting the void pointer.
    return static_cast<QObject*>(service);
}

void tst_ShellModule::instanceIsOneObjectUntilDeleted()
{
    QCOMPARE(m_loader.instance(), m_plugin.data());
    delete m_plugin.data();
    // The QPointer has gone null, so the next call to the loader must build a new object.
    QVERIFY(!m_plugin);
    m_trace->clear();

    m_plugin = m_loader.instance();
    QVERIFY(m_plugin);
    // Exactly one creation line, so the module made one object for this request; the request after
    // it adds none.
    QCOMPARE(takeLines(), QStringList{plugin("CConnectMgrUIPlugin", "called")});
    QCOMPARE(m_loader.instance(), m_plugin.data());
    QVERIFY(takeLines().isEmpty());
}

// The rows are built before init makes the object, so they name the expected part and the test
// looks up its address later.
enum Part { Object, UIPart, NotifyPart, NoPart };
// Lets QVariant carry the enum, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Part)

void tst_ShellModule::castAnswers_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Part>("part");

    const QByteArray id = "com.quenzo.tetherconsole.plugin.";
    QTest::newRow("class name") << QByteArray("CConnectMgrUIPlugin") << Object;
    QTest::newRow("IUIPlugin") << QByteArray("IUIPlugin") << UIPart;
    QTest::newRow("INotify") << QByteArray("INotify") << NotifyPart;
    // The base interface's id leads to the same part as IUIPlugin, while its bare name, further
    // down, leads to none.
    QTest::newRow("IBasePlugin id") << id + "IBasePlugin" << UIPart;
    QTest::newRow("IUIPlugin id") << id + "IUIPlugin" << UIPart;
    QTest::newRow("INotify id") << id + "INotify" << NotifyPart;
    QTest::newRow("null name") << QByteArray() << NoPart;
    // Answered by the base class QObject, with the object's own address.
    QTest::newRow("QObject") << QByteArray("QObject") << Object;
    // The object does contain this base and IDestroyEvent, but their ids are not known to
    // qt_metacast, so the answer is null.
    QTest::newRow("IBaseInterface id") << id + "IBaseInterface" << NoPart;
    QTest::newRow("IDestroyEvent id") << id + "IDestroyEvent" << NoPart;
    QTest::newRow("IBasePlugin name") << QByteArray("IBasePlugin") << NoPart;
    QTest::newRow("ISettingUIPlugin id") << id + "ISettingUIPlugin" << NoPart;
}

void tst_ShellModule::castAnswers()
{
    QFETCH(QByteArray, name);
    QFETCH(Part, part);

    // The parts as the host's own declarations reach them.
    IUIPlugin* ui = qobject_cast<IUIPlugin*>(m_plugin.data());
    INotify* notify = qobject_cast<INotify*>(m_plugin.data());
    QVERIFY(ui && notify);
    QCOMPARE(ui->GetPluginName(), QStringLiteral("ConnectMgrUIPlugin"));
    // The three parts must lie at different addresses, or a cast to the wrong part would pass
    // unnoticed.
    QVERIFY(static_cast<void*>(ui) != static_cast<void*>(m_plugin.data()));
    QVERIFY(static_cast<void*>(notify) != static_cast<void*>(ui));

    void* expected = nullptr;
    switch (part) {
    case Object: expected = m_plugin.data(); break;
    case UIPart: expected = ui; break;
    case NotifyPart: expected = notify; break;
    case NoPart: break;
    }
    // constData of a null QByteArray points to an empty text, so the null name has to be passed as
    // nullptr explicitly.
    QCOMPARE(m_plugin->qt_metacast(name.isNull() ? nullptr : name.constData()), expected);
}

void tst_ShellModule::hostDriveOrder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("loads");

    // The stored text has to contain "true" in lower case: "xtrue" and "true " load, "TRUE" and
    // "True" do not.
    QTest::newRow("true") << "true" << true;
    QTest::newRow("xtrue") << "xtrue" << true;
    QTest::newRow("true and a blank") << "true " << true;
    QTest::newRow("TRUE") << "TRUE" << false;
    QTest::newRow("True") << "True" << false;
    QTest::newRow("empty") << "" << false;
    // The null text is not stored at all, unlike the empty one in the row before; neither loads.
    QTest::newRow("missing") << QString() << false;
}

void tst_ShellModule::hostDriveOrder()
{
    QFETCH(QString, stored);
    QFETCH(bool, loads);
    // The plug-in object exists already, but Init runs later and its answer follows this value.
    ShellHost::storeLoadValue(stored);
    m_trace->clear();

    // Casts by id.
    IBasePlugin* base = qobject_cast<IBasePlugin*>(m_plugin.data());
    IUIPlugin* ui = qobject_cast<IUIPlugin*>(m_plugin.data());
    INotify* notify = qobject_cast<INotify*>(m_plugin.data());
    QVERIFY(base && ui && notify);
    QCOMPARE(base, static_cast<IBasePlugin*>(ui));

    QCOMPARE(base->Init(), loads);
    QCOMPARE(takeLines(), initLines(loads));

    int untouched = 0;
    void* out = &untouched;
    QVERIFY(!base->QueryInterface(0x1001, &out));
    // A refused request leaves the output as it was instead of setting it to null.
    QCOMPARE(out, static_cast<void*>(&untouched));
    QCOMPARE(takeLines(), QStringList{plugin("QueryInterface", "called")});

    QObject* serviceObject = settingService(base);
    QVERIFY(serviceObject);
    // Repeated requests give the same service until it is destroyed.
    QCOMPARE(settingService(base), serviceObject);
    // Watches the service, so the check after Destroy can tell that it was deleted.
    QPointer<QObject> service = serviceObject;
    ISettingUIPlugin* setting = qobject_cast<ISettingUIPlugin*>(serviceObject);
    QVERIFY(setting);
    m_trace->clear();

    // Show into the host's container.
    QWidget container;
    const QRect rect(12, 34, 420, 310);
    // Without a loaded page the call fails, and the extra "Leave" line marks that early way out.
    QCOMPARE(setting->ShowSettingDialog(&container, rect), loads);
    const QStringList showLines = loads
        ? QStringList{serviceTimed("ShowSettingDialog", "Entered")}
        : QStringList{serviceTimed("ShowSettingDialog", "Entered"),
                      serviceTimed("ShowSettingDialog", "Leave")};
    QCOMPARE(takeLines(), showLines);
    QCOMPARE(container.findChildren<QWidget*>().isEmpty(), !loads);
    // Showing the page leaves one registration, which the shut-down below has to take back.
    QCOMPARE(DevSrvSim::registeredCount(), loads ? 1 : 0);
    const QString name = setting->GetSettingName();
    // Without a page the name is empty but still not null.
    QVERIFY(!name.isNull());
    QCOMPARE(name.isEmpty(), !loads);

    // Notifications.
    for (int code : {int(NTF_PROFILES_UPDATED), int(NTF_CONNECTION_STATE_CHANGED),
                     int(NTF_LANGUAGE_CHANGED), 0x201})
        QCOMPARE(notify->Notify(code, nullptr, nullptr), 0);
    // All four codes are answered with 0, yet just one of them is traced.
    QCOMPARE(takeLines(), QStringList{serviceTimed("Notify", "NTF_PROFILES_UPDATED")});

    // Save, cancel, close.
    QCOMPARE(setting->SaveSetting(), loads);
    QCOMPARE(CommonUtils::GetSettings("connectionsetting", "IpType").isEmpty(), !loads);
    QCOMPARE(setting->CancelSetting(), loads);
    // Shows the page again, because saving and cancelling remove it and closing is to be tried on
    // a shown one.
    setting->ShowSettingDialog(&container, rect);
    QCOMPARE(setting->CloseSettingDialog(), loads);
    m_trace->clear();

    // Shut-down.
    base->UnSDKRegisterEvent();
    QCOMPARE(takeLines(), unSDKRegisterEventLines());
    // UnSDKRegisterEvent has removed the registration, while the service itself lives on until
    // Destroy.
    QCOMPARE(DevSrvSim::registeredCount(), 0);
    base->Destroy();
    // The QPointer is null, so Destroy deleted the service and did not merely forget it.
    QVERIFY(!service);
    QCOMPARE(takeLines(), QStringList{serviceDestroyed()});

    // After Destroy: no service until the host asks for one again.
    QCOMPARE(notify->Notify(NTF_PROFILES_UPDATED, nullptr, nullptr), -1);
    QCOMPARE(takeLines(), QStringList{plugin("Notify", "m_pConnectMgrUIService == NULL")});
    QVERIFY(!ui->ShowWindow(nullptr, nullptr));
    QCOMPARE(takeLines(), QStringList{plugin("ShowWindow", "m_pConnectMgrUIService == NULL")});
    // Does nothing without a service and, unlike Notify and ShowWindow, leaves no trace line.
    ui->UIOp3();
    QVERIFY(takeLines().isEmpty());

    // QueryInterface creates a service when there is none, so the plug-in can be used again after
    // Destroy.
    QObject* fresh = settingService(base);
    QVERIFY(fresh);
    ISettingUIPlugin* freshSetting = qobject_cast<ISettingUIPlugin*>(fresh);
    QVERIFY(freshSetting);
    // Init has not run for this service, so it has no page to save, even in the rows that load.
    QVERIFY(!freshSetting->SaveSetting());
    QCOMPARE(freshSetting->GetSettingName(), QString(""));
    // 0 instead of -1 shows that the plug-in object now holds the new service.
    QCOMPARE(notify->Notify(0x201, nullptr, nullptr), 0);
    QVERIFY(ui->ShowWindow(nullptr, nullptr));
}

void tst_ShellModule::serviceAfterDestroyIsSeenOnlyAfterQueryInterface()
{
    ShellHost::storeLoadValue(QStringLiteral("true"));
    IUIPlugin* ui = qobject_cast<IUIPlugin*>(m_plugin.data());
    INotify* notify = qobject_cast<INotify*>(m_plugin.data());
    QVERIFY(ui && notify);
    ui->Destroy();

    // Init succeeds and creates a service, but the plug-in object does not take hold of it, so the
    // two calls that follow still answer as if there were none.
    QVERIFY(ui->Init());
    QCOMPARE(notify->Notify(NTF_PROFILES_UPDATED, nullptr, nullptr), -1);
    QVERIFY(!ui->ShowWindow(nullptr, nullptr));

    // This request makes the plug-in object take hold of the service; from here Notify reaches it.
    QObject* service = settingService(ui);
    QVERIFY(service);
    m_trace->clear();
    QCOMPARE(notify->Notify(NTF_PROFILES_UPDATED, nullptr, nullptr), 0);
    QCOMPARE(takeLines(), QStringList{serviceTimed("Notify", "NTF_PROFILES_UPDATED")});
    // The service that Init created holds the page.
    QVERIFY(qobject_cast<ISettingUIPlugin*>(service)->SaveSetting());
}

void tst_ShellModule::unSDKRegisterEventAfterDestroyCreatesAService()
{
    IUIPlugin* ui = qobject_cast<IUIPlugin*>(m_plugin.data());
    INotify* notify = qobject_cast<INotify*>(m_plugin.data());
    QVERIFY(ui && notify);
    ui->Destroy();
    m_trace->clear();

    ui->UnSDKRegisterEvent();
    // The service's own two lines appear although Destroy came before, so a service was created
    // for this call.
    QCOMPARE(takeLines(), unSDKRegisterEventLines());
    // The plug-in object still holds no service, just as after Init in the test above.
    QCOMPARE(notify->Notify(0x201, nullptr, nullptr), -1);

    // The service it created is the one the next request hands out; Destroy releases it.
    QPointer<QObject> service = settingService(ui);
    QVERIFY(service);
    ui->Destroy();
    // Without this second Destroy the service would outlive the shut-down and reach the next test.
    QVERIFY(!service);
}

void tst_ShellModule::deletingThePluginKeepsTheService()
{
    QPointer<QObject> service = settingService(qobject_cast<IBasePlugin*>(m_plugin.data()));
    QVERIFY(service);
    delete m_plugin.data();
    // The plug-in object does not own the service: deleting it without Destroy leaves the service
    // alive.
    QVERIFY(service);

    m_plugin = m_loader.instance();
    QVERIFY(m_plugin);
    // The new plug-in object hands out the service left by the old one. cleanup then destroys it
    // through this new object.
    QCOMPARE(settingService(qobject_cast<IBasePlugin*>(m_plugin.data())), service.data());
}

// The tests create widgets, so they need the QApplication that QTEST_MAIN sets up.
QTEST_MAIN(tst_ShellModule)
#include "tst_shell_module.moc"
