// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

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
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Upper bound for the waits on the library's thread and on queued trace lines. Each wait ends as
// soon as its condition holds, so the full ten seconds pass when something fails to arrive.
const int DeliveryTimeoutMs = 10000;
// Stands in the event column for a row in which nothing may be posted; the test then expects an
// empty spy instead of comparing a code.
const int NoEvent = -1;
// The values index the boxes[] array in cardChangesAnnounceTheirEvent(), so their order must stay
// that of the array: status, dial mode, dial type.
enum Control { Status, DialMode, DialType };
// What a window manager adds around the panel, as the panel itself reckons.
const QMargins Frame(2, 24, 2, 2);

QStringList numberedLines(int first, int count)
{
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines.append(QStringLiteral("D line %1").arg(i));
    return lines;
}

} // namespace

// The simulator panel drives the platform, and the module's page follows through the real
// paths: device events from the library's thread, notifications through INotify.
class tst_SimulatorPanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function and each data row, so
    // every row gets its own application and no state carries over.
    void init();
    void cleanup();

    void cardControlsSetTheLibrary_data();
    void cardControlsSetTheLibrary();
    void cardChangesAnnounceTheirEvent_data();
    void cardChangesAnnounceTheirEvent();
    void usableCardAgainIsAnnouncedAsInitFinished();
    void eventButtonsRefreshThePage_data();
    void eventButtonsRefreshThePage();
    void connectionSwitchLocksAndUnlocks();
    void profileEditorChangesReachThePage();
    void defaultLineFollowsItsProfile_data();
    void defaultLineFollowsItsProfile();
    void languageBoxRenamesThePage();
    void traceViewTellsDebugFromWarning();
    void traceViewShortensPaths_data();
    void traceViewShortensPaths();
    void traceViewElidesLongLines();
    void traceViewFiltersWarnings();
    void traceViewFollowsUnlessScrolledUp();
    void traceViewKeepsABoundedRing();
    void panelPlacement_data();
    void panelPlacement();
    void panelFitsTheScreen_data();
    void panelFitsTheScreen();
    void notificationViewShowsWhatSiblingsReceived();

private:
    // Null as long as the fixture has no host.
    SimulatorPanel* panel() const;
    static void choose(QComboBox* box, int index);
    // Waits until the library has run every posted event and the page's queued reaction ran.
    static bool settleDeviceEvents();
    // Queues the lines as the message handler does and waits until the view shows the last.
    bool addTraces(const QStringList& lines);
    bool showPanel();
    // Clicks the box on its indicator, as a person does.
    static void tick(QCheckBox* box);
    // Scrolls the panel's control tab to the widget, as a user would before clicking it.
    void reach(QWidget* widget);

    // Owned here: built anew by init() and released by cleanup(), so pointers taken from it are
    // good for one row at most.
    std::unique_ptr<AppFixture> m_app;
};

// The order matters: showPanel() uses the panel without a null check, so panel() is verified
// first. If a step fails here, Qt Test doesn't run the test function for that row.
void tst_SimulatorPanel::init()
{
    m_app.reset(new AppFixture);
    QVERIFY(m_app->open());
    QVERIFY(panel());
    QVERIFY(showPanel());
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
    // A failed QVERIFY in a helper returns from the helper alone; the failure is recorded, but the
    // calling test goes on with its next line.
    QVERIFY(box);
    box->setCurrentIndex(index);
    // setCurrentIndex() doesn't emit activated(), which Qt keeps for a pick by the user, so it is
    // emitted by hand. Without it, code connected to activated() would not run.
    emit box->activated(index);
}

