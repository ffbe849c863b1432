// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageFixture.h"

#include "ConnectSettingDlg.h"
#include "DevSrvSim.h"
#include "HostPlatform.h"
#include "NotifyCodes.h"
#include "PluginContainer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// Set before main() runs, so PageFixture::path() has to work without an application object. It
// goes into the expected trace lines as their second field.
const QString P = PageFixture::path();
// The data tables refer to these by position: 0 is "home", 1 "work", 2 "travel". init() makes
// "work" the default, so a row that picks no profile expects "work" to be handed over.
const QStringList kProfiles{ "home", "work", "travel" };

// Builds the debug trace line that the page is expected to write, with the time already masked.
// For example, "<=== %1 : %2 : %3 : Enter " with "SaveConnectionSetting" becomes "D <=== <time> :
// P : SaveConnectionSetting : Enter ", where P stands for the path. The comparisons are exact, so
// the spaces in the formats, trailing ones too, belong to the expectation.
QString d(const QString& format, const char* name)
{
    // The three-argument arg() replaces all places in one pass, so a percent sign inside the path
    // could not be taken for another place marker.
    return QStringLiteral("D ") + format.arg(QStringLiteral("<time>"), P, QLatin1String(name));
}

// The enumerator Card hides the enum of the same name, so a plain Card below is the value 1. The
// rows cast it to int because their column is declared as int.
enum Card { NoCard, Card };

// Stands for a language change: every key of the module comes back in another text.
class MarkingTranslator : public QTranslator
{
public:
    // Gives back the key itself behind a prefix, so a changed text still shows which key it came
    // from.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // A null string tells Qt that this translator has no text, so keys of other contexts, such
        // as Qt's own, go on to the next translator or keep their source text.
        if (qstrcmp(context, "ConnectMgrUIPlugin") != 0)
            return QString();
        return QStringLiteral("new:") + QString::fromLatin1(sourceText);
    }
    // A QTranslator without a loaded file counts as empty, and Qt then reports the installation as
    // failed and sends no language-change event.
    bool isEmpty() const override { return false; }
};
} // namespace

// Runs the settings page against simulated neighbours: the tests fill the store and set up the
// card, the dial-up state and the profile list, then show the page, act as the user and save. They
// then compare the store, the profile handed over, the notification and, in some tests, the exact
// trace. A successful save takes the page out of the host's dialog, so a test has to show it again
// before using its widgets. Some tests end with a simulated failure or a missing container still
// set, so every new fixture has to start from the defaults.
class tst_PageRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row, not just around every function, so
    // no row sees the page or the choices of the one before.
    void init();
    void cleanup();

    void storeToPageToStore_data();
    void storeToPageToStore();
    void hostSequencesKeepTheUsersChoices_data();
    void hostSequencesKeepTheUsersChoices();

    void savedIpTypeAndTrace_data();
    void savedIpTypeAndTrace();
    void ipTypeNotWrittenWithoutCombo();
    void saveStopsEarly_data();
    void saveStopsEarly();
    void profileHandOver_data();
    void profileHandOver();
    void everySaveLooksUpAndNotifies();
    void applyAsksTheCardAgainUntilItOffersNdis();
    void applyWhileConnectionActiveLocksButRefills();

private:
    // Carries out one named step of a host sequence and returns false if the step is unknown or
    // did not have its expected effect.
    bool perform(const QString& step);

    std::unique_ptr<PageFixture> f;
    // Set by the "language" step alone. It is a member because the translator has to outlive that
    // step and stay installed until the save.
    std::unique_ptr<MarkingTranslator> m_translator;
};

void tst_PageRoundTrip::init()
{
    // The profiles are set before any show, so the first filling of the combo box already finds
    // all three names and the default.
    f.reset(new PageFixture);
    f->siblings().netConnect.setProfiles(kProfiles);
    f->siblings().netConnect.setDefaultName(QStringLiteral("work"));
}

void tst_PageRoundTrip::cleanup()
{
    // Runs after a failed check as well, so a marked language cannot leak into the next row.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    // Deleted here and not left to the next init(), where reset(new PageFixture) would build the
    // second fixture while the first one still exists.
    f.reset();
}

