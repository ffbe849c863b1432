// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "EventLoopGapMeter.h"
#include "NetworkManagerMock.h"
#include "NetworkManagerSiblings.h"
#include "NmNames.h"
#include "NmResult.h"
#include "NmSiblingsFixture.h"
#include "NotifyCodes.h"
#include "PrivateBus.h"
#include "SiblingSet.h"

#include "IDialupUIService.h"
#include "INetConnectSetting.h"

#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Runs the siblings against a mock NetworkManager on a private bus and checks what they list, what
// their status line says and which calls reached the service. init() builds the bus, the mock and
// the siblings afresh for each row, but nothing is asked until a test calls start() on the
// siblings, so overrides and held paths can be put in place first. Tests then wait with a time
// limit for a state of the siblings before they compare. cleanup() measures how far the process
// grew and takes the three objects down in the reverse order.
const QString kSettings = QStringLiteral("/org/freedesktop/NetworkManager/Settings/");
const QString kManager = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kActive = QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/0");
// An upper limit and not a delay: the waits return as soon as their condition holds, so a large
// value costs time when a test fails and not when it passes.
const int kWaitMs = 60000;
// What a hostile service may cost the host at most, far below what it sends in these rows.
const qint64 kMemoryBoundMb = 200;

// The object a row aims at: a connection by index, or one of these.
enum Target { AllObjects = -1, Manager = 100, FirstActive = 200 };

// Turns a row's target into an object path. A value that is none of the three constants is taken
// as a profile's index, so 1 gives ".../Settings/1", which is B in threeProfiles(). Indexes must
// stay below 100, or they would be read as Manager.
QString pathOf(int target)
{
    // An empty path names no single object; refusedOrUnansweredChange() passes the same to
    // override() for Update.
    if (target == AllObjects)
        return QString();
    if (target == Manager)
        return kManager;
    if (target == FirstActive)
        return kActive;
    return kSettings + QString::number(target);
}

// Gives the resident memory of this process in whole megabytes. Where the status file cannot be
// opened or has no such line the result is 0, before and after alike, so the difference in
// cleanup() is then 0 too.
qint64 residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of 0, so the text is taken in one readAll() and split, and
    // not read line by line until an end that depends on the size.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line looks like "VmRSS:   123456 kB". mid(6) drops the tag, trimmed() the padding,
        // and the first word is the number in kB: 123456 / 1024 gives 120.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return 0;
}

// Describes an active connection to the mock. The first number is the place of its profile in the
// array given to startMock(), the second NetworkManager's own state code: 1 activating, 2
// activated, 4 deactivated.
QJsonObject active(int connection, int state)
{
    return QJsonObject{{QStringLiteral("connection"), connection},
                       {QStringLiteral("state"), state}};
}

} // namespace

// The profile and dial-up siblings against a NetworkManager that answers wrongly, too much,
// too often, too slowly or not at all, or leaves: each row says what the siblings must make of
// it. None may end the process, grow it without bound or hold the user-interface thread.
class tst_HostileNetworkManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wrongReplies_data();
    void wrongReplies();
    void beyondLimits_data();
    void beyondLimits();
    void malformedSignals_data();
    void malformedSignals();
    void flood_data();
    void flood();
    void slowConnectionsDoNotHoldUpTheRest();
    void refusedOrUnansweredChange_data();
    void refusedOrUnansweredChange();
    void serviceLeavesMidCall();

private:
    bool startMock(const QJsonArray& connections, const QJsonArray& activeConnections = {});
    static QJsonArray threeProfiles();

    // Declared in the order in which they depend on each other: the mock is built on the bus, so
    // the bus has to outlive it. Members are destroyed in reverse, which matches the order in
    // cleanup().
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<NetworkManagerMock> m_mock;
    std::unique_ptr<NmSiblingsFixture> m_siblings;
    // In megabytes, set by init() for the row that is running and read once by cleanup().
    qint64 m_residentBefore = 0;
};

void tst_HostileNetworkManager::init()
{
    // Read before anything is built, so what the bus, the mock and the siblings take in this
    // process counts towards the growth as well.
    m_residentBefore = residentMb();
    m_bus.reset(new PrivateBus);
    QVERIFY2(m_bus->start(), qPrintable(m_bus->errorString()));
    m_mock.reset(new NetworkManagerMock(*m_bus));
    m_siblings.reset(new NmSiblingsFixture);
}

