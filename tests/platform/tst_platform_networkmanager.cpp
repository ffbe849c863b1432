// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostPlatform.h"
#include "NetworkManagerMock.h"
#include "NetworkManagerSiblings.h"
#include "NmResult.h"
#include "NmSiblingsFixture.h"
#include "NotifyCodes.h"
#include "PrivateBus.h"
#include "SiblingSet.h"

#include "CommonUtils.h"
#include "IDialupUIService.h"
#include "INetConnectSetting.h"
#include "INotify.h"

#include <QJsonArray>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The mock is told to refuse updates with this D-Bus error name, and setDefaultRefused looks for
// the same text in the reported problem, so both sides have to share the constant.
const char* const kPermissionDenied = "org.freedesktop.NetworkManager.Settings.PermissionDenied";
const QString kSettingsPrefix = QStringLiteral("/org/freedesktop/NetworkManager/Settings/");
// An upper bound in milliseconds, not a delay: the waits that use it return as soon as their
// condition holds, so a generous value costs time in a failing run only.
const int kWaitMs = 15000;

// Leaves out priority and autoconnect; the tests use it for connections that must not show up as
// mobile profiles.
QJsonObject typed(const QString& id, const QString& type)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
}

// Leaves the autoconnect key out altogether, which is a different case from passing false: a
// connection that does not mention it has to count as automatic.
QJsonObject withoutAutoconnect(const QString& id, int priority)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("priority"), priority}};
}

// The index is the position in the array handed to startMock(), counted from 0, so
// connectionPath(1) ends in "Settings/1". Reordering a test's connections therefore changes which
// path it checks.
QString connectionPath(int index)
{
    return kSettingsPrefix + QString::number(index);
}

} // namespace

// The profile and dial-up siblings against a mocked NetworkManager on a bus of the test's
// own, reached through the container as the module reaches them.
class tst_NetworkManagerSiblings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase() once before the first test, init() and
    // cleanup() around every test and every data row.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with its "_data" namesake: the latter fills the table, then the test
    // runs once per row. Renaming one without the other breaks the pair.
    void profileList_data();
    void profileList();
    void defaultProfile_data();
    void defaultProfile();
    void setDefault_data();
    void setDefault();
    void setDefaultRefused();
    void ipType_data();
    void ipType();
    void ipTypeRefused();
    void ipTypeFromStoreAfterSave();
    void lock_data();
    void lock();
    void changesReachModule_data();
    void changesReachModule();
    void serviceAbsentThenBack();
    void readingRefused();
    void stalledServiceAnswersFromLastKnown();

private:
    bool startMock(const QJsonArray& connections, const QJsonArray& active = QJsonArray());
    bool startSiblings();

    // Holds the settings file for the whole run, unlike the three members below, which are
    // replaced for every row.
    QTemporaryDir m_dir;
    // Declared before the mock and the siblings that depend on it: members are destroyed in
    // reverse order, so the bus goes last here just as in cleanup().
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<NetworkManagerMock> m_mock;
    std::unique_ptr<NmSiblingsFixture> m_siblings;
};

void tst_NetworkManagerSiblings::initTestCase()
{
    // Profile names follow the user's locale; the test fixes one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(m_dir.isValid());
    // Redirects the settings store into the temporary directory, so that the IP type written by
    // ipTypeFromStoreAfterSave() does not land in the settings of whoever runs the tests.
    QVERIFY(HostPlatform::setSettingsFile(m_dir.filePath(QStringLiteral("settings.ini"))));
}

// Gives each row a new bus, mock and fixture, so no profile or refusal carries over. Neither the
// mock nor the siblings are started here: each test chooses the connections first, and
// serviceAbsentThenBack() needs the siblings running before the service exists.
void tst_NetworkManagerSiblings::init()
{
    m_bus.reset(new PrivateBus);
    // The bus has to be up before the mock is built on it. A failure here makes Qt Test skip the
    // test function for this row.
    QVERIFY2(m_bus->start(), qPrintable(m_bus->errorString()));
    m_mock.reset(new NetworkManagerMock(*m_bus));
    m_siblings.reset(new NmSiblingsFixture);
}

