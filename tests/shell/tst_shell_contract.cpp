// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostInterfaceLayout.h"
#include "ModuleLoader.h"
#include "ShellHost.h"
#include "ShellTrace.h"
#include "TraceCapture.h"

#include "CommonUtils.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace shelltrace;

// A host calls the module's interfaces by position. These tests call the built module through
// a separately written declaration of the six host interfaces and check, position by position,
// the answer that belongs there. The calls go through pointers of a type the objects do not
// have, as they do in a host; the sanitizer's check of that is therefore switched off for them.
#if defined(__GNUC__)
#define HOST_CALL __attribute__((no_sanitize("vptr")))
#else
#define HOST_CALL
#endif

// Loads the built module once and gives each test a fresh host, trace and plug-in object. A test
// asks the object's qt_metacast for an interface id, casts the returned address to the matching
// layout class and compares answers and trace lines. init stores "true", so plugin1 takes its
// loading branch. cleanup runs the host's shut-down before it deletes the object, because deleting
// the object alone would leave the service alive for the next test. takeLines empties the trace as
// it reads, so a comparison covers just the calls since the previous one.
class tst_ShellContract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pluginInterfacesByPosition();
    void notifyByPosition();
    void settingInterfaceByPosition();
    void destroyEventByPosition();

private:
    hostlayout::UIPlugin* uiPlugin() const;
    QStringList takeLines();

    ModuleLoader m_loader;
    QPointer<QObject> m_plugin;
    std::unique_ptr<ShellHost> m_host;
    std::unique_ptr<TraceCapture> m_trace;
};

void tst_ShellContract::initTestCase()
{
    QVERIFY2(m_loader.load(QStringLiteral(CONNECTMGR_MODULE_PATH)),
             qPrintable(m_loader.errorString()));
}

void tst_ShellContract::init()
{
    // reset builds the new host before it would delete an old one, so cleanup has to leave this
    // pointer empty to keep two hosts from overlapping.
    m_host.reset(new ShellHost);
    QVERIFY(m_host->isValid());
    ShellHost::storeLoadValue(QStringLiteral("true"));
    m_trace.reset(new TraceCapture);
    m_plugin = m_loader.instance();
    QVERIFY(m_plugin);
    QVERIFY(uiPlugin());
    // Drops the lines written while the object was made; the tests expect to start from an empty
    // trace.
    m_trace->clear();
}

HOST_CALL void tst_ShellContract::cleanup()
{
    if (m_plugin) {
        // The implicit conversion moves the pointer to the second base, so both calls go through
        // that base's own table. destroy2 comes first: called after destroy1 it would create a new
        // service that nothing here releases.
        hostlayout::DestroyEvent* destroy = uiPlugin();
        destroy->destroy2();
        destroy->destroy1();
    }
    delete m_plugin.data();
    m_trace.reset();
    m_host.reset();
}

hostlayout::UIPlugin* tst_ShellContract::uiPlugin() const
{
    // qt_metacast returns a void pointer, so the cast takes the address as it is. It fits because
    // the id names the part whose table starts with the UIPlugin operations.
    return static_cast<hostlayout::UIPlugin*>(
        m_plugin->qt_metacast("com.quenzo.tetherconsole.plugin.IUIPlugin"));
}

QStringList tst_ShellContract::takeLines()
{
    const QStringList lines = shellLines(m_trace->lines());
    m_trace->clear();
    return lines;
}

// IBaseInterface, IBasePlugin and IUIPlugin, all in the one primary table of IUIPlugin.
HOST_CALL void tst_ShellContract::pluginInterfacesByPosition()
{
    hostlayout::UIPlugin* ui = uiPlugin();
    // BasePlugin is the first base of UIPlugin and shares its address, so both ids must give the
    // same pointer.
    QCOMPARE(static_cast<void*>(static_cast<hostlayout::BasePlugin*>(ui)),
             m_plugin->qt_metacast("com.quenzo.tetherconsole.plugin.IBasePlugin"));

    ui->base1();
    QCOMPARE(ui->base2(), 0);
    QVERIFY(takeLines().isEmpty());

    QVERIFY(ui->plugin1());
    QCOMPARE(takeLines(), initLines(true));
    QCOMPARE(ui->plugin2(), 0);
    QVERIFY(ui->plugin3().isNull());
    QCOMPARE(ui->plugin4(), 0);
    QCOMPARE(ui->plugin5(), QStringLiteral("ConnectMgrUIPlugin"));
    QCOMPARE(ui->plugin6(), 0);
    QVERIFY(takeLines().isEmpty());

    int untouched = 0;
    // Points at a local as a marker, so an output left alone can be told from one set to null.
    void* out = &untouched;
    QVERIFY(!ui->plugin7(0x1001, &out));
    QCOMPARE(out, static_cast<void*>(&untouched));
    QVERIFY(ui->plugin7(0x1002, &out));
    QVERIFY(out != &untouched);
    QVERIFY(static_cast<QObject*>(out)->qt_metacast("CConnectMgrUIService"));
    // The refused request for 0x1001 is traced just like the answered one for 0x1002.
    QCOMPARE(takeLines(), (QStringList{plugin("QueryInterface", "called"), plugin("QueryInterface", "called")}));

    QVERIFY(ui->ui1(nullptr, nullptr));
    QCOMPARE(ui->ui2(), 0);
    ui->ui3();
    ui->ui4();
    QVERIFY(ui->ui5());
    QVERIFY(!ui->ui6(QString()));
    QVERIFY(!ui->ui6(QStringLiteral("")));
    QVERIFY(ui->ui6(QStringLiteral("x")));
    QVERIFY(takeLines().isEmpty());
}

