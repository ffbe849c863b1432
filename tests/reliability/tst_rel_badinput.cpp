// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "CommonUtils.h"
#include "DevSrvSim.h"
#include "HostDriver.h"
#include "HostPlatform.h"
#include "ISettingUIPlugin.h"
#include "PageSession.h"
#include "PluginContainer.h"
#include "SiblingSet.h"
#include "TraceCapture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QtTest>

#include <climits>
#include <unistd.h>

// Bad input from every side the module reads: the store, the profile plug-in, the device
// library, the plug-in container and the settings file. Each row gets what the module is meant
// to do with it, never a crash.
class tst_rel_badinput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void storedLoad_data();
    void storedLoad();
    void storedType_data();
    void storedType();
    void storedIpType_data();
    void storedIpType();
    void profileNames_data();
    void profileNames();
    void eventCodes_data();
    void eventCodes();
    void dialModes_data();
    void dialModes();
    void dialTypes_data();
    void dialTypes();
    void siblingsWithoutInterface_data();
    void siblingsWithoutInterface();
    void settingsFile_data();
    void settingsFile();
    void containerDeletedBeforeSave();

private:
    // Loaded once in initTestCase and shared by all rows; each row builds its own PageSession on
    // it.
    HostDriver m_host;
};

namespace {

const QString Load = QStringLiteral("load");
const QString LoadGroup = QStringLiteral("ConnectionSetting");
const QString TypeGroup = QStringLiteral("Connect");
const QString Type = QStringLiteral("type");
// Spelled like LoadGroup except for case. The tests store "load" under one and "IpType" under the
// other, so the two constants cannot be merged.
const QString IpGroup = QStringLiteral("connectionsetting");
const QString IpType = QStringLiteral("IpType");

// The result is head, 65,536 times x, then tail. longText("tru") therefore goes on with an x and
// does not contain "true", while a tail of "true" puts the word at the very end.
QString longText(const QString& head, const QString& tail = QString())
{
    return head + QString(64 * 1024, QLatin1Char('x')) + tail;
}

// The literals spell non-ASCII characters as UTF-8 bytes, which keeps the source plain ASCII; this
// decodes them.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The page shown with a card that offers both connection types and every IP type, not locked.
void showFullCard(PageSession& session)
{
    // These values let the rows vary one thing at a time: status 3 is the one with which event
    // 6014 refreshes the page, mode 2 shows both groups and type 7 shows the IP group. They are
    // set before init and show, so a test that needs another value must set it after this call.
    DevSrvSim::setDevStatus(3);
    DevSrvSim::setDialMode(2);
    DevSrvSim::setDialType(7);
    // Without a stored "true" init fails, as the rows of storedLoad show.
    CommonUtils::SetSettings(LoadGroup, Load, QStringLiteral("true"));
    QVERIFY(session.init());
    QVERIFY(session.show());
    QVERIFY(session.top());
}

// Set from the return value of qInstallMessageHandler in initTestCase; quiet passes critical and
// fatal messages on to it.
QtMessageHandler g_previous = nullptr;

// The module traces every operation; rows that look at traces capture them themselves.
void quiet(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        g_previous(type, context, text);
}

// Counts refreshes by the trace line written on entry to updateConnectTypeSettings, so eventCodes
// depends on the exact wording of that line.
int refreshes(const TraceCapture& trace)
{
    return trace.linesContaining(QStringLiteral(" : updateConnectTypeSettings : Enter ")).size();
}

} // namespace

void tst_rel_badinput::initTestCase()
{
    QVERIFY2(m_host.load(QStringLiteral(REL_MODULE_PATH)), qPrintable(m_host.errorString()));
    // Installed after the load, so messages written while the module loads still reach the
    // previous handler.
    g_previous = qInstallMessageHandler(quiet);
}

// ---- stored values -------------------------------------------------------------------------