// Takes things down in the reverse order of init(), since the mock was given a reference to the
// bus and must not outlive it. It runs after a failed test too, so tests need no clean-up of their
// own.
void tst_NetworkManagerSiblings::cleanup()
{
    m_siblings.reset();
    m_mock.reset();
    m_bus.reset();
}

// Returns a bool for the caller's QVERIFY, because that macro expands to a plain return and cannot
// be used in a function with a result. The mock's own error text goes to the log first, as the
// caller would otherwise report just "false".
bool tst_NetworkManagerSiblings::startMock(const QJsonArray& connections, const QJsonArray& active)
{
    if (m_mock->start(NetworkManagerMock::parameters(connections, active)))
        return true;
    qWarning("%s", qPrintable(m_mock->errorString()));
    return false;
}

// The first whole answer usually arrives within the start's own wait; on a loaded machine it
// may come later, and the tests are about what the siblings answer from it.
bool tst_NetworkManagerSiblings::startSiblings()
{
    m_siblings->start();
    // qWaitFor keeps the event loop running while it waits, which lets pending D-Bus replies come
    // in; a plain sleep would block them.
    return QTest::qWaitFor([this] { return m_siblings->settled(); }, kWaitMs);
}

void tst_NetworkManagerSiblings::profileList_data()
{
    QTest::addColumn<QJsonArray>("connections");
    QTest::addColumn<QStringList>("expected");

    const QString longId(255, QLatin1Char('x'));
    // A running service without connections gives an empty list and still result 0, unlike an
    // absent one, which gives NmNotRunning in serviceAbsentThenBack().
    QTest::newRow("none") << QJsonArray() << QStringList();
    QTest::newRow("only gsm connections")
        << QJsonArray{typed(QStringLiteral("Wired"), QStringLiteral("802-3-ethernet")),
                      NetworkManagerMock::profile(QStringLiteral("Mobile")),
                      typed(QStringLiteral("Home"), QStringLiteral("802-11-wireless"))}
        << QStringList{QStringLiteral("Mobile")};
    // Plain code point order would give Birne, Zeta, alpha, Äpfel. German collation ignores case
    // at first and puts Ä with A, so "alpha" comes before "Äpfel" (l before p), then Birne and
    // Zeta. This is why initTestCase() fixes the locale.
    QTest::newRow("order of the locale")
        << QJsonArray{NetworkManagerMock::profile(QStringLiteral("Zeta")),
                      NetworkManagerMock::profile(QStringLiteral("alpha")),
                      NetworkManagerMock::profile(QStringLiteral("Birne")),
                      NetworkManagerMock::profile(QStringLiteral("Äpfel"))}
        << QStringList{QStringLiteral("alpha"), QStringLiteral("Äpfel"), QStringLiteral("Birne"),
                       QStringLiteral("Zeta")};
    // Ids have to come through unchanged: a comma must not split one, quotes must not be stripped,
    // and 255 characters must not be cut.
    QTest::newRow("ids of every kind")
        << QJsonArray{NetworkManagerMock::profile(longId),
                      NetworkManagerMock::profile(QStringLiteral("Mobilfunk über 日本")),
                      NetworkManagerMock::profile(QStringLiteral("a,b")),
                      NetworkManagerMock::profile(QStringLiteral("\"quoted\" 'single'"))}
        << QStringList{QStringLiteral("\"quoted\" 'single'"), QStringLiteral("a,b"),
                       QStringLiteral("Mobilfunk über 日本"), longId};
    // The list keeps duplicates instead of merging them by name; which of the two a change then
    // applies to is settled by the "one id twice" row of setDefault_data().
    QTest::newRow("one id twice: both listed")
        << QJsonArray{NetworkManagerMock::profile(QStringLiteral("Twin")),
                      NetworkManagerMock::profile(QStringLiteral("Alpha")),
                      NetworkManagerMock::profile(QStringLiteral("Twin"))}
        << QStringList{QStringLiteral("Alpha"), QStringLiteral("Twin"), QStringLiteral("Twin")};
}

void tst_NetworkManagerSiblings::profileList()
{
    QFETCH(QJsonArray, connections);
    QFETCH(QStringList, expected);
    QVERIFY(startMock(connections));
    QVERIFY(startSiblings());
    // Makes sure the container picked the system siblings; otherwise the comparisons below could
    // be about some other implementation.
    QCOMPARE(m_siblings->set()->platform(), SiblingSet::System);

    // Starts at -1 so that the 0 expected below proves the call wrote it.
    int result = -1;
    QCOMPARE(m_siblings->profiles(&result), expected);
    QCOMPARE(result, 0);
}