void tst_PageRoundTrip::storeToPageToStore_data()
{
    // The stored IP types "0", "2" and "3" mean IPv4, IPv6 and IPv4v6 and belong to the combo box
    // entries 0, 1 and 2; there is no entry for "1". Dial mode 2 offers NDIS and 1 does not. Dial
    // type 7 lets the user choose, while 1, 2 and 4 fix IPv4, IPv6 and IPv4v6.
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QString>("storedIp");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("dialMode");
    QTest::addColumn<int>("dialType");     // -1: the dial-type query fails
    QTest::addColumn<bool>("active");
    // The page after its first show.
    QTest::addColumn<bool>("connectShown");
    QTest::addColumn<bool>("ipShown");
    // Empty means that neither radio button may be checked.
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("radiosEnabled");
    QTest::addColumn<bool>("ipEnabled");
    QTest::addColumn<bool>("profileEnabled");
    QTest::addColumn<int>("ipIndex");
    // What the user does.
    QTest::addColumn<QString>("click");
    // An entry index for the combo box, with -1 for leaving it alone; the same holds for
    // chooseProfile.
    QTest::addColumn<int>("chooseIp");
    QTest::addColumn<int>("chooseProfile");
    // The store after the save.
    QTest::addColumn<QString>("savedType");
    QTest::addColumn<QString>("savedIp");
    QTest::addColumn<QString>("handedOver");

    // The plain path: entry 1 is saved as "2", and profile 2 is "travel".
    QTest::newRow("NDIS card, user picks IPv6 and a profile")
        << "NDIS" << "0" << int(Card) << 2 << 7 << false
        << true << true << "NDIS" << true << true << true << 0
        << "" << 1 << 2
        << "NDIS" << "2" << "travel";
    // The stored "3" shows entry 2, but the click on RAS puts IPv4 in its place, so "0" is saved
    // although the user never touched the IP type.
    QTest::newRow("NDIS stored, user clicks RAS")
        << "NDIS" << "3" << int(Card) << 2 << 7 << false
        << true << true << "NDIS" << true << true << true << 2
        << "RAS" << -1 << -1
        << "RAS" << "0" << "work";
    // With RAS checked the IP combo box is locked yet shows the stored entry 1. The click on NDIS
    // has to unlock it first, or the choice of entry 2 would have no effect and "3" would not be
    // saved.
    QTest::newRow("RAS stored with IPv6, user clicks NDIS and picks IPv4v6")
        << "RAS" << "2" << int(Card) << 2 << 7 << false
        << true << true << "RAS" << true << false << true << 1
        << "NDIS" << 2 << 0
        << "NDIS" << "3" << "home";
    // Showing a stored RAS does not force IPv4, unlike a click on it, so a save without changes
    // keeps the "2".
    QTest::newRow("RAS stored with IPv6, saved unchanged")
        << "RAS" << "2" << int(Card) << 2 << 7 << false
        << true << true << "RAS" << true << false << true << 1
        << "" << -1 << -1
        << "RAS" << "2" << "work";
    // The comparison with the stored type is case-sensitive: "ras" is not taken for RAS, and the
    // save replaces it with "NDIS".
    QTest::newRow("lower-case ras selects NDIS")
        << "ras" << "0" << int(Card) << 2 << 7 << false
        << true << true << "NDIS" << true << true << true << 0
        << "" << -1 << -1
        << "NDIS" << "0" << "work";
    // Missing values lead to NDIS and entry 0, and the save writes both out.
    QTest::newRow("nothing stored")
        << QString() << QString() << int(Card) << 2 << 7 << false
        << true << true << "NDIS" << true << true << true << 0
        << "" << -1 << -1
        << "NDIS" << "0" << "work";
    // With the connection type not offered no radio button is checked, and the save leaves the
    // stored "RAS" alone. The IP combo box stays usable, since RAS locks it through its radio
    // button and not through the stored text.
    QTest::newRow("RAS-only card keeps the stored type")
        << "RAS" << "3" << int(Card) << 1 << 7 << false
        << false << true << "" << true << true << true << 2
        << "" << 1 << -1
        << "RAS" << "2" << "work";
    // The click on RAS would give "0", but a card limited to dial type 4 decides at the save, so
    // "3" is written.
    QTest::newRow("NDIS card, IPv4v6 only")
        << "NDIS" << "0" << int(Card) << 2 << 4 << false
        << true << false << "NDIS" << true << true << true << 0
        << "RAS" << -1 << -1
        << "RAS" << "3" << "work";
    // The hidden combo box still stands on entry 2 from the stored "3"; the save ignores it and
    // writes the card's own "2".
    QTest::newRow("NDIS card, IPv6 only")
        << "NDIS" << "3" << int(Card) << 2 << 2 << false
        << true << false << "NDIS" << true << true << true << 2
        << "" << -1 << -1
        << "NDIS" << "2" << "work";
    QTest::newRow("NDIS card, IPv4 only")
        << "NDIS" << "3" << int(Card) << 2 << 1 << false
        << true << false << "NDIS" << true << true << true << 2
        << "" << -1 << -1
        << "NDIS" << "0" << "work";
    QTest::newRow("dial type unknown keeps the stored IP type")
        << "NDIS" << "2" << int(Card) << 2 << -1 << false
        << true << false << "NDIS" << true << true << true << 1
        << "" << -1 << -1
        << "NDIS" << "2" << "work";
    // Hiding the group boxes does not switch their combo boxes off: entry 2 is saved as "3", and
    // the profile picked by keyboard is handed over.
    QTest::newRow("no card: hidden choices, combo still decides")
        << "NDIS" << "3" << int(NoCard) << 2 << 7 << false
        << false << false << "" << true << true << true << 2
        << "" << -1 << 0
        << "NDIS" << "3" << "home";
    // The click and both keyboard choices go to disabled widgets and must change nothing, so the
    // save writes back what was shown.
    QTest::newRow("dial-up active locks every choice")
        << "NDIS" << "2" << int(Card) << 2 << 7 << true
        << true << true << "NDIS" << false << false << false << 1
        << "RAS" << 0 << 0
        << "NDIS" << "2" << "work";
}