void tst_rel_badinput::storedLoad_data()
{
    // The rows describe a case-sensitive search for "true" anywhere in the value: blanks, control
    // characters or 64 KiB of text around the word do no harm, but a character inside it or
    // another case means the module does not load.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("loads");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("upper case") << QStringLiteral("TRUE") << false;
    QTest::newRow("title case") << QStringLiteral("True") << false;
    QTest::newRow("padded left") << QStringLiteral("  true") << true;
    QTest::newRow("padded right") << QStringLiteral("true  ") << true;
    QTest::newRow("split by a blank") << QStringLiteral("tr ue") << false;
    // The last character is an e with an acute accent, which must not be folded to a plain e.
    QTest::newRow("non-ASCII lookalike") << u("tru\xc3\xa9") << false;
    QTest::newRow("non-ASCII around") << u("\xe7\x9c\x9f true \xe7\x9c\x9f") << true;
    QTest::newRow("64 KiB, true at the end") << longText(QString(), QStringLiteral("true")) << true;
    QTest::newRow("64 KiB without it") << longText(QStringLiteral("tru")) << false;
    // A hex escape takes in every hex digit that follows it. The t here and the u in the next row
    // are none, so \x01 stays a single character; a letter from a to f in that place would change
    // the value.
    QTest::newRow("control characters") << QStringLiteral("\t\x01true\r\n\x7f") << true;
    QTest::newRow("control character inside") << QStringLiteral("tr\x01ue") << false;
}

void tst_rel_badinput::storedLoad()
{
    QFETCH(QString, value);
    QFETCH(bool, loads);
    PageSession session(m_host);
    CommonUtils::SetSettings(LoadGroup, Load, value);
    // The value must come back from the store unchanged first, otherwise the row would test
    // something other than its name says.
    QCOMPARE(CommonUtils::GetSettings(LoadGroup, Load), value);
    QCOMPARE(session.init(), loads);
    // The settings interface is there even when init refuses to load. It then has to answer
    // harmlessly: show fails, there is no top widget and the setting name is empty.
    QVERIFY(session.settingUI());
    QCOMPARE(session.show(), loads);
    QCOMPARE(session.top() != nullptr, loads);
    QCOMPARE(session.settingUI()->GetSettingName().isEmpty(), !loads);
    // Neither loading nor refusing to load may rewrite the stored value.
    QCOMPARE(CommonUtils::GetSettings(LoadGroup, Load), value);
}

void tst_rel_badinput::storedType_data()
{
    // Only the exact text "RAS" selects RAS. Everything else, including other case, padding or a
    // line break, falls back to NDIS.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ras");
    QTest::newRow("RAS") << QStringLiteral("RAS") << true;
    QTest::newRow("NDIS") << QStringLiteral("NDIS") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("lower case") << QStringLiteral("ras") << false;
    QTest::newRow("mixed case") << QStringLiteral("Ras") << false;
    QTest::newRow("padded left") << QStringLiteral(" RAS") << false;
    QTest::newRow("padded right") << QStringLiteral("RAS ") << false;
    QTest::newRow("line break") << QStringLiteral("RAS\n") << false;
    // U+FF32, U+FF21 and U+FF33 look like RAS but are other code points, so they must not match.
    QTest::newRow("full-width letters") << u("\xef\xbc\xb2\xef\xbc\xa1\xef\xbc\xb3") << false;
    QTest::newRow("64 KiB") << longText(QStringLiteral("RAS")) << false;
    QTest::newRow("control characters") << QStringLiteral("\x1bRAS") << false;
}

void tst_rel_badinput::storedType()
{
    QFETCH(QString, value);
    QFETCH(bool, ras);
    PageSession session(m_host);
    CommonUtils::SetSettings(TypeGroup, Type, value);
    showFullCard(session);
    const PageSnapshot page = session.page();
    QCOMPARE(page.rasChecked, ras);
    QCOMPARE(page.ndisChecked, !ras);
    // The IP type can be chosen only with NDIS, so the box is enabled exactly when RAS is not
    // checked.
    QCOMPARE(page.ipComboEnabled, !ras);
    // Showing the page leaves an odd value in the store. Only the save below replaces it, so "ras"
    // is still "ras" here and becomes "NDIS" afterwards.
    QCOMPARE(CommonUtils::GetSettings(TypeGroup, Type), value);
    QVERIFY(session.save());
    QCOMPARE(CommonUtils::GetSettings(TypeGroup, Type),
             ras ? QStringLiteral("RAS") : QStringLiteral("NDIS"));
}