void tst_NetworkManagerSiblings::defaultProfile_data()
{
    QTest::addColumn<QJsonArray>("connections");
    QTest::addColumn<QString>("expected");

    using M = NetworkManagerMock;
    QTest::newRow("none") << QJsonArray() << QString();
    // "Off" has priority 50 but does not connect automatically, so it is passed over and "Plain"
    // wins with 1.
    QTest::newRow("autoconnect absent counts as on")
        << QJsonArray{M::profile(QStringLiteral("Off"), 50, false),
                      withoutAutoconnect(QStringLiteral("Plain"), 1)}
        << QStringLiteral("Plain");
    QTest::newRow("highest priority")
        << QJsonArray{M::profile(QStringLiteral("Low"), 1), M::profile(QStringLiteral("High"), 7),
                      M::profile(QStringLiteral("Mid"), 3)}
        << QStringLiteral("High");
    // The highest priority, 4, is shared by index 1 and index 2, and the earlier one wins.
    // "Second" sits at index 0 with -2, which shows that position decides nothing but ties.
    QTest::newRow("a tie goes to the first listed")
        << QJsonArray{M::profile(QStringLiteral("Second"), -2),
                      M::profile(QStringLiteral("First"), 4),
                      M::profile(QStringLiteral("Third"), 4)}
        << QStringLiteral("First");
    // Having no default is a valid state: the name is empty and the result stays 0, even though
    // priorities 3 and 5 are set.
    QTest::newRow("none connects automatically")
        << QJsonArray{M::profile(QStringLiteral("A"), 3, false),
                      M::profile(QStringLiteral("B"), 5, false)}
        << QString();
    // A negative priority does not rule a profile out: "Mobile" at -5 is the default because the
    // wired connection is no candidate.
    QTest::newRow("a connection of another type does not count")
        << QJsonArray{typed(QStringLiteral("Wired"), QStringLiteral("802-3-ethernet")),
                      M::profile(QStringLiteral("Mobile"), -5)}
        << QStringLiteral("Mobile");
}

void tst_NetworkManagerSiblings::defaultProfile()
{
    QFETCH(QJsonArray, connections);
    QFETCH(QString, expected);
    QVERIFY(startMock(connections));
    QVERIFY(startSiblings());

    int result = -1;
    QCOMPARE(m_siblings->currentDefault(&result), expected);
    QCOMPARE(result, 0);
}

void tst_NetworkManagerSiblings::setDefault_data()
{
    QTest::addColumn<QJsonArray>("connections");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    // With -1 the test expects an empty update list and does not read the priority column, so the
    // priority in such rows has no effect.
    QTest::addColumn<int>("changed");    // index of the updated connection, -1 for none
    QTest::addColumn<int>("priority");   // its priority afterwards

    using M = NetworkManagerMock;
    const QJsonArray twoAuto{M::profile(QStringLiteral("A"), 5),
                             M::profile(QStringLiteral("B"), 10)};
    // The highest other priority is 10, so A moves from 5 to 10 + 1 = 11, and B is left untouched.
    QTest::newRow("below another: one above the highest")
        << twoAuto << QStringLiteral("A") << int(NmOk) << 0 << 11;
    QTest::newRow("already the default: nothing sent")
        << twoAuto << QStringLiteral("B") << int(NmOk) << -1 << 10;
    // A at 20 is already above B at 10, so raising it to 11 or 21 would be wrong; just autoconnect
    // changes.
    QTest::newRow("highest but not automatic: switched on, priority kept")
        << QJsonArray{M::profile(QStringLiteral("A"), 20, false),
                      M::profile(QStringLiteral("B"), 10)}
        << QStringLiteral("A") << int(NmOk) << 0 << 20;
    QTest::newRow("unknown name") << twoAuto << QStringLiteral("C") << int(NmUnknownProfile) << -1
                                  << 0;
    // Names are matched exactly, so "a" does not find "A".
    QTest::newRow("name differing in case only")
        << twoAuto << QStringLiteral("a") << int(NmUnknownProfile) << -1 << 0;
    // 998 + 1 = 999 is still allowed. The next row starts from 999, where one more would pass the
    // ceiling, so the call fails with NmPriorityExhausted and sends nothing.
    QTest::newRow("the highest other at 998: the ceiling itself")
        << QJsonArray{M::profile(QStringLiteral("A"), 0), M::profile(QStringLiteral("B"), 998)}
        << QStringLiteral("A") << int(NmOk) << 0 << 999;
    QTest::newRow("no priority left above the highest")
        << QJsonArray{M::profile(QStringLiteral("A"), 0), M::profile(QStringLiteral("B"), 999)}
        << QStringLiteral("A") << int(NmPriorityExhausted) << -1 << 0;
    // The update goes to index 0, the first "Twin", with 5 + 1 = 6; the second keeps its 0.
    QTest::newRow("one id twice: the first listed")
        << QJsonArray{M::profile(QStringLiteral("Twin"), 0), M::profile(QStringLiteral("Twin"), 0),
                      M::profile(QStringLiteral("Other"), 5)}
        << QStringLiteral("Twin") << int(NmOk) << 0 << 6;
    QTest::newRow("non-ASCII id with comma and quotes")
        << QJsonArray{M::profile(QStringLiteral("Über \"Netz\", 日本"), 0),
                      M::profile(QStringLiteral("B"), 3)}
        << QStringLiteral("Über \"Netz\", 日本") << int(NmOk) << 0 << 4;
}

