// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageFixture.h"

#include "ConnectSettingDlg.h"
#include "DevSrvSim.h"
#include "HostPlatform.h"
#include "PluginContainer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// Tests how the page fills its profile and IP-type lists, which group boxes it shows for a card,
// and what it locks while a connection is active. Each test works through the PageFixture in f,
// made anew by init(): it sets the simulated device library, the sibling plug-ins or the stored
// settings, triggers the page by show(), a direct call or a mouse click, then reads the widgets
// and trace lines. Whether the setup comes before or after show() matters, since show() already
// queries the card and fills the lists.
const QString P = PageFixture::path();

// Builds an expected debug line of the page: "D ", then the format with %1 as <time>, %2 as the
// source path and %3 as the method name. The formats are passed in whole because their blanks and
// colons differ from method to method.
QString d(const QString& format, const char* name)
{
    return QStringLiteral("D ") + format.arg(QStringLiteral("<time>"), P, QLatin1String(name));
}

// Stands for a language change: a key in the module's context becomes "new:" plus the key, so
// IDS_SELECT_IPV4 reads new:IDS_SELECT_IPV4. Other contexts get a null string, which Qt takes as
// not found before it asks the next translator.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "ConnectMgrUIPlugin") != 0)
            return QString();
        return QStringLiteral("new:") + QString::fromLatin1(sourceText);
    }
    // A translator that has loaded no file counts as empty by default, and installTranslator()
    // would then not report success.
    bool isEmpty() const override { return false; }
};

// Reads the visible texts in order, so that one comparison covers number, order and wording of the
// entries.
QStringList entries(QComboBox* combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}
} // namespace

class tst_PageChoices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Profiles
    void profileRules_data();
    void profileRules();
    void profileTracesOfTheMainPath();
    void profileFailureTraces_data();
    void profileFailureTraces();
    void updateComboBoxWithoutWidgets();
    void setDefaultProfile_data();
    void setDefaultProfile();
    void pluginLookups();

    // IP type
    void storedIpTypeSelectsEntry_data();
    void storedIpTypeSelectsEntry();
    void ipTypeRefillKeepsThreeEntriesAndEnabledState();
    void radioClicksGovernIpType();
    void rasClickAfterRetranslateStillForcesIpv4();
    void updateIpTypeComboBoxTraces();

    // Connection type and lock state
    void groupBoxesFollowTheCard_data();
    void groupBoxesFollowTheCard();
    void updateConnectTypeSettingsTraces_data();
    void updateConnectTypeSettingsTraces();
    void dialTypeFailureAfterSuccessHidesIpType();
    void lockState_data();
    void lockState();
    void lockStateWithoutDialupPluginChangesNothing();

private:
    std::unique_ptr<PageFixture> f;
};

// Qt Test calls this before each data row as well, so failures set in one row do not reach the
// next.
void tst_PageChoices::init()
{
    f.reset(new PageFixture);
}

// Also runs after a failed check has left the test early, so the page and its container are gone
// before the next fixture is made.
void tst_PageChoices::cleanup()
{
    f.reset();
}

// ---- Profiles

void tst_PageChoices::profileRules_data()
{
    QTest::addColumn<QStringList>("profiles");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<int>("listFailure");
    QTest::addColumn<int>("defaultFailure");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("current");

    // The default is looked up by exact text. "gamma" gives index 2, while "delta", "Beta", a
    // failed default query and an empty default fall back to index 0.
    const QStringList abc{ "alpha", "beta", "gamma" };
    QTest::newRow("default found") << abc << "gamma" << 0 << 0 << abc << 2;
    // The name "b" stands at 1 and 3, and the first place is selected.
    QTest::newRow("default twice, first wins")
        << QStringList{ "a", "b", "a", "b" } << "b" << 0 << 0 << QStringList{ "a", "b", "a", "b" } << 1;
    QTest::newRow("default not in list") << abc << "delta" << 0 << 0 << abc << 0;
    QTest::newRow("default differs in case") << abc << "Beta" << 0 << 0 << abc << 0;
    QTest::newRow("default query fails") << abc << "gamma" << 0 << 5 << abc << 0;
    QTest::newRow("no default") << abc << "" << 0 << 0 << abc << 0;
    // Without a list the known default "beta" is no help: the box stays empty and its index is -1.
    QTest::newRow("list query fails") << abc << "beta" << 3 << 0 << QStringList() << -1;
    QTest::newRow("empty list") << QStringList() << "beta" << 0 << 0 << QStringList() << -1;
}