void tst_rel_badinput::storedIpType_data()
{
    // The position in the box and the stored number differ: "0", "2" and "3" are entries 0, 1 and
    // 2. Any other text selects entry 0, and the save then writes "0" over it.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("saved");
    QTest::newRow("IPv4") << QStringLiteral("0") << 0 << QStringLiteral("0");
    QTest::newRow("IPv6") << QStringLiteral("2") << 1 << QStringLiteral("2");
    QTest::newRow("IPv4v6") << QStringLiteral("3") << 2 << QStringLiteral("3");
    QTest::newRow("never stored 1") << QStringLiteral("1") << 0 << QStringLiteral("0");
    QTest::newRow("empty") << QString() << 0 << QStringLiteral("0");
    QTest::newRow("padded left") << QStringLiteral(" 3") << 0 << QStringLiteral("0");
    QTest::newRow("padded right") << QStringLiteral("2 ") << 0 << QStringLiteral("0");
    // U+FF13 is a full-width 3. It counts as a digit in Unicode, yet it must not be taken for the
    // stored "3".
    QTest::newRow("full-width digit") << u("\xef\xbc\x93") << 0 << QStringLiteral("0");
    QTest::newRow("64 KiB") << longText(QStringLiteral("3")) << 0 << QStringLiteral("0");
    QTest::newRow("control characters") << QStringLiteral("3\x01") << 0 << QStringLiteral("0");
    QTest::newRow("other number") << QStringLiteral("4") << 0 << QStringLiteral("0");
    QTest::newRow("negative") << QStringLiteral("-3") << 0 << QStringLiteral("0");
}

void tst_rel_badinput::storedIpType()
{
    QFETCH(QString, value);
    QFETCH(int, index);
    QFETCH(QString, saved);
    PageSession session(m_host);
    // With NDIS the IP box is enabled, see storedType.
    CommonUtils::SetSettings(TypeGroup, Type, QStringLiteral("NDIS"));
    CommonUtils::SetSettings(IpGroup, IpType, value);
    showFullCard(session);
    const PageSnapshot page = session.page();
    // The expected indexes hold only while all three entries are offered, so this is checked
    // before the index.
    QCOMPARE(page.ipEntries.size(), 3);
    QCOMPARE(page.ipIndex, index);
    QCOMPARE(CommonUtils::GetSettings(IpGroup, IpType), value);
    QVERIFY(session.save());
    QCOMPARE(CommonUtils::GetSettings(IpGroup, IpType), saved);
}

// ---- profiles ------------------------------------------------------------------------------

void tst_rel_badinput::profileNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<int>("index");
    // True when the save is to set a default profile at the network settings sibling, and with it
    // send one notification.
    QTest::addColumn<bool>("handedOver");

    // The names run from "Profile 0" to "Profile 999", so "Profile 999" sits at index 999 and
    // "Profile 1000" is just past the end.
    QStringList thousand;
    for (int i = 0; i < 1000; ++i)
        thousand << QStringLiteral("Profile %1").arg(i);
    const QString veryLong = longText(QStringLiteral("Profile "));
    const QStringList nonAscii = QStringList() << u("B\xc3\xbcro") << u("\xe4\xb8\xad\xe5\x9b\xbd")
                                               << u("\xce\xa9mega \xf0\x9f\x93\xb6");

    // This is a list with one empty string, not an empty list: the page shows one entry and
    // selects it, but an empty name is not handed over on save.
    QTest::newRow("one empty name") << QStringList(QString()) << QString() << 0 << false;
    QTest::newRow("empty name is the default")
        << (QStringList() << QString() << QStringLiteral("Home")) << QString() << 0 << false;
    // The first of two equal names is selected, index 1 and not 2.
    QTest::newRow("duplicate default") << (QStringList() << QStringLiteral("Home")
                                                         << QStringLiteral("Work")
                                                         << QStringLiteral("Work"))
                                       << QStringLiteral("Work") << 1 << true;
    QTest::newRow("1,000 names, default last") << thousand << QStringLiteral("Profile 999")
                                               << 999 << true;
    // A default that is not in the list selects the first entry, and the save then makes "Profile
    // 0" the default.
    QTest::newRow("1,000 names, default missing") << thousand << QStringLiteral("Profile 1000")
                                                  << 0 << true;
    QTest::newRow("64 KiB name") << QStringList(veryLong) << veryLong << 0 << true;
    QTest::newRow("non-ASCII") << nonAscii << nonAscii.at(2) << 2 << true;
    // Names are compared with case: "home" at index 0 is passed over for "Home" at index 1.
    QTest::newRow("case differs") << (QStringList() << QStringLiteral("home")
                                                    << QStringLiteral("Home"))
                                  << QStringLiteral("Home") << 1 << true;
    QTest::newRow("control characters") << (QStringList() << QStringLiteral("a\nb")
                                                          << QStringLiteral("\t"))
                                        << QStringLiteral("\t") << 1 << true;
    // With no entries the index is -1 although a default is set, and the save has nothing to hand
    // over.
    QTest::newRow("no names, a default") << QStringList() << QStringLiteral("Home") << -1 << false;
}