void tst_NetworkManagerSiblings::setDefault()
{
    QFETCH(QJsonArray, connections);
    QFETCH(QString, name);
    QFETCH(int, result);
    QFETCH(int, changed);
    QFETCH(int, priority);
    QVERIFY(startMock(connections));
    QVERIFY(startSiblings());
    // Taken before the call, since a failed change must leave this same default in force.
    const QString before = m_siblings->currentDefault();
    QVERIFY(m_siblings->netConnect());

    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(name), result);

    const QStringList expectedUpdates =
        changed < 0 ? QStringList() : QStringList{connectionPath(changed)};
    // Compares the whole list of updated paths, so an extra update to another connection, or a
    // second one to the same, fails the test as well.
    QCOMPARE(m_mock->updates(), expectedUpdates);
    // Asked right after the call with no wait in between: a successful change must already show in
    // the siblings' answer when SetDefaultProfile returns.
    QCOMPARE(m_siblings->currentDefault(), result == NmOk ? name : before);
    if (changed >= 0) {
        const QString path = connectionPath(changed);
        QCOMPARE(m_mock->setting(path, QStringLiteral("connection"),
                                 QStringLiteral("autoconnect")).toBool(), true);
        QCOMPARE(m_mock->setting(path, QStringLiteral("connection"),
                                 QStringLiteral("autoconnect-priority")).toInt(), priority);
    }
    if (result != NmOk)
        QVERIFY(!m_siblings->system()->lastProblem().isEmpty());
}

void tst_NetworkManagerSiblings::setDefaultRefused()
{
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("A"), 1),
                       NetworkManagerMock::profile(QStringLiteral("B"), 2)}));
    // Refuses updates only; reading still works, so the siblings know A and B and the failure
    // comes from the change itself.
    QVERIFY(m_mock->refuseUpdates(QString::fromLatin1(kPermissionDenied)));
    QVERIFY(startSiblings());
    // Created after the start, so the count below covers the refused change alone.
    QSignalSpy problems(m_siblings->set(), &SiblingSet::problemReported);
    const QString before = m_mock->settingsText(connectionPath(0));

    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("A")), int(NmRefused));

    QCOMPARE(problems.count(), 1);
    const QString problem = problems.at(0).at(0).toString();
    QVERIFY2(problem.contains(QLatin1String("refused")) && problem.contains(kPermissionDenied),
             qPrintable(problem));
    QCOMPARE(m_mock->settingsText(connectionPath(0)), before);
    // B with priority 2 stays the default over A with 1: the siblings must not take over a change
    // the service has turned down.
    QCOMPARE(m_siblings->currentDefault(), QStringLiteral("B"));
}