// Works in two stages, because an event crosses threads: first the library must have delivered it,
// then the reaction it queued for this thread must run. False means the deliveries didn't finish
// in time, and nothing has been flushed then.
bool tst_SimulatorPanel::settleDeviceEvents()
{
    if (!DevSrvSim::waitForDeliveries(DeliveryTimeoutMs))
        return false;
    // The null receiver takes in all objects of this thread. MetaCall is the event type of queued
    // signals and calls, so these run now, without a turn of the event loop and without handling
    // other posted events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

// A line starting with "W " goes in as a warning, any other as debug, without its two-character
// mark. The list must not be empty, as last() is read from it. Its last line should also differ
// from the newest line already in the view, or the wait would end before the new lines arrive.
bool tst_SimulatorPanel::addTraces(const QStringList& lines)
{
    TraceView* traces = panel()->traces();
    for (const QString& line : lines)
        traces->addLine(line.startsWith("W ") ? QtWarningMsg : QtDebugMsg, line.mid(2));
    return QTest::qWaitFor(
        [&]() { return !traces->lines().isEmpty() && traces->lines().last() == lines.last(); },
        DeliveryTimeoutMs);
}

bool tst_SimulatorPanel::showPanel()
{
    panel()->show();
    // Clicks and visible regions need a window that is really on screen, so this waits for the
    // exposure and doesn't trust show() alone.
    return QTest::qWaitForWindowExposed(panel());
}

void tst_SimulatorPanel::tick(QCheckBox* box)
{
    QVERIFY(box);
    // Eight pixels from the left edge, at half height, lies on the indicator. The default
    // position, the centre of the widget, can miss the clickable part when the box is wider than
    // its label.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Looks through the tabs for the scroll area whose content holds the widget, brings that tab to
// the front and scrolls. A widget outside the tabs changes nothing and just has to pass the final
// check.
void tst_SimulatorPanel::reach(QWidget* widget)
{
    QTabWidget* tabs = panel()->controlTabs();
    for (int index = 0; index < tabs->count(); ++index) {
        QScrollArea* area = qobject_cast<QScrollArea*>(tabs->widget(index));
        if (area && area->widget() && area->widget()->isAncestorOf(widget)) {
            tabs->setCurrentIndex(index);
            area->ensureWidgetVisible(widget);
        }
    }
    // Empty when the widget is hidden or wholly clipped, so this proves that at least a part of it
    // can be clicked.
    QVERIFY(!widget->visibleRegion().isEmpty());
}

void tst_SimulatorPanel::cardControlsSetTheLibrary_data()
{
    QTest::addColumn<int>("control");  // 0 status, 1 dial mode, 2 dial type
    // The index is the row in the combo box, and the value is what the library must report
    // afterwards. They differ on purpose in places: status row 2 gives 3, and dial mode row 3
    // gives 5.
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
    // The IP types combine as bits: 1 | 2 | 4 = 7.
    QTest::newRow("all types") << 2 << 3 << 7;
}

void tst_SimulatorPanel::cardControlsSetTheLibrary()
{
    QFETCH(int, control);
    QFETCH(int, index);
    QFETCH(int, value);
    CardControls* card = panel()->card();
    // Both arrays, the boxes and the values read back, follow the numbering of the control column;
    // a change to one order needs the same change in the other and in the table.
    QComboBox* boxes[] = {card->statusBox(), card->dialModeBox(), card->dialTypeBox()};
    choose(boxes[control], index);
    const int32_t actual[] = {DevSrvSim::devStatus(), DevSrvSim::dialMode(),
                              DevSrvSim::dialType()};
    QCOMPARE(actual[control], value);
}

// From a usable card that offers dial-up, NDIS and every IP type, with the page on screen.
void tst_SimulatorPanel::cardChangesAnnounceTheirEvent_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("sendEvent");
    QTest::addColumn<int>("event");
    // The last two columns say which groups the page shows once the events have settled, not right
    // after the pick.
    QTest::addColumn<bool>("connectTypeShown");
    QTest::addColumn<bool>("ipTypeShown");
    QTest::newRow("card removed") << int(Status) << 0 << true << 6011 << false << false;
    QTest::newRow("card not usable") << int(Status) << 1 << true << 6011 << false << false;
    QTest::newRow("dial-up only") << int(DialMode) << 1 << true << 6016 << false << true;
    QTest::newRow("IPv4 only") << int(DialType) << 0 << true << 6016 << true << false;
    // The event is posted although the query will fail. The page then hides the IP type group
    // alone, and the connect type group stays.
    QTest::newRow("dial type query fails") << int(DialType) << 4 << true << 6016 << true
                                           << false;
    // In the rows without an event the library's value changes but both groups stay shown: the
    // page follows the announcement, not the value itself.
    QTest::newRow("card removed, no event") << int(Status) << 0 << false << NoEvent << true
                                            << true;
    QTest::newRow("dial-up only, no event") << int(DialMode) << 1 << false << NoEvent << true
                                            << true;
    QTest::newRow("IPv4 only, no event") << int(DialType) << 0 << false << NoEvent << true
                                         << true;
}

void tst_SimulatorPanel::cardChangesAnnounceTheirEvent()
{
    QFETCH(int, control);
    QFETCH(int, index);
    QFETCH(bool, sendEvent);
    QFETCH(int, event);
    QFETCH(bool, connectTypeShown);
    QFETCH(bool, ipTypeShown);
    CardControls* card = panel()->card();
    // tick() toggles, so the box must start checked for the click below to switch the sending off.
    QVERIFY(card->sendEventBox()->isChecked());
    const PageProbe page = m_app->probe();
    // Both groups must be visible at the start; otherwise a row that expects a hidden group could
    // pass without any change.
    QVERIFY(page.connectTypeShown() && page.ipTypeShown());
    if (!sendEvent) {
        reach(card->sendEventBox());
        tick(card->sendEventBox());
    }
    // Created after the tick, so that it records just what the pick in the combo box causes.
    QSignalSpy posted(panel()->events(), &DeviceEventButtons::posted);

    QComboBox* boxes[] = {card->statusBox(), card->dialModeBox(), card->dialTypeBox()};
    choose(boxes[control], index);
    // Checked without waiting: the signal is emitted during the pick itself, whereas the page's
    // reaction comes later, from the library's thread.
    QCOMPARE(posted.size(), event == NoEvent ? 0 : 1);
    if (event != NoEvent)
        QCOMPARE(posted.first().first().toInt(), event);
    // Needed in the rows without an event too: had something been delivered after all, its effect
    // would show on the page by now.
    QVERIFY(settleDeviceEvents());
    QVERIFY2(page.connectTypeShown() == connectTypeShown && page.ipTypeShown() == ipTypeShown,
             qPrintable(page.describe()));
}

// The library announces a card that became usable with "init finished", and the page asks
// for the status then: the groups come back.
void tst_SimulatorPanel::usableCardAgainIsAnnouncedAsInitFinished()
{
    CardControls* card = panel()->card();
    const PageProbe page = m_app->probe();
    // The spy covers both picks, so two signals are expected below: one for the card that goes and
    // one for its return.
    QSignalSpy posted(panel()->events(), &DeviceEventButtons::posted);
    choose(card->statusBox(), 0);
    // The page must have hidden its groups before the card returns, or their being shown at the
    // end would prove nothing.
    QVERIFY(settleDeviceEvents());
    QVERIFY(!page.connectTypeShown() && !page.ipTypeShown());

    choose(card->statusBox(), 2);
    QCOMPARE(posted.size(), 2);
    QCOMPARE(posted.last().first().toInt(), 6014);
    QVERIFY(settleDeviceEvents());
    QVERIFY2(page.connectTypeShown() && page.ipTypeShown(), qPrintable(page.describe()));
}

void tst_SimulatorPanel::eventButtonsRefreshThePage_data()
{
    // Status and dial mode are set in the library before the click; the last two columns tell
    // whether this event makes the page read them again, and with what result.
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("dialMode");
    QTest::addColumn<bool>("connectTypeShown");
    QTest::addColumn<bool>("ipTypeShown");
    QTest::newRow("6011 after the card went") << 6011 << 0 << 2 << false << false;
    QTest::newRow("6016 after the card went") << 6016 << 0 << 2 << false << false;
    // Dial mode 1 leaves a single way to connect, so the connect type group goes while the IP type
    // group stays.
    QTest::newRow("6014 with a usable dial-up card") << 6014 << 3 << 1 << false << true;
    // The new values would hide a group if the page took them over. Both stay, so 6014 alone
    // changes nothing while the status isn't 3.
    QTest::newRow("6014 while the card is not usable") << 6014 << 1 << 1 << true << true;
    // The card is gone from the library here, but the page keeps both groups because this event
    // doesn't make it ask.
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
    // Set directly in the library and not through the card controls, which would post an event of
    // their own. The button clicked below is then the one cause of a change on the page.
    DevSrvSim::setDevStatus(status);
    DevSrvSim::setDialMode(dialMode);
    // Read before the click: the wait below needs a count from before the event to recognise its
    // delivery.
    const uint64_t delivered = DevSrvSim::deliveredCount();

    QPushButton* button = panel()->events()->button(event);
    QVERIFY(button);
    reach(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // A higher count shows that the event of this click got through; settleDeviceEvents() then
    // runs what the page queued in response.
    QTRY_VERIFY_WITH_TIMEOUT(DevSrvSim::deliveredCount() > delivered, DeliveryTimeoutMs);
    QVERIFY(settleDeviceEvents());
    QCOMPARE(page.connectTypeShown(), connectTypeShown);
    QCOMPARE(page.ipTypeShown(), ipTypeShown);
}

void tst_SimulatorPanel::connectionSwitchLocksAndUnlocks()
{
    const PageProbe page = m_app->probe();
    reach(panel()->connectionSwitch());
    // The unlocked start makes the lock seen after the click an effect of that click.
    QVERIFY(!page.choicesLocked());
    tick(panel()->connectionSwitch());
    QVERIFY(panel()->connectionSwitch()->isChecked());
    // Checks the link between switch and page: the dial-up sibling must report the connection, and
    // the page must be locked at once, with no device event to wait for.
    QVERIFY(m_app->siblings()->dialup.IsDialupActive());
    QVERIFY2(page.choicesLocked(), qPrintable(page.describe()));

    tick(panel()->connectionSwitch());
    QVERIFY(!m_app->siblings()->dialup.IsDialupActive());
    QVERIFY(page.rasButton()->isEnabled());
    QVERIFY(page.ndisButton()->isEnabled());
    QVERIFY(page.profileBox()->isEnabled());
    // Unlocking doesn't enable everything: the IP type box follows the connect type and stays
    // disabled while the RAS button is checked.
    QCOMPARE(page.ipTypeBox()->isEnabled(), !page.rasButton()->isChecked());
}

void tst_SimulatorPanel::profileEditorChangesReachThePage()
{
    ProfileEditor* editor = panel()->profiles();
    const PageProbe page = m_app->probe();
    // Rows count from 0, so row 2 is "Roaming", the last of the three profiles at the start.
    editor->list()->setCurrentRow(2);
    editor->makeDefault();
    QCOMPARE(m_app->siblings()->netConnect.defaultName(), QStringLiteral("Roaming"));
    QCOMPARE(page.profileText(), QStringLiteral("Roaming"));

    // A new profile is appended under the name "Profile 1" and doesn't become the default: the
    // page goes on showing "Roaming" with four entries in its box.
    editor->addProfile();
    QCOMPARE(m_app->siblings()->netConnect.profiles().size(), 4);
    QCOMPARE(page.profileBox()->count(), 4);
    QCOMPARE(page.profileText(), QStringLiteral("Roaming"));

    // Still "Roaming", since the new profile went to the end. Its removal moves "Profile 1" up
    // from row 3 to row 2.
    editor->list()->setCurrentRow(2);
    editor->removeProfile();
    QCOMPARE(m_app->siblings()->netConnect.profiles(),
             QStringList() << "Internet" << "Business" << "Profile 1");
    QCOMPARE(page.profileBox()->count(), 3);
}

// The platform starts with "Internet" (the default), "Business" and "Roaming".
void tst_SimulatorPanel::defaultLineFollowsItsProfile_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("renamedTo");  // empty: the row is removed
    QTest::addColumn<QString>("defaultName");
    QTest::newRow("default renamed") << 0 << "Home" << "Home";
    // No other profile takes over when the default is removed: the name becomes empty, and the
    // label shows "(none)".
    QTest::newRow("default removed") << 0 << "" << "";
    // Changing row 1 must leave "Internet" as the default, so the default isn't bound to whichever
    // row was edited last.
    QTest::newRow("other renamed") << 1 << "Office" << "Internet";
    QTest::newRow("other removed") << 1 << "" << "Internet";
}

void tst_SimulatorPanel::defaultLineFollowsItsProfile()
{
    QFETCH(int, row);
    QFETCH(QString, renamedTo);
    QFETCH(QString, defaultName);
    ProfileEditor* editor = panel()->profiles();
    // The starting point has to be right before the edit, because two of the rows expect this same
    // text again at the end.
    QCOMPARE(editor->defaultLabel()->text(), QStringLiteral("Default: Internet"));
    editor->list()->setCurrentRow(row);
    if (renamedTo.isEmpty())
        editor->removeProfile();
    else
        editor->list()->item(row)->setText(renamedTo);  // what the item editor commits

    // The platform's default is compared first and the label after it, so a failure tells whether
    // the change was lost on its way to the platform or just in the display.
    QCOMPARE(m_app->siblings()->netConnect.defaultName(), defaultName);
    QCOMPARE(editor->defaultLabel()->text(),
             QStringLiteral("Default: %1")
                 .arg(defaultName.isEmpty() ? QStringLiteral("(none)") : defaultName));
    if (!defaultName.isEmpty())
        QCOMPARE(m_app->probe().profileText(), defaultName);
    // The stand-in is read again a moment later: it agrees.
    panel()->refresh();
    QCOMPARE(m_app->siblings()->netConnect.defaultName(), defaultName);
    QVERIFY(editor->defaultLabel()->text().endsWith(defaultName.isEmpty() ? "(none)"
                                                                          : defaultName));
}

void tst_SimulatorPanel::languageBoxRenamesThePage()
{
    HostSettingsDialog* dialog = m_app->dialog();
    const PageProbe page = m_app->probe();
    // The dialog is already open at this point, so its texts must change in place. Index 1 gives
    // German, 2 Chinese and 0 English.
    choose(panel()->languageBox(), 1);
    QCOMPARE(dialog->pageList()->item(0)->text(), QStringLiteral("Verbindung"));
    QCOMPARE(page.ndisButton()->text(), QStringLiteral("&Netzwerkadapter (NDIS)"));
    choose(panel()->languageBox(), 2);
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("设置"));
    // Going back to index 0 shows that the English texts return and aren't lost after the first
    // switch.
    choose(panel()->languageBox(), 0);
    QCOMPARE(dialog->pageList()->item(0)->text(), QStringLiteral("Connection"));
}

