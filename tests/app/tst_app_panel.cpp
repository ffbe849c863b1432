#include "AppFixture.h"

#include "CardControls.h"
#include "DevSrvSim.h"
#include "DeviceEventButtons.h"
#include "HostSettingsDialog.h"
#include "NotificationView.h"
#include "PageProbe.h"
#include "ProfileEditor.h"
#include "SiblingSet.h"
#include "SimulatorPanel.h"
#include "TraceView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {
const int DeliveryTimeoutMs = 10000;
}

// The simulator panel drives the platform, and the module's page follows through the real
// paths: device events from the library's thread, notifications through INotify.
class tst_SimulatorPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardControlsSetTheLibrary_data();
    void cardControlsSetTheLibrary();
    void eventButtonsRefreshThePage_data();
    void eventButtonsRefreshThePage();
    void connectionSwitchLocksAndUnlocks();
    void profileEditorChangesReachThePage();
    void languageBoxRenamesThePage();
    void traceViewTellsDebugFromWarning();
    void notificationViewShowsWhatSiblingsReceived();

private:
    SimulatorPanel* panel() const;
    static void choose(QComboBox* box, int index);
    // Waits until the library has run every posted event and the page's queued reaction ran.
    static bool settleDeviceEvents();

    std::unique_ptr<AppFixture> m_app;
};

void tst_SimulatorPanel::init()
{
    m_app.reset(new AppFixture);
    QVERIFY(m_app->open());
    QVERIFY(panel());
}

void tst_SimulatorPanel::cleanup()
{
    m_app.reset();
}

SimulatorPanel* tst_SimulatorPanel::panel() const
{
    return m_app->host() ? m_app->host()->panel() : nullptr;
}