void tst_PageChoices::profileRules()
{
    QFETCH(QStringList, profiles);
    QFETCH(QString, defaultName);
    QFETCH(int, listFailure);
    QFETCH(int, defaultFailure);
    QFETCH(QStringList, shown);
    QFETCH(int, current);

    // The page is shown before the profiles are set, so the box has been filled once already and
    // updateComboBox() must replace those entries, not add to them.
    QVERIFY(f->show());
    NetConnectSettingSim& net = f->siblings().netConnect;
    net.setProfiles(profiles);
    net.setDefaultName(defaultName);
    net.setFailure(NetConnectSettingSim::ProfileListOp, listFailure);
    net.setFailure(NetConnectSettingSim::GetDefaultOp, defaultFailure);

    f->traces().clear();
    f->page()->updateComboBox();
    QCOMPARE(entries(f->profileCombo()), shown);
    QCOMPARE(f->profileCombo()->currentIndex(), current);
    // The failure line must appear exactly when the list query fails. The empty list in the last
    // row is a valid answer and must not produce it.
    QCOMPARE(f->traces().contains(QStringLiteral("D ") + P
                                  + QStringLiteral(" : updateComboBox Logic failed to return a profile list")),
             listFailure != 0);
}

// Fixes the order of the queries: the default name is fetched first, then the list. Each query
// looks the plug-in up anew, so the container line appears twice.
void tst_PageChoices::profileTracesOfTheMainPath()
{
    QVERIFY(f->show());
    f->siblings().netConnect.setProfiles({ "one", "two" });
    f->siblings().netConnect.setDefaultName("two");
    f->traces().clear();
    f->page()->updateComboBox();
    const QString container = QStringLiteral("%1: %2: %3:Get plugin container succsess");
    QCOMPARE(f->traces().lines(), QStringList({
        d("%1: %2: %3: Entered", "updateComboBox"),
        d("%1: %2: %3: Entered", "GetDefaultProfile"),
        d(container, "GetNetConnectSetting"),
        d("%1: %2: %3: Exit", "GetDefaultProfile"),
        d("%1: %2: %3: Entered", "GetDialupProfiles"),
        d(container, "GetNetConnectSetting"),
        d("%1: %2: %3: Querying for the dial up profiles", "GetDialupProfiles"),
        d("%1: %2: %3: Exit", "GetDialupProfiles"),
        d("%1: %2: %3: Exit", "updateComboBox"),
    }));
}

void tst_PageChoices::profileFailureTraces_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("plugin failures") << "failures";
    QTest::newRow("plugin missing") << "missing";
}

// Compares two ways to get no profiles, failing calls and an unregistered plug-in. In both, the
// inner methods end with their error line and no Exit line, while updateComboBox() goes on after
// the failed default query, asks for the list, reports that failure too and reaches its own Exit.
void tst_PageChoices::profileFailureTraces()
{
    QFETCH(QString, failing);
    QVERIFY(f->show());
    const bool missing = failing == QLatin1String("missing");
    if (missing) {
        // Takes away the plug-in but leaves the container, so the line about the container is
        // still expected in both cases.
        HostPlatform::container()->unregisterPlugin(NetConnectSettingSim::PluginId,
                                                    NetConnectSettingSim::InterfaceNo);
    } else {
        f->siblings().netConnect.setFailure(NetConnectSettingSim::ProfileListOp, 1);
        f->siblings().netConnect.setFailure(NetConnectSettingSim::GetDefaultOp, 1);
    }
    f->traces().clear();
    f->page()->updateComboBox();

    const QString container = QStringLiteral("%1: %2: %3:Get plugin container succsess");
    QStringList expected;
    expected << d("%1: %2: %3: Entered", "updateComboBox")
             << d("%1: %2: %3: Entered", "GetDefaultProfile")
             << d(container, "GetNetConnectSetting");
    if (missing)
        expected << d("%1: %2: %3: Memory not allocate for the Input Param", "GetDefaultProfile");
    else
        expected << d("%1: %2: %3: Failed to Get the default profile from NetConnectSettingPlugin",
                      "GetDefaultProfile");
    expected << d("%1: %2: %3: Entered", "GetDialupProfiles")
             << d(container, "GetNetConnectSetting");
    if (missing)
        expected << d("%1: %2: %3: No Memory allocated for Function Param", "GetDialupProfiles");
    else
        expected << d("%1: %2: %3: Querying for the dial up profiles", "GetDialupProfiles")
                 << QStringLiteral("D ") + P
                        + QStringLiteral(": GetDialupProfiles: Failed to get the profiles from NetConnectSettingPlugin");
    expected << QStringLiteral("D ") + P + QStringLiteral(" : updateComboBox Logic failed to return a profile list")
             << d("%1: %2: %3: Exit", "updateComboBox");
    QCOMPARE(f->traces().lines(), expected);
    // A failed refill must leave the box empty, not with entries from an earlier one.
    QCOMPARE(f->profileCombo()->count(), 0);
}