void tst_HostileNetworkManager::cleanup()
{
    // Measured while the siblings still exist. After the resets below, memory they had piled up
    // could already have been given back and would go unseen.
    const qint64 grown = residentMb() - m_residentBefore;
    m_siblings.reset();
    m_mock.reset();
    m_bus.reset();
    // The check comes last because a failing QVERIFY2 returns from the function at once, and the
    // three objects must be gone before the next row's init().
    QVERIFY2(grown < kMemoryBoundMb, qPrintable(QStringLiteral("grew by %1 MB").arg(grown)));
}

// Returns a bool and does not verify by itself: a failing QVERIFY in a helper leaves the helper
// but not the test that called it. Callers therefore wrap it in QVERIFY. It can be called again
// after the mock was stopped, as serviceLeavesMidCall() does.
bool tst_HostileNetworkManager::startMock(const QJsonArray& connections,
                                         const QJsonArray& activeConnections)
{
    if (m_mock->start(NetworkManagerMock::parameters(connections, activeConnections)))
        return true;
    qWarning("%s", qPrintable(m_mock->errorString()));
    return false;
}

// A (priority 5, the default), B (3), C (1); A is active.
QJsonArray tst_HostileNetworkManager::threeProfiles()
{
    return {NetworkManagerMock::profile(QStringLiteral("A"), 5),
            NetworkManagerMock::profile(QStringLiteral("B"), 3),
            NetworkManagerMock::profile(QStringLiteral("C"), 1)};
}

// The meaning of a and b depends on kind. For "reply" they are a D-Bus signature and the value
// written as text, for "error" the error's name and message, and for "keys" and "paths" a is a
// count and b stays empty. The column locked is what IsDialupActive() must say afterwards.
void tst_HostileNetworkManager::wrongReplies_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("status");

    const QStringList all{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const QStringList withoutB{QStringLiteral("A"), QStringLiteral("C")};
    const QString form = QStringLiteral("unexpected form");
    const QString unreadable = QStringLiteral("could not give a connection");
    const QString limits = QStringLiteral("limits allow");
    const QString settings = QStringLiteral("GetSettings");

    // Target 1 is B, so the rows for GetSettings expect A and C. The lock stays on because A is
    // the active profile and its own answer is untouched.
    QTest::newRow("GetSettings answers a{sv}")
        << settings << 1 << "reply" << "a{sv}" << "{'id': 'B'}" << withoutB << true << form;
    QTest::newRow("GetSettings answers a string")
        << settings << 1 << "reply" << "s" << "'B'" << withoutB << true << form;
    QTest::newRow("GetSettings answers nothing")
        << settings << 1 << "reply" << "" << "" << withoutB << true << form;
    // The first argument has the right type here and the second is one too many, so the signature
    // has to be compared as a whole.
    QTest::newRow("GetSettings answers two arguments")
        << settings << 1 << "reply" << "a{sa{sv}}s" << "[{}, 'x']" << withoutB << true << form;
    // From here the signature is right and the wrong type sits inside a variant, so checking the
    // signature alone would let this answer through.
    QTest::newRow("GetSettings: an id that is a number")
        << settings << 1 << "reply" << "a{sa{sv}}"
        << "{'connection': {'id': 5, 'type': 'gsm'}}" << withoutB << true << form;
    QTest::newRow("GetSettings: a priority that is text")
        << settings << 1 << "reply" << "a{sa{sv}}"
        << "{'connection': {'id': 'B', 'type': 'gsm', 'autoconnect-priority': 'high'}}"
        << withoutB << true << form;
    QTest::newRow("GetSettings: InvalidConnection is an error, not a removal")
        << settings << 1 << "error" << "org.freedesktop.NetworkManager.Settings.InvalidConnection"
        << "the connection could not be read" << withoutB << true << unreadable;
    QTest::newRow("GetSettings: PermissionDenied")
        << settings << 1 << "error" << "org.freedesktop.NetworkManager.Settings.PermissionDenied"
        << "not allowed" << withoutB << true << unreadable;
    // The message is far longer than a text may be; the length check at the end of wrongReplies()
    // is what keeps it from reaching the status line in full.
    QTest::newRow("GetSettings: an error of a million characters")
        << settings << 1 << "error" << "org.freedesktop.NetworkManager.Settings.PermissionDenied"
        << QString(1000000, QLatin1Char('e')) << withoutB << true << unreadable;
    QTest::newRow("GetSettings: more keys than a setting may have")
        << settings << 1 << "keys" << "300" << "" << withoutB << true << limits;
    QTest::newRow("GetSettings: 200,000 keys")
        << settings << 1 << "keys" << "200000" << "" << withoutB << true << limits;

    // Without a usable list no profile is shown, yet the lock is still expected: which connection
    // is active is asked of the manager and the active connection, not taken from this list.
    const QString list = QStringLiteral("ListConnections");
    QTest::newRow("ListConnections answers a(ii)")
        << list << int(AllObjects) << "reply" << "a(ii)" << "[(1, 2), (3, 4)]" << QStringList()
        << true << form;
    QTest::newRow("ListConnections answers a{sv}")
        << list << int(AllObjects) << "reply" << "a{sv}" << "{'a': 1}" << QStringList() << true
        << form;
    QTest::newRow("ListConnections answers as")
        << list << int(AllObjects) << "reply" << "as" << "['/x']" << QStringList() << true << form;
    QTest::newRow("ListConnections answers 200,000 paths")
        << list << int(AllObjects) << "paths" << "200000" << "" << QStringList() << true
        << QStringLiteral("more than %1 connections").arg(NmNames::MaxConnections);

    // The reverse of the rows above: the profiles were read properly and are all listed, but what
    // is active cannot be told, so the lock is off although the mock has A activated.
    QTest::newRow("Get ActiveConnections answers a variant of as")
        << "Get" << int(Manager) << "reply" << "v" << "['/a']" << all << false << form;
    QTest::newRow("Get ActiveConnections answers ao, not a variant")
        << "Get" << int(Manager) << "reply" << "ao" << "['/a']" << all << false << form;
    QTest::newRow("GetAll: a State that is text")
        << "GetAll" << int(FirstActive) << "reply" << "a{sv}"
        << "{'Type': 'gsm', 'State': 'activated', 'Id': 'A'}" << all << false << form;
    QTest::newRow("GetAll answers a(ii)")
        << "GetAll" << int(FirstActive) << "reply" << "a(ii)" << "[(1, 2)]" << all << false
        << form;
}