// What a user's pick in a closed combo box does.
void tst_SimulatorPanel::choose(QComboBox* box, int index)
{
    QVERIFY(box);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

bool tst_SimulatorPanel::settleDeviceEvents()
{
    if (!DevSrvSim::waitForDeliveries(DeliveryTimeoutMs))
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

void tst_SimulatorPanel::cardControlsSetTheLibrary_data()
{
    QTest::addColumn<int>("control");  // 0 status, 1 dial mode, 2 dial type
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::newRow("card absent") << 0 << 0 << 0;
    QTest::newRow("card not usable") << 0 << 1 << 1;
    QTest::newRow("card usable") << 0 << 2 << 3;
    QTest::newRow("no dial mode") << 1 << 0 << 0;
    QTest::newRow("dial-up only") << 1 << 1 << 1;
    QTest::newRow("dial-up and NDIS") << 1 << 2 << 2;
    QTest::newRow("unknown dial mode") << 1 << 3 << 5;
    QTest::newRow("IPv4 only") << 2 << 0 << 1;
    QTest::newRow("IPv6 only") << 2 << 1 << 2;
    QTest::newRow("IPv4v6 only") << 2 << 2 << 4;
    QTest::newRow("all types") << 2 << 3 << 7;
}

void tst_SimulatorPanel::cardControlsSetTheLibrary()
{
    QFETCH(int, control);
    QFETCH(int, index);
    QFETCH(int, value);
    CardControls* card = panel()->card();
    QComboBox* boxes[] = {card->statusBox(), card->dialModeBox(), card->dialTypeBox()};
    choose(boxes[control], index);
    const int32_t actual[] = {DevSrvSim::devStatus(), DevSrvSim::dialMode(),
                              DevSrvSim::dialType()};
    QCOMPARE(actual[control], value);
}

void tst_SimulatorPanel::eventButtonsRefreshThePage_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("dialMode");
    QTest::addColumn<bool>("connectTypeShown");
    QTest::addColumn<bool>("ipTypeShown");
    QTest::newRow("6011 after the card went") << 6011 << 0 << 2 << false << false;
    QTest::newRow("6016 after the card went") << 6016 << 0 << 2 << false << false;
    QTest::newRow("6014 with a usable dial-up card") << 6014 << 3 << 1 << false << true;
    QTest::newRow("6014 while the card is not usable") << 6014 << 1 << 1 << true << true;
    QTest::newRow("6012 is ignored") << 6012 << 0 << 2 << true << true;
}

void tst_SimulatorPanel::eventButtonsRefreshThePage()
{
    QFETCH(int, event);
    QFETCH(int, status);
    QFETCH(int, dialMode);
    QFETCH(bool, connectTypeShown);
    QFETCH(bool, ipTypeShown);
    const PageProbe page = m_app->probe();
    QVERIFY(page.connectTypeShown() && page.ipTypeShown());
    DevSrvSim::setDevStatus(status);
    DevSrvSim::setDialMode(dialMode);
    const uint64_t delivered = DevSrvSim::deliveredCount();

    QPushButton* button = panel()->events()->button(event);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(DevSrvSim::deliveredCount() > delivered, DeliveryTimeoutMs);
    QVERIFY(settleDeviceEvents());
    QCOMPARE(page.connectTypeShown(), connectTypeShown);
    QCOMPARE(page.ipTypeShown(), ipTypeShown);
}

void tst_SimulatorPanel::connectionSwitchLocksAndUnlocks()
{
    const PageProbe page = m_app->probe();
    QVERIFY(!page.choicesLocked());
    QTest::mouseClick(panel()->connectionSwitch(), Qt::LeftButton);
    QVERIFY(panel()->connectionSwitch()->isChecked());
    QVERIFY(m_app->siblings()->dialup.IsDialupActive());
    QVERIFY2(page.choicesLocked(), qPrintable(page.describe()));

    QTest::mouseClick(panel()->connectionSwitch(), Qt::LeftButton);
    QVERIFY(!m_app->siblings()->dialup.IsDialupActive());
    QVERIFY(page.rasButton()->isEnabled());
    QVERIFY(page.ndisButton()->isEnabled());
    QVERIFY(page.profileBox()->isEnabled());
    QCOMPARE(page.ipTypeBox()->isEnabled(), !page.rasButton()->isChecked());
}

void tst_SimulatorPanel::profileEditorChangesReachThePage()
{
    ProfileEditor* editor = panel()->profiles();
    const PageProbe page = m_app->probe();
    editor->list()->setCurrentRow(2);
    editor->makeDefault();
    QCOMPARE(m_app->siblings()->netConnect.defaultName(), QStringLiteral("Roaming"));
    QCOMPARE(page.profileText(), QStringLiteral("Roaming"));

    editor->addProfile();
    QCOMPARE(m_app->siblings()->netConnect.profiles().size(), 4);
    QCOMPARE(page.profileBox()->count(), 4);
    QCOMPARE(page.profileText(), QStringLiteral("Roaming"));

    editor->list()->setCurrentRow(2);
    editor->removeProfile();
    QCOMPARE(m_app->siblings()->netConnect.profiles(),
             QStringList() << "Internet" << "Business" << "Profile 1");
    QCOMPARE(page.profileBox()->count(), 3);
}

void tst_SimulatorPanel::languageBoxRenamesThePage()
{
    HostSettingsDialog* dialog = m_app->dialog();
    const PageProbe page = m_app->probe();
    choose(panel()->languageBox(), 1);
    QCOMPARE(dialog->pageList()->item(0)->text(), QStringLiteral("Verbindung"));
    QCOMPARE(page.ndisButton()->text(), QStringLiteral("Netzwerkadapter (NDIS)"));
    choose(panel()->languageBox(), 2);
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("设置"));
    choose(panel()->languageBox(), 0);
    QCOMPARE(dialog->pageList()->item(0)->text(), QStringLiteral("Connection"));
}

void tst_SimulatorPanel::traceViewTellsDebugFromWarning()
{
    TraceView* traces = panel()->traces();
    traces->clearLines();
    QTest::mouseClick(panel()->card()->failureBox(DevSrvSim::GetDialType), Qt::LeftButton);
    QTest::mouseClick(panel()->events()->button(6011), Qt::LeftButton);

    // The callback's own trace comes from the library's thread.
    const auto hasLine = [traces](const QString& prefix, const QString& text) {
        for (const QString& line : traces->lines()) {
            if (line.startsWith(prefix) && line.contains(text))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(hasLine("D ", "OnDevChangeEvent:  Entered"), DeliveryTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine("W ", "ZOLT_NetConnectSrv_DSGetDialType returned Error"),
                             DeliveryTimeoutMs);
    QVERIFY(!hasLine("D ", "ZOLT_NetConnectSrv_DSGetDialType returned Error"));
    QVERIFY(!m_app->probe().ipTypeShown());
}

void tst_SimulatorPanel::notificationViewShowsWhatSiblingsReceived()
{
    QTest::mouseClick(m_app->dialog()->okButton(), Qt::LeftButton);
    NotificationView* view = panel()->notifications();
    QTRY_VERIFY(view->toPlainText().contains(
        QStringLiteral("dial-up plug-in received 0x200 NTF_PROFILES_UPDATED")));
    QVERIFY(view->toPlainText().contains(QStringLiteral(
        "SendNotify to 92804312-432E-401F-96BB-1C20D852815D, 0x200 NTF_PROFILES_UPDATED")));
}

QTEST_MAIN(tst_SimulatorPanel)
#include "tst_app_panel.moc"