// The page exists here but was not shown, so it has no combo boxes. Both refills must stop after
// their message, without an Exit line.
void tst_PageChoices::updateComboBoxWithoutWidgets()
{
    TraceCapture traces;
    f->page()->updateComboBox();
    f->page()->updateIpTypeComboBox();
    QCOMPARE(traces.lines(), QStringList({
        d("%1: %2: %3: Entered", "updateComboBox"),
        d("%1: %2: %3: Memory not allocated for widgets", "updateComboBox"),
        d("%1: %2: %3: Entered", "updateIpTypeComboBox"),
        d("%1: %2: %3: Memory not allocated for widgets", "updateIpTypeComboBox"),
    }));
    // The fixture set the count to zero, so 0 means that the missing widgets were noticed before a
    // plug-in was looked up.
    QCOMPARE(HostPlatform::container()->lookupCount(), 0);
}

// A missing plug-in gives 0, the same result as success, so the lookups and calls columns are
// needed to tell the two apart. An error of the plug-in comes back unchanged, here 42. An empty
// name gives 15 before a lookup is made.
void tst_PageChoices::setDefaultProfile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pluginThere");
    QTest::addColumn<int>("pluginFailure");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("lookups");
    QTest::addColumn<int>("calls");

    QTest::newRow("handed over") << "work" << true << 0 << 0 << 1 << 1;
    QTest::newRow("plugin fails") << "work" << true << 42 << 42 << 1 << 1;
    QTest::newRow("plugin missing") << "work" << false << 0 << 0 << 1 << 0;
    QTest::newRow("empty name") << "" << true << 0 << 15 << 0 << 0;
}

void tst_PageChoices::setDefaultProfile()
{
    QFETCH(QString, name);
    QFETCH(bool, pluginThere);
    QFETCH(int, pluginFailure);
    QFETCH(int, result);
    QFETCH(int, lookups);
    QFETCH(int, calls);

    if (!pluginThere)
        HostPlatform::container()->unregisterPlugin(NetConnectSettingSim::PluginId,
                                                    NetConnectSettingSim::InterfaceNo);
    f->siblings().netConnect.setFailure(NetConnectSettingSim::SetDefaultOp, pluginFailure);
    // The page is first created in the next statement, so the difference also shows that creating
    // it makes no lookup: the row with the empty name expects 0.
    const int before = HostPlatform::container()->lookupCount();
    QCOMPARE(f->page()->SetDefaultProfile(name), result);
    QCOMPARE(HostPlatform::container()->lookupCount() - before, lookups);
    QCOMPARE(f->siblings().netConnect.callCount(NetConnectSettingSim::SetDefaultOp), calls);
    // A name can be expected in the plug-in's record only if the call arrived there and succeeded.
    if (calls && pluginFailure == 0)
        QCOMPARE(f->siblings().netConnect.defaultsSet(), QStringList{ name });
}