void tst_PageRoundTrip::storeToPageToStore()
{
    QFETCH(QString, storedType);
    QFETCH(QString, storedIp);
    QFETCH(int, card);
    QFETCH(int, dialMode);
    QFETCH(int, dialType);
    QFETCH(bool, active);
    QFETCH(bool, connectShown);
    QFETCH(bool, ipShown);
    QFETCH(QString, checked);
    QFETCH(bool, radiosEnabled);
    QFETCH(bool, ipEnabled);
    QFETCH(bool, profileEnabled);
    QFETCH(int, ipIndex);
    QFETCH(QString, click);
    QFETCH(int, chooseIp);
    QFETCH(int, chooseProfile);
    QFETCH(QString, savedType);
    QFETCH(QString, savedIp);
    QFETCH(QString, handedOver);

    // Store, card and dial-up state have to be in place before the first show, because that is
    // when the page reads them.
    PageFixture::store("Connect", "type", storedType);
    PageFixture::store("connectionsetting", "IpType", storedIp);
    DevSrvSim::setDevStatus(card == Card ? 3 : 0);
    DevSrvSim::setDialMode(dialMode);
    if (dialType < 0)
        DevSrvSim::setFailure(DevSrvSim::GetDialType, 6);
    else
        DevSrvSim::setDialType(dialType);
    f->siblings().dialup.setDialupActive(active);
    f->siblings().dialup.setConnectionActive(active);

    QVERIFY(f->show());
    QCOMPARE(f->connectTypeBox()->isVisible(), connectShown);
    QCOMPARE(f->ipTypeBox()->isVisible(), ipShown);
    // An empty expectation makes both comparisons false, which checks that neither button is set.
    QCOMPARE(f->rss()->isChecked(), checked == QLatin1String("RAS"));
    QCOMPARE(f->ndis()->isChecked(), checked == QLatin1String("NDIS"));
    QCOMPARE(f->rss()->isEnabled(), radiosEnabled);
    QCOMPARE(f->ndis()->isEnabled(), radiosEnabled);
    QCOMPARE(f->ipTypeCombo()->isEnabled(), ipEnabled);
    QCOMPARE(f->profileCombo()->isEnabled(), profileEnabled);
    QCOMPARE(f->ipTypeCombo()->currentIndex(), ipIndex);
    QCOMPARE(f->profileCombo()->count(), kProfiles.size());
    QCOMPARE(f->profileCombo()->currentText(), QStringLiteral("work"));

    // A simulated click sends the button's clicked() signal, which setChecked() would not do, and
    // it is ignored by a disabled button, which the row with active dial-up needs.
    if (click == QLatin1String("RAS"))
        QTest::mouseClick(f->rss(), Qt::LeftButton);
    else if (click == QLatin1String("NDIS"))
        QTest::mouseClick(f->ndis(), Qt::LeftButton);
    // Comes after the click, since a click on NDIS may first have to unlock this combo box, and a
    // click on RAS would overwrite a choice made earlier.
    if (chooseIp >= 0)
        PageFixture::chooseWithKeyboard(f->ipTypeCombo(), chooseIp);
    if (chooseProfile >= 0)
        PageFixture::chooseWithKeyboard(f->profileCombo(), chooseProfile);

    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(PageFixture::stored("Connect", "type"), savedType);
    QCOMPARE(PageFixture::stored("connectionsetting", "IpType"), savedIp);
    // Compares the whole list, so a second hand-over in the same save would fail too.
    QCOMPARE(f->siblings().netConnect.defaultsSet(), QStringList{ handedOver });
    const QList<NotifyServiceSim::Sent> sent = f->siblings().notify.sent();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].target, QStringLiteral("92804312-432E-401F-96BB-1C20D852815D"));
    QCOMPARE(sent[0].code, int(NTF_PROFILES_UPDATED));
    QVERIFY(!sent[0].param1 && !sent[0].param2);
    QVERIFY(!f->top());   // taken back out of the host's dialog
}