HOST_CALL void tst_ShellContract::notifyByPosition()
{
    hostlayout::Notify* notify = static_cast<hostlayout::Notify*>(
        m_plugin->qt_metacast("com.quenzo.tetherconsole.plugin.INotify"));
    QVERIFY(notify);
    QCOMPARE(notify->notify1(0x200, nullptr, nullptr), 0);
    QCOMPARE(takeLines(), QStringList{serviceTimed("Notify", "NTF_PROFILES_UPDATED")});
    // 0x201 is answered with 0 as well, so the missing trace line is what tells it from 0x200.
    QCOMPARE(notify->notify1(0x201, nullptr, nullptr), 0);
    QVERIFY(takeLines().isEmpty());
}

// Save, cancel and close differ in what they do to the store and to the page's widget.
HOST_CALL void tst_ShellContract::settingInterfaceByPosition()
{
    hostlayout::UIPlugin* ui = uiPlugin();
    // The page has to be loaded before setting3 can show it.
    QVERIFY(ui->plugin1());
    void* out = nullptr;
    QVERIFY(ui->plugin7(0x1002, &out));
    hostlayout::SettingUIPlugin* setting = static_cast<hostlayout::SettingUIPlugin*>(
        static_cast<QObject*>(out)->qt_metacast("com.quenzo.tetherconsole.plugin.ISettingUIPlugin"));
    QVERIFY(setting);
    m_trace->clear();

    QWidget container;
    const QRect rect(0, 0, 420, 310);
    // Direct children only, so widgets inside the page do not add to the count.
    auto pageWidgets = [&container]() {
        return container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    };
    auto ipType = []() { return CommonUtils::GetSettings("connectionsetting", "IpType"); };

    QVERIFY(setting->setting3(&container, rect));
    QCOMPARE(takeLines(), QStringList{serviceTimed("ShowSettingDialog", "Entered")});
    QCOMPARE(pageWidgets().size(), 1);
    // The container itself is not shown, so isVisible would be false here; isHidden tells whether
    // the page was hidden on its own account.
    QVERIFY(!pageWidgets().first()->isHidden());

    QVERIFY(!setting->setting4().isEmpty());

    // Closing hides the page's widget and keeps it, unlike setting2 and setting1 below, which
    // remove it.
    QVERIFY(setting->setting5());
    QCOMPARE(pageWidgets().size(), 1);
    QVERIFY(pageWidgets().first()->isHidden());

    QVERIFY(setting->setting3(&container, rect));
    QVERIFY(setting->setting2());
    QVERIFY(pageWidgets().isEmpty());
    // Still empty after show, close, show and cancel, so the value found further down comes from
    // setting1.
    QVERIFY(ipType().isEmpty());

    QVERIFY(setting->setting3(&container, rect));
    QVERIFY(setting->setting1());
    QVERIFY(pageWidgets().isEmpty());
    QVERIFY(!ipType().isEmpty());

    QVERIFY(setting->setting6());
}

// IDestroyEvent, reached as the host reaches it: through IBasePlugin's second base.
HOST_CALL void tst_ShellContract::destroyEventByPosition()
{
    hostlayout::UIPlugin* ui = uiPlugin();
    hostlayout::DestroyEvent* destroy = ui;
    // The first base holds its own table pointer, which pushes the second one to a different
    // address.
    QVERIFY(static_cast<void*>(destroy) != static_cast<void*>(ui));

    destroy->destroy2();
    QCOMPARE(takeLines(), unSDKRegisterEventLines());
    destroy->destroy1();
    QCOMPARE(takeLines(), QStringList{serviceDestroyed()});
    // With the service gone ui1 answers false and does not create a new one.
    QVERIFY(!ui->ui1(nullptr, nullptr));
    QCOMPARE(takeLines(), QStringList{plugin("ShowWindow", "m_pConnectMgrUIService == NULL")});
}

QTEST_MAIN(tst_ShellContract)
#include "tst_shell_contract.moc"