// Takes both lookups through four states: plug-ins present, container empty, wrong objects
// registered, and no container. In the last three the page must return null; SetDefaultProfile()
// is tried in the last state too.
void tst_PageChoices::pluginLookups()
{
    ConnectSettingDlg* page = f->page();
    QVERIFY(page->GetDialUpPlugin() == &f->siblings().dialup);
    QVERIFY(page->GetNetConnectSetting() == &f->siblings().netConnect);

    // The container exists but the plug-ins do not.
    HostPlatform::container()->clear();
    f->traces().clear();
    QVERIFY(!page->GetDialUpPlugin());
    QVERIFY(!page->GetNetConnectSetting());
    // The two lookups report differently: GetDialUpPlugin() names the missing plug-in,
    // GetNetConnectSetting() traces just that it got the container.
    QCOMPARE(f->traces().lines(), QStringList({
        QStringLiteral("D Failed to get plugin IDialupUIService <time>: ") + P + ": GetDialUpPlugin:",
        d("%1: %2: %3:Get plugin container succsess", "GetNetConnectSetting"),
    }));

    // An object without the interfaces.
    QObject stranger;
    // A plain QObject is registered under the right identifiers, so the lookup finds an object but
    // the interface is not there and the result must be null.
    HostPlatform::container()->registerPlugin(DialupUIServiceSim::PluginId,
                                              DialupUIServiceSim::InterfaceNo, &stranger);
    HostPlatform::container()->registerPlugin(NetConnectSettingSim::PluginId,
                                              NetConnectSettingSim::InterfaceNo, &stranger);
    QVERIFY(!page->GetDialUpPlugin());
    QVERIFY(!page->GetNetConnectSetting());

    // No container: nothing is looked up and nothing traced.
    HostPlatform::setContainerAvailable(false);
    // The test can still reach the container object to read its count, although the page is now
    // told that there is none.
    const int lookups = HostPlatform::container()->lookupCount();
    f->traces().clear();
    QVERIFY(!page->GetDialUpPlugin());
    QVERIFY(!page->GetNetConnectSetting());
    QCOMPARE(page->SetDefaultProfile(QStringLiteral("x")), 0);
    QVERIFY(f->traces().lines().isEmpty());
    QCOMPARE(HostPlatform::container()->lookupCount(), lookups);
    // Drops the registrations of stranger, a local object that ends with this function while the
    // host lives until cleanup().
    HostPlatform::container()->clear();
}

// ---- IP type

void tst_PageChoices::storedIpTypeSelectsEntry_data()
{
    // The stored numbers 1, 2 and 3 stand for the entries at 0, 1 and 2. Anything else selects
    // entry 0, including 0, 4 and texts with blanks, so " 3" is not trimmed to 3.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("current");
    QTest::newRow("nothing stored") << QString() << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("1") << "1" << 0;
    QTest::newRow("2") << "2" << 1;
    QTest::newRow("3") << "3" << 2;
    QTest::newRow("4") << "4" << 0;
    QTest::newRow("blank before 3") << " 3" << 0;
    QTest::newRow("blank after 3") << "3 " << 0;
}

void tst_PageChoices::storedIpTypeSelectsEntry()
{
    QFETCH(QString, stored);
    QFETCH(int, current);
    // Stored before show(), which fills the list and reads the setting. In the first row the text
    // is null and nothing is stored; in the second an empty text is.
    PageFixture::store("connectionsetting", "IpType", stored);
    QVERIFY(f->show());
    QCOMPARE(entries(f->ipTypeCombo()), QStringList({ PageFixture::text("IDS_SELECT_IPV4"),
                                                      PageFixture::text("IDS_SELECT_IPV6"),
                                                      PageFixture::text("IDS_SELECT_IPV4V6") }));
    QCOMPARE(f->ipTypeCombo()->currentIndex(), current);
}

void tst_PageChoices::ipTypeRefillKeepsThreeEntriesAndEnabledState()
{
    PageFixture::store("connectionsetting", "IpType", "2");
    QVERIFY(f->show());
    // Disabled by hand, so that a refill which enabled the box again would be noticed. Two refills
    // must still leave three entries, not six or nine, and the stored 2 must select index 1 again.
    f->ipTypeCombo()->setEnabled(false);
    f->page()->updateIpTypeComboBox();
    f->page()->updateIpTypeComboBox();
    QCOMPARE(f->ipTypeCombo()->count(), 3);
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 1);
    QVERIFY(!f->ipTypeCombo()->isEnabled());
}

