// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"

#include "DevSrvSim.h"
#include "HostPlatform.h"
#include "HostSettingsDialog.h"
#include "HostText.h"
#include "NotifyCodes.h"
#include "PageProbe.h"
#include "PageReasons.h"
#include "SiblingSet.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QGroupBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

// The reference host's settings dialog end to end: the built module loaded through the loader,
// driven by real clicks and keys, checked in the settings file and in the sibling stand-ins.
class tst_HostSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init() and cleanup() around every test function and, for tests with data, around
    // every row, so no row sees what an earlier one left in the fixture.
    void init();
    void cleanup();

    void pageAppearsInContainerAtRectangle();
    void okStoresTheChoicesMadeByClicks();
    void newHostShowsStoredChoices();
    // QTest takes a slot ending in _data as the source of rows for the slot with the same name,
    // not as a test. The two names must stay in step, and the column names and types must match
    // the QFETCH lines.
    void cancelWritesNothingAndNextShowIsFromStore_data();
    void cancelWritesNothingAndNextShowIsFromStore();
    void applySavesAndShowsThePageAgain();
    void switchingPagesKeepsUnsavedChoices();
    void closingTheWindowWritesNothing();
    void languageSwitchRenamesThePage();
    void refusedModuleIsReportedNotFatal_data();
    void refusedModuleIsReportedNotFatal();
    void loadSwitchOffLeavesOnlyHostPage();

    void isADialogWithoutMinimiseOrMaximise();
    void narrowScreenKeepsPageAndButtonsOnIt();
    void enterIsOkAndEscapeIsCancel_data();
    void enterIsOkAndEscapeIsCancel();
    void applyIsEnabledOnlyWhenSomethingDiffers();
    void hostTextsInEveryLanguage_data();
    void hostTextsInEveryLanguage();
    void mnemonicsReachTheirControls();
    void pageListShowsAFocusMark();
    void tabGoesListThenPageThenButtons();
    void statusLineSaysWhyThePageCannot_data();
    void statusLineSaysWhyThePageCannot();
    void statusLineDescribesTheLastWrite();
    void applyRetriesASaveThatFailed();
    void statusLineDescribesTheLanguageNow();

    void accessibleActionsRunThePageRules_data();
    void accessibleActionsRunThePageRules();
    void pageShortcutsAreUniqueInEveryLanguage_data();
    void pageShortcutsAreUniqueInEveryLanguage();
    void tabEntersTheConnectionTypeOnTheCheckedButton_data();
    void tabEntersTheConnectionTypeOnTheCheckedButton();
    void dialogFitsTheScreen_data();
    void dialogFitsTheScreen();
    void pageTextsAreNotCut_data();
    void pageTextsAreNotCut();
    void problemTextIsReadable_data();
    void problemTextIsReadable();
    void statusLineStaysBelowThePageList_data();
    void statusLineStaysBelowThePageList();
    void pageListHasAnAccessibleName();

private:
    // NDIS, then IPv6 and the next profile with the keyboard, as a user would.
    void chooseNdisIpv6AndNextProfile();
    void chooseRasAndNextProfile();
    // One row for each shipped language, in a column "language".
    static void addLanguageRows();
    // The host started in the language, as --language does, with its dialog open.
    HostSettingsDialog* openIn(const QString& language);

    // Lives from init() to cleanup(). Tests fetch dialog, host and probe from it as raw pointers
    // or views, and after stop() they fetch the dialog again, because the next host comes with its
    // own.
    std::unique_ptr<AppFixture> m_app;
};

void tst_HostSettingsDialog::init()
{
    // reset() evaluates the new fixture before it destroys an old one, so cleanup() has to have
    // emptied the pointer first; otherwise two fixtures would be alive for a moment.
    m_app.reset(new AppFixture);
}

void tst_HostSettingsDialog::cleanup()
{
    // Runs after a failed test too, as a failing QVERIFY only returns from the test function.
    m_app.reset();
}

void tst_HostSettingsDialog::addLanguageRows()
{
    // The column is a QString although the rows pass plain literals: QTest turns a const char*
    // into a QString when it is streamed into a row.
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("de") << "de";
    QTest::newRow("zh_CN") << "zh_CN";
}

HostSettingsDialog* tst_HostSettingsDialog::openIn(const QString& language)
{
    // Works on a copy of the fixture's options and sets the language before start(), so the texts
    // are loaded at start-up and not by a later setLanguage(). The result is null when open()
    // fails, so callers check it.
    HostOptions options = m_app->options();
    options.language = language;
    m_app->start(options);
    return m_app->open();
}

void tst_HostSettingsDialog::chooseNdisIpv6AndNextProfile()
{
    // Needs a page as a fresh host shows it, with IPv4 and "Internet" chosen: each Down key moves
    // a box by one entry, and the expected results are fixed as IPv6 and "Business". Called again
    // on the changed page, it would find "Roaming" instead.
    const PageProbe page = m_app->probe();
    // In a helper a failing check returns from the helper only. The test is marked as failed, but
    // the calling test function carries on with its next line.
    QVERIFY(page.ndisButton() && page.ipTypeBox() && page.profileBox());
    // NDIS is already the choice on a fresh page; the click makes it certain and leaves the IP
    // type box enabled, which the next key press needs.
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
    // Unlike chooseNdisIpv6AndNextProfile(), this works from whichever profile is current.
    // Choosing RAS also forces the IP type to IPv4, so after this call a page that was at IPv6 no
    // longer shows it.
    const PageProbe page = m_app->probe();
    QVERIFY(page.rasButton() && page.profileBox());
    QTest::mouseClick(page.rasButton(), Qt::LeftButton);
    QCOMPARE(page.connectType(), QStringLiteral("RAS"));
    // The expected index is taken before the key press, and the check after it fails when the
    // current profile is the last one, where Down would change nothing. From "Internet" the step
    // leads to "Business", from "Business" to "Roaming".
    const int next = page.profileBox()->currentIndex() + 1;
    QVERIFY(next < page.profileBox()->count());
    QTest::keyClick(page.profileBox(), Qt::Key_Down);
    QCOMPARE(page.profileText(), page.profileBox()->itemText(next));
}

void tst_HostSettingsDialog::pageAppearsInContainerAtRectangle()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY2(dialog, qPrintable(m_app->probe().describe()));
    // The probe is taken after open(), once there is a page to look at; its describe() text serves
    // as the failure message when there is none.
    const PageProbe page = m_app->probe();
    // The parent is checked first because pos() is relative to the parent: only inside the
    // container can it be compared with the corner of pageRect().
    QCOMPARE(page.page()->parentWidget(), dialog->container());
    QCOMPARE(page.page()->pos(), dialog->pageRect().topLeft());
    QCOMPARE(page.page()->width(), dialog->pageRect().width());
    // The width has to match the rectangle exactly. The height is not compared; it only has to
    // stay inside the container.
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
    // The file is read right after the click, without syncSettings(), so OK itself must have
    // brought the values to the file.
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    chooseNdisIpv6AndNextProfile();
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);

    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_app->stored("Connect", "type"), QStringLiteral("NDIS"));
    // IPv6 is stored as the number 2, not as its text. The section names are used as spelled:
    // IpType is read from "connectionsetting" and load from "ConnectionSetting" throughout these
    // tests.
    QCOMPARE(m_app->stored("connectionsetting", "IpType"), QStringLiteral("2"));
    QCOMPARE(m_app->stored("ConnectionSetting", "load"), QStringLiteral("true"));
    QCOMPARE(m_app->siblings()->netConnect.defaultName(), QStringLiteral("Business"));
    // The whole list is compared, so a second notification for one OK would fail here just as a
    // missing one would.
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
    // Ends the first host completely. The dialog pointer from before is not used after this line;
    // open() below starts the next host.
    m_app->stop();

    QVERIFY(m_app->open());
    const PageProbe page = m_app->probe();
    QCOMPARE(page.connectType(), QStringLiteral("NDIS"));
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv6"));
    // With NDIS stored the IP type is free to choose. An IPv6 text in a disabled box would mean
    // that the dial-up rule had been applied to the stored state.
    QVERIFY(page.ipTypeBox()->isEnabled());
    // The profiles live in the stand-in, which the new host seeded afresh.
    QCOMPARE(page.profileText(), m_app->siblings()->netConnect.defaultName());
}