// What answered in another form is left out and named in the status line; the rest works.
void tst_HostileNetworkManager::wrongReplies()
{
    QFETCH(QString, method);
    QFETCH(int, target);
    QFETCH(QString, kind);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QStringList, expected);
    QFETCH(bool, locked);
    QFETCH(QString, status);
    // A is activated in every row, so a lock that is off comes from the wrong answer and not from
    // the set-up.
    QVERIFY(startMock(threeProfiles(), {active(0, 2)}));
    // This has to come before start(), or the first question could still get the proper answer and
    // the row would test nothing.
    QVERIFY2(m_mock->override(method, pathOf(target), kind, a, b),
             qPrintable(m_mock->errorString()));

    m_siblings->start();

    QTRY_VERIFY_WITH_TIMEOUT(m_siblings->settled(), kWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(m_siblings->set()->status().contains(status),
                              qPrintable(m_siblings->set()->status()), kWaitMs);
    QCOMPARE(m_siblings->profiles(), expected);
    QVERIFY(m_siblings->dialup());
    QCOMPARE(m_siblings->dialup()->IsDialupActive(), locked);
    QVERIFY2(m_siblings->set()->status().contains(QLatin1String("NetworkManager")),
             qPrintable(m_siblings->set()->status()));
    // Leaves room for a few texts at their greatest length plus the wording around them, but fails
    // if an error message is copied in without being cut.
    QVERIFY2(m_siblings->set()->status().size() < 4 * NmNames::MaxTextLength,
             qPrintable(QString::number(m_siblings->set()->status().size())));
}

void tst_HostileNetworkManager::beyondLimits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("idLength");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("status");

    QTest::newRow("more connections than kept")
        << NmNames::MaxConnections + 88 << 1 << NmNames::MaxConnections
        << QStringLiteral("more than %1 connections").arg(NmNames::MaxConnections);
    // This row and the next stand on either side of the limit. With one character too many the
    // last of three profiles is dropped and 2 remain; at exactly the limit all 3 remain and the
    // status line is empty.
    QTest::newRow("an id longer than a text may be")
        << 3 << NmNames::MaxTextLength + 1 << 2 << QStringLiteral("limits allow");
    QTest::newRow("an id just as long as a text may be")
        << 3 << NmNames::MaxTextLength << 3 << QString();
}