// Sequences of host calls, card changes and clicks after which the store must hold exactly what
// the user chose: nothing made up by the page, nothing of theirs overwritten.
void tst_PageRoundTrip::hostSequencesKeepTheUsersChoices_data()
{
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<QString>("storedIp");
    // The words are commands for perform(); a misspelled one makes the row fail instead of being
    // skipped.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("savedType");
    QTest::addColumn<QString>("savedIp");

    // After the change the keys translate to "new:..." while the combo box keeps its old entries,
    // so a search for the translated IPv4 text would find nothing. The click must still lead to
    // entry 0.
    QTest::newRow("dial-up forces IPv4 also after a language change")
        << "NDIS" << "2" << QStringList{ "show", "language", "click RAS", "save" }
        << "RAS" << "0";
    // The event makes the page refresh itself after the language change. The refresh has to find
    // the stored IPv6 again and must not treat the stored RAS as a fresh click, which would give
    // "0".
    QTest::newRow("stored RAS with IPv6 is shown and saved back after a language change")
        << "RAS" << "2" << QStringList{ "show", "language", "event 6011", "save" }
        << "RAS" << "2";
    // The query returns an error but still fills its result with 2, the value for a card with
    // NDIS. If the page trusted it, the save would write a connection type where none was stored.
    QTest::newRow("failed dial-mode query that writes 2 offers no connection type")
        << QString() << "3" << QStringList{ "mode query fails, writes 2", "show", "save" }
        << "" << "3";
    // The same trap on a refresh: the page first learns mode 1, then the failing query during the
    // event must not turn that into 2.
    QTest::newRow("failed dial-mode query that writes 2 when the card is asked again")
        << QString() << "3"
        << QStringList{ "mode 1", "show", "mode query fails, writes 2", "event 6011", "save" }
        << "" << "3";
    QTest::newRow("failed dial-type query keeps the stored IP type")
        << "NDIS" << "3" << QStringList{ "type query fails, writes 7", "show", "save" }
        << "NDIS" << "3";
    // A closed page refuses the event, so the second show itself has to ask the card again. The
    // buttons are offered from then on, and the save writes the stored "RAS" together with "0".
    QTest::newRow("card gains NDIS while the page is closed")
        << "RAS" << QString()
        << QStringList{ "mode 1", "show", "close", "mode 2", "refused event 6011", "show", "save" }
        << "RAS" << "0";
    // Here the connection type first appears on a later show. Taking over the stored RAS then also
    // sets IPv4, so "3" becomes "0", while a page that offers NDIS at its first show keeps the
    // stored IP type.
    QTest::newRow("card gains NDIS while closed: stored RAS forces IPv4")
        << "RAS" << "3"
        << QStringList{ "mode 1", "show", "close", "mode 2", "show", "save" }
        << "RAS" << "0";
    // The stored RAS must not win over the unsaved click on NDIS, even though the buttons are
    // withdrawn and offered again in between.
    QTest::newRow("card gains NDIS while closed: the user's unsaved choice stays")
        << "RAS" << QString()
        << QStringList{ "show", "click NDIS", "close", "mode 1", "show", "close", "mode 2", "show",
                        "save" }
        << "NDIS" << "0";
}