void tst_HostSettingsDialog::cancelWritesNothingAndNextShowIsFromStore_data()
{
    // The last two columns are what the page must show after Cancel. The test picks RAS, which
    // forces IPv4, so the first row proves the return of the type, and the second row also the
    // return of the IP type from IPv4 to IPv6.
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
    // For the second row the store gets its values through the dialog itself. OK hides the dialog,
    // so it is opened again before the choices that Cancel has to drop.
    if (saveFirst) {
        chooseNdisIpv6AndNextProfile();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        dialog->open();
    }
    // These four values are taken after the optional save and before the new choices, so they
    // describe the state that Cancel must leave untouched.
    const QString typeBefore = m_app->stored("Connect", "type");
    const QString ipBefore = m_app->stored("connectionsetting", "IpType");
    const QString defaultBefore = m_app->siblings()->netConnect.defaultName();
    const int notificationsBefore = m_app->siblings()->dialup.receivedNotifications().size();

    // The choice differs from the earlier state in both type and profile. In the row with saved
    // values it goes from NDIS to RAS and from "Business" to "Roaming", so a write would show in
    // either place.
    chooseRasAndNextProfile();
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Whatever the store holds goes to the file, so the file shows what was written.
    HostPlatform::syncSettings();
    QCOMPARE(m_app->stored("Connect", "type"), typeBefore);
    QCOMPARE(m_app->stored("connectionsetting", "IpType"), ipBefore);
    // Comparing values alone cannot tell a missing key from an empty one. In the row "nothing
    // stored" the key must not exist at all.
    QCOMPARE(m_app->storedContains("Connect", "type"), saveFirst);
    QCOMPARE(m_app->siblings()->netConnect.defaultName(), defaultBefore);
    QCOMPARE(m_app->siblings()->dialup.receivedNotifications().size(), notificationsBefore);

    // Cancel only hid the dialog; the same object is shown again, and the page must take its
    // values from the store, not from the dropped choices.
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
    // QTRY_VERIFY keeps the event loop running until the condition holds, so Apply may become
    // enabled some time after the key press has returned. A click on a button that is still
    // disabled would do nothing.
    QTRY_VERIFY(dialog->applyButton()->isEnabled());
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);

    QVERIFY(dialog->isVisible());
    QCOMPARE(m_app->stored("Connect", "type"), QStringLiteral("NDIS"));
    QCOMPARE(m_app->stored("connectionsetting", "IpType"), QStringLiteral("2"));
    const PageProbe page = m_app->probe();
    // Apply leaves the dialog open while the page is filled from the store again, so its
    // visibility, its place and its choices are all checked once more.
    QVERIFY2(page.isShown(), qPrintable(page.describe()));
    QCOMPARE(page.page()->pos(), dialog->pageRect().topLeft());
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv6"));
    QCOMPARE(page.profileText(), QStringLiteral("Business"));
}

void tst_HostSettingsDialog::switchingPagesKeepsUnsavedChoices()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    // RAS is chosen because a fresh page shows NDIS: a page that was filled from the store on the
    // way back would show NDIS again and fail below.
    chooseRasAndNextProfile();
    const QString chosen = m_app->probe().profileText();
    QWidget* general = dialog->container()->findChild<QWidget*>(QStringLiteral("HostGeneralPage"));
    QVERIFY(general);

    // Row 0 is the module's page and row 1 the host's own. The order holds only while the module
    // is loaded; without it the host's page is the only row.
    dialog->pageList()->setCurrentRow(1);
    const PageProbe page = m_app->probe();
    QVERIFY(page.page());
    // The page must still exist while it is hidden. Its unsaved choices live in its controls, so
    // destroying it here would lose them.
    QVERIFY(!page.isShown());
    QVERIFY(general->isVisible());

    dialog->pageList()->setCurrentRow(0);
    QVERIFY(page.isShown());
    QVERIFY(!general->isVisible());
    QCOMPARE(page.connectType(), QStringLiteral("RAS"));
    QCOMPARE(page.profileText(), chosen);
    // Pushes anything a page switch might have put into the store out to the file, so that the
    // missing key below means that nothing was written.
    HostPlatform::syncSettings();
    QVERIFY(!m_app->storedContains("Connect", "type"));
}

void tst_HostSettingsDialog::closingTheWindowWritesNothing()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    chooseNdisIpv6AndNextProfile();
    // close() is what the window's close button does. It returns true only if the dialog accepted
    // the close event.
    QVERIFY(dialog->close());
    QVERIFY(!m_app->probe().isShown());
    HostPlatform::syncSettings();
    QVERIFY(!m_app->storedContains("Connect", "type"));
    QVERIFY(!m_app->storedContains("connectionsetting", "IpType"));
    QVERIFY(m_app->siblings()->netConnect.defaultsSet().isEmpty());
    // Closed, not cancelled: the next show still has the choices.
    dialog->open();
    const PageProbe page = m_app->probe();
    QVERIFY(page.isShown());
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv6"));
    QCOMPARE(page.profileText(), QStringLiteral("Business"));
}

void tst_HostSettingsDialog::languageSwitchRenamesThePage()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    // setLanguage() returns false for a language it has no translations for, so its result is
    // checked before the texts are. The dialog stays open throughout, and its existing controls
    // have to change their texts.
    QVERIFY(m_app->host()->setLanguage(QStringLiteral("de")));
    const PageProbe page = m_app->probe();
    QCOMPARE(dialog->pageList()->item(0)->text(), QStringLiteral("Verbindung"));
    QCOMPARE(dialog->pageList()->item(1)->text(), QStringLiteral("Allgemein"));
    QCOMPARE(page.rasButton()->text(), QStringLiteral("&Einwahl (RAS)"));
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("&Abbrechen"));

    QVERIFY(m_app->host()->setLanguage(QStringLiteral("zh_CN")));
    QCOMPARE(dialog->pageList()->item(0)->text(), QString::fromUtf8("连接"));
    // The probe from the German step is used again: the switch renames the controls of the page.
    QCOMPARE(page.ndisButton()->text(), QString::fromUtf8("网络适配器 (NDIS)(&N)"));

    // Going back to English shows that the earlier translations are taken away again and do not
    // stay beneath the new language.
    QVERIFY(m_app->host()->setLanguage(QStringLiteral("en")));
    QCOMPARE(dialog->pageList()->item(0)->text(), QStringLiteral("Connection"));
}

void tst_HostSettingsDialog::refusedModuleIsReportedNotFatal_data()
{
    // The reason column holds only a part of the message, since the status line may say more
    // around it.
    QTest::addColumn<QString>("module");  // in the test's folder when relative
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "no-such-module.so" << "file not found";
    QTest::newRow("entry point throws")
        << CONNECTMGR_THROWING_MODULE
        << "qt_plugin_instance threw an exception: the fixture cannot create its plug-in object";
}