// Past a limit the rest is left out and the status line says so.
void tst_HostileNetworkManager::beyondLimits()
{
    QFETCH(int, count);
    QFETCH(int, idLength);
    QFETCH(int, listed);
    QFETCH(QString, status);
    QJsonArray connections;
    // The ids are P0000, P0001 and so on, all different and short. The last profile is replaced
    // below, so the count stays the same; in the first row, where idLength is 1, it is simply
    // called "x".
    for (int i = 0; i < count; ++i)
        connections.append(NetworkManagerMock::profile(QStringLiteral("P%1").arg(i, 4, 10,
                                                                                 QLatin1Char('0'))));
    // The last one has the long id.
    connections[count - 1] = NetworkManagerMock::profile(QString(idLength, QLatin1Char('x')));
    QVERIFY(startMock(connections));

    m_siblings->start();

    QTRY_VERIFY_WITH_TIMEOUT(m_siblings->settled(), kWaitMs);
    QCOMPARE(m_siblings->profiles().size(), listed);
    // An empty expectation needs an exact comparison, because contains() with an empty text is
    // true for whatever the status line says.
    if (status.isEmpty())
        QCOMPARE(m_siblings->set()->status(), QString());
    else
        QVERIFY2(m_siblings->set()->status().contains(status),
                 qPrintable(m_siblings->set()->status()));
}

void tst_HostileNetworkManager::malformedSignals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("literal");

    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    QTest::newRow("PropertiesChanged with one text")
        << kManager << properties << "PropertiesChanged" << "s" << "'x'";
    // The proper form is sa{sv}as. The first argument here names the right interface and just the
    // middle one has the wrong type, so looking at the first argument is not enough to accept the
    // signal.
    QTest::newRow("PropertiesChanged with a list for the changes")
        << kManager << properties << "PropertiesChanged" << "sasas"
        << "['org.freedesktop.NetworkManager', ['ActiveConnections'], []]";
    QTest::newRow("PropertiesChanged with nothing")
        << kManager << properties << "PropertiesChanged" << "" << "";
    QTest::newRow("StateChanged with a text")
        << kActive << "org.freedesktop.NetworkManager.Connection.Active" << "StateChanged" << "s"
        << "'up'";
    // This signal normally carries no arguments, so here it is the presence of one that is wrong.
    QTest::newRow("Updated with a map")
        << kSettings + QStringLiteral("0") << "org.freedesktop.NetworkManager.Settings.Connection"
        << "Updated" << "a{sv}" << "{'x': 1}";
    // kSettings ends in a slash for the sake of pathOf(); taking off that one character gives the
    // path of the settings object itself.
    QTest::newRow("NewConnection with a number")
        << kSettings.chopped(1) << "org.freedesktop.NetworkManager.Settings" << "NewConnection"
        << "i" << "5";
}

// A signal of any form is harmless, and the siblings follow the service afterwards.
void tst_HostileNetworkManager::malformedSignals()
{
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QString, signature);
    QFETCH(QString, literal);
    QVERIFY(startMock(threeProfiles()));
    m_siblings->start();
    // Start-up has to be over first, so that the signals meet siblings that already know the
    // profiles, and a later change in the list or the status line can be put down to the signals.
    QTRY_VERIFY_WITH_TIMEOUT(m_siblings->settled(), kWaitMs);

    for (int i = 0; i < 100; ++i)
        QVERIFY2(m_mock->emitRaw(path, interface, member, signature, literal),
                 qPrintable(m_mock->errorString()));
    // Nothing was active at the start, so the lock on B can come about only if the siblings still
    // act on proper signals after the malformed ones.
    QVERIFY(!m_mock->activate(kSettings + QStringLiteral("1"), 2).isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(m_siblings->dialup()
                                 && m_siblings->dialup()->IsConnectionActive(QStringLiteral("B")),
                             kWaitMs);
    QCOMPARE(m_siblings->profiles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                                  QStringLiteral("C")}));
    // The bad signals must leave no trace here either: an empty status line means that no problem
    // is being shown.
    QCOMPARE(m_siblings->set()->status(), QString());
}