// A click on rss() forces entry 0 and disables the box. A click on ndis() enables it again but
// does not bring back the earlier choice, so the index stays 0 although 2 is stored.
void tst_PageChoices::radioClicksGovernIpType()
{
    PageFixture::store("connectionsetting", "IpType", "2");
    QVERIFY(f->show());
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 1);
    QVERIFY(f->ipTypeCombo()->isEnabled());

    QTest::mouseClick(f->rss(), Qt::LeftButton);
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 0);
    QVERIFY(!f->ipTypeCombo()->isEnabled());

    QTest::mouseClick(f->ndis(), Qt::LeftButton);
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 0);
    QVERIFY(f->ipTypeCombo()->isEnabled());
    // The clicks change just the widgets; the stored value stays 2 as long as nothing is saved.
    QCOMPARE(PageFixture::stored("connectionsetting", "IpType"), QStringLiteral("2"));
}

// The entries keep their old texts until the next refill, so the lookup by the new text finds
// nothing: IPv4 is still chosen, by its place.
void tst_PageChoices::rasClickAfterRetranslateStillForcesIpv4()
{
    PageFixture::store("connectionsetting", "IpType", "3");
    QVERIFY(f->show());
    const QString oldIpv4 = f->ipTypeCombo()->itemText(0);
    MarkingTranslator translator;
    // Must be installed before retranslateUI(), so that the page's new lookups return the marked
    // texts while the entries still hold the old ones.
    QCoreApplication::installTranslator(&translator);
    f->page()->retranslateUI();
    QCOMPARE(f->ipTypeCombo()->itemText(0), oldIpv4);
    // Confirms that the texts really differ; if they were equal, a lookup by text would succeed
    // and the case would not be tested.
    QVERIFY(oldIpv4 != PageFixture::text("IDS_SELECT_IPV4"));
    QTest::mouseClick(f->rss(), Qt::LeftButton);
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 0);
    QVERIFY(!f->ipTypeCombo()->isEnabled());

    // The next refill takes the new texts and selects the stored type again.
    f->page()->updateIpTypeComboBox();
    QCOMPARE(f->ipTypeCombo()->itemText(0), QStringLiteral("new:IDS_SELECT_IPV4"));
    // The stored 3 selects index 2 again, although the click had moved the selection to 0.
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 2);
    QCoreApplication::removeTranslator(&translator);

    // With no entries at all there is nothing to select; the combo box is disabled all the same.
    f->ipTypeCombo()->clear();
    // The earlier click left the box disabled. It is enabled here so that the last check shows the
    // effect of the second click, which comes while rss() is already checked and so changes no
    // checked state.
    f->ipTypeCombo()->setEnabled(true);
    QTest::mouseClick(f->rss(), Qt::LeftButton);
    QCOMPARE(f->ipTypeCombo()->currentIndex(), -1);
    QVERIFY(!f->ipTypeCombo()->isEnabled());
}

void tst_PageChoices::updateIpTypeComboBoxTraces()
{
    QVERIFY(f->show());
    // Drops the lines that show() produced, so that just this one refill is compared.
    f->traces().clear();
    f->page()->updateIpTypeComboBox();
    QCOMPARE(f->traces().lines(), QStringList({ d("%1: %2: %3: Entered", "updateIpTypeComboBox"),
                                                d("%1: %2: %3: Exit", "updateIpTypeComboBox") }));
}

// ---- Connection type and device state