void tst_HostSettingsDialog::refusedModuleIsReportedNotFatal()
{
    QFETCH(QString, module);
    QFETCH(QString, reason);
    HostOptions options = m_app->options();
    // A bare file name is placed in the fixture's own folder, where no such file exists. The path
    // of the throwing module comes from the build as a macro and is used unchanged if it is
    // absolute.
    options.modulePath = QDir::isAbsolutePath(module) ? module : m_app->path(module);
    m_app->start(options);
    // dialog() is used here and not m_app->open(), because the host must offer its dialog even
    // when there is no module page to show in it.
    HostSettingsDialog* dialog = m_app->dialog();
    QVERIFY(dialog);
    dialog->open();
    QVERIFY2(dialog->status().contains(reason), qPrintable(dialog->status()));
    // The one entry left is the host's own page; the refused module must not leave an empty entry
    // behind.
    QCOMPARE(dialog->pageList()->count(), 1);
    QVERIFY(!m_app->probe().page());
    // OK and Apply without a module page only close or do nothing.
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}

void tst_HostSettingsDialog::loadSwitchOffLeavesOnlyHostPage()
{
    // The switch has to be in the file before start(), because the module's choice whether to load
    // is made while the host starts.
    m_app->writeFile("[ConnectionSetting]\nload=false\n");
    m_app->start();
    HostSettingsDialog* dialog = m_app->dialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->pageList()->count(), 1);
    QVERIFY2(dialog->status().contains(QStringLiteral("chose not to load")),
             qPrintable(dialog->status()));
    HostPlatform::syncSettings();
    // An OK elsewhere leaves load as "true". Here the value must still be "false" after a sync, so
    // that neither loading nor reporting turns the module on again for the next start.
    QCOMPARE(m_app->stored("ConnectionSetting", "load"), QStringLiteral("false"));
}

void tst_HostSettingsDialog::isADialogWithoutMinimiseOrMaximise()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    QVERIFY(qobject_cast<QDialog*>(dialog));
    const Qt::WindowFlags flags = dialog->windowFlags();
    // The window type is a value of several bits and not a flag: Qt::Window is 1 and Qt::Dialog is
    // 3. A plain "flags & Qt::Dialog" would be non-zero for an ordinary window too, so the type is
    // masked out and compared whole.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Not modal: the simulator panel beside it stays usable.
    QVERIFY(!dialog->isModal());
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dialog);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Dialog);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Settings"));
}

// A screen as wide as 1366 pixels at scale 2: the page list gives up the difference.
void tst_HostSettingsDialog::narrowScreenKeepsPageAndButtonsOnIt()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog && dialog->pageList() && dialog->cancelButton() && dialog->container());
    // Both widths are noted at the natural size, as the measure for what gives way later.
    const int wide = dialog->width();
    const int listWide = dialog->pageList()->width();
    // Offering 50 pixels more than needed must change nothing: the call limits the width and does
    // not stretch the dialog.
    dialog->fitWidthTo(wide + 50);
    QCOMPARE(dialog->width(), wide);
    // 1366 / 2 = 683 and, for the height below, 768 / 2 = 384.
    const int narrow = 683;
    // Without this the rest could pass with no shrinking at all, if the dialog were narrower than
    // 683 from the start.
    QVERIFY2(wide > narrow, qPrintable(QString::number(wide)));
    dialog->fitTo(QSize(narrow, 384));
    QTRY_VERIFY2(dialog->width() <= narrow, qPrintable(QString::number(dialog->width())));
    QVERIFY(dialog->pageList()->width() < listWide);
    // A widget's own geometry is relative to its direct parent. mapTo() gives the corner in the
    // dialog's coordinates, so the rectangle can be compared with dialog->rect().
    const QRect cancel(dialog->cancelButton()->mapTo(dialog, QPoint(0, 0)),
                       dialog->cancelButton()->size());
    QVERIFY2(dialog->rect().contains(cancel), qPrintable(QString::number(cancel.right())));
    // The page keeps its own width, and the list still shows its entries whole.
    QCOMPARE(dialog->container()->width(), dialog->pageRect().width() + 2 * dialog->pageRect().x());
    // visualItemRect() is in viewport coordinates and right() is the last pixel inside the
    // rectangle. In a viewport 100 wide the last visible pixel is 99, hence "less than" and not
    // "less or equal".
    for (int row = 0; row < dialog->pageList()->count(); ++row)
        QVERIFY(dialog->pageList()->visualItemRect(dialog->pageList()->item(row)).right()
                < dialog->pageList()->viewport()->width());
}

void tst_HostSettingsDialog::enterIsOkAndEscapeIsCancel_data()
{
    // The key travels as an int and is cast back to Qt::Key before it is sent. Key_Enter is the
    // one on the keypad and Key_Return the one on the main block, and both have to count as OK.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Enter on a combo box") << int(Qt::Key_Enter) << "profile" << true;
    QTest::newRow("Return on a radio button") << int(Qt::Key_Return) << "ndis" << true;
    QTest::newRow("Return on the page list") << int(Qt::Key_Return) << "list" << true;
    QTest::newRow("Escape on a combo box") << int(Qt::Key_Escape) << "profile" << false;
    QTest::newRow("Escape on the page list") << int(Qt::Key_Escape) << "list" << false;
}

void tst_HostSettingsDialog::enterIsOkAndEscapeIsCancel()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(bool, saved);
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    const PageProbe page = m_app->probe();
    // A change is made first; without one, a save and a cancel would leave the same default
    // profile and the rows could not be told apart.
    QTest::keyClick(page.profileBox(), Qt::Key_Down);
    QCOMPARE(page.profileText(), QStringLiteral("Business"));
    // The casts give all three branches one type, which the conditional operator needs. A focus
    // name other than "profile" or "ndis" ends up at the page list.
    QWidget* target = focus == "profile" ? static_cast<QWidget*>(page.profileBox())
                      : focus == "ndis"  ? static_cast<QWidget*>(page.ndisButton())
                                         : static_cast<QWidget*>(dialog->pageList());
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));

    QVERIFY(!dialog->isVisible());
    HostPlatform::syncSettings();
    // A fresh host has no IpType key, so its mere presence shows whether a save took place,
    // whatever its value is.
    QCOMPARE(m_app->storedContains("connectionsetting", "IpType"), saved);
    QCOMPARE(m_app->siblings()->netConnect.defaultName(),
             saved ? QStringLiteral("Business") : QStringLiteral("Internet"));
    // Escape was Cancel: the next show starts from the store again.
    dialog->open();
    QCOMPARE(page.profileText(), m_app->siblings()->netConnect.defaultName());
}