void tst_rel_badinput::profileNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, defaultName);
    QFETCH(int, index);
    QFETCH(bool, handedOver);
    PageSession session(m_host);
    NetConnectSettingSim& net = session.env().siblings().netConnect;
    net.setProfiles(names);
    net.setDefaultName(defaultName);
    showFullCard(session);

    const PageSnapshot page = session.page();
    QCOMPARE(page.profileEntries, names);
    QCOMPARE(page.profileIndex, index);
    QVERIFY(session.save());
    // names.at(index) is evaluated only when something is handed over. In the row without names
    // the index is -1, which would be out of range.
    const QStringList expected = handedOver ? QStringList(names.at(index)) : QStringList();
    QCOMPARE(net.defaultsSet(), expected);
    QCOMPARE(session.env().siblings().notify.sent().size(), handedOver ? 1 : 0);
}

// ---- device library values -----------------------------------------------------------------

void tst_rel_badinput::eventCodes_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("handled");
    QTest::addColumn<bool>("refreshed");
    // Zero, negative numbers, both ends of int and the direct neighbours of 6011 and 6014. The
    // status stays 3, the one that would let 6014 refresh, so only the code can be the reason that
    // nothing happens.
    const int unknown[] = {0, -1, 1, 6010, 6012, 6013, 6015, 6017, 16011, INT_MAX, INT_MIN};
    for (int code : unknown)
        QTest::addRow("event %d", code) << code << 3 << 0 << false;
    // Event 6014 is handled whatever the status, but refreshes the page only with status 3. Event
    // 6011 refreshes it even with status 0, as the last row shows.
    const int statuses[] = {0, 1, 2, 4, -1, INT_MAX, INT_MIN};
    for (int status : statuses)
        QTest::addRow("6014 with status %d", status) << 6014 << status << 1 << false;
    QTest::newRow("6014 with status 3") << 6014 << 3 << 1 << true;
    QTest::newRow("6011 with status 0") << 6011 << 0 << 1 << true;
}

void tst_rel_badinput::eventCodes()
{
    QFETCH(int, event);
    QFETCH(int, status);
    QFETCH(int, handled);
    QFETCH(bool, refreshed);
    PageSession session(m_host);
    showFullCard(session);
    // Set after the page is shown, so that the event is the first to meet the odd status.
    DevSrvSim::setDevStatus(status);
    // Started only now, so that trace lines from setting up the page do not count as refreshes.
    TraceCapture trace;
    QCOMPARE(DevSrvSim::sendEvent(event), handled);
    // Delivers what the callback has posted to the page; without it a queued refresh would not be
    // traced yet when the lines are counted.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(refreshes(trace), refreshed ? 1 : 0);
    QVERIFY(!session.page().hidden);
}

void tst_rel_badinput::dialModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("connectionType");
    QTest::addColumn<bool>("ipType");
    // An unknown mode hides both groups. Mode 1 leaves only the IP group and mode 2 shows both.
    const int odd[] = {0, 3, 4, -1, -2, INT_MAX, INT_MIN};
    for (int mode : odd)
        QTest::addRow("mode %d", mode) << mode << false << false;
    QTest::newRow("mode 1") << 1 << false << true;
    QTest::newRow("mode 2") << 2 << true << true;
}