void tst_PageRoundTrip::hostSequencesKeepTheUsersChoices()
{
    QFETCH(QString, storedType);
    QFETCH(QString, storedIp);
    QFETCH(QStringList, steps);
    QFETCH(QString, savedType);
    QFETCH(QString, savedIp);

    PageFixture::store("Connect", "type", storedType);
    PageFixture::store("connectionsetting", "IpType", storedIp);
    // The steps build on one another, so the first one that fails ends the row and is named in the
    // message.
    for (const QString& step : steps)
        QVERIFY2(perform(step), qPrintable(step));
    QCOMPARE(PageFixture::stored("Connect", "type"), savedType);
    QCOMPARE(PageFixture::stored("connectionsetting", "IpType"), savedIp);
}

bool tst_PageRoundTrip::perform(const QString& step)
{
    ConnectSettingDlg* page = f->page();
    if (step == QLatin1String("show"))
        return f->show();
    if (step == QLatin1String("close"))
        return page->closePage();
    if (step == QLatin1String("save"))
        return page->SaveConnectionSetting();
    // The translator has to be installed before retranslateUI(), which looks the texts up at once.
    if (step == QLatin1String("language")) {
        m_translator.reset(new MarkingTranslator);
        QCoreApplication::installTranslator(m_translator.get());
        page->retranslateUI();
        return true;
    }
    if (step == QLatin1String("click RAS") || step == QLatin1String("click NDIS")) {
        QRadioButton* button = step.endsWith(QLatin1String("RAS")) ? f->rss() : f->ndis();
        // A user could not click a button that is missing or hidden, so such a step counts as
        // failed.
        if (!button || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return button->isChecked();
    }
    if (step == QLatin1String("mode 1") || step == QLatin1String("mode 2")) {
        DevSrvSim::setDialMode(step.endsWith(QLatin1Char('1')) ? 1 : 2);
        return true;
    }
    if (step == QLatin1String("mode query fails, writes 2")) {
        DevSrvSim::setFailure(DevSrvSim::GetDialMode, 5);
        // Makes the failing call write a plausible value as well, so a page that ignores the
        // return code is caught.
        DevSrvSim::setWrittenOnFailure(DevSrvSim::GetDialMode, true, 2);
        return true;
    }
    if (step == QLatin1String("type query fails, writes 7")) {
        DevSrvSim::setFailure(DevSrvSim::GetDialType, 5);
        DevSrvSim::setWrittenOnFailure(DevSrvSim::GetDialType, true, 7);
        return true;
    }
    // On the user-interface thread, so that the refresh has run when the call returns.
    if (step == QLatin1String("event 6011"))
        return DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011) == 1;
    // Succeeds when no receiver takes the event, which is what the sequence expects while the page
    // is closed.
    if (step == QLatin1String("refused event 6011"))
        return DevSrvSim::sendEvent(ZOLT_EVENT_DEV_CHANGE_6011) == 0;
    return false;
}