void tst_HostSettingsDialog::applyIsEnabledOnlyWhenSomethingDiffers()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    const PageProbe page = m_app->probe();
    QPushButton* apply = dialog->applyButton();
    // A page that was just filled equals its own starting point, so there is nothing to apply yet.
    QVERIFY(!apply->isEnabled());

    QTest::mouseClick(page.rasButton(), Qt::LeftButton);
    QTRY_VERIFY(apply->isEnabled());
    // Back to what the page showed: nothing to apply (IPv4 was forced and stays).
    QTest::mouseClick(page.ndisButton(), Qt::LeftButton);
    // Apply follows the comparison of values, not the number of edits: RAS and then NDIS again
    // ends at the starting point and has to switch it off.
    QTRY_VERIFY(!apply->isEnabled());

    QTest::keyClick(page.profileBox(), Qt::Key_Down);
    QTRY_VERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    // Checked without waiting: Apply must already be off when the click returns. The later check
    // after processEvents() covers queued signals that could turn it on again.
    QVERIFY(!apply->isEnabled());
    QCOMPARE(dialog->feedback(), QStringLiteral("Saved"));
    QVERIFY2(dialog->status().contains(QStringLiteral("Saved")), qPrintable(dialog->status()));
    // The page came back from the store, refilling its lists; that is no change.
    QCoreApplication::processEvents();
    QVERIFY(!apply->isEnabled());

    // Going back to the choice before the save is a change against the save.
    QTest::keyClick(page.profileBox(), Qt::Key_Up);
    // The point of comparison is the last save. After "Business" was saved, going back to
    // "Internet" is a change, although "Internet" is what the dialog first opened with.
    QTRY_VERIFY(apply->isEnabled());
    // "Saved" would no longer describe the page once it differs from the store, so the first
    // change takes the message away.
    QVERIFY(dialog->feedback().isEmpty());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    dialog->open();
    // Cancel returns to the saved "Business", not to the "Internet" from before Apply.
    QCOMPARE(page.profileText(), QStringLiteral("Business"));
    QVERIFY(!apply->isEnabled());

    // The window's close button keeps the choices, and so the change.
    QTest::keyClick(page.profileBox(), Qt::Key_Down);
    QTRY_VERIFY(apply->isEnabled());
    // In contrast to the Cancel above, close() keeps "Roaming" on the page, and Apply has to be
    // enabled when the dialog is shown again.
    QVERIFY(dialog->close());
    dialog->open();
    QCOMPARE(page.profileText(), QStringLiteral("Roaming"));
    QVERIFY(apply->isEnabled());

    // A device event sets the page from the store again: nothing left to apply.
    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    // The event is posted and handled later by the event loop, so the result is waited for.
    QTRY_VERIFY(!apply->isEnabled());
    QCOMPARE(page.profileText(), QStringLiteral("Business"));
}

void tst_HostSettingsDialog::hostTextsInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    // The expected texts are written out here and not fetched through the translator, so a missing
    // translation shows as a difference. The order has to match the list called "shown" in the
    // test.
    QTest::addColumn<QStringList>("buttons");  // OK, Apply, Cancel, the page list's caption
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("connected");
    QTest::newRow("en") << "en" << QStringList{"&OK", "&Apply", "&Cancel", "&Pages"} << "Saved"
                        << "Connected - disconnect to change the connection settings";
    QTest::newRow("de") << "de"
                        << QStringList{"&OK", QString::fromUtf8("Ü&bernehmen"), "&Abbrechen",
                                       "&Seiten"}
                        << "Gespeichert"
                        << "Verbunden - trennen Sie die Verbindung, um die "
                           "Verbindungseinstellungen zu ändern";
    QTest::newRow("zh_CN") << "zh_CN"
                           << QStringList{QString::fromUtf8("确定(&O)"),
                                          QString::fromUtf8("应用(&A)"),
                                          QString::fromUtf8("取消(&C)"),
                                          QString::fromUtf8("页面(&P)")}
                           << QString::fromUtf8("已保存")
                           << QString::fromUtf8("已连接 - 请先断开连接再更改连接设置");
}

// Started in the language, as --language does; every host text comes from the host's own files.
void tst_HostSettingsDialog::hostTextsInEveryLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, buttons);
    QFETCH(QString, saved);
    QFETCH(QString, connected);
    HostOptions options = m_app->options();
    options.language = language;
    m_app->start(options);
    HostSettingsDialog* dialog = m_app->open();
    // On failure "dialog" is null, so the message is taken from the fixture's dialog, which exists
    // even if its page could not be shown.
    QVERIFY2(dialog, qPrintable(m_app->dialog()->status()));
    // A language without translations is reported in the status line, so an empty one also says
    // that the files were found.
    QVERIFY2(dialog->status().isEmpty(), qPrintable(dialog->status()));
    const QStringList shown{dialog->okButton()->text(), dialog->applyButton()->text(),
                            dialog->cancelButton()->text(), dialog->pageListLabel()->text()};
    QCOMPARE(shown, buttons);
    QSet<QString> mnemonics;
    for (const QString& text : shown) {
        // mnemonic() turns the letter after "&" into a key: "&Apply" gives Alt+A, "Ü&bernehmen"
        // gives Alt+B and "确定(&O)" gives Alt+O. A text without a marked letter gives an empty
        // sequence.
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        QVERIFY2(!mnemonic.isEmpty(), qPrintable(text));
        mnemonics.insert(mnemonic.toString());
    }
    // A set drops duplicates, so four entries for four texts mean that no two share a letter.
    QCOMPARE(mnemonics.size(), shown.size());
    for (QWidget* control : QList<QWidget*>{dialog->okButton(), dialog->applyButton(),
                                            dialog->cancelButton(), dialog->pageList()})
        QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->objectName()));
    // One long tooltip stands for the others: it must equal the English source in English and
    // differ from it in every other language, which catches a text that was left untranslated.
    const bool englishTip = dialog->cancelButton()->toolTip()
                            == QLatin1String("Discard the changes since the last save and close "
                                             "the dialog (Escape)");
    QCOMPARE(englishTip, language == QLatin1String("en"));

    QTest::keyClick(m_app->probe().profileBox(), Qt::Key_Down);
    QTRY_VERIFY(dialog->applyButton()->isEnabled());
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    QCOMPARE(dialog->feedback(), saved);
    m_app->siblings()->dialup.setDialupActive(true);
    m_app->host()->notifyModule(NTF_CONNECTION_STATE_CHANGED);
    QCOMPARE(dialog->reasons(), QStringList() << connected);
}

// A button's mnemonic clicks it after a short press animation.
void tst_HostSettingsDialog::mnemonicsReachTheirControls()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    // Qt delivers shortcuts in the active window only, so sending Alt+letter before the window is
    // active would have no effect.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    const PageProbe page = m_app->probe();
    // The focus is put somewhere else than the list, so that the move caused by Alt+P can be seen.
    page.profileBox()->setFocus();
    QTRY_VERIFY(page.profileBox()->hasFocus());

    QTest::keyClick(dialog, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(dialog->pageList()->hasFocus());
    QTest::mouseClick(page.rasButton(), Qt::LeftButton);
    QTRY_VERIFY(dialog->applyButton()->isEnabled());
    // A spy records only what is emitted after it was made, so it has to exist before Alt+A is
    // sent.
    QSignalSpy saved(dialog, &HostSettingsDialog::settingsSaved);
    QTest::keyClick(dialog, Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(saved.count(), 1);
    HostPlatform::syncSettings();
    QCOMPARE(m_app->stored("Connect", "type"), QStringLiteral("RAS"));
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!dialog->isVisible());
    // Still one: closing through Alt+C must not have saved a second time.
    QCOMPARE(saved.count(), 1);
}

// The list's frame takes the highlight colour while it has the keyboard.
void tst_HostSettingsDialog::pageListShowsAFocusMark()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QListWidget* list = dialog->pageList();
    const QColor highlight = list->palette().color(QPalette::Highlight);
    // The point in the leftmost pixel column, halfway down, lies on the frame, away from the
    // corners and from the entries.
    const QPoint onFrame(0, list->height() / 2);

    // The focus is moved away first, because the list may have it when the dialog opens. The first
    // picture has to show the frame without the mark.
    dialog->okButton()->setFocus();
    QTRY_VERIFY(!list->hasFocus());
    QVERIFY(QColor(list->grab().toImage().pixel(onFrame)) != highlight);
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(QColor(list->grab().toImage().pixel(onFrame)), highlight);
}

