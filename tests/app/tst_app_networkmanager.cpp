// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DevSrvSystem.h"
#include "EventLoopGapMeter.h"
#include "HostSettingsDialog.h"
#include "ModemManagerMock.h"
#include "NetworkManagerMock.h"
#include "PageProbe.h"
#include "PrivateBus.h"
#include "ScriptRunner.h"
#include "SystemHostFixture.h"

#include <QComboBox>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The reference host on the system platform with the unchanged module, against a mocked
// ModemManager (a card with NDIS and every IP type) and a mocked NetworkManager: the page lists
// the mocked profiles, shows the mocked default, locks while a mocked connection is active, and
// a save reaches the default connection's IP methods.

namespace {

const int kWaitMs = 15000;
const char* const kPermissionDenied = "org.freedesktop.NetworkManager.Settings.PermissionDenied";
const QString kBusiness = QStringLiteral("/org/freedesktop/NetworkManager/Settings/0");
const QString kInternet = QStringLiteral("/org/freedesktop/NetworkManager/Settings/1");

// Business and Internet connect automatically, Internet first; Roaming never does.
QString profilesJson()
{
    QJsonObject internet = NetworkManagerMock::profile(QStringLiteral("Internet"), 5);
    internet.insert(QStringLiteral("ipv6"), QStringLiteral("dhcp"));
    QJsonObject business = NetworkManagerMock::profile(QStringLiteral("Business"), 1);
    business.insert(QStringLiteral("ipv6"), QStringLiteral("dhcp"));
    return NetworkManagerMock::parameters(
        {business, internet, NetworkManagerMock::profile(QStringLiteral("Roaming"), 9, false)});
}

// The bus and its mocks outlive the host; the device library leaves the bus before it goes.
struct SystemBus {
    PrivateBus bus;
    ModemManagerMock modemManager{bus};
    NetworkManagerMock networkManager{bus};
    ~SystemBus() { DevSrvSystem::stop(); }
};

} // namespace

class TestAppNetworkManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageListsProfilesAndDefault();
    void pageLocksWhileConnectionActive();
    void saveReachesDefaultConnection_data();
    void saveReachesDefaultConnection();
    void refusedSaveShownInStatusLine();
    void refusedChangeKeptUntilOneIsMade_data();
    void refusedChangeKeptUntilOneIsMade();
    void changeWhileNetworkManagerIsAwayIsRefused();
    void floodReachesThePageMerged();
    void hostSaysNetworkManagerIsNotRunning();

private:
    HostSettingsDialog* openSystemHost();
    // The page's choices made by a script; the JSON line of its Apply.
    QJsonObject applyByScript(const QString& profile);

    std::unique_ptr<SystemBus> m_system;
    std::unique_ptr<SystemHostFixture> m_fixture;
};

void TestAppNetworkManager::initTestCase()
{
    SystemHostFixture::chooseModemManager();
}

void TestAppNetworkManager::init()
{
    m_system.reset(new SystemBus);
    QVERIFY2(m_system->bus.start(), qPrintable(m_system->bus.errorString()));
    QVERIFY2(m_system->modemManager.start(SystemHostFixture::cardJson()),
             qPrintable(m_system->modemManager.errorString()));
}

void TestAppNetworkManager::cleanup()
{
    m_fixture.reset();
    m_system.reset();
}

HostSettingsDialog* TestAppNetworkManager::openSystemHost()
{
    m_fixture.reset(new SystemHostFixture);
    return m_fixture->openOnSystem();
}

QJsonObject TestAppNetworkManager::applyByScript(const QString& profile)
{
    ScriptRunner runner(m_fixture->host(), false);
    const QString script = QStringLiteral("click ndis\nselect ip IPv6\nselect profile %1\napply\n")
                               .arg(profile);
    if (!runner.load(script, QStringLiteral("script")) || !runner.run()) {
        qWarning("%s", qPrintable(runner.errors().join(QLatin1Char('\n'))));
        return QJsonObject();
    }
    return QJsonDocument::fromJson(runner.output().value(0).toUtf8()).object();
}