void tst_PageRoundTrip::savedIpTypeAndTrace_data()
{
    QTest::addColumn<int>("dialType");
    QTest::addColumn<int>("ipIndex");
    QTest::addColumn<QString>("value");
    // A leading "W " marks a warning line; any other text gets the "D " of a debug line in the
    // test.
    QTest::addColumn<QString>("trace");

    // The two texts differ only in the spaces around the colon after "TYPE". The page writes the
    // first for IPv6 and the second for IPv4 and IPv4v6, and the exact comparison needs both.
    const QString allOne = "<=== %1 : %2 : %3 :DataCard support ALL TYPE: %4 ,and Set Dial_type in UserData is  %5 ";
    const QString allOther = "<=== %1 : %2 : %3 :DataCard support ALL TYPE :%4 ,and Set Dial_type in UserData is  %5 ";
    QTest::newRow("all types, IPv4") << 7 << 0 << "0" << allOther.arg("<time>", P, "SaveConnectionSetting", "7", "0");
    QTest::newRow("all types, IPv6") << 7 << 1 << "2" << allOne.arg("<time>", P, "SaveConnectionSetting", "7", "2");
    QTest::newRow("all types, IPv4v6") << 7 << 2 << "3" << allOther.arg("<time>", P, "SaveConnectionSetting", "7", "3");
    // In this row and the next two the combo box stands on an entry that does not match the card,
    // to show that the card's dial type decides: entry 2 would give "3", but "2" is saved.
    QTest::newRow("IPv6 only") << 2 << 2 << "2"
        << QString("<=== %1 : %2 : %3 :DataCard support IPV6-only: 2 ,and Set Dial_type in UserData is  2 ").arg("<time>", P, "SaveConnectionSetting");
    QTest::newRow("IPv4v6 only") << 4 << 1 << "3"
        << QString("<=== %1 : %2 : %3 :DataCard support IPV4V6-only: 4 ,and Set Dial_type in UserData is  3 ").arg("<time>", P, "SaveConnectionSetting");
    QTest::newRow("IPv4 only") << 1 << 2 << "0"
        << QString("<=== %1 : %2 : %3 :DataCard support IPV4-only: 1 ,and Set Dial_type in UserData is  0 ").arg("<time>", P, "SaveConnectionSetting");
    const QString none = QString("<=== %1 : %2 : %3 :DataCard didn't support duiaip:  ,and Set default in UserData is  0 ").arg("<time>", P, "SaveConnectionSetting");
    // Dial types are compared as whole values: 3 is none of 1, 2, 4 and 7 and is not read as 1
    // plus 2, so the default "0" is saved.
    QTest::newRow("unknown dial type 3") << 3 << 2 << "0" << none;
    // The store held "1" before the save (a value the page never writes).
    QTest::newRow("dial type query failed") << -1 << 1 << "1"
        << QString("W <=== %1 : %2 : %3 :DataCard dial type unknown: -1 ,and IpType in UserData "
                   "is kept ").arg("<time>", P, "SaveConnectionSetting");
}

void tst_PageRoundTrip::savedIpTypeAndTrace()
{
    QFETCH(int, dialType);
    QFETCH(int, ipIndex);
    QFETCH(QString, value);
    QFETCH(QString, trace);

    // No entry of the combo box is saved as "1", so finding it afterwards proves that the save
    // wrote nothing.
    PageFixture::store("connectionsetting", "IpType", "1");
    if (dialType < 0)
        DevSrvSim::setFailure(DevSrvSim::GetDialType, 1);
    else
        DevSrvSim::setDialType(dialType);
    QVERIFY(f->show());
    f->ipTypeCombo()->setCurrentIndex(ipIndex);
    // Drops what the show and the choice have traced, leaving the lines of the save alone for the
    // exact comparison.
    f->traces().clear();
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(PageFixture::stored("connectionsetting", "IpType"), value);
    QCOMPARE(PageFixture::stored("Connect", "type"), QStringLiteral("NDIS"));
    // The order is fixed too: the IP type is settled before the profile is handed over, and
    // "Leave" comes last.
    QCOMPARE(f->traces().lines(), QStringList({
        d("<=== %1 : %2 : %3 : Enter ", "SaveConnectionSetting"),
        trace.startsWith(QLatin1String("W ")) ? trace : QStringLiteral("D ") + trace,
        d("%1: %2: %3:Get plugin container succsess", "GetNetConnectSetting"),
        d("<=== %1 : %2 : %3 : Leave ", "SaveConnectionSetting"),
    }));
}

void tst_PageRoundTrip::ipTypeNotWrittenWithoutCombo()
{
    // A card without NDIS, so that the save runs on after the host deleted the widgets.
    DevSrvSim::setDialMode(1);
    PageFixture::store("connectionsetting", "IpType", "3");
    QVERIFY(f->show());
    // Deletes the page's widgets along with the host's container, so the save finds no combo box
    // to read.
    f->deleteContainer();
    f->traces().clear();
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(PageFixture::stored("connectionsetting", "IpType"), QStringLiteral("3"));
    // The line about the card's dial type is absent, since without the combo box that whole step
    // is skipped.
    QCOMPARE(f->traces().lines(), QStringList({ d("<=== %1 : %2 : %3 : Enter ", "SaveConnectionSetting"),
                                                d("<=== %1 : %2 : %3 : Leave ", "SaveConnectionSetting") }));
    QVERIFY(f->siblings().notify.sent().isEmpty());
}