void tst_SimulatorPanel::traceViewTellsDebugFromWarning()
{
    TraceView* traces = panel()->traces();
    // Emptied first, so that a matching line from the start of the application can't satisfy the
    // searches below.
    traces->clearLines();
    reach(panel()->card()->failureBox(DevSrvSim::GetDialType));
    // From here on the library's dial type query fails. The 6011 button then makes the page ask
    // again, which yields one debug and one warning trace.
    tick(panel()->card()->failureBox(DevSrvSim::GetDialType));
    reach(panel()->events()->button(6011));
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
    // Comes after the wait for the warning, when the line has surely arrived. Before that, its
    // absence among the debug lines would say nothing.
    QVERIFY(!hasLine("D ", "ZOLT_NetConnectSrv_DSGetDialType returned Error"));
    QVERIFY(!m_app->probe().ipTypeShown());
}

void tst_SimulatorPanel::traceViewShortensPaths_data()
{
    // Each row gives a raw line and the text shown for it: a path shrinks to its file name,
    // wherever in the line it stands, and the rest, including the time and the spacing, stays.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    const QString time = QStringLiteral("08:38:05:923");
    const QString folder = QStringLiteral("../../src/ConnectMgrUIPlugin/");
    QTest::newRow("three-part format")
        << time + ": " + folder + "ConnectSettingDlg.cpp: release: Enter"
        << time + ": ConnectSettingDlg.cpp: release: Enter";
    QTest::newRow("arrow format")
        << "<=== " + time + " : " + folder + "ConnectMgrUIService.cpp : Init : Enter "
        << "<=== " + time + " : ConnectMgrUIService.cpp : Init : Enter ";
    QTest::newRow("path first") << folder + "ConnectMgrUIPlugin.cpp: x called"
                                << "ConnectMgrUIPlugin.cpp: x called";
    QTest::newRow("absolute path") << "cannot open /usr/lib/x/libA.so now"
                                   << "cannot open libA.so now";
    QTest::newRow("relative path") << "file a/b/c.ini" << "file c.ini";
    // A slash alone doesn't make a path: "IPv4/IPv6" must not become "IPv6".
    QTest::newRow("no path") << "IPv4/IPv6 offered" << "IPv4/IPv6 offered";
}