void TestAppNetworkManager::pageListsProfilesAndDefault()
{
    QVERIFY(m_system->networkManager.start(profilesJson()));
    QVERIFY(openSystemHost());

    const QStringList mocked{QStringLiteral("Business"), QStringLiteral("Internet"),
                             QStringLiteral("Roaming")};
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), mocked,
                              kWaitMs);
    QCOMPARE(m_fixture->probe().profileText(), QStringLiteral("Internet"));

    // A connection added by another client reaches the shown page.
    QVERIFY(!m_system->networkManager.addProfile(
                 NetworkManagerMock::profile(QStringLiteral("Alpha"))).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()),
                              QStringList{QStringLiteral("Alpha")} + mocked, kWaitMs);
}

void TestAppNetworkManager::pageLocksWhileConnectionActive()
{
    QVERIFY(m_system->networkManager.start(profilesJson()));
    QVERIFY(openSystemHost());
    QTRY_VERIFY2_WITH_TIMEOUT(m_fixture->probe().connectTypeShown(),
                              qPrintable(m_fixture->probe().describe()), kWaitMs);
    QVERIFY(!m_fixture->probe().choicesLocked());

    const QString active = m_system->networkManager.activate(kInternet, 2);
    QVERIFY(!active.isEmpty());
    QTRY_VERIFY2_WITH_TIMEOUT(m_fixture->probe().choicesLocked(),
                              qPrintable(m_fixture->probe().describe()), kWaitMs);

    QVERIFY(m_system->networkManager.setActiveState(active, 4));
    QTRY_VERIFY2_WITH_TIMEOUT(!m_fixture->probe().choicesLocked(),
                              qPrintable(m_fixture->probe().describe()), kWaitMs);
}

void TestAppNetworkManager::saveReachesDefaultConnection_data()
{
    SystemHostFixture::addIpTypeRows();
}

// The page's choice of profile makes Business the default; the IP type follows it there.
void TestAppNetworkManager::saveReachesDefaultConnection()
{
    QFETCH(int, ipTypeIndex);
    QFETCH(QString, stored);
    QFETCH(QString, ipv4);
    QFETCH(QString, ipv6);
    NetworkManagerMock& mock = m_system->networkManager;
    QVERIFY(mock.start(profilesJson()));
    QVERIFY(openSystemHost());
    const QString internetBefore = mock.settingsText(kInternet);

    m_fixture->chooseAndApply(ipTypeIndex, QStringLiteral("Business"));

    QCOMPARE(m_fixture->stored(QStringLiteral("connectionsetting"), QStringLiteral("IpType")),
             stored);
    // Both methods at once: one of them may already have the value the choice gives.
    const auto methods = [&mock] {
        return mock.setting(kBusiness, QStringLiteral("ipv4"), QStringLiteral("method")).toString()
            + QLatin1Char(' ')
            + mock.setting(kBusiness, QStringLiteral("ipv6"), QStringLiteral("method")).toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(methods(), ipv4 + QLatin1Char(' ') + ipv6, kWaitMs);
    // Above every other gsm connection's, Roaming's 9 included, though it never connects itself.
    QTRY_COMPARE_WITH_TIMEOUT(mock.setting(kBusiness, QStringLiteral("connection"),
                                           QStringLiteral("autoconnect-priority")).toInt(), 10,
                              kWaitMs);
    QCOMPARE(mock.settingsText(kInternet), internetBefore);
    QCOMPARE(mock.secretsRead(), 0u);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->probe().profileText(), QStringLiteral("Business"),
                              kWaitMs);
}