void tst_HostSettingsDialog::tabGoesListThenPageThenButtons()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    const PageProbe page = m_app->probe();
    QListWidget* list = dialog->pageList();
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());

    QList<QWidget*> visited;
    // The empty-list condition lets the first round run although the list already has the focus.
    // The limit of 12 steps ends the loop if Tab never leads back to the list.
    for (int i = 0; i < 12 && (visited.isEmpty() || QApplication::focusWidget() != list); ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Tells the two ways out of the loop apart: the round is closed only if the focus is back on
    // the list.
    QCOMPARE(QApplication::focusWidget(), list);
    // Position 0 is the list itself, so OK must come at 2 or later for at least one page control
    // to lie between them. indexOf() gives -1 for a button that was not reached, which fails the
    // same check.
    const int ok = visited.indexOf(dialog->okButton());
    QVERIFY(ok > 1);
    for (int i = 1; i < ok; ++i)
        QVERIFY2(page.page()->isAncestorOf(visited.at(i)),
                 qPrintable(visited.at(i)->objectName()));
    QVERIFY(visited.contains(page.ipTypeBox()));
    QVERIFY(visited.contains(page.profileBox()));
    // Apply is skipped while there is nothing to apply.
    QCOMPARE(visited.mid(ok), (QList<QWidget*>{dialog->okButton(), dialog->cancelButton()}));

    // A change enables Apply, which must then take its place between OK and Cancel in the Tab
    // order.
    QTest::keyClick(page.profileBox(), Qt::Key_Down);
    QTRY_VERIFY(dialog->applyButton()->isEnabled());
    dialog->okButton()->setFocus();
    QTest::keyClick(dialog->okButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->applyButton());
}

void tst_HostSettingsDialog::statusLineSaysWhyThePageCannot_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("dialMode");
    QTest::addColumn<int>("failing");  // a DevSrvSim::Query, or -1
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("reasons");

    // The expected reasons come from the same functions that PageReasons offers for these texts,
    // so rewording them needs no change in this table.
    const QString noCard = PageReasons::noCardText();
    const QString connected = PageReasons::connectedText();
    // A card that can be used, also one for dial-up only, gives an empty list; the status line
    // explains only what the page cannot do.
    QTest::newRow("usable card") << 3 << 2 << -1 << false << QStringList();
    QTest::newRow("dial-up only card") << 3 << 1 << -1 << false << QStringList();
    QTest::newRow("no card") << 0 << 2 << -1 << false << QStringList{noCard};
    QTest::newRow("card without a dial mode") << 3 << 0 << -1 << false << QStringList{noCard};
    QTest::newRow("status query fails")
        << 3 << 2 << int(DevSrvSim::GetDevStatus) << false
        << QStringList{PageReasons::queryFailedText("ZOLT_DevSrv_GetDevStatus", 1)};
    QTest::newRow("dial-mode query fails")
        << 3 << 2 << int(DevSrvSim::GetDialMode) << false
        << QStringList{PageReasons::queryFailedText("ZOLT_NetConnectSrv_DSGetDialMode", 1)};
    QTest::newRow("dial-type query fails")
        << 3 << 2 << int(DevSrvSim::GetDialType) << false
        << QStringList{PageReasons::queryFailedText("ZOLT_NetConnectSrv_DSGetDialType", 1)};
    QTest::newRow("connected") << 3 << 2 << -1 << true << QStringList{connected};
    // Both reasons apply at once, and the order counts, since the lists are compared whole: first
    // the card, then the connection.
    QTest::newRow("no card and connected") << 0 << 2 << -1 << true
                                           << QStringList{noCard, connected};
}

// The card changes reach the status line as they reach the page, through a device event; the
// connection through the host's notification.
void tst_HostSettingsDialog::statusLineSaysWhyThePageCannot()
{
    QFETCH(int, status);
    QFETCH(int, dialMode);
    QFETCH(int, failing);
    QFETCH(bool, connected);
    QFETCH(QStringList, reasons);
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    // Starts from a list without reasons, so whatever appears later comes from the changes made
    // here.
    QCOMPARE(dialog->reasons(), QStringList());

    // All the simulated answers are set before the event is posted, because the event is what
    // makes the page ask the device again.
    DevSrvSim::setDevStatus(status);
    DevSrvSim::setDialMode(dialMode);
    // -1 stands for no failing query and must not be cast to a DevSrvSim::Query.
    if (failing >= 0)
        DevSrvSim::setFailure(DevSrvSim::Query(failing), DevSrvSim::ErrSimulatedFailure);
    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    m_app->siblings()->dialup.setDialupActive(connected);
    m_app->host()->notifyModule(NTF_CONNECTION_STATE_CHANGED);
    QTRY_COMPARE(dialog->reasons(), reasons);
    for (const QString& reason : reasons)
        QVERIFY2(dialog->status().contains(reason), qPrintable(dialog->status()));

    // And they go when the card is back.
    for (int query = 0; query < DevSrvSim::QueryCount; ++query)
        DevSrvSim::setFailure(DevSrvSim::Query(query), 0);
    DevSrvSim::setDevStatus(DEVICE_STATUS_AVAILABLE);
    DevSrvSim::setDialMode(ZOLT_DIALMODE_RAS_NDIS);
    // The test sends no connection notification this time. The device event that follows has to be
    // enough to clear the reason for the connection as well as those for the card.
    m_app->siblings()->dialup.setDialupActive(false);
    DevSrvSim::postEvent(ZOLT_EVENT_DEV_CHANGE_6011);
    QTRY_COMPARE(dialog->reasons(), QStringList());
    QVERIFY(dialog->status().isEmpty());
}

// A settings file that cannot be written for one save: a folder stands in its place.
void tst_HostSettingsDialog::statusLineDescribesTheLastWrite()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    const QString saved = HostText::tr("Saved");
    const QString notWritten = QStringLiteral("could not be written");
    // remove() returns true only if the file was there, so this also says that the settings file
    // exists once the dialog is open. A folder at the same path then makes every attempt to write
    // the file fail, whatever rights the user has.
    QVERIFY(QFile::remove(m_app->settingsPath()));
    QVERIFY(QDir().mkdir(m_app->settingsPath()));
    chooseNdisIpv6AndNextProfile();
    QTRY_VERIFY(dialog->applyButton()->isEnabled());
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    QVERIFY(!m_app->host()->lastSaveReachedDisk());
    QVERIFY2(dialog->status().contains(notWritten), qPrintable(dialog->status()));
    // contains() distinguishes upper and lower case, so a message such as "Not saved yet" does not
    // count as "Saved".
    QVERIFY2(!dialog->status().contains(saved), qPrintable(dialog->status()));

    // rmdir() removes only an empty folder, so its success also shows that the save put nothing
    // inside.
    QVERIFY(QDir().rmdir(m_app->settingsPath()));
    chooseRasAndNextProfile();
    QTRY_VERIFY(dialog->applyButton()->isEnabled());
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    QVERIFY(m_app->host()->lastSaveReachedDisk());
    // Compared whole and not with contains(): the message about the failed write must be gone, not
    // just followed by the new one.
    QCOMPARE(dialog->status(), saved);
    QCOMPARE(m_app->stored("Connect", "type"), QStringLiteral("RAS"));
}