void tst_NetworkManagerSiblings::ipType_data()
{
    // The shared rows come from the fixture, and the columns with them: Qt Test needs the columns
    // declared before the first newRow(), and none are added here.
    NmSiblingsFixture::addIpTypeRows();
    // The IP type is passed as a number in text form, such as "2" or "3"; a word is rejected and
    // both methods keep the values they had.
    QTest::newRow("text") << "IPv6" << int(NmBadIpType) << "disabled" << "ignore";
}

void tst_NetworkManagerSiblings::ipType()
{
    QFETCH(QString, ipType);
    QFETCH(int, result);
    QFETCH(QString, ipv4);
    QFETCH(QString, ipv6);
    // Priority 9 against 1 makes this the default connection, at index 1, and so the one
    // applyIpType() has to change.
    QJsonObject target = NetworkManagerMock::profile(QStringLiteral("Default"), 9);
    target.insert(QStringLiteral("ipv4"), QStringLiteral("disabled"));
    // Gives the connection a secret, so that the secretsRead() check at the end means something:
    // the IP type must be changed without asking for it.
    target.insert(QStringLiteral("password"), QStringLiteral("secret"));
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("Other"), 1), target}));
    QVERIFY(startSiblings());
    // The two keys that may change are left out of the snapshot; everything else in the target has
    // to be identical afterwards, so an update must send the remaining settings back intact.
    const QStringList methods{QStringLiteral("ipv4.method"), QStringLiteral("ipv6.method")};
    const QString targetRest = m_mock->settingsText(connectionPath(1), methods);
    const QString other = m_mock->settingsText(connectionPath(0));

    QCOMPARE(m_siblings->system()->applyIpType(ipType), result);

    const QString path = connectionPath(1);
    QCOMPARE(m_mock->setting(path, QStringLiteral("ipv4"), QStringLiteral("method")).toString(),
             ipv4);
    QCOMPARE(m_mock->setting(path, QStringLiteral("ipv6"), QStringLiteral("method")).toString(),
             ipv6);
    QCOMPARE(m_mock->settingsText(path, methods), targetRest);
    QCOMPARE(m_mock->settingsText(connectionPath(0)), other);
    QCOMPARE(m_mock->updates(), result == NmOk ? QStringList{path} : QStringList());
    QCOMPARE(m_mock->secretsRead(), 0u);
}

void tst_NetworkManagerSiblings::ipTypeRefused()
{
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("A"), 1)}));
    QVERIFY(m_mock->refuseUpdates(QString::fromLatin1(kPermissionDenied)));
    QVERIFY(startSiblings());
    QSignalSpy problems(m_siblings->set(), &SiblingSet::problemReported);
    const QString before = m_mock->settingsText(connectionPath(0));

    // "2" is a valid IP type, so the result comes from the service's refusal and not from the
    // check that yields NmBadIpType.
    QCOMPARE(m_siblings->system()->applyIpType(QStringLiteral("2")), int(NmRefused));

    QCOMPARE(problems.count(), 1);
    QCOMPARE(m_mock->settingsText(connectionPath(0)), before);
}

// The page's save ends with NTF_PROFILES_UPDATED to the dial-up sibling; the IP type the page
// stored then reaches the default connection, the store keeping its value.
void tst_NetworkManagerSiblings::ipTypeFromStoreAfterSave()
{
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("Other"), 1),
                       NetworkManagerMock::profile(QStringLiteral("Default"), 2)}));
    QVERIFY(startSiblings());
    // Has to be stored before Notify(), which is called without data: the receiver takes the value
    // from the store.
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType"),
                             QStringLiteral("3"));
    INotify* receiver = m_siblings->dialupReceiver();
    QVERIFY(receiver);

    QCOMPARE(receiver->Notify(NTF_PROFILES_UPDATED, nullptr, nullptr), 0);

    // Checked without waiting, so the update must have reached the service by the time Notify()
    // returns. Index 1 is the default, with priority 2 against 1.
    QCOMPARE(m_mock->updates(), QStringList{connectionPath(1)});
    QCOMPARE(m_mock->setting(connectionPath(1), QStringLiteral("ipv6"), QStringLiteral("method"))
                 .toString(), QStringLiteral("auto"));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("connectionsetting"),
                                      QStringLiteral("IpType")), QStringLiteral("3"));
}