void tst_HostileNetworkManager::flood_data()
{
    QTest::addColumn<uint>("final");

    QTest::newRow("ends activated") << 2u;
    QTest::newRow("ends deactivated") << 4u;
}

// 50,000 state changes in a burst, the lock on and off: the siblings end in the final state,
// having read the connection and told the page a handful of times. The longest the user-interface thread went without its timer, and the
// time from the burst's end to the final state, are printed, not judged: tests do not time.
void tst_HostileNetworkManager::flood()
{
    QFETCH(uint, final);
    const uint count = 50000;
    // The connection starts in state 1, activating, which already counts as active: the wait below
    // needs the lock to be on before the burst begins.
    QVERIFY(startMock(threeProfiles(), {active(0, 1)}));
    m_siblings->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_siblings->settled(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_siblings->dialup() && m_siblings->dialup()->IsDialupActive(),
                             kWaitMs);
    // Attached after start-up, so the notifications sent while the profiles were first read are
    // not counted against the limit.
    QSignalSpy notifications(m_siblings->set(), &SiblingSet::notifyModule);

    EventLoopGapMeter meter;
    meter.start();
    QDBusPendingCallWatcher burst(m_mock->floodAsync(kActive, count, final));
    // The event loop has to keep turning during the burst. A blocking wait would hold back both
    // the siblings' handling of the signals and the timer that the meter relies on.
    QVERIFY(EventLoopGapMeter::spinUntil([&burst] { return burst.isFinished(); }, kWaitMs));
    // A watcher is finished after an error as well, for instance when the call timed out, so the
    // end of the wait does not show that the burst was sent.
    QVERIFY2(!burst.isError(), qPrintable(burst.error().message()));
    QElapsedTimer sinceBurst;
    sinceBurst.start();
    // Final state 2 must leave the lock on and 4 must leave it off.
    const bool activeAfter = final == 2;
    const auto reached = [&] { return m_siblings->dialup()->IsDialupActive() == activeAfter; };
    QVERIFY(EventLoopGapMeter::spinUntil(reached, kWaitMs));
    const qint64 toFinal = sinceBurst.elapsed();
    meter.stop();

    const int told = notifications.count();
    qInfo("flood of %u: %d notifications, longest user-interface gap %lld ms, final state "
          "%lld ms after the burst",
          count, told, meter.longestGapMs(), toFinal);
    // A handful for each second the burst lasts; one for each reading there was before.
    QVERIFY2(told <= 20, qPrintable(QString::number(told)));
    // The mock counts from its start, so the reading made during start-up is included. A limit of
    // 20 against 50,000 changes fails if the siblings read once per signal.
    const uint reads = m_mock->calls(QStringLiteral("GetAll"), kActive);
    qInfo("the active connection was read %u times", reads);
    QVERIFY2(reads <= 20, qPrintable(QString::number(reads)));
    QCOMPARE(m_siblings->profiles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                                  QStringLiteral("C")}));
}

// Two of four connections never answer: the two that do are shown at once, the list is marked
// incomplete until the others answer, and those that answered are not asked again.
void tst_HostileNetworkManager::slowConnectionsDoNotHoldUpTheRest()
{
    QJsonArray four = threeProfiles();
    four.append(NetworkManagerMock::profile(QStringLiteral("D"), 0));
    QVERIFY(startMock(four));
    // Both holds are set before start(), so the very first question to B and to D goes unanswered.
    QVERIFY(m_mock->holdPath(pathOf(1)));
    QVERIFY(m_mock->holdPath(pathOf(3)));

    m_siblings->start();

    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->profiles(),
                              (QStringList{QStringLiteral("A"), QStringLiteral("C")}), kWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_siblings->set()->status().contains(QLatin1String("answered for 2 of 4")),
        qPrintable(m_siblings->set()->status()), kWaitMs);
    // Planned from half of the priorities, a default could end up below one not read yet.
    QSignalSpy problems(m_siblings->set(), &SiblingSet::problemReported);
    // C itself has answered; the refusal is owed to B and D, whose priorities are still unknown.
    // It must be reported once and, as the check on updates() shows, nothing may be written.
    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("C")), int(NmNoAnswer));
    QCOMPARE(problems.count(), 1);
    QCOMPARE(m_mock->updates(), QStringList());

    QVERIFY(m_mock->release());
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->profiles(),
                              (QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                           QStringLiteral("C"), QStringLiteral("D")}),
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->set()->status(), QString(), kWaitMs);
    const QString settings = QStringLiteral("GetSettings");
    QCOMPARE(m_mock->calls(settings, pathOf(0)), 1u);
    QCOMPARE(m_mock->calls(settings, pathOf(2)), 1u);
    // The held profile was asked at least twice while A and C were asked exactly once, so the
    // repeat is limited to what is still missing.
    QVERIFY(m_mock->calls(settings, pathOf(1)) >= 2u);
}

