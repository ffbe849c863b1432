// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageFixture.h"

#include "ConnectSettingDlg.h"
#include "DevSrvSim.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {
// Runs the settings page through the ways its widgets can disappear: the host deletes the
// container, or the page itself is destroyed. Each test starts from a fresh PageFixture, shows the
// page in the fixture's container, removes one of the two, then checks trace lines, return values
// and the result of a simulated device event. Two lifetimes are kept apart throughout: the
// ConnectSettingDlg object goes on working once its widgets are gone, and a later show() gives it
// new ones. Tests that destroy the page call unSDKRegisterEvent() before Destroy().
const QString P = PageFixture::path();

// Builds one expected debug line. The format "%1: %2: %3: Enter" with the name "release" becomes
// "D ", the time placeholder, the path P, then "release: Enter". All three values go into a single
// arg() call, so a percent sign in the path is not expanded again.
QString d(const QString& format, const char* name)
{
    return QStringLiteral("D ") + format.arg(QStringLiteral("<time>"), P, QLatin1String(name));
}
} // namespace

// The host's dialog may delete its container while the page's top widget is inside it.
class tst_PageTeardown : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyOperationSeesNoWidgetsAfterTheHostDeletedThem();
    void nextShowBuildsTheWidgetsAgain();
    void destroyAfterTheHostDeletedTheWidgetsThenANewPage();
    void hostDeletesContainer_data();
    void hostDeletesContainer();
    void destroyTakesThePageOutOfALiveContainer();

private:
    std::unique_ptr<PageFixture> f;
};

void tst_PageTeardown::init()
{
    f.reset(new PageFixture);
    f->siblings().netConnect.setProfiles({ "home", "work" });
    // The default is the second profile, so a combo box showing "work" proves that the default was
    // looked up and not just the first entry taken.
    f->siblings().netConnect.setDefaultName("work");
}

void tst_PageTeardown::cleanup()
{
    // Qt Test calls this after each test and data row, failed ones too. Emptying f here matters
    // because reset(new PageFixture) in init() constructs the new fixture before it would delete
    // an old one, and two would overlap.
    f.reset();
}

void tst_PageTeardown::everyOperationSeesNoWidgetsAfterTheHostDeletedThem()
{
    QVERIFY(f->show());
    // A QPointer turns null when its widget is destroyed, so it can show that deleting the
    // container took the page's widget along.
    QPointer<QWidget> top = f->top();
    f->deleteContainer();
    QVERIFY(!top);

    ConnectSettingDlg* page = f->page();
    f->traces().clear();
    page->updateComboBox();
    page->updateIpTypeComboBox();
    // The whole trace is compared, so each call must stop right after noticing the missing
    // widgets; one extra line fails the test.
    QCOMPARE(f->traces().lines(), QStringList({
        d("%1: %2: %3: Entered", "updateComboBox"),
        d("%1: %2: %3: Memory not allocated for widgets", "updateComboBox"),
        d("%1: %2: %3: Entered", "updateIpTypeComboBox"),
        d("%1: %2: %3: Memory not allocated for widgets", "updateIpTypeComboBox"),
    }));

    page->retranslateUI();
    page->updateLockState();
    QVERIFY(page->closePage());
    QVERIFY(page->detachPage());
    // invokeMethod() looks the slot up by name and returns false if it is not found, so these
    // checks also notice a renamed slot.
    QVERIFY(QMetaObject::invokeMethod(page, "onRadioButtonRSSClicked"));
    QVERIFY(QMetaObject::invokeMethod(page, "onRadioButtonNDISClicked"));
    QVERIFY(QMetaObject::invokeMethod(page, "updateConnectTypeSettings"));
    QVERIFY(!page->SaveConnectionSetting());

    // Without a top widget the page handles device events, on widgets that are not there.
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), 1);
    QCOMPARE(page->GetSettingName(), PageFixture::text("IDS_SETTING_NAME"));
}