void tst_NetworkManagerSiblings::lock_data()
{
    QTest::addColumn<QJsonArray>("active");
    QTest::addColumn<bool>("dialup");
    QTest::addColumn<bool>("mobile");   // IsConnectionActive("Mobile")

    // The first number is an index into the connections of lock(), the second the NetworkManager
    // state: 0 unknown, 1 activating, 2 activated, 3 deactivating.
    auto entry = [](int connection, int state) {
        return QJsonObject{{QStringLiteral("connection"), connection},
                           {QStringLiteral("state"), state}};
    };
    // Connections: 0 "Mobile" (gsm), 1 "Spare" (gsm), 2 "Wired" (ethernet).
    QTest::newRow("nothing active") << QJsonArray() << false << false;
    // The lock begins while the connection is still being set up and ends once it starts to go
    // down; states 1 and 2 count, 0 and 3 do not.
    QTest::newRow("activating") << QJsonArray{entry(0, 1)} << true << true;
    QTest::newRow("activated") << QJsonArray{entry(0, 2)} << true << true;
    QTest::newRow("deactivating") << QJsonArray{entry(0, 3)} << false << false;
    QTest::newRow("state unknown") << QJsonArray{entry(0, 0)} << false << false;
    // Separates the two questions: some dial-up connection is active, but it is not "Mobile".
    QTest::newRow("another gsm connection") << QJsonArray{entry(1, 2)} << true << false;
    QTest::newRow("an ethernet connection") << QJsonArray{entry(2, 2)} << false << false;
}

void tst_NetworkManagerSiblings::lock()
{
    QFETCH(QJsonArray, active);
    QFETCH(bool, dialup);
    QFETCH(bool, mobile);
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("Mobile")),
                       NetworkManagerMock::profile(QStringLiteral("Spare")),
                       typed(QStringLiteral("Wired"), QStringLiteral("802-3-ethernet"))},
                      active));
    QVERIFY(startSiblings());
    QVERIFY(m_siblings->dialup());

    QCOMPARE(m_siblings->dialup()->IsDialupActive(), dialup);
    // An empty name asks about any dial-up connection, so it must agree with IsDialupActive().
    QCOMPARE(m_siblings->dialup()->IsConnectionActive(QString()), dialup);
    QCOMPARE(m_siblings->dialup()->IsConnectionActive(QStringLiteral("Mobile")), mobile);
    // False even in the row where "Wired" is activated, because connections of other types are not
    // dial-up ones.
    QCOMPARE(m_siblings->dialup()->IsConnectionActive(QStringLiteral("Wired")), false);
}

void tst_NetworkManagerSiblings::changesReachModule_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("profilesAfter");
    QTest::addColumn<bool>("activeAfter");

    const QString mobile = QStringLiteral("Mobile");
    // "Extra" is listed before "Mobile" since the list is sorted, not appended to.
    QTest::newRow("added") << "add" << int(NTF_PROFILES_UPDATED)
                           << QStringList{QStringLiteral("Extra"), mobile} << false;
    QTest::newRow("removed") << "remove" << int(NTF_PROFILES_UPDATED) << QStringList() << false;
    QTest::newRow("renamed") << "rename" << int(NTF_PROFILES_UPDATED)
                             << QStringList{QStringLiteral("Renamed")} << false;
    QTest::newRow("activated") << "activate" << int(NTF_CONNECTION_STATE_CHANGED)
                               << QStringList{mobile} << true;
    QTest::newRow("deactivated") << "deactivate" << int(NTF_CONNECTION_STATE_CHANGED)
                                 << QStringList{mobile} << false;
}