void tst_PageChoices::groupBoxesFollowTheCard_data()
{
    // The connection-type box needs status 3 and mode 2. The IP-type box needs status 3, mode 1 or
    // 2, and dial type 7; a single type such as 1, 2 or 4 leaves nothing to choose and hides it.
    // With mode 1 and type 7 the first box is hidden and the second shown.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("dialMode");
    QTest::addColumn<int>("dialType");
    QTest::addColumn<bool>("connectTypeShown");
    QTest::addColumn<bool>("ipTypeShown");

    QTest::newRow("NDIS, all types") << 3 << 2 << 7 << true << true;
    QTest::newRow("RAS only, all types") << 3 << 1 << 7 << false << true;
    QTest::newRow("NDIS, IPv4 only") << 3 << 2 << 1 << true << false;
    QTest::newRow("NDIS, IPv6 only") << 3 << 2 << 2 << true << false;
    QTest::newRow("NDIS, IPv4v6 only") << 3 << 2 << 4 << true << false;
    QTest::newRow("RAS only, IPv4 only") << 3 << 1 << 1 << false << false;
    QTest::newRow("unknown mode 3, all types") << 3 << 3 << 7 << false << false;
    QTest::newRow("mode 0, all types") << 3 << 0 << 7 << false << false;
    QTest::newRow("no card, all types") << 0 << 2 << 7 << false << false;
    QTest::newRow("card not usable, all types") << 4 << 2 << 7 << false << false;
    QTest::newRow("unknown dial type 3") << 3 << 2 << 3 << true << false;
}

void tst_PageChoices::groupBoxesFollowTheCard()
{
    QFETCH(int, status);
    QFETCH(int, dialMode);
    QFETCH(int, dialType);
    QFETCH(bool, connectTypeShown);
    QFETCH(bool, ipTypeShown);

    // The card's state is set before show(), because the page queries it while it is being shown.
    DevSrvSim::setDevStatus(status);
    DevSrvSim::setDialMode(dialMode);
    DevSrvSim::setDialType(dialType);
    QVERIFY(f->show());
    // isVisible() is true only if the parents are shown as well, which holds because the fixture
    // shows its container.
    QCOMPARE(f->connectTypeBox()->isVisible(), connectTypeShown);
    QCOMPARE(f->ipTypeBox()->isVisible(), ipTypeShown);
    QVERIFY(f->profileBox()->isVisible());
    // One show() makes exactly one dial-type query, even in the rows without a usable card.
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::GetDialType), 1);
}

void tst_PageChoices::updateConnectTypeSettingsTraces_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("modeFailure");
    QTest::addColumn<int>("typeFailure");

    QTest::newRow("card, queries succeed") << 3 << 0 << 0;
    QTest::newRow("no card") << 0 << 0 << 0;
    QTest::newRow("dial mode fails") << 3 << 8 << 0;
    QTest::newRow("dial type fails") << 3 << 0 << 8;
}

void tst_PageChoices::updateConnectTypeSettingsTraces()
{
    QFETCH(int, status);
    QFETCH(int, modeFailure);
    QFETCH(int, typeFailure);

    // Shown while the simulator has its initial values; the row's state is set afterwards and
    // affects just the call below.
    QVERIFY(f->show());
    DevSrvSim::setDevStatus(status);
    DevSrvSim::setDialType(4);
    DevSrvSim::setFailure(DevSrvSim::GetDialMode, modeFailure);
    DevSrvSim::setFailure(DevSrvSim::GetDialType, typeFailure);
    f->traces().clear();
    // Calls the slot by name through Qt's meta-object system. Page and test live in the same
    // thread, so it runs at once and its traces are complete on return.
    QMetaObject::invokeMethod(f->page(), "updateConnectTypeSettings");

    const char* name = "updateConnectTypeSettings";
    const QStringList all = f->traces().lines();
    QStringList own;
    // Keeps the method's own lines and drops those of the helpers it calls. The dial-mode warning
    // contains no method name and needs its own condition.
    for (const QString& line : all)
        if (line.contains(QLatin1String(name)) || line.contains(QLatin1String("Failed to get dial mode")))
            own << line;
    QStringList expected{ d("<=== %1 : %2 : %3 : Enter ", name) };
    // A failed mode query does not end the method: despite the word Exit in its line, the dial
    // type is still queried afterwards.
    if (modeFailure) {
        expected << QStringLiteral("W Failed to get dial mode values == 23")
                 << d("<=== %1 : %2 : %3 : Exit  GetSupportDialMode returned Error ", name);
    }
    expected << d("========> %1 : %2 : %3 : ZOLT_NetConnectSrv_DSGetDialType called", name);
    if (typeFailure)
        expected << QStringLiteral("W ") + QStringLiteral("<======== %1 : %2 : %3 : ZOLT_NetConnectSrv_DSGetDialType returned Error")
                                               .arg(QStringLiteral("<time>"), P, QLatin1String(name));
    else
        expected << d("<======== %1 : %2 : %3 : ZOLT_NetConnectSrv_DSGetDialType returned Success and the Dial_type is 4 ", name);
    QCOMPARE(own, expected);
    // show() makes one mode query and a present card leads to the second. With status 0 the count
    // stays at 1, so without a card the mode is not asked for.
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::GetDialMode), (status == 3 ? 2 : 1));
}