void tst_rel_badinput::dialModes()
{
    QFETCH(int, mode);
    QFETCH(bool, connectionType);
    QFETCH(bool, ipType);
    PageSession session(m_host);
    // A text the page never writes itself, since a save stores "RAS" or "NDIS". If it is still
    // there after the save, the page did not touch the value.
    CommonUtils::SetSettings(TypeGroup, Type, QStringLiteral("stored before"));
    showFullCard(session);
    // Must follow showFullCard, which sets mode 2. The second show has to pick up the new mode
    // without another init.
    DevSrvSim::setDialMode(mode);
    QVERIFY(session.show());
    const PageSnapshot page = session.page();
    QCOMPARE(!page.connectGroupHidden, connectionType);
    QCOMPARE(!page.ipGroupHidden, ipType);
    QVERIFY(session.save());
    // Only a card that offers NDIS lets the page store the connection type.
    QCOMPARE(CommonUtils::GetSettings(TypeGroup, Type) == QLatin1String("stored before"),
             !connectionType);
}

void tst_rel_badinput::dialTypes_data()
{
    QTest::addColumn<int>("dialType");
    QTest::addColumn<bool>("ipType");
    QTest::addColumn<QString>("saved");
    // Unsupported types hide the IP group, and the save replaces the stored "2" with "0". This
    // goes for 3, 5 and 6 too, although 7 offers the full choice.
    const int odd[] = {0, 3, 5, 6, 8, -7, INT_MAX, INT_MIN};
    for (int type : odd)
        QTest::addRow("type %d", type) << type << false << QStringLiteral("0");
    // None known: the stored "2" stays.
    QTest::newRow("type -1 (none known)") << -1 << false << QStringLiteral("2");
    // Types 1, 2 and 4 leave no choice: the group is hidden and the save writes the one fitting
    // value, "0", "2" or "3", over the stored "2". With type 7 the stored choice is shown and
    // saved again.
    QTest::newRow("type 1") << 1 << false << QStringLiteral("0");
    QTest::newRow("type 2") << 2 << false << QStringLiteral("2");
    QTest::newRow("type 4") << 4 << false << QStringLiteral("3");
    QTest::newRow("type 7") << 7 << true << QStringLiteral("2");
}

void tst_rel_badinput::dialTypes()
{
    QFETCH(int, dialType);
    QFETCH(bool, ipType);
    QFETCH(QString, saved);
    PageSession session(m_host);
    CommonUtils::SetSettings(IpGroup, IpType, QStringLiteral("2"));
    CommonUtils::SetSettings(TypeGroup, Type, QStringLiteral("NDIS"));
    // The steps of showFullCard are spelled out here because that helper would set the type back
    // to 7.
    DevSrvSim::setDialType(dialType);
    CommonUtils::SetSettings(LoadGroup, Load, QStringLiteral("true"));
    QVERIFY(session.init());
    QVERIFY(session.show());
    QCOMPARE(!session.page().ipGroupHidden, ipType);
    TraceCapture trace;
    QVERIFY(session.save());
    QCOMPARE(CommonUtils::GetSettings(IpGroup, IpType), saved);
    const QStringList odd = trace.linesContaining(QStringLiteral("didn't support duiaip"));
    // Type -1 counts as known here: it is no IP type, but the save must not complain about it.
    // Each other unlisted type is traced once per save.
    const bool known =
        dialType == -1 || dialType == 1 || dialType == 2 || dialType == 4 || dialType == 7;
    QCOMPARE(odd.size(), known ? 0 : 1);
}

// ---- siblings ------------------------------------------------------------------------------