// A save that did not reach the file leaves Apply enabled, and the status line says that the
// change is not saved yet; once the file can be written again, Apply alone saves it.
void tst_HostSettingsDialog::applyRetriesASaveThatFailed()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    QVERIFY(QFile::remove(m_app->settingsPath()));
    QVERIFY(QDir().mkdir(m_app->settingsPath()));
    chooseRasAndNextProfile();
    QTRY_VERIFY(dialog->applyButton()->isEnabled());
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    QVERIFY(!m_app->host()->lastSaveReachedDisk());
    // In contrast to a successful save, Apply must still be on when the click returns, although
    // the page shows exactly what the user last chose.
    QVERIFY(dialog->applyButton()->isEnabled());
    const QString notSaved = HostText::tr("Not saved yet - the change is kept, and Apply saves "
                                          "it again");
    QVERIFY2(dialog->status().contains(notSaved), qPrintable(dialog->status()));
    // Whatever the page does meanwhile, Apply stays until a save reaches the file.
    QCoreApplication::processEvents();
    QVERIFY(dialog->applyButton()->isEnabled());

    QVERIFY(QDir().rmdir(m_app->settingsPath()));
    // No control is touched between the two clicks. The second one has to save the change that was
    // kept from the first.
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    QVERIFY(m_app->host()->lastSaveReachedDisk());
    QTRY_VERIFY(!dialog->applyButton()->isEnabled());
    QCOMPARE(dialog->status(), HostText::tr("Saved"));
    // The file is read directly and not through the fixture's stored(), so only bytes that are
    // really on the disk count. The line end in the searched text rules out a longer value that
    // merely begins with RAS.
    QFile file(m_app->settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("type=RAS\n"), "the retried save is not in the file");
}

void tst_HostSettingsDialog::statusLineDescribesTheLanguageNow()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    // "xx" has no translations: the call must return false and the status line must name the
    // language.
    QVERIFY(!m_app->host()->setLanguage(QStringLiteral("xx")));
    QVERIFY2(dialog->status().contains(QStringLiteral("No translations for 'xx'")),
             qPrintable(dialog->status()));
    QVERIFY(m_app->host()->setLanguage(QStringLiteral("en")));
    // A switch that works takes the message away. The exact comparison with an empty text also
    // rules out other leftovers.
    QCOMPARE(dialog->status(), QString());
}

namespace {

// The caption whose buddy is the control, or null.
QLabel* captionOf(QWidget* dialog, QWidget* control)
{
    // Searches labels at every depth below the dialog and takes the first match. Callers have to
    // check for null, which is the result for a control that has no caption.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return label;
    }
    return nullptr;
}

// Every Alt+letter of the visible window: buttons by their text, captions by theirs.
QList<QPair<QString, QString>> visibleShortcuts(QWidget* window)
{
    // A list and not a map, so that a key used twice stays in it twice; finding such duplicates is
    // what the caller wants it for.
    QList<QPair<QString, QString>> shortcuts;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, which leaves out the controls of the page
        // that is not chosen in the list.
        if (!widget->isVisibleTo(window))
            continue;
        // Stays empty for other kinds of widget and for labels without a buddy, whose "&" would
        // lead nowhere. An empty text gives an empty key and is left out below.
        QString text;
        if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (QLabel* label = qobject_cast<QLabel*>(widget))
            text = label->buddy() ? label->text() : QString();
        const QString key = QKeySequence::mnemonic(text).toString();
        if (!key.isEmpty())
            shortcuts << qMakePair(key, text);
    }
    return shortcuts;
}

// The texts of the page that are shown narrower than they need.
QStringList cutTexts(QWidget* page)
{
    // Collects entries such as "Text: 110 of 120" for a control that is 110 wide but needs 120. An
    // empty list means that every visible button, label and group title has its room; combo boxes
    // are not measured.
    QStringList cut;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(page) && button->width() < button->sizeHint().width())
            cut << QStringLiteral("%1: %2 of %3").arg(button->text()).arg(button->width())
                       .arg(button->sizeHint().width());
    }
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page) && label->width() < label->sizeHint().width())
            cut << QStringLiteral("%1: %2 of %3").arg(label->text()).arg(label->width())
                       .arg(label->sizeHint().width());
    }
    // For a group box the minimum size hint is the measure, as it takes in the width of the title.
    for (QGroupBox* group : page->findChildren<QGroupBox*>()) {
        if (group->isVisibleTo(page) && group->width() < group->minimumSizeHint().width())
            cut << QStringLiteral("%1: %2 of %3").arg(group->title()).arg(group->width())
                       .arg(group->minimumSizeHint().width());
    }
    return cut;
}