void TestAppNetworkManager::refusedSaveShownInStatusLine()
{
    NetworkManagerMock& mock = m_system->networkManager;
    QVERIFY(mock.start(profilesJson()));
    QVERIFY(mock.refuseUpdates(QString::fromLatin1(kPermissionDenied)));
    HostSettingsDialog* dialog = openSystemHost();
    QVERIFY(dialog);
    const QString before = mock.settingsText(kBusiness);

    m_fixture->chooseAndApply(1, QStringLiteral("Business"));

    QTRY_VERIFY2_WITH_TIMEOUT(dialog->status().contains(QLatin1String("refused")),
                              qPrintable(dialog->status()), kWaitMs);
    QCOMPARE(mock.settingsText(kBusiness), before);
    QCOMPARE(mock.updates(), QStringList());
    QCOMPARE(m_fixture->stored(QStringLiteral("connectionsetting"), QStringLiteral("IpType")),
             QStringLiteral("2"));
}

void TestAppNetworkManager::refusedChangeKeptUntilOneIsMade_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");

    QTest::newRow("PermissionDenied")
        << "error" << "NetworkManager refused to make \"Business\" the default: ";
    QTest::newRow("no answer")
        << "silent" << "NetworkManager did not answer within 2 s about \"Business\"";
}

// The save reached the file and says so; what NetworkManager refused of it, or left
// unanswered, is shown beside that, in the script's JSON too, and stays until a later change
// is made. The page shows the default NetworkManager really has.
void TestAppNetworkManager::refusedChangeKeptUntilOneIsMade()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    NetworkManagerMock& mock = m_system->networkManager;
    QVERIFY(mock.start(profilesJson()));
    QVERIFY(mock.override(QStringLiteral("Update"), QString(), kind,
                          QString::fromLatin1(kPermissionDenied),
                          QStringLiteral("Insufficient privileges")));
    HostSettingsDialog* dialog = openSystemHost();
    QVERIFY(dialog);
    QTRY_VERIFY2_WITH_TIMEOUT(m_fixture->probe().connectTypeShown(),
                              qPrintable(m_fixture->probe().describe()), kWaitMs);

    const QJsonObject refused = applyByScript(QStringLiteral("Business"));

    QVERIFY2(dialog->status().contains(problem), qPrintable(dialog->status()));
    QCOMPARE(dialog->feedback(), QStringLiteral("Saved"));
    QVERIFY2(refused.value(QStringLiteral("reachedDisk")).toBool(),
             QJsonDocument(refused).toJson().constData());
    QVERIFY2(refused.value(QStringLiteral("platformProblem")).toString().contains(problem),
             QJsonDocument(refused).toJson().constData());
    QVERIFY(!refused.contains(QStringLiteral("problem")));
    QCOMPARE(mock.updates(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->probe().profileText(), QStringLiteral("Internet"),
                              kWaitMs);
    QVERIFY2(dialog->status().contains(problem), qPrintable(dialog->status()));

    QVERIFY(mock.clearOverrides());
    const QJsonObject made = applyByScript(QStringLiteral("Business"));

    QVERIFY2(!made.contains(QStringLiteral("platformProblem")),
             QJsonDocument(made).toJson().constData());
    QTRY_VERIFY2_WITH_TIMEOUT(!dialog->status().contains(problem), qPrintable(dialog->status()),
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->probe().profileText(), QStringLiteral("Business"),
                              kWaitMs);
}