void tst_NetworkManagerSiblings::changesReachModule()
{
    QFETCH(QString, change);
    QFETCH(int, code);
    QFETCH(QStringList, profilesAfter);
    QFETCH(bool, activeAfter);
    // Deactivating needs something active to begin with; the other changes start from an idle
    // connection.
    const bool startActive = change == QLatin1String("deactivate");
    QJsonArray active;
    if (startActive)
        active.append(QJsonObject{{QStringLiteral("connection"), 0}});
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("Mobile"))}, active));
    QVERIFY(startSiblings());
    QCOMPARE(m_siblings->dialup()->IsDialupActive(), startActive);
    QSignalSpy notifications(m_siblings->set(), &SiblingSet::notifyModule);
    // Delivers notifications still queued from the start and then drops them. One left over with
    // the same code would satisfy the wait below before the change had any effect.
    QCoreApplication::processEvents();
    notifications.clear();

    const QString path = connectionPath(0);
    if (change == QLatin1String("add"))
        QVERIFY(!m_mock->addProfile(NetworkManagerMock::profile(QStringLiteral("Extra")))
                     .isEmpty());
    else if (change == QLatin1String("remove"))
        QVERIFY(m_mock->removeProfile(path));
    else if (change == QLatin1String("rename"))
        QVERIFY(m_mock->renameProfile(path, QStringLiteral("Renamed")));
    else if (change == QLatin1String("activate"))
        QVERIFY(!m_mock->activate(path, 2).isEmpty());
    else
        QVERIFY(m_mock->setActiveState(QStringLiteral("/org/freedesktop/NetworkManager/"
                                                      "ActiveConnection/0"), 4));

    // Each recorded emission is a list of its arguments, hence the one-element list. The check is
    // for presence and not for a count, so further notifications do no harm.
    QTRY_VERIFY(notifications.contains(QVariantList{code}));
    // Asked as soon as the notification is seen: a module that reads again on being notified must
    // already get the new state.
    QCOMPARE(m_siblings->profiles(), profilesAfter);
    QCOMPARE(m_siblings->dialup()->IsDialupActive(), activeAfter);
}

void tst_NetworkManagerSiblings::serviceAbsentThenBack()
{
    // No mock has been started, so the siblings have to settle with no service on the bus.
    QVERIFY(startSiblings());
    QSignalSpy notifications(m_siblings->set(), &SiblingSet::notifyModule);
    // Starts at 0, the success value, so that the error codes below can come only from the calls.
    int result = 0;
    QCOMPARE(m_siblings->profiles(&result), QStringList());
    QCOMPARE(result, int(NmNotRunning));
    m_siblings->currentDefault(&result);
    QCOMPARE(result, int(NmNotRunning));
    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("Mobile")),
             int(NmNotRunning));
    QVERIFY(!m_siblings->dialup()->IsDialupActive());
    QVERIFY2(m_siblings->set()->status().contains(QLatin1String("not running")),
             qPrintable(m_siblings->set()->status()));

    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("Mobile"))},
                      {QJsonObject{{QStringLiteral("connection"), 0}}}));
    // Retried because the siblings learn of the service from the bus, without being started again.
    // The checks after it rely on that reading having arrived.
    QTRY_COMPARE(m_siblings->profiles(), QStringList{QStringLiteral("Mobile")});
    QCOMPARE(m_siblings->currentDefault(), QStringLiteral("Mobile"));
    QVERIFY(m_siblings->dialup()->IsDialupActive());
    QCOMPARE(m_siblings->set()->status(), QString());
    // Both codes are needed, as the list went from empty to one profile and the dial-up state from
    // idle to active.
    QTRY_VERIFY(notifications.contains(QVariantList{int(NTF_PROFILES_UPDATED)}));
    QTRY_VERIFY(notifications.contains(QVariantList{int(NTF_CONNECTION_STATE_CHANGED)}));

    // Away: the last answer stays shown, marked as such, and a change is refused with that
    // reason instead of being dropped.
    QVERIFY(m_mock->stop());
    QTRY_VERIFY(m_siblings->set()->status().contains(QLatin1String("not running")));
    QVERIFY2(m_siblings->set()->status().contains(QLatin1String("last answer")),
             qPrintable(m_siblings->set()->status()));
    QCOMPARE(m_siblings->profiles(&result), QStringList{QStringLiteral("Mobile")});
    // Result 0 although the service is gone, because there is a last answer to give; before the
    // first answer the same call gave NmNotRunning. The status text is what tells the two
    // situations apart.
    QCOMPARE(result, 0);
    QCOMPARE(m_siblings->currentDefault(), QStringLiteral("Mobile"));
    // A new spy, so the change refused earlier, before the service first appeared, is not counted.
    QSignalSpy problems(m_siblings->set(), &SiblingSet::problemReported);
    // "Mobile" is already the default, which would mean NmOk and nothing sent with a running
    // service; here its absence takes precedence.
    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("Mobile")),
             int(NmNotRunning));
    QCOMPARE(problems.count(), 1);
    QVERIFY2(problems.at(0).at(0).toString().contains(QLatin1String("not running")),
             qPrintable(problems.at(0).at(0).toString()));

    // Restarted with other connections: the new ones, nothing of the old.
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("Roaming"))}));
    QTRY_COMPARE(m_siblings->profiles(), QStringList{QStringLiteral("Roaming")});
    // This start names no active connection, so the active state kept from the previous run has to
    // be dropped along with the old profiles.
    QVERIFY(!m_siblings->dialup()->IsDialupActive());
    QCOMPARE(m_siblings->set()->status(), QString());
}