void tst_PageRoundTrip::saveStopsEarly_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("never shown") << false;
    QTest::newRow("NDIS offered, radio buttons deleted by the host") << true;
}

void tst_PageRoundTrip::saveStopsEarly()
{
    QFETCH(bool, shownBefore);
    if (shownBefore) {
        QVERIFY(f->show());
        f->deleteContainer();
    }
    f->traces().clear();
    // The save gives up right after "Enter": with NDIS offered it needs the radio buttons, and
    // they are missing both before the first show and after the host deleted them. Nothing may be
    // written, handed over or announced by then.
    QVERIFY(!f->page()->SaveConnectionSetting());
    QCOMPARE(f->traces().lines(), QStringList{ d("<=== %1 : %2 : %3 : Enter ", "SaveConnectionSetting") });
    QVERIFY(PageFixture::stored("Connect", "type").isEmpty());
    QVERIFY(PageFixture::stored("connectionsetting", "IpType").isEmpty());
    QVERIFY(f->siblings().netConnect.defaultsSet().isEmpty());
    QVERIFY(f->siblings().notify.sent().isEmpty());
}

void tst_PageRoundTrip::profileHandOver_data()
{
    QTest::addColumn<QStringList>("profiles");
    // The code that the hand-over returns; 0 means success.
    QTest::addColumn<int>("setFailure");
    QTest::addColumn<bool>("netThere");
    QTest::addColumn<bool>("notifyThere");
    // True if the call was made, even if it failed, so the failing row has true here and false for
    // notified.
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<bool>("notified");

    QTest::newRow("handed over and announced") << kProfiles << 0 << true << true << true << true;
    QTest::newRow("no profiles") << QStringList() << 0 << true << true << false << false;
    // An empty name counts as no profile: it is neither handed over nor announced.
    QTest::newRow("empty profile name") << QStringList{ "" } << 0 << true << true << false << false;
    QTest::newRow("hand-over fails") << kProfiles << 9 << true << true << true << false;
    // A missing plug-in does not hold back the notification, whereas a hand-over that was tried
    // and failed does.
    QTest::newRow("settings plug-in missing still announces") << kProfiles << 0 << false << true << false << true;
    QTest::newRow("notify service missing") << kProfiles << 0 << true << false << true << false;
}

void tst_PageRoundTrip::profileHandOver()
{
    QFETCH(QStringList, profiles);
    QFETCH(int, setFailure);
    QFETCH(bool, netThere);
    QFETCH(bool, notifyThere);
    QFETCH(bool, handedOver);
    QFETCH(bool, notified);

    f->siblings().netConnect.setProfiles(profiles);
    f->siblings().netConnect.setFailure(NetConnectSettingSim::SetDefaultOp, setFailure);
    QVERIFY(f->show());
    // Unregistered only after the show, which still needs the plug-in to fill the profile combo
    // box.
    if (!netThere)
        HostPlatform::container()->unregisterPlugin(NetConnectSettingSim::PluginId,
                                                    NetConnectSettingSim::InterfaceNo);
    if (!notifyThere)
        HostPlatform::container()->unregisterPlugin(NotifyServiceSim::PluginId,
                                                    NotifyServiceSim::InterfaceNo);

    // Succeeds in every row: trouble with the hand-over or the notification does not make the save
    // fail.
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(f->siblings().netConnect.callCount(NetConnectSettingSim::SetDefaultOp) == 1, handedOver);
    QCOMPARE(f->siblings().notify.sent().size(), notified ? 1 : 0);
    QVERIFY(!f->top());
}

void tst_PageRoundTrip::everySaveLooksUpAndNotifies()
{
    QVERIFY(f->show());
    QVERIFY(f->page()->SaveConnectionSetting());
    QVERIFY(f->show());
    // Read after the show, so lookups made while showing the page are left out of the difference.
    const int lookups = HostPlatform::container()->lookupCount();
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(HostPlatform::container()->lookupCount() - lookups, 2);   // settings, notify
    QCOMPARE(f->siblings().notify.sent().size(), 2);

    // Without a container at save time nothing is looked up or announced, and the save succeeds.
    QVERIFY(f->show());
    HostPlatform::setContainerAvailable(false);
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(f->siblings().notify.sent().size(), 2);
}