QRect geometryIn(QWidget* widget, QWidget* ancestor)
{
    // The ancestor must really be a parent, direct or further up, because mapTo() walks up the
    // chain of parents. With both results in one coordinate system, widgets from different layouts
    // can be compared.
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Relative luminance and contrast ratio as the WCAG define them.
double luminance(QRgb rgb)
{
    // Undoes the sRGB curve for one channel: very dark values are scaled linearly, the others
    // through the power of 2.4. A channel of 255 gives 1 and a channel of 0 gives 0.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The three weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb))
           + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    // The brighter colour goes on top, so the order of the arguments does not matter, and the 0.05
    // keeps the division away from zero. Black on white gives 1.05 / 0.05 = 21, and two equal
    // colours give 1.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

void tst_HostSettingsDialog::accessibleActionsRunThePageRules_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Toggle") << QAccessibleActionInterface::toggleAction();
    QTest::newRow("Press") << QAccessibleActionInterface::pressAction();
}

// An assistive tool's action on a radio button leaves the page as a click does: dial-up
// forces IPv4, NDIS frees the IP type again, and Apply can be clicked.
void tst_HostSettingsDialog::accessibleActionsRunThePageRules()
{
    QFETCH(QString, action);
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    const PageProbe page = m_app->probe();
    QCOMPARE(page.connectType(), QStringLiteral("NDIS"));
    // The IP type is moved to IPv6 first; if it stood at IPv4 already, nothing would show that
    // choosing dial-up forces IPv4.
    page.ipTypeBox()->setFocus();
    QTest::keyClick(page.ipTypeBox(), Qt::Key_Down);
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv6"));

    QAccessibleInterface* ras = QAccessible::queryAccessibleInterface(page.rasButton());
    QVERIFY(ras && ras->actionInterface());
    QCOMPARE(ras->role(), QAccessible::RadioButton);
    // Checked before the call because doAction() returns nothing that would tell an unknown action
    // from one that worked.
    QVERIFY2(ras->actionInterface()->actionNames().contains(action),
             qPrintable(ras->actionInterface()->actionNames().join(QLatin1Char(','))));
    ras->actionInterface()->doAction(action);
    QTRY_COMPARE(page.connectType(), QStringLiteral("RAS"));
    // Read through the accessible interface, so an assistive tool sees the same state as the page.
    QVERIFY(ras->state().checked);
    QCOMPARE(page.ipTypeText(), QStringLiteral("IPv4"));
    QVERIFY(!page.ipTypeBox()->isEnabled());
    QTRY_VERIFY(dialog->applyButton()->isEnabled());

    QAccessibleInterface* ndis = QAccessible::queryAccessibleInterface(page.ndisButton());
    QVERIFY(ndis && ndis->actionInterface());
    ndis->actionInterface()->doAction(action);
    QTRY_COMPARE(page.connectType(), QStringLiteral("NDIS"));
    QVERIFY(page.ipTypeBox()->isEnabled());
    // The two buttons exclude each other, also when the change came through an action and not
    // through a click.
    QVERIFY(!ras->state().checked);
}

void tst_HostSettingsDialog::pageShortcutsAreUniqueInEveryLanguage_data()
{
    addLanguageRows();
}

// Each control of the page has an Alt+letter of its own in the dialog, and it reaches it.
void tst_HostSettingsDialog::pageShortcutsAreUniqueInEveryLanguage()
{
    QFETCH(QString, language);
    HostSettingsDialog* dialog = openIn(language);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    const PageProbe page = m_app->probe();

    // Covers the whole dialog with OK, Apply, Cancel and the list's caption, because a letter of
    // the page must not collide with those either.
    const QList<QPair<QString, QString>> shortcuts = visibleShortcuts(dialog);
    QSet<QString> keys;
    for (const auto& shortcut : shortcuts) {
        QVERIFY2(!keys.contains(shortcut.first),
                 qPrintable(shortcut.first + QStringLiteral(" twice: ") + shortcut.second));
        keys.insert(shortcut.first);
    }
    QLabel* ipCaption = captionOf(dialog, page.ipTypeBox());
    QLabel* profileCaption = captionOf(dialog, page.profileBox());
    QVERIFY(ipCaption && profileCaption);
    // The order matters. The RAS shortcut disables the IP type box, and a disabled box cannot take
    // the focus; the NDIS shortcut after it enables the box again before its own turn comes. The
    // boxes have no text with a letter, so their captions supply it.
    const QList<QPair<QWidget*, QString>> controls = {
        {page.rasButton(), page.rasButton()->text()},
        {page.ndisButton(), page.ndisButton()->text()},
        {page.ipTypeBox(), ipCaption->text()},
        {page.profileBox(), profileCaption->text()}};
    for (const auto& control : controls) {
        const QKeySequence key = QKeySequence::mnemonic(control.second);
        QVERIFY2(!key.isEmpty(), qPrintable(control.second));
        QTest::keySequence(dialog, key);
        // Having the focus is the common proof for all four: a caption's letter moves it to the
        // buddy, a radio button's letter to the button itself.
        QTRY_VERIFY2(control.first->hasFocus(), qPrintable(key.toString()));
    }
    // The radio buttons' shortcuts chose them, the way a click does.
    QCOMPARE(page.connectType(), QStringLiteral("NDIS"));
    QVERIFY(page.ipTypeBox()->isEnabled());
}

void tst_HostSettingsDialog::tabEntersTheConnectionTypeOnTheCheckedButton_data()
{
    QTest::addColumn<bool>("dialup");
    QTest::newRow("NDIS chosen") << false;
    QTest::newRow("dial-up chosen") << true;
}

void tst_HostSettingsDialog::tabEntersTheConnectionTypeOnTheCheckedButton()
{
    QFETCH(bool, dialup);
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    const PageProbe page = m_app->probe();
    if (dialup)
        QTest::mouseClick(page.rasButton(), Qt::LeftButton);
    // The row decides which button is the checked one. Running both ways shows that Tab follows
    // the choice and not the order of the buttons on the page.
    QRadioButton* checked = dialup ? page.rasButton() : page.ndisButton();
    QRadioButton* other = dialup ? page.ndisButton() : page.rasButton();
    QVERIFY(checked->isChecked());

    dialog->pageList()->setFocus();
    QTRY_VERIFY(dialog->pageList()->hasFocus());
    QTest::keyClick(dialog->pageList(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), checked);
    QTest::keyClick(checked, Qt::Key_Tab);
    // Which control comes next differs between the rows, because dial-up disables the IP type box.
    // The test therefore asks only that Tab does not stop at the unchecked button.
    QVERIFY(QApplication::focusWidget() != other);
    // Going backwards must also enter the group at the checked button, not at its last one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), checked);
}

void tst_HostSettingsDialog::dialogFitsTheScreen_data()
{
    // The first row halves the pixels: 1024 / 2 = 512 and 600 / 2 = 300.
    QTest::addColumn<QSize>("screen");  // in the dialog's units
    QTest::newRow("1024x600 at scale 2") << QSize(512, 300);
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

// The page, its texts and the buttons stay on the screen; the page list and the status line
// give up room first.
void tst_HostSettingsDialog::dialogFitsTheScreen()
{
    QFETCH(QSize, screen);
    // start() and not open(): the dialog must be shown for the first time by showWindowsOn(),
    // which gets the rectangle it has to fit into.
    HostApp* host = m_app->start();
    QVERIFY(host && host->dialog());
    host->showWindowsOn(QRect(QPoint(0, 0), screen));
    HostSettingsDialog* dialog = host->dialog();
    // The frame around the window is known only once the window is on the screen, and
    // frameGeometry() below includes it.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const PageProbe page = m_app->probe();
    QTRY_VERIFY(page.isShown());

    const QRect onScreen(QPoint(0, 0), screen);
    QVERIFY2(onScreen.contains(dialog->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2").arg(dialog->frameGeometry().width())
                            .arg(dialog->frameGeometry().height())));
    for (QPushButton* button : {dialog->okButton(), dialog->applyButton(), dialog->cancelButton()})
        QVERIFY2(dialog->rect().contains(geometryIn(button, dialog)), qPrintable(button->text()));
    // The page is whole in its place, which scrolls where the screen is smaller still.
    QWidget* area = dialog->findChild<QWidget*>(QStringLiteral("HostSettingsDialog_PageArea"));
    QVERIFY(area);
    // Two nested checks: the visible area lies in the dialog, and the page lies whole in the
    // container. The container itself may be larger than the area, which then scrolls.
    QVERIFY(dialog->rect().contains(geometryIn(area, dialog)));
    QVERIFY(dialog->container()->rect().contains(page.page()->geometry()));
    const QStringList cut = cutTexts(page.page());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    QWidget* statusLine =
        dialog->findChild<QWidget*>(QStringLiteral("HostSettingsDialog_StatusLine"));
    QVERIFY(statusLine);
    // From top to bottom come page area, status line and buttons. bottom() is the last row inside
    // a rectangle, so a strict comparison means no shared row: an area ending at 299 allows a line
    // starting at 300.
    QVERIFY(geometryIn(statusLine, dialog).top() > geometryIn(area, dialog).bottom());
    QVERIFY(geometryIn(statusLine, dialog).bottom() < geometryIn(dialog->okButton(), dialog).top());
    // Where there is room, the dialog looks as it always has.
    if (screen.width() >= 1024) {
        // Of the three rows only 1366x768 gets here, since 512 and 800 are below 1024. Equal sizes
        // of area and container mean that there is nothing to scroll.
        QVERIFY(dialog->pageRect().width() >= 520);
        QCOMPARE(area->size(), dialog->container()->size());
    }

    // With this variable set to an existing folder, each row leaves a picture there, and a picture
    // that cannot be saved fails the test. Blanks in the row's name become hyphens, as in
    // "dialog-1024x600-at-scale-2.png".
    const QString pictures = qEnvironmentVariable("CONNECTMGR_DIALOG_PICTURES");
    if (!pictures.isEmpty())
        QVERIFY(dialog->grab().save(QDir(pictures).filePath(
            QStringLiteral("dialog-%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '),
                                                                          QLatin1Char('-'))))));
}

void tst_HostSettingsDialog::pageTextsAreNotCut_data()
{
    addLanguageRows();
}

// At the font of the moment (CTest runs it again with QT_FONT_DPI=144).
void tst_HostSettingsDialog::pageTextsAreNotCut()
{
    QFETCH(QString, language);
    HostSettingsDialog* dialog = openIn(language);
    QVERIFY(dialog);
    const PageProbe page = m_app->probe();
    // Both groups have to be visible, because cutTexts() skips hidden controls and would otherwise
    // pass without measuring them.
    QVERIFY(page.connectTypeShown() && page.ipTypeShown());
    // The height is fixed: longer texts or a larger font have to fit into the same 210.
    QCOMPARE(page.page()->height(), 210);
    const QStringList cut = cutTexts(page.page());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    QVERIFY(dialog->container()->rect().contains(page.page()->geometry()));
}

void tst_HostSettingsDialog::problemTextIsReadable_data()
{
    // QTest compares column types exactly, so the named colours in the rows are wrapped in QColor
    // and not passed as Qt::black.
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(Qt::white);
    QTest::newRow("black") << QColor(Qt::black) << QColor(0xdd, 0xdd, 0xdd);
}

// The most distinct pixel of the problem text against the window's background.
void tst_HostSettingsDialog::problemTextIsReadable()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    // The desktop's theme, as the platform hands it to the application.
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    // Only the active and inactive groups change, so the colours of disabled controls stay those
    // of the old palette.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
    }
    QApplication::setPalette(palette);
    // Used as a guard for the scope: the deleter puts the old palette back on every way out,
    // including the early return of a failing QVERIFY. "this" is passed only because a unique_ptr
    // skips its deleter for null; the deleter ignores the pointer.
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        this, [before](void*) { QApplication::setPalette(before); });
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    dialog->setStatus(QStringLiteral("The settings file could not be written"));
    QLabel* problems = dialog->findChild<QLabel*>(QStringLiteral("HostSettingsDialog_Problems"));
    QVERIFY(problems);
    QTRY_VERIFY(problems->isVisible());
    const QImage image = problems->grab().toImage();
    QVERIFY(!image.isNull());
    // The label stands on the window's colour: its most frequent pixel.
    QHash<QRgb, int> counts;
    // Counts how often each colour occurs. The alpha byte is forced to opaque, so one colour
    // cannot be split over two entries.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    // 0 cannot be a key, since every key has its alpha byte set; value() gives 0 for it, so the
    // first colour visited always replaces it.
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(background))
            background = it.key();
    }
    // Makes sure the test's palette has reached the label; otherwise the contrast would be
    // measured on some other background.
    QCOMPARE(QColor(background), window);
    // The edges of letters are blended with the background, so only the strongest pixel shows the
    // real text colour. The background against itself counts as 1, so a label without visible text
    // ends at 1 and fails.
    double best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrast(it.key(), background));
    // 4.5 is the smallest contrast that the WCAG accept for normal text at level AA.
    QVERIFY2(best >= 4.5, qPrintable(QString::number(best, 'f', 2)));
}

