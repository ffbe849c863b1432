#include "AppFixture.h"

#include "HostPlatform.h"
#include "HostSettingsDialog.h"
#include "NotifyCodes.h"
#include "PageProbe.h"
#include "SiblingSet.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

// The reference host's settings dialog end to end: the built module loaded through the loader,
// driven by real clicks and keys, checked in the settings file and in the sibling stand-ins.
class tst_HostSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageAppearsInContainerAtRectangle();
    void okStoresTheChoicesMadeByClicks();
    void newHostShowsStoredChoices();
    void cancelWritesNothingAndNextShowIsFromStore_data();
    void cancelWritesNothingAndNextShowIsFromStore();
    void applySavesAndShowsThePageAgain();
    void switchingPagesKeepsUnsavedChoices();
    void closingTheWindowWritesNothing();
    void languageSwitchRenamesThePage();
    void missingModuleIsReportedNotFatal();
    void loadSwitchOffLeavesOnlyHostPage();

private:
    // NDIS, then IPv6 and the next profile with the keyboard, as a user would.
    void chooseNdisIpv6AndNextProfile();
    void chooseRasAndNextProfile();

    std::unique_ptr<AppFixture> m_app;
};

void tst_HostSettingsDialog::init()
{
    m_app.reset(new AppFixture);
}

void tst_HostSettingsDialog::cleanup()
{
    m_app.reset();
}

void tst_HostSettingsDialog::chooseNdisIpv6AndNextProfile()
{
    const PageProbe page = m_app->probe();
    QVERIFY(page.ndisButton() && page.ipTypeBox() && page.profileBox());
    QTest::mouseClick(page.ndisButton(), Qt::LeftButton);
    QCOMPARE(page.connectType(), QStringLiteral("NDIS"));
    page.ipTypeBox()->setFocus();
    QTest::keyClick(page.ipTypeBox(), Qt::Key_Down);
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv6"));
    QTest::keyClick(page.profileBox(), Qt::Key_Down);
    QCOMPARE(page.profileText(), QStringLiteral("Business"));
}

// The profile after the current one: "Roaming" when "Business" is the default.
void tst_HostSettingsDialog::chooseRasAndNextProfile()
{
    const PageProbe page = m_app->probe();
    QVERIFY(page.rasButton() && page.profileBox());
    QTest::mouseClick(page.rasButton(), Qt::LeftButton);
    QCOMPARE(page.connectType(), QStringLiteral("RAS"));
    const int next = page.profileBox()->currentIndex() + 1;
    QVERIFY(next < page.profileBox()->count());
    QTest::keyClick(page.profileBox(), Qt::Key_Down);
    QCOMPARE(page.profileText(), page.profileBox()->itemText(next));
}

void tst_HostSettingsDialog::pageAppearsInContainerAtRectangle()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY2(dialog, qPrintable(m_app->probe().describe()));
    const PageProbe page = m_app->probe();
    QCOMPARE(page.page()->parentWidget(), dialog->container());
    QCOMPARE(page.page()->pos(), dialog->pageRect().topLeft());
    QCOMPARE(page.page()->width(), dialog->pageRect().width());
    QVERIFY(dialog->container()->rect().contains(page.page()->geometry()));
    QCOMPARE(dialog->pageList()->currentItem()->text(), QStringLiteral("Connection"));
    // The card of a fresh host offers NDIS and all IP types; nothing is stored yet.
    QVERIFY(page.connectTypeShown());
    QVERIFY(page.ipTypeShown());
    QCOMPARE(page.connectType(), QStringLiteral("NDIS"));
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv4"));
    QCOMPARE(page.profileText(), QStringLiteral("Internet"));
    QVERIFY(dialog->status().isEmpty());
}

void tst_HostSettingsDialog::okStoresTheChoicesMadeByClicks()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    chooseNdisIpv6AndNextProfile();
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_app->stored("Connect", "type"), QStringLiteral("NDIS"));
    QCOMPARE(m_app->stored("connectionsetting", "IpType"), QStringLiteral("2"));
    QCOMPARE(m_app->stored("ConnectionSetting", "load"), QStringLiteral("true"));
    QCOMPARE(m_app->siblings()->netConnect.defaultName(), QStringLiteral("Business"));
    QCOMPARE(m_app->siblings()->dialup.receivedNotifications(),
             QList<int>() << NTF_PROFILES_UPDATED);
}

// The module's objects are process-wide: a second host in the same process after the first
// one's Destroy must start from the file again, as a restarted host does.
void tst_HostSettingsDialog::newHostShowsStoredChoices()
{
    QVERIFY(m_app->open());
    chooseNdisIpv6AndNextProfile();
    QTest::mouseClick(m_app->dialog()->okButton(), Qt::LeftButton);
    m_app->stop();

    QVERIFY(m_app->open());
    const PageProbe page = m_app->probe();
    QCOMPARE(page.connectType(), QStringLiteral("NDIS"));
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv6"));
    QVERIFY(page.ipTypeBox()->isEnabled());
    // The profiles live in the stand-in, which the new host seeded afresh.
    QCOMPARE(page.profileText(), m_app->siblings()->netConnect.defaultName());
}

void tst_HostSettingsDialog::cancelWritesNothingAndNextShowIsFromStore_data()
{
    QTest::addColumn<bool>("saveFirst");
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<QString>("ipType");
    QTest::newRow("nothing stored") << false << "NDIS" << "IPv4";
    QTest::newRow("NDIS and IPv6 stored") << true << "NDIS" << "IPv6";
}