void tst_HostileNetworkManager::refusedOrUnansweredChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("problem");

    // The expected text stops after the colon because the test compares only the beginning: the
    // words that follow come from the service's error and are not fixed here.
    QTest::newRow("PermissionDenied")
        << "error" << "org.freedesktop.NetworkManager.Settings.PermissionDenied" << int(NmRefused)
        << "NetworkManager refused to make \"B\" the default: ";
    QTest::newRow("no answer") << "silent" << "" << int(NmNoAnswer)
                               << "NetworkManager did not answer within 2 s about \"B\"";
}

// The change is reported, and the siblings go on answering what NetworkManager really has.
void tst_HostileNetworkManager::refusedOrUnansweredChange()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(int, result);
    QFETCH(QString, problem);
    QVERIFY(startMock(threeProfiles()));
    // With an empty path the override is not tied to one profile. That matters because B has
    // priority 3 and A has 5, and the test does not lay down which profile is written to make B
    // the default.
    QVERIFY(m_mock->override(QStringLiteral("Update"), QString(), kind, error,
                             QStringLiteral("Insufficient privileges")));
    m_siblings->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_siblings->settled(), kWaitMs);
    QSignalSpy problems(m_siblings->set(), &SiblingSet::problemReported);

    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("B")), result);

    QCOMPARE(problems.count(), 1);
    const QString text = problems.at(0).at(0).toString();
    QVERIFY2(text.startsWith(problem), qPrintable(text));
    // The default must still be A: the siblings may not assume that a change took hold which the
    // service refused or never confirmed.
    QCOMPARE(m_siblings->currentDefault(), QStringLiteral("A"));
    QCOMPARE(m_mock->updates(), QStringList());
}

// Gone while a call waits for its answer: the last answer stays, marked as such, a change is
// refused with that reason, and the siblings follow the service that comes back.
void tst_HostileNetworkManager::serviceLeavesMidCall()
{
    QVERIFY(startMock(threeProfiles()));
    m_siblings->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_siblings->settled(), kWaitMs);
    // Holding A and then renaming it makes the siblings ask for A again and get no answer. Waiting
    // for the second call proves that it is under way when the service stops.
    QVERIFY(m_mock->holdPath(pathOf(0)));
    QVERIFY(m_mock->renameProfile(pathOf(0), QStringLiteral("Renamed")));
    QTRY_VERIFY_WITH_TIMEOUT(m_mock->calls(QStringLiteral("GetSettings"), pathOf(0)) >= 2u,
                             kWaitMs);

    QVERIFY(m_mock->stop());

    QTRY_VERIFY2_WITH_TIMEOUT(m_siblings->set()->status().contains(QLatin1String("not running")),
                              qPrintable(m_siblings->set()->status()), kWaitMs);
    QVERIFY2(m_siblings->set()->status().contains(QLatin1String("last answer")),
             qPrintable(m_siblings->set()->status()));
    // The first name is still "A" and not "Renamed", because the answer with the new name never
    // arrived.
    QCOMPARE(m_siblings->profiles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                                  QStringLiteral("C")}));
    QSignalSpy problems(m_siblings->set(), &SiblingSet::problemReported);
    // The reason differs from the NmNoAnswer of a service that is there but silent, so the caller
    // can tell the two apart.
    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("B")), int(NmNotRunning));
    QCOMPARE(problems.count(), 1);

    // The service returns on the same bus with a single new profile. The list must become just D:
    // the old profiles are replaced, not added to, and the remark about the last answer
    // disappears.
    QVERIFY(startMock({NetworkManagerMock::profile(QStringLiteral("D"))}));
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->profiles(), QStringList{QStringLiteral("D")}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->set()->status(), QString(), kWaitMs);
}

QTEST_MAIN(tst_HostileNetworkManager)
#include "tst_platform_hostile_networkmanager.moc"