void tst_PageTeardown::nextShowBuildsTheWidgetsAgain()
{
    PageFixture::store("Connect", "type", "RAS");
    PageFixture::store("connectionsetting", "IpType", "3");
    QVERIFY(f->show(QRect(0, 0, 400, 300)));
    // This click changes only the widgets. It is not saved, so the rebuilt page must show the
    // stored RAS again and not NDIS.
    QTest::mouseClick(f->ndis(), Qt::LeftButton);
    f->deleteContainer();

    QVERIFY(f->show(QRect(5, 6, 360, 200)));
    QWidget* top = f->top();
    QVERIFY(top);
    QVERIFY(top->isVisible());
    // The requested height of 200 comes out as 210, while the width and position stay as asked.
    QCOMPARE(top->size(), QSize(360, 210));
    QCOMPARE(top->pos(), QPoint(5, 6));
    // The registration belongs to the page and not to its widgets, so two shows still make one
    // call. A second registration would deliver each event twice.
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::RegisterCallback), 1);
    QCOMPARE(DevSrvSim::registeredCount(), 1);

    // The new widgets start from the store, like a fresh page.
    QVERIFY(f->rss()->isChecked());
    QCOMPARE(f->ipTypeCombo()->count(), 3);
    // The stored IpType counts from 1 and the combo index from 0, so "3" selects index 2, the last
    // of three entries.
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 2);
    QCOMPARE(f->profileCombo()->currentText(), QStringLiteral("work"));

    // One device event refreshes the new widgets once.
    f->traces().clear();
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6016), 1);
    QCOMPARE(f->traces().linesContaining(QStringLiteral("updateConnectTypeSettings : Enter")).size(), 1);
    QCOMPARE(f->traces().linesContaining(QStringLiteral("updateIpTypeComboBox: Entered")).size(), 1);

    // Clicks reach the slots of the new widgets.
    QTest::mouseClick(f->ndis(), Qt::LeftButton);
    QVERIFY(f->ipTypeCombo()->isEnabled());
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(PageFixture::stored("Connect", "type"), QStringLiteral("NDIS"));
}

void tst_PageTeardown::destroyAfterTheHostDeletedTheWidgetsThenANewPage()
{
    QVERIFY(f->show());
    f->deleteContainer();
    // Drops the device callback while the page still exists. The next page registers its own,
    // which is why the count below reaches 2.
    f->page()->unSDKRegisterEvent();
    f->traces().clear();
    ConnectSettingDlg::Destroy();
    QCOMPARE(f->traces().lines(), QStringList({ d("%1: %2: %3: Enter", "release"),
                                                d("%1: %2: %3: Exit", "release") }));

    QVERIFY(f->show());
    QVERIFY(f->top()->isVisible());
    QVERIFY(f->ndis()->isChecked());
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::RegisterCallback), 2);
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), 1);
}

void tst_PageTeardown::hostDeletesContainer_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("page shown") << "shown";
    QTest::newRow("page closed") << "closed";
    QTest::newRow("container hidden") << "hidden";
    QTest::newRow("page saved") << "saved";
    QTest::newRow("page detached") << "detached";
}

void tst_PageTeardown::hostDeletesContainer()
{
    QFETCH(QString, before);
    QVERIFY(f->show());
    QPointer<QWidget> top = f->top();
    // True for the rows where the page's widget is still a child of the container when that is
    // deleted. Saving and detaching take it out first: for "saved" the widget survives and the
    // event below returns 0, for "shown" it is gone and the event returns 1.
    const bool stillInside = before == QLatin1String("shown") || before == QLatin1String("closed")
                             || before == QLatin1String("hidden");
    if (before == QLatin1String("closed"))
        f->page()->closePage();
    else if (before == QLatin1String("hidden"))
        f->container()->hide();
    else if (before == QLatin1String("saved"))
        QVERIFY(f->page()->SaveConnectionSetting());
    else if (before == QLatin1String("detached"))
        f->page()->detachPage();

    f->deleteContainer();
    QCOMPARE(top.isNull(), stillInside);

    // Events: handled without widgets, ignored while the page's own widget is hidden.
    QCOMPARE(DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011), stillInside ? 1 : 0);

    f->page()->unSDKRegisterEvent();
    ConnectSettingDlg::Destroy();
    // In the "saved" and "detached" rows the widget outlived the container, so here Destroy() must
    // have deleted it.
    QVERIFY(!top);
}

void tst_PageTeardown::destroyTakesThePageOutOfALiveContainer()
{
    QVERIFY(f->show());
    QWidget* container = f->container();
    f->page()->unSDKRegisterEvent();
    ConnectSettingDlg::Destroy();
    // children() lists layouts and other objects as well as widgets, so nothing of the page may
    // stay behind in the host's container.
    QVERIFY(container->children().isEmpty());
    QVERIFY(container->isVisible());
}

QTEST_MAIN(tst_PageTeardown)
#include "tst_page_teardown.moc"