// A profile chosen while NetworkManager answered and applied after it stopped is refused with
// that reason; the page keeps the last answer meanwhile.
void TestAppNetworkManager::changeWhileNetworkManagerIsAwayIsRefused()
{
    NetworkManagerMock& mock = m_system->networkManager;
    QVERIFY(mock.start(profilesJson()));
    HostSettingsDialog* dialog = openSystemHost();
    QVERIFY(dialog);
    const QStringList mocked{QStringLiteral("Business"), QStringLiteral("Internet"),
                             QStringLiteral("Roaming")};
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), mocked,
                              kWaitMs);

    QVERIFY(mock.stop());
    QTRY_VERIFY2_WITH_TIMEOUT(dialog->status().contains(QLatin1String("last answer")),
                              qPrintable(dialog->status()), kWaitMs);
    QCOMPARE(PageProbe::entries(m_fixture->probe().profileBox()), mocked);
    const QJsonObject refused = applyByScript(QStringLiteral("Business"));

    const QString problem =
        QStringLiteral("NetworkManager is not running; \"Business\" was not changed.");
    QVERIFY2(dialog->status().contains(problem), qPrintable(dialog->status()));
    QVERIFY2(refused.value(QStringLiteral("platformProblem")).toString().contains(problem),
             QJsonDocument(refused).toJson().constData());
    // The state of the service is told in the language chosen now.
    QVERIFY(m_fixture->host()->setLanguage(QStringLiteral("de")));
    QVERIFY2(dialog->status().contains(QStringLiteral("seine letzte Antwort")),
             qPrintable(dialog->status()));
}

// 50,000 state changes of the active connection in a burst: the page ends unlocked. How long
// the user-interface thread went without its timer during the burst, and how long the page took
// after it, are printed for the closing figures, not judged.
void TestAppNetworkManager::floodReachesThePageMerged()
{
    NetworkManagerMock& mock = m_system->networkManager;
    QVERIFY(mock.start(profilesJson()));
    QVERIFY(openSystemHost());
    QTRY_VERIFY2_WITH_TIMEOUT(m_fixture->probe().connectTypeShown(),
                              qPrintable(m_fixture->probe().describe()), kWaitMs);
    const QString active = mock.activate(kInternet, 2);
    QVERIFY(!active.isEmpty());
    QTRY_VERIFY2_WITH_TIMEOUT(m_fixture->probe().choicesLocked(),
                              qPrintable(m_fixture->probe().describe()), kWaitMs);

    EventLoopGapMeter meter;
    meter.start();
    QDBusPendingCallWatcher burst(mock.floodAsync(active, 50000, 4));
    QVERIFY(EventLoopGapMeter::spinUntil([&burst] { return burst.isFinished(); }, kWaitMs));
    QVERIFY2(!burst.isError(), qPrintable(burst.error().message()));
    QElapsedTimer sinceBurst;
    sinceBurst.start();
    const auto unlocked = [this] { return !m_fixture->probe().choicesLocked(); };
    QVERIFY2(EventLoopGapMeter::spinUntil(unlocked, kWaitMs),
             qPrintable(m_fixture->probe().describe()));
    const qint64 toPage = sinceBurst.elapsed();
    meter.stop();
    qInfo("flood of 50000 with the page shown: longest user-interface gap %lld ms, page final "
          "%lld ms after the burst", meter.longestGapMs(), toPage);
}

void TestAppNetworkManager::hostSaysNetworkManagerIsNotRunning()
{
    HostSettingsDialog* dialog = openSystemHost();
    QVERIFY(dialog);
    QTRY_VERIFY2_WITH_TIMEOUT(dialog->status().contains(QLatin1String("NetworkManager is not "
                                                                      "running")),
                              qPrintable(dialog->status()), kWaitMs);
    QVERIFY(PageProbe::entries(m_fixture->probe().profileBox()).isEmpty());
    // A language switch renews the status line from its sources, this one included.
    QVERIFY(m_fixture->host()->setLanguage(QStringLiteral("en")));
    QVERIFY2(dialog->status().contains(QLatin1String("NetworkManager is not running")),
             qPrintable(dialog->status()));

    QVERIFY(m_system->networkManager.start(profilesJson()));
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()).size(), 3,
                              kWaitMs);
    QTRY_VERIFY2_WITH_TIMEOUT(!dialog->status().contains(QLatin1String("NetworkManager")),
                              qPrintable(dialog->status()), kWaitMs);
}

QTEST_MAIN(TestAppNetworkManager)
#include "tst_app_networkmanager.moc"