void tst_SimulatorPanel::traceViewShortensPaths()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    TraceView* traces = panel()->traces();
    traces->clearLines();
    QVERIFY(addTraces({"W " + line}));
    QCOMPARE(traces->shownLines(), QStringList("W " + shown));
    const QModelIndex row = traces->model()->index(0, 0);
    // The shortening concerns the display; the tooltip still gives the line with its full path.
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), "W " + line);
}

// A long line is cut with an ellipsis at the view's edge: the view never scrolls sideways.
void tst_SimulatorPanel::traceViewElidesLongLines()
{
    TraceView* traces = panel()->traces();
    traces->clearLines();
    const QString line = QStringLiteral("D ") + QString(600, QLatin1Char('x'));
    QVERIFY(addTraces({line}));
    // The row has no width until the view has laid it out, and the comparisons of edges below need
    // the real one.
    QTRY_VERIFY(traces->visualRect(traces->model()->index(0, 0)).width() > 0);
    // Makes sure that the text is wider than the view. If 600 characters fitted, the checks below
    // would pass without anything being cut.
    QVERIFY(traces->fontMetrics().horizontalAdvance(line) > traces->viewport()->width());
    QVERIFY(traces->visualRect(traces->model()->index(0, 0)).right()
            <= traces->viewport()->rect().right());
    QCOMPARE(traces->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(traces->model()->index(0, 0).data(Qt::ToolTipRole).toString(), line);
}

void tst_SimulatorPanel::traceViewFiltersWarnings()
{
    TraceView* traces = panel()->traces();
    traces->clearLines();
    QVERIFY(addTraces({"D one", "W two", "D three"}));
    tick(panel()->warningsOnlyBox());
    QVERIFY(traces->warningsOnly());
    QCOMPARE(traces->shownLines(), QStringList({"W two"}));

    // Lines that arrive while the filter is on pass through it as well: "D four" stays hidden but
    // is kept, which makes five lines held and two shown.
    QVERIFY(addTraces({"D four", "W five"}));
    QCOMPARE(traces->shownLines(), QStringList({"W two", "W five"}));
    QCOMPARE(traces->lines().size(), 5);

    tick(panel()->warningsOnlyBox());
    // Switching the filter off brings the debug lines back in their order of arrival, as the
    // filter never removed them.
    QCOMPARE(traces->shownLines(), QStringList({"D one", "W two", "D three", "D four", "W five"}));
}

void tst_SimulatorPanel::traceViewFollowsUnlessScrolledUp()
{
    TraceView* traces = panel()->traces();
    traces->clearLines();
    QScrollBar* bar = traces->verticalScrollBar();
    // The text of the row at the view's top edge, used to tell whether the content moved under the
    // reader.
    const auto topLine = [traces]() { return traces->indexAt(QPoint(1, 1)).data().toString(); };

    QVERIFY(addTraces(numberedLines(0, 200)));
    // The bar must have a range first: with maximum 0 its value would equal the maximum without
    // any following.
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    QVERIFY(traces->isFollowing());

    bar->setValue(bar->maximum() / 2);  // the user scrolls up
    // Leaving the end of the list is what stops the following; there is no separate switch in this
    // test.
    QVERIFY(!traces->isFollowing());
    const QString reading = topLine();
    QVERIFY(addTraces(numberedLines(200, 100)));
    // Waits until the range has grown for the 300 lines; comparing the position earlier would
    // compare the old layout.
    QTRY_VERIFY(bar->maximum() > 250);
    QVERIFY(bar->value() < bar->maximum());
    QCOMPARE(topLine(), reading);

    // Older lines go while the user reads: the lines read stay in place.
    const int dropped = 50;
    QVERIFY2(reading.mid(7).toInt() > dropped, qPrintable(reading));  // "D line N", kept
    QVERIFY(addTraces(numberedLines(300, TraceView::Capacity - 300 + dropped)));
    QCOMPARE(traces->lines().size(), TraceView::Capacity);
    QCOMPARE(traces->lines().first(), QStringLiteral("D line %1").arg(dropped));
    QTRY_COMPARE(topLine(), reading);

    // Reaching the end again resumes the following, and the next 50 lines, numbered on from the
    // last batch, must pull the view along.
    bar->setValue(bar->maximum());  // back at the end
    QVERIFY(traces->isFollowing());
    QVERIFY(addTraces(numberedLines(TraceView::Capacity + dropped, 50)));
    QTRY_VERIFY(bar->value() == bar->maximum());
    QTRY_COMPARE(topLine().isEmpty(), false);
    QVERIFY(traces->isFollowing());
}

// Memory is bounded by lines: however many lines come, and however late the view's thread
// takes them, no more than the capacity are kept (and as many again queued).
void tst_SimulatorPanel::traceViewKeepsABoundedRing()
{
    TraceView* traces = panel()->traces();
    traces->clearLines();
    const int capacity = TraceView::Capacity;
    // Three times round the ring and 123 lines more, so the last line doesn't fall on a multiple
    // of the capacity.
    const int total = 3 * capacity + 123;
    for (const QString& line : numberedLines(0, total)) {
        traces->addLine(QtDebugMsg, line.mid(2));
        // The loop doesn't return to the event loop between lines, so the queue gets its chance to
        // fill up. The bound is checked after each line: one capacity kept and one queued.
        QVERIFY(traces->heldLineCount() <= 2 * capacity);
    }
    QTRY_COMPARE(traces->lines().size(), capacity);
    // Numbers run from 0 to total - 1, so the newest lines, as many as the capacity, start at
    // total - capacity.
    QCOMPARE(traces->lines().first(), QStringLiteral("D line %1").arg(total - capacity));
    QCOMPARE(traces->lines().last(), QStringLiteral("D line %1").arg(total - 1));
    QCOMPARE(traces->model()->rowCount(), capacity);

    QVERIFY(addTraces(numberedLines(total, capacity / 2)));
    QCOMPARE(traces->lines().size(), capacity);
    // Equal to the capacity and no longer up to twice as much: the queue is empty once the lines
    // have been taken over.
    QCOMPARE(traces->heldLineCount(), capacity);
    // The newest number is now total + capacity / 2 - 1, and going back one capacity gives total -
    // capacity / 2. This holds for an even capacity, as the division drops a remainder.
    QCOMPARE(traces->lines().first(), QStringLiteral("D line %1").arg(total - capacity / 2));
}

void tst_SimulatorPanel::panelPlacement_data()
{
    // The wanted rectangle has the size of the client area, while the fitted one includes the
    // frame; the minimum is a client size too.
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1366, 768);
    // Frame rectangles: the client sizes plus (4, 26).
    QTest::newRow("fits as wanted") << QRect(700, 20, 600, 700) << QSize(400, 300) << screen
                                    << QRect(700, 20, 604, 726);
    // 1366 - 760 = 606 is left to the right and 768 - 20 = 748 below. Both exceed the minimum with
    // its frame, 404 x 326, so the position stays and the size of 624 x 766 gives way.
    QTest::newRow("shrinks to the room right and below")
        << QRect(760, 20, 620, 740) << QSize(400, 300) << screen << QRect(760, 20, 606, 748);
    // Only 1366 - 1100 = 266 is left, less than 404, so the full width of 624 is kept and the left
    // edge moves to 1366 - 624 = 742.
    QTest::newRow("moves left when less than its minimum is left")
        << QRect(1100, 20, 620, 740) << QSize(400, 300) << screen << QRect(742, 20, 624, 748);
    // Below y = 600 just 168 is left, less than 326, so the height stays 526 and the top moves to
    // 768 - 526 = 242.
    QTest::newRow("moves up when less than its minimum is left")
        << QRect(20, 600, 600, 500) << QSize(400, 300) << screen << QRect(20, 242, 604, 526);
    // The two directions are decided apart: the width moves, to 683 - 624 = 59, while the height
    // shrinks to 384 - 20 = 364, which is still above 326.
    QTest::newRow("screen smaller than the window")
        << QRect(760, 20, 620, 740) << QSize(400, 300) << QRect(0, 0, 683, 384)
        << QRect(59, 20, 624, 364);
    // The wanted corner lies outside this screen and is pulled to the screen's own corner, not to
    // 0, 0.
    QTest::newRow("screen not at the origin")
        << QRect(0, 0, 600, 500) << QSize(400, 300) << QRect(1366, 100, 1024, 668)
        << QRect(1366, 100, 604, 526);
}