void tst_rel_badinput::siblingsWithoutInterface_data()
{
    QTest::addColumn<int>("sibling");
    QTest::addColumn<int>("presence");
    QTest::addColumn<bool>("swapped");
    // Indexed by the Sibling value, so it needs SiblingCount entries in the order of that
    // enumeration.
    const char* names[] = {"dial-up", "network settings", "notify service"};
    for (int s = 0; s < HostEnvironment::SiblingCount; ++s) {
        QTest::addRow("%s: object without the interface", names[s])
            << s << int(HostEnvironment::Foreign) << false;
        QTest::addRow("%s: missing", names[s]) << s << int(HostEnvironment::Missing) << false;
        // The sibling itself is taken out first; the test then registers a different one under its
        // plug-in id.
        QTest::addRow("%s: another sibling's object", names[s])
            << s << int(HostEnvironment::Missing) << true;
    }
}

void tst_rel_badinput::siblingsWithoutInterface()
{
    QFETCH(int, sibling);
    QFETCH(int, presence);
    QFETCH(bool, swapped);
    PageSession session(m_host);
    HostEnvironment& env = session.env();
    SiblingSet& sims = env.siblings();
    // With two names and the second as default, a reachable sibling gives index 1, which cannot be
    // mistaken for the -1 of an empty box or for a fallback to the first entry.
    sims.netConnect.setProfiles(QStringList() << QStringLiteral("Home") << QStringLiteral("Work"));
    sims.netConnect.setDefaultName(QStringLiteral("Work"));
    // An active dial-up connection locks the page, so a page that is not locked shows that the
    // dial-up sibling was not reached.
    sims.dialup.setDialupActive(true);
    sims.dialup.setConnectionActive(true);
    const HostEnvironment::Sibling which = HostEnvironment::Sibling(sibling);
    env.setPresence(which, HostEnvironment::Presence(presence));
    if (swapped) {
        // The notify object stands in for dial-up and the dial-up object for the other two, so no
        // sibling ever stands in for itself. The casts give both branches the common type
        // QObject*.
        QObject* other = which == HostEnvironment::Dialup ? static_cast<QObject*>(&sims.notify)
                                                          : static_cast<QObject*>(&sims.dialup);
        env.container()->registerPlugin(QLatin1String(HostEnvironment::pluginId(which)),
                                        HostEnvironment::interfaceNo(which), other);
    }
    // Started before the page is set up, so that failed lookups during init and show are captured
    // too.
    TraceCapture trace;
    showFullCard(session);

    // Each flag is false only in the rows that take that sibling away.
    const bool dialup = which != HostEnvironment::Dialup;
    const bool net = which != HostEnvironment::NetConnect;
    const bool notify = which != HostEnvironment::NotifyService;
    const PageSnapshot page = session.page();
    // Without the dial-up plug-in nothing locks the page.
    QCOMPARE(page.rasEnabled, !dialup);
    QCOMPARE(page.profileComboEnabled, !dialup);
    const QString lookupFailed = QStringLiteral("Failed to get plugin IDialupUIService");
    QCOMPARE(trace.linesContaining(lookupFailed).isEmpty(), dialup);
    QCOMPARE(page.profileEntries.size(), net ? 2 : 0);
    QCOMPARE(page.profileIndex, net ? 1 : -1);
    QVERIFY(session.save());
    QCOMPARE(sims.netConnect.defaultsSet().size(), net ? 1 : 0);
    // The notification needs both siblings: without the network settings no default is set, and
    // without the notify service the default is set but nothing is sent.
    QCOMPARE(sims.notify.sent().size(), net && notify ? 1 : 0);
}

// ---- the settings file ---------------------------------------------------------------------