void tst_HostSettingsDialog::cancelWritesNothingAndNextShowIsFromStore()
{
    QFETCH(bool, saveFirst);
    QFETCH(QString, connectType);
    QFETCH(QString, ipType);
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    if (saveFirst) {
        chooseNdisIpv6AndNextProfile();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        dialog->open();
    }
    const QString typeBefore = m_app->stored("Connect", "type");
    const QString ipBefore = m_app->stored("connectionsetting", "IpType");
    const QString defaultBefore = m_app->siblings()->netConnect.defaultName();
    const int notificationsBefore = m_app->siblings()->dialup.receivedNotifications().size();

    chooseRasAndNextProfile();
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Whatever the store holds goes to the file, so the file shows what was written.
    HostPlatform::syncSettings();
    QCOMPARE(m_app->stored("Connect", "type"), typeBefore);
    QCOMPARE(m_app->stored("connectionsetting", "IpType"), ipBefore);
    QCOMPARE(m_app->storedContains("Connect", "type"), saveFirst);
    QCOMPARE(m_app->siblings()->netConnect.defaultName(), defaultBefore);
    QCOMPARE(m_app->siblings()->dialup.receivedNotifications().size(), notificationsBefore);

    dialog->open();
    const PageProbe page = m_app->probe();
    QVERIFY(page.isShown());
    QCOMPARE(page.connectType(), connectType);
    QCOMPARE(page.ipTypeText(), ipType);
    QCOMPARE(page.profileText(), defaultBefore);
}

void tst_HostSettingsDialog::applySavesAndShowsThePageAgain()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    chooseNdisIpv6AndNextProfile();
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);

    QVERIFY(dialog->isVisible());
    QCOMPARE(m_app->stored("Connect", "type"), QStringLiteral("NDIS"));
    QCOMPARE(m_app->stored("connectionsetting", "IpType"), QStringLiteral("2"));
    const PageProbe page = m_app->probe();
    QVERIFY2(page.isShown(), qPrintable(page.describe()));
    QCOMPARE(page.page()->pos(), dialog->pageRect().topLeft());
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv6"));
    QCOMPARE(page.profileText(), QStringLiteral("Business"));
}

void tst_HostSettingsDialog::switchingPagesKeepsUnsavedChoices()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    chooseRasAndNextProfile();
    const QString chosen = m_app->probe().profileText();
    QWidget* general = dialog->container()->findChild<QWidget*>(QStringLiteral("HostGeneralPage"));
    QVERIFY(general);

    dialog->pageList()->setCurrentRow(1);
    const PageProbe page = m_app->probe();
    QVERIFY(page.page());
    QVERIFY(!page.isShown());
    QVERIFY(general->isVisible());

    dialog->pageList()->setCurrentRow(0);
    QVERIFY(page.isShown());
    QVERIFY(!general->isVisible());
    QCOMPARE(page.connectType(), QStringLiteral("RAS"));
    QCOMPARE(page.profileText(), chosen);
    HostPlatform::syncSettings();
    QVERIFY(!m_app->storedContains("Connect", "type"));
}

void tst_HostSettingsDialog::closingTheWindowWritesNothing()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    chooseNdisIpv6AndNextProfile();
    QVERIFY(dialog->close());
    QVERIFY(!m_app->probe().isShown());
    HostPlatform::syncSettings();
    QVERIFY(!m_app->storedContains("Connect", "type"));
    QVERIFY(!m_app->storedContains("connectionsetting", "IpType"));
    QVERIFY(m_app->siblings()->netConnect.defaultsSet().isEmpty());
}

void tst_HostSettingsDialog::languageSwitchRenamesThePage()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    QVERIFY(m_app->host()->setLanguage(QStringLiteral("de")));
    const PageProbe page = m_app->probe();
    QCOMPARE(dialog->pageList()->item(0)->text(), QStringLiteral("Verbindung"));
    QCOMPARE(dialog->pageList()->item(1)->text(), QStringLiteral("Allgemein"));
    QCOMPARE(page.rasButton()->text(), QStringLiteral("Einwahl (RAS)"));
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Abbrechen"));

    QVERIFY(m_app->host()->setLanguage(QStringLiteral("zh_CN")));
    QCOMPARE(dialog->pageList()->item(0)->text(), QString::fromUtf8("连接"));
    QCOMPARE(page.ndisButton()->text(), QString::fromUtf8("网络适配器 (NDIS)"));

    QVERIFY(m_app->host()->setLanguage(QStringLiteral("en")));
    QCOMPARE(dialog->pageList()->item(0)->text(), QStringLiteral("Connection"));
}

void tst_HostSettingsDialog::missingModuleIsReportedNotFatal()
{
    HostOptions options = m_app->options();
    options.modulePath = m_app->path(QStringLiteral("no-such-module.so"));
    m_app->start(options);
    HostSettingsDialog* dialog = m_app->dialog();
    QVERIFY(dialog);
    dialog->open();
    QVERIFY2(dialog->status().contains(QStringLiteral("file not found")),
             qPrintable(dialog->status()));
    QCOMPARE(dialog->pageList()->count(), 1);
    QVERIFY(!m_app->probe().page());
    // OK and Apply without a module page only close or do nothing.
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}

void tst_HostSettingsDialog::loadSwitchOffLeavesOnlyHostPage()
{
    m_app->writeFile("[ConnectionSetting]\nload=false\n");
    m_app->start();
    HostSettingsDialog* dialog = m_app->dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->pageList()->count(), 1);
    QVERIFY2(dialog->status().contains(QStringLiteral("chose not to load")),
             qPrintable(dialog->status()));
    HostPlatform::syncSettings();
    QCOMPARE(m_app->stored("ConnectionSetting", "load"), QStringLiteral("false"));
}

QTEST_MAIN(tst_HostSettingsDialog)
#include "tst_app_dialog.moc"