void tst_PageRoundTrip::applyAsksTheCardAgainUntilItOffersNdis()
{
    PageFixture::store("Connect", "type", "NDIS");
    // With the failing query the page does not know whether the card has NDIS, and it offers no
    // connection type.
    DevSrvSim::setFailure(DevSrvSim::GetDialMode, 4);
    QVERIFY(f->show());
    QVERIFY(!f->connectTypeBox()->isVisible());
    QVERIFY(!f->rss()->isChecked() && !f->ndis()->isChecked());

    // Not offered at the save: the stored type stays as it was.
    QTest::mouseClick(f->rss(), Qt::LeftButton);
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(PageFixture::stored("Connect", "type"), QStringLiteral("NDIS"));

    QVERIFY(f->show());
    // The card answers again, but the page is not told. The apply called below has to ask once
    // more by itself.
    DevSrvSim::setFailure(DevSrvSim::GetDialMode, 0);
    PageFixture::store("Connect", "type", "RAS");
    // The slot is private, so it is called by name through the meta-object.
    QVERIFY(QMetaObject::invokeMethod(f->page(), "applyConnectionSetting"));
    QVERIFY(f->rss()->isChecked());
    QVERIFY(!f->ipTypeCombo()->isEnabled());

    // Now offered: the save writes the connection type again (the group box stays hidden
    // until the next refresh, so the radio button set by the apply decides).
    PageFixture::store("Connect", "type", "NDIS");
    // The store holds "NDIS" again by now, so the "RAS" found after the save can only come from
    // the radio button.
    f->traces().clear();
    QVERIFY(f->page()->SaveConnectionSetting());
    QCOMPARE(PageFixture::stored("Connect", "type"), QStringLiteral("RAS"));
    QVERIFY2(f->traces().contains(QStringLiteral("D <=== <time> : ") + P
                                  + QStringLiteral(" : SaveConnectionSetting :DataCard support ALL TYPE :7 ,and Set Dial_type in UserData is  0 ")),
             qPrintable(f->traces().lines().join('\n')));
}

void tst_PageRoundTrip::applyWhileConnectionActiveLocksButRefills()
{
    QVERIFY(f->show());
    f->siblings().dialup.setConnectionActive(true);
    // Profiles and IP type change after the show, so the new values can reach the page only
    // through the apply. Locking the widgets must not stop them from being refilled.
    f->siblings().netConnect.setProfiles({ "only" });
    PageFixture::store("connectionsetting", "IpType", "3");
    f->traces().clear();
    bool result = false;
    QVERIFY(QMetaObject::invokeMethod(f->page(), "applyConnectionSetting", Q_RETURN_ARG(bool, result)));
    QVERIFY(result);
    QVERIFY(!f->rss()->isEnabled() && !f->ndis()->isEnabled());
    QVERIFY(!f->ipTypeCombo()->isEnabled() && !f->profileCombo()->isEnabled());
    QCOMPARE(f->ipTypeCombo()->currentIndex(), 2);
    QCOMPARE(f->profileCombo()->currentText(), QStringLiteral("only"));
    QCOMPARE(f->siblings().dialup.lastConnectionName(), QString());
    QVERIFY(f->siblings().dialup.isConnectionActiveCalls() >= 1);

    // Failing dial-mode query while NDIS is not yet known: the apply traces it and goes on.
    DevSrvSim::setDialMode(1);
    // Makes the page forget that NDIS is offered. Otherwise the apply would not ask the card again
    // and would not meet the failure set next.
    QMetaObject::invokeMethod(f->page(), "updateConnectTypeSettings");
    DevSrvSim::setFailure(DevSrvSim::GetDialMode, 3);
    f->traces().clear();
    QVERIFY(QMetaObject::invokeMethod(f->page(), "applyConnectionSetting", Q_RETURN_ARG(bool, result)));
    QVERIFY(result);
    QVERIFY(f->traces().contains(d("<=== %1 : %2 : %3 : Exit  GetSupportDialMode returned Error ",
                                   "applyConnectionSetting")));
}

// Supplies main() with an application object for the widgets. The .moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_PageRoundTrip)
#include "tst_page_roundtrip.moc"