void tst_SimulatorPanel::panelPlacement()
{
    QFETCH(QRect, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(SimulatorPanel::fittedGeometry(wanted, minimum, available, Frame), fitted);
}

// Beside the dialog on a 1366 x 768 screen the card tab needs no scrolling; on the same screen
// at scale 2 (683 x 384 in the panel's units) everything can still be reached.
void tst_SimulatorPanel::panelFitsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("besideTheDialog");
    QTest::newRow("1366x768") << QSize(1366, 768) << true;
    QTest::newRow("1366x768 at scale 2") << QSize(683, 384) << false;
}

void tst_SimulatorPanel::panelFitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(bool, besideTheDialog);
    SimulatorPanel* shown = panel();
    HostSettingsDialog* dialog = m_app->dialog();
    // A fixed corner makes the room left beside the dialog depend on the dialog's size and the
    // screen alone.
    dialog->move(20, 20);
    const QRect dialogFrame = dialog->frameGeometry();
    // The screen is passed as a rectangle, so both sizes can be tried whatever the real screen is.
    // The wanted place starts 20 to the right of the dialog's frame.
    const QRect fitted = SimulatorPanel::fittedGeometry(
        QRect(dialogFrame.topRight() + QPoint(20, 0), SimulatorPanel::preferredSize()),
        shown->minimumSizeHint(),
        QRect(QPoint(0, 0), screen), Frame);
    QVERIFY(QRect(QPoint(0, 0), screen).contains(fitted));
    // On the large screen the panel must stay clear of the dialog; on the small one it has to move
    // left over it.
    QCOMPARE(fitted.left() > dialogFrame.right(), besideTheDialog);
    // The fitted rectangle includes the frame, but resize() takes the client size, so the frame is
    // taken off first.
    shown->resize(fitted.size().shrunkBy(Frame));
    QTRY_COMPARE(shown->size(), fitted.size().shrunkBy(Frame));

    QPushButton* open = shown->openDialogButton();
    QVERIFY(open->isVisible());
    // isVisible() is true for a button cut off by the panel's edge too, so its rectangle is mapped
    // into the panel and must lie fully inside.
    QVERIFY(shown->rect().contains(QRect(open->mapTo(shown, QPoint(0, 0)), open->size())));
    QVERIFY(shown->languageBox()->isVisible());
    QScrollArea* cardTab = qobject_cast<QScrollArea*>(shown->controlTabs()->widget(0));
    QVERIFY(cardTab);
    // A maximum of 0 means nothing to scroll. The comparison works both ways: at scale 2 the tab
    // must need scrolling.
    QCOMPARE(cardTab->verticalScrollBar()->maximum() == 0, besideTheDialog);
    cardTab->ensureWidgetVisible(shown->connectionSwitch());
    QVERIFY(!shown->connectionSwitch()->visibleRegion().isEmpty());
    // Ten trace lines beside the dialog, a few at scale 2.
    const int rowHeight = shown->traces()->rowHeight();
    QVERIFY(shown->traces()->viewport()->height() >= (besideTheDialog ? 10 : 3) * rowHeight);
}

void tst_SimulatorPanel::notificationViewShowsWhatSiblingsReceived()
{
    QTest::mouseClick(m_app->dialog()->okButton(), Qt::LeftButton);
    NotificationView* view = panel()->notifications();
    // The click on OK sets off the notification; once the sibling's receipt is in the view, the
    // line for the sending must be there as well and needs no wait of its own.
    QTRY_VERIFY(view->toPlainText().contains(
        QStringLiteral("dial-up plug-in received 0x200 NTF_PROFILES_UPDATED")));
    QVERIFY(view->toPlainText().contains(QStringLiteral(
        "SendNotify to 92804312-432E-401F-96BB-1C20D852815D, 0x200 NTF_PROFILES_UPDATED")));
}

QTEST_MAIN(tst_SimulatorPanel)
#include "tst_app_panel.moc"