void tst_NetworkManagerSiblings::readingRefused()
{
    // Passes the JSON directly, because "deny" is not among the things startMock() can express.
    QVERIFY(m_mock->start(QStringLiteral("{\"deny\": true, \"connections\": [{\"id\": \"A\"}]}")));
    // A refusal is an answer too: the siblings settle on it instead of waiting for a list.
    QVERIFY(startSiblings());

    int result = 0;
    QCOMPARE(m_siblings->profiles(&result), QStringList());
    QCOMPARE(result, int(NmRefused));
    m_siblings->currentDefault(&result);
    QCOMPARE(result, int(NmRefused));
    // "A" exists in the service, yet the result is NmRefused and not NmUnknownProfile: without a
    // list, the siblings cannot claim that a name is unknown.
    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("A")), int(NmRefused));
    QVERIFY2(m_siblings->set()->status().contains(QLatin1String("refused to list"))
                 && m_siblings->set()->status().contains(QLatin1String("AccessDenied")),
             qPrintable(m_siblings->set()->status()));
    QVERIFY(m_siblings->system()->lastProblem().contains(QLatin1String("refused to list")));
    QCOMPARE(m_mock->updates(), QStringList());
}

// A refresh that does not answer in time leaves the last known profiles in place, says so, and
// is asked again; a change meanwhile gives up instead of waiting for the service. The service
// holds every answer until the checks on the last known state are done.
void tst_NetworkManagerSiblings::stalledServiceAnswersFromLastKnown()
{
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("Known"), 1)}));
    QVERIFY(startSiblings());
    QCOMPARE(m_siblings->profiles(), QStringList{QStringLiteral("Known")});
    QSignalSpy problems(m_siblings->set(), &SiblingSet::problemReported);

    // Hold comes before the rename, so the reading that the rename sets off stays unanswered; the
    // other way round, "Renamed" could arrive at once.
    QVERIFY(m_mock->hold());
    QVERIFY(m_mock->renameProfile(connectionPath(0), QStringLiteral("Renamed")));
    // "Known" is the only profile and already the default, but with the service silent the call
    // reports NmNoAnswer and not NmOk.
    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("Known")),
             int(NmNoAnswer));
    QVERIFY(problems.count() == 1
            && problems.at(0).at(0).toString().contains(QLatin1String("did not answer")));

    // The connection's reading timed out: either the whole list or that connection is old.
    const SiblingSet* set = m_siblings->set();
    QTRY_VERIFY2_WITH_TIMEOUT(set->status().contains(QLatin1String("did not answer within 2 s"))
                                  || set->status().contains(QLatin1String("incomplete")),
                              qPrintable(set->status()), kWaitMs);
    int result = -1;
    // The service already has the new name, but the siblings have not read it, so the old one is
    // given with result 0.
    QCOMPARE(m_siblings->profiles(&result), QStringList{QStringLiteral("Known")});
    QCOMPARE(result, 0);
    QCOMPARE(m_siblings->currentDefault(), QStringLiteral("Known"));

    QVERIFY(m_mock->release());
    // Nothing is changed or restarted after the release; the new name has to arrive through the
    // siblings' own reading.
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->profiles(), QStringList{QStringLiteral("Renamed")},
                              kWaitMs);
    // Waited for separately, as the warning may be cleared a little later than the list is
    // renewed.
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->set()->status(), QString(), kWaitMs);
}

// Supplies main() with an application object, which the event loop and D-Bus signals need. The
// .moc include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_NetworkManagerSiblings)
#include "tst_platform_networkmanager.moc"