void tst_rel_badinput::settingsFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");   // 0 file, 1 a folder in its place, 2 no read, 3 read-only
    QTest::addColumn<bool>("opens");
    // For a file that is refused this is the status right after the attempt to open it, for one
    // that opens the status after the save.
    QTest::addColumn<int>("status");
    QTest::newRow("unterminated section") << QByteArray("[Connect\ntype=RAS\n") << 0
                                          << false << int(QSettings::FormatError);
    QTest::newRow("lines without =") << QByteArray("[Connect]\ntype=RAS\nsome words\n") << 0
                                     << false << int(QSettings::FormatError);
    // The length is given because the data holds a zero byte; without it the array would end after
    // two bytes.
    QTest::newRow("binary") << QByteArray("\x01\x02\x00\xff\xfe[\x80", 7) << 0 << false
                            << int(QSettings::FormatError);
    QTest::newRow("a folder in its place") << QByteArray() << 1 << false
                                           << int(QSettings::AccessError);
    QTest::newRow("unreadable") << QByteArray("[Connect]\ntype=RAS\n") << 2 << false
                                << int(QSettings::AccessError);
    // Read like any other file; only the save fails.
    QTest::newRow("read-only") << QByteArray("[Connect]\ntype=RAS\n") << 3 << true
                               << int(QSettings::AccessError);
    // The file is read and its choice is used, but the save ends in a format error and the user's
    // comment must still be in the file.
    QTest::newRow("comments") << QByteArray("; the user's own\n[Connect]\ntype=RAS\n") << 0
                              << true << int(QSettings::FormatError);
}

void tst_rel_badinput::settingsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    QFETCH(bool, opens);
    QFETCH(int, status);
    // Root may read and write whatever the permissions say, so these rows could not produce their
    // error.
    if ((kind == 2 || kind == 3) && geteuid() == 0)
        QSKIP("file permissions do not hold for root; the folder row covers an unreadable file");
    PageSession session(m_host);
    // The good store the host had before: the module goes on with it.
    CommonUtils::SetSettings(LoadGroup, Load, QStringLiteral("true"));
    HostPlatform::syncSettings();
    const QString path = session.env().path(QStringLiteral("bad.ini"));
    if (kind == 1) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        file.close();
        // The permissions are taken away only after the content is written and the file closed. An
        // empty set lets nobody read the file.
        if (kind == 2)
            QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        if (kind == 3)
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
    }
    const bool opened = HostPlatform::setSettingsFile(path);
    QCOMPARE(opened, opens);
    if (!opened) {
        // A refused file must report why, and the store must not have moved to its path.
        QCOMPARE(int(HostPlatform::settingsStatus()), status);
        QVERIFY(HostPlatform::settingsFile() != path);
    }

    // The page shows the file's dial-up choice when the file is used, the previous store's
    // (none: NDIS) when it is not.
    showFullCard(session);
    QCOMPARE(session.page().rasChecked, opened);
    QVERIFY(session.save());
    // Forces the write now, so that the status below tells how the save ended.
    HostPlatform::syncSettings();
    if (opened)
        QCOMPARE(int(HostPlatform::settingsStatus()), status);
    if (kind != 1) {
        QFile file(path);
        // Gives the permissions back so that the file can be read for the comparison. In every row
        // with a file the content must be the same byte for byte after the save.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

// ---- the host's container -----------------------------------------------------------------

// The host deletes its dialog with the page inside, opens a new one and the user saves at once:
// the new widgets must show the stored choices, so that saving them keeps the store as it was.
void tst_rel_badinput::containerDeletedBeforeSave()
{
    PageSession session(m_host);
    // Neither value is a fallback: widgets left at NDIS and entry 0 would fail the checks below,
    // and saving them would change the store.
    CommonUtils::SetSettings(TypeGroup, Type, QStringLiteral("RAS"));
    CommonUtils::SetSettings(IpGroup, IpType, QStringLiteral("3"));
    showFullCard(session);
    QVERIFY(session.page().rasChecked);
    QCOMPARE(session.page().ipIndex, 2);

    // The QPointer becomes null when the widget is deleted, which proves that the page went down
    // with its container.
    QPointer<QWidget> top = session.top();
    session.replaceContainer();
    QVERIFY(!top);
    // Shown again without a new init: the plug-in lives on and has to build fresh widgets in the
    // new container.
    QVERIFY(session.show());
    const PageSnapshot page = session.page();
    QVERIFY(page.exists);
    QVERIFY(page.rasChecked);
    QCOMPARE(page.ipIndex, 2);
    QVERIFY(session.save());
    QCOMPARE(CommonUtils::GetSettings(TypeGroup, Type), QStringLiteral("RAS"));
    QCOMPARE(CommonUtils::GetSettings(IpGroup, IpType), QStringLiteral("3"));
}

QTEST_MAIN(tst_rel_badinput)
#include "tst_rel_badinput.moc"