void tst_HostSettingsDialog::statusLineStaysBelowThePageList_data()
{
    QTest::addColumn<bool>("system");
    QTest::newRow("simulated, three problems") << false;
    QTest::newRow("system platform without a system bus") << true;
}

// The system platform finds no bus here: its problems fill the status line at start.
void tst_HostSettingsDialog::statusLineStaysBelowThePageList()
{
    QFETCH(bool, system);
    // The device library takes one back end per process: the system platform gets one of its own.
    if (system && qEnvironmentVariableIsEmpty("TST_APP_DIALOG_ALONE")) {
        QProcess alone;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TST_APP_DIALOG_ALONE"), QStringLiteral("1"));
        alone.setProcessEnvironment(environment);
        // Both output streams are merged into one, so a failure below can show the child's
        // messages, of which the last 3000 bytes are printed.
        alone.setProcessChannelMode(QProcess::MergedChannels);
        // Function and row go as one argument, "function:row", which is how QTest selects a single
        // row. The blanks in the row's name need no quoting, because no shell is involved.
        alone.start(QCoreApplication::applicationFilePath(),
                    QStringList() << QStringLiteral("statusLineStaysBelowThePageList:")
                                         + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(alone.waitForFinished(120000));
        const QByteArray output = alone.readAll();
        QVERIFY2(alone.exitStatus() == QProcess::NormalExit && alone.exitCode() == 0,
                 output.right(3000).constData());
        // The child has run the checks below, so the parent's row ends here.
        return;
    }
    // The address is pointed at a path in the fixture's folder where there is no bus. It must be
    // set before start(), where the system platform looks for the bus, and is put back right after
    // it.
    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray("unix:path=")
                                           + QFile::encodeName(m_app->path("no-bus")));
    HostOptions options = m_app->options();
    if (system)
        options.backend = QStringLiteral("system");
    HostApp* host = m_app->start(options);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus);
    QVERIFY(host && host->dialog());
    HostSettingsDialog* dialog = host->dialog();
    // The simulated platform has no problems of its own to show, so the text is given: one problem
    // long enough to wrap and two short ones.
    if (!system)
        dialog->setStatus(QStringLiteral("The settings file could not be written, and this "
                                         "line is long enough to be wrapped once or twice in "
                                         "the status line of the dialog.\nSecond problem.\n"
                                         "Third problem."));
    host->showWindowsOn(QRect(0, 0, 1366, 768));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // One line break at least, so there are two problems or more; a single short line would not
    // put the layout under pressure.
    QTRY_VERIFY2(dialog->status().count(QLatin1Char('\n')) >= 1, qPrintable(dialog->status()));

    QWidget* statusLine =
        dialog->findChild<QWidget*>(QStringLiteral("HostSettingsDialog_StatusLine"));
    QLabel* problems = dialog->findChild<QLabel*>(QStringLiteral("HostSettingsDialog_Problems"));
    QVERIFY(statusLine && problems && dialog->pageList()->parentWidget());
    // The list's parent is measured and not the list alone, so everything that stands in that
    // column has to end above the status line.
    const QRect column = geometryIn(dialog->pageList()->parentWidget(), dialog);
    const QRect line = geometryIn(statusLine, dialog);
    QVERIFY2(line.top() > column.bottom(), qPrintable(QStringLiteral("%1 <= %2")
                                                          .arg(line.top()).arg(column.bottom())));
    QVERIFY(line.top() > geometryIn(dialog->container(), dialog).bottom());
    QVERIFY(line.bottom() < geometryIn(dialog->okButton(), dialog).top());
    // heightForWidth() tells how high the wrapped text is at the label's present width. A smaller
    // label would cut off its last lines.
    QVERIFY2(problems->height() >= problems->heightForWidth(problems->width()),
             qPrintable(QStringLiteral("%1 < %2").arg(problems->height())
                            .arg(problems->heightForWidth(problems->width()))));
}

// Its caption names it, in every language (a list takes no name from its buddy).
void tst_HostSettingsDialog::pageListHasAnAccessibleName()
{
    HostSettingsDialog* dialog = m_app->open();
    QVERIFY(dialog);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dialog->pageList());
    QVERIFY(list);
    // The caption reads "&Pages"; the accessible name has to come without the mark for the
    // shortcut.
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Pages"));
    QVERIFY(m_app->host()->setLanguage(QStringLiteral("de")));
    // Read through the same interface as before, so the name must have followed the language
    // switch on the existing list.
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Seiten"));
}

// Creates the QApplication that the widgets need and runs the private slots. The moc output is
// included after it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(tst_HostSettingsDialog)
#include "tst_app_dialog.moc"