void tst_PageChoices::dialTypeFailureAfterSuccessHidesIpType()
{
    PageFixture::store("connectionsetting", "IpType", "3");
    QVERIFY(f->show());
    QVERIFY(f->ipTypeBox()->isVisible());
    DevSrvSim::setFailure(DevSrvSim::GetDialType, 2);
    // The failing call still writes 7, the value that would show the box. The box must be hidden
    // all the same, so the return code counts and not the written value.
    DevSrvSim::setWrittenOnFailure(DevSrvSim::GetDialType, true, 7);
    QMetaObject::invokeMethod(f->page(), "updateConnectTypeSettings");
    QVERIFY(!f->ipTypeBox()->isVisible());
    QVERIFY(f->connectTypeBox()->isVisible());

    // The save that follows knows no dial type and keeps the stored one.
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(PageFixture::stored("connectionsetting", "IpType"), QStringLiteral("3"));
}

// The radio buttons and the profile box are enabled exactly when no connection is active. The
// IP-type box also needs rss() to be unchecked, so without a connection it is enabled in the NDIS
// row and disabled in the RAS row.
void tst_PageChoices::lockState_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("rasChecked");
    QTest::addColumn<bool>("radiosEnabled");
    QTest::addColumn<bool>("ipTypeEnabled");
    QTest::addColumn<bool>("profileEnabled");

    QTest::newRow("connection going, NDIS") << true << false << false << false << false;
    QTest::newRow("connection going, RAS") << true << true << false << false << false;
    QTest::newRow("no connection, NDIS") << false << false << true << true << true;
    QTest::newRow("no connection, RAS") << false << true << true << false << true;
}

void tst_PageChoices::lockState()
{
    QFETCH(bool, active);
    QFETCH(bool, rasChecked);
    QFETCH(bool, radiosEnabled);
    QFETCH(bool, ipTypeEnabled);
    QFETCH(bool, profileEnabled);

    // The page is shown in the opposite state, so that updateLockState() has to change the widgets
    // and cannot pass by leaving them as they were.
    f->siblings().dialup.setDialupActive(!active);
    QVERIFY(f->show());
    (rasChecked ? f->rss() : f->ndis())->setChecked(true);
    f->siblings().dialup.setDialupActive(active);
    f->traces().clear();
    f->page()->updateLockState();
    // The lock update must write no trace lines at all.
    QVERIFY(f->traces().lines().isEmpty());
    QCOMPARE(f->rss()->isEnabled(), radiosEnabled);
    QCOMPARE(f->ndis()->isEnabled(), radiosEnabled);
    QCOMPARE(f->ipTypeCombo()->isEnabled(), ipTypeEnabled);
    QCOMPARE(f->profileCombo()->isEnabled(), profileEnabled);
    // The lock applies to the single controls; the group box and the label stay enabled.
    QVERIFY(f->connectTypeBox()->isEnabled());
    QVERIFY(f->ipTypeLabel()->isEnabled());
}

void tst_PageChoices::lockStateWithoutDialupPluginChangesNothing()
{
    QVERIFY(f->show());
    // A connection is active, but the plug-in that could tell the page is removed next. With
    // nobody to ask, the controls must stay enabled as show() left them.
    f->siblings().dialup.setDialupActive(true);
    HostPlatform::container()->unregisterPlugin(DialupUIServiceSim::PluginId,
                                                DialupUIServiceSim::InterfaceNo);
    f->page()->updateLockState();
    QVERIFY(f->rss()->isEnabled());
    QVERIFY(f->ndis()->isEnabled());
    QVERIFY(f->ipTypeCombo()->isEnabled());
    QVERIFY(f->profileCombo()->isEnabled());
}

// Creates a full QApplication, which the widgets and the simulated mouse clicks need.
QTEST_MAIN(tst_PageChoices)
#include "tst_page_choices.moc"
