// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"
#include "DevSrvSystem.h"
#include "HostSettingsDialog.h"
#include "ModemManagerMock.h"
#include "PageProbe.h"
#include "PrivateBus.h"
#include "SimulatorPanel.h"
#include "SystemStatusPanel.h"
#include "TraceCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

// The reference host on the system platform, headless, with the unchanged module: the page
// shows what the mocked ModemManager's modem offers, follows a modem that comes and goes while
// it is shown, and the host says why there is no modem.

namespace {

// Upper limit in milliseconds for the polled waits below. The QTRY macros go on as soon as their
// condition holds, so the full time is spent only when a test fails.
const int kWaitMs = 15000;

// Builds the text that the mock is started with. "modems" is present even for an empty list, while
// "deny" is added only when asked for: no modems and no denial give {"modems":[]}.
QString modemsJson(const QJsonArray& modems, bool deny = false)
{
    QJsonObject object{{QStringLiteral("modems"), modems}};
    if (deny)
        object.insert(QStringLiteral("deny"), true);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Describes one modem with the fixed index 0, the index by which the tests later unlock, change or
// remove it. Each port is written as name and number with a colon between them.
QJsonObject modem(int state, const QStringList& ports, uint families)
{
    QJsonArray portList;
    // The text is split at the colon: "wwan0:2" becomes the array ["wwan0", 2]. A port without a
    // number would get 0, because toInt() gives 0 for empty text.
    for (const QString& port : ports)
        portList.append(QJsonArray{port.section(QLatin1Char(':'), 0, 0),
                                   port.section(QLatin1Char(':'), 1).toInt()});
    // QJsonValue has no constructor for uint, so families is widened to qint64, which holds any
    // uint value unchanged.
    return QJsonObject{{QStringLiteral("index"), 0},
                       {QStringLiteral("state"), state},
                       {QStringLiteral("ports"), portList},
                       {QStringLiteral("families"), qint64(families)}};
}

// The bus and its mock outlive the host; the back end leaves the bus before the bus goes.
struct SystemBus {
    // The order of these two members matters: the mock is built with a reference to the bus, so
    // the bus must be constructed first, and it is then destroyed last.
    PrivateBus bus;
    ModemManagerMock mock{bus};
    // A destructor's body runs before the members are destroyed, so the back end is stopped while
    // the mock and the bus still exist.
    ~SystemBus() { DevSrvSystem::stop(); }
};

} // namespace

// Apart from the option parsing test, each test builds its own bus and its own host, so no modem
// is carried from one test or data row to the next.
class TestAppSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void backendOption_data();
    void backendOption();
    void pageShowsTheMockedModem_data();
    void pageShowsTheMockedModem();
    void pageFollowsAModemAddedWhileShown();
    void hostSaysWhyThereIsNoModem_data();
    void hostSaysWhyThereIsNoModem();
    void hostSaysWhatTheCardNeeds_data();
    void hostSaysWhatTheCardNeeds();

private:
    // A host started with --backend system on the session's bus, its dialog open.
    HostSettingsDialog* openSystemHost(AppFixture& fixture);
};

void TestAppSystem::initTestCase()
{
    // What the host sets before the library's first call; set here already, because the
    // library chooses once per process and the tests restart it on each test's bus.
    qputenv("CONNECTMGR_DEVICE_BACKEND", "modemmanager");
    // Values inherited from the shell would otherwise reach the tests: CONNECTMGR_BACKEND chooses
    // the back end when no option is given, as the rows of backendOption show.
    qunsetenv("CONNECTMGR_BACKEND");
    qunsetenv("CONNECTMGR_MODEM");
}

// An empty environment column means that the variable is unset. An empty backend column marks a
// row whose parsing must fail.
void TestAppSystem::backendOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("backend");

    QTest::newRow("default") << QStringList() << QString() << "simulated";
    QTest::newRow("option") << QStringList{"--backend", "system"} << QString() << "system";
    QTest::newRow("environment") << QStringList() << "system" << "system";
    // The two sources contradict each other here, so the result shows which one wins.
    QTest::newRow("option over environment")
        << QStringList{"--backend", "simulated"} << "system" << "simulated";
    QTest::newRow("unknown option value") << QStringList{"--backend", "sys"} << QString() << "";
    // The word that initTestCase gives to CONNECTMGR_DEVICE_BACKEND is no valid value for
    // CONNECTMGR_BACKEND.
    QTest::newRow("unknown environment value") << QStringList() << "modemmanager" << "";
}

void TestAppSystem::backendOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(QString, backend);

    if (environment.isEmpty())
        qunsetenv("CONNECTMGR_BACKEND");
    else
        qputenv("CONNECTMGR_BACKEND", environment.toUtf8());
    HostOptions options;
    const bool parsed = options.parse(QStringList{"connectmgr-host"} + arguments);
    // Removed before the first check, because a failing QCOMPARE returns from the function at once
    // and would leave the variable set for the tests that follow.
    qunsetenv("CONNECTMGR_BACKEND");
    QCOMPARE(parsed, !backend.isEmpty());
    if (parsed) {
        QCOMPARE(options.backend, backend);
        QCOMPARE(options.isSystemBackend(), backend == QLatin1String("system"));
    } else {
        // A refused value must produce a message that names the accepted ones.
        QVERIFY(options.message().contains(QLatin1String("simulated or system")));
    }
}

// Returns null when the options are refused, the host does not start or the host turns out to be
// simulated, so callers check the result before they use the dialog. The caller's bus must be
// running already, and so must the mock if the test wants one.
HostSettingsDialog* TestAppSystem::openSystemHost(AppFixture& fixture)
{
    HostOptions options = fixture.options();
    if (!options.parse({QStringLiteral("connectmgr-host"), QStringLiteral("--backend"),
                        QStringLiteral("system"), QStringLiteral("--settings"),
                        fixture.settingsPath()}))
        return nullptr;
    // Comes before the host starts, so that the host's first calls meet the current test's bus and
    // not one that an earlier test has taken down.
    DevSrvSystem::restart();
    HostApp* host = fixture.start(options);
    if (!host || host->isSimulated())
        return nullptr;
    return fixture.open();
}

// The last two columns say which choices the page should offer. Against the first row, leaving out
// wwan0 hides the connect type alone, and families 1 instead of 7 hides the IP type alone. The
// locked modem has the ports and families of the first row but state 2, and hides both.
void TestAppSystem::pageShowsTheMockedModem_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<uint>("families");
    QTest::addColumn<bool>("connectType");
    QTest::addColumn<bool>("ipType");

    const QStringList netAndAt{QStringLiteral("wwan0:2"), QStringLiteral("ttyUSB2:3")};
    QTest::newRow("NDIS, all IP types") << 8 << netAndAt << 7u << true << true;
    QTest::newRow("dial-up only, all IP types")
        << 8 << QStringList{QStringLiteral("ttyUSB2:3")} << 7u << false << true;
    QTest::newRow("NDIS, IPv4 only") << 11 << netAndAt << 1u << true << false;
    QTest::newRow("locked modem") << 2 << netAndAt << 7u << false << false;
}

void TestAppSystem::pageShowsTheMockedModem()
{
    QFETCH(int, state);
    QFETCH(QStringList, ports);
    QFETCH(uint, families);
    QFETCH(bool, connectType);
    QFETCH(bool, ipType);

    // Declared before the fixture, so it is destroyed after it: the host is gone before the back
    // end stops and the bus ends.
    SystemBus system;
    QVERIFY2(system.bus.start(), qPrintable(system.bus.errorString()));
    QVERIFY2(system.mock.start(modemsJson({modem(state, ports, families)})),
             qPrintable(system.mock.errorString()));
    // Has to exist before the host starts, or trace lines from the page's first queries would be
    // missed.
    TraceCapture traces;
    AppFixture fixture;
    QVERIFY(openSystemHost(fixture));
    // The dial-type query succeeds only once the back end has the modem: the page has then
    // asked again after the first fill's event.
    QTRY_VERIFY_WITH_TIMEOUT(
        !traces.linesContaining(QStringLiteral("DSGetDialType returned Success")).isEmpty(),
        kWaitMs);
    // A page without a modem shows neither choice, so a row that expects something hidden could
    // pass too early without the wait above. The two are polled as one condition, since they need
    // not change at the same moment.
    QTRY_VERIFY2_WITH_TIMEOUT(fixture.probe().connectTypeShown() == connectType
                                  && fixture.probe().ipTypeShown() == ipType,
                              qPrintable(fixture.probe().describe()), kWaitMs);
    QVERIFY(fixture.host()->panel()->findChild<SystemStatusPanel*>());
    QVERIFY(!fixture.host()->panel()->card());
}

// Takes one modem through its life with the dialog open throughout: absent, added with all IP
// types, reduced to IPv4, removed. Nothing in the test asks the page to refresh, so each change
// must arrive from the bus.
void TestAppSystem::pageFollowsAModemAddedWhileShown()
{
    SystemBus system;
    QVERIFY2(system.bus.start(), qPrintable(system.bus.errorString()));
    // The service runs but has no modem, which is a different case from a missing service and has
    // its own status text.
    QVERIFY2(system.mock.start(modemsJson({})), qPrintable(system.mock.errorString()));
    AppFixture fixture;
    HostSettingsDialog* dialog = openSystemHost(fixture);
    QVERIFY(dialog);
    SystemStatusPanel* panel = fixture.host()->panel()->findChild<SystemStatusPanel*>();
    QVERIFY(panel);
    // Waiting for this text first lets the two checks after it run without polling.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->status().contains(QLatin1String("No modem")), kWaitMs);
    QVERIFY(!fixture.probe().connectTypeShown());
    QVERIFY(!fixture.probe().ipTypeShown());

    // The same ports, state 8 and families 7 as in the row "NDIS, all IP types", so both choices
    // are expected.
    const QVariantMap ports = ModemManagerMock::ports({"wwan0:2", "ttyUSB2:3"});
    QVERIFY2(system.mock.addModem(0, 8, ports, 7), qPrintable(system.mock.errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(fixture.probe().connectTypeShown() && fixture.probe().ipTypeShown(),
                              qPrintable(fixture.probe().describe()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->status().contains(QLatin1String("No modem")), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(panel->modemList()->topLevelItemCount(), 1, kWaitMs);

    // Families go from 7 to 1 on the modem already shown: the IP type must disappear while the
    // connect type stays.
    QVERIFY(system.mock.setIpFamilies(0, 1));
    QTRY_VERIFY2_WITH_TIMEOUT(fixture.probe().connectTypeShown() && !fixture.probe().ipTypeShown(),
                              qPrintable(fixture.probe().describe()), kWaitMs);

    QVERIFY(system.mock.removeModem(0));
    // The connect type is enough to wait for here, as the IP type was already hidden by the step
    // before.
    QTRY_VERIFY2_WITH_TIMEOUT(!fixture.probe().connectTypeShown(),
                              qPrintable(fixture.probe().describe()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->status().contains(QLatin1String("No modem")), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(panel->modemList()->topLevelItemCount(), 0, kWaitMs);
}

// "no service" has no branch of its own in the test: the bus runs and the mock is simply not
// started.
void TestAppSystem::hostSaysWhyThereIsNoModem_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("said");

    QTest::newRow("no service") << "no service" << "No ModemManager service";
    QTest::newRow("no permission") << "deny" << "No permission";
    QTest::newRow("no bus") << "no bus" << "No system bus";
}

void TestAppSystem::hostSaysWhyThereIsNoModem()
{
    QFETCH(QString, setup);
    QFETCH(QString, said);

    SystemBus system;
    QVERIFY2(system.bus.start(), qPrintable(system.bus.errorString()));
    // The denied mock does have a modem in state 8, so an empty page must come from the refusal.
    // For "no bus" the address is replaced after the private bus has started and before the host
    // opens, so the restarted back end is given a socket path that does not exist.
    if (setup == QLatin1String("deny"))
        QVERIFY(system.mock.start(modemsJson({modem(8, {QStringLiteral("wwan0:2")}, 7)}, true)));
    else if (setup == QLatin1String("no bus"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/connectmgr-no-bus");
    AppFixture fixture;
    HostSettingsDialog* dialog = openSystemHost(fixture);
    QVERIFY(dialog);
    SystemStatusPanel* panel = fixture.host()->panel()->findChild<SystemStatusPanel*>();
    QVERIFY(panel);
    QTRY_VERIFY2_WITH_TIMEOUT(dialog->status().contains(said), qPrintable(dialog->status()),
                              kWaitMs);
    // The panel reads the device library on its own timer, after the status line may have.
    QTRY_VERIFY2_WITH_TIMEOUT(panel->statusLabel()->text().contains(said),
                              qPrintable(panel->statusLabel()->text()), kWaitMs);
    QVERIFY(!fixture.probe().connectTypeShown());
    QVERIFY(!fixture.probe().ipTypeShown());

    // A language switch and a save renew the status line: the reason stays, beside "Saved".
    QVERIFY(fixture.host()->setLanguage(QStringLiteral("en")));
    // Read at once, without polling: the status line must already be renewed when the call
    // returns.
    QVERIFY2(dialog->status().contains(said), qPrintable(dialog->status()));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QVERIFY2(dialog->status().contains(said), qPrintable(dialog->status()));
    QVERIFY2(dialog->status().contains(QLatin1String("Saved")), qPrintable(dialog->status()));
}

// The German and Chinese rows repeat the numbers of "SIM PIN" and "no SIM", so the language is the
// only difference. A failedReason other than 0 appears just in the rows with state -1.
void TestAppSystem::hostSaysWhatTheCardNeeds_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("lock");
    QTest::addColumn<int>("failedReason");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("said");

    QTest::newRow("SIM PIN") << 2 << 2 << 0 << "en" << "The card needs its SIM PIN";
    QTest::newRow("SIM PUK") << 2 << 4 << 0 << "en" << "The card needs its SIM PUK";
    QTest::newRow("no SIM") << -1 << 1 << 2 << "en" << "The card failed: no SIM card";
    QTest::newRow("SIM error") << -1 << 1 << 3 << "en"
                               << "The card failed: the SIM card cannot be used";
    // A reason the host has no text for must still give a sentence, not an empty status.
    QTest::newRow("failed, reason not known") << -1 << 1 << 77 << "en"
                                              << "The card failed: reason unknown";
    QTest::newRow("initializing") << 1 << 1 << 0 << "en" << "The card is starting";
    QTest::newRow("SIM PIN, German") << 2 << 2 << 0 << "de"
                                     << "Die Karte braucht die PIN ihrer SIM";
    QTest::newRow("no SIM, Chinese") << -1 << 1 << 2 << "zh_CN"
                                     << QString::fromUtf8("数据卡故障：没有 SIM 卡");
}

// The page keeps its "no usable card"; the status line says why, until the card is usable.
void TestAppSystem::hostSaysWhatTheCardNeeds()
{
    QFETCH(int, state);
    QFETCH(int, lock);
    QFETCH(int, failedReason);
    QFETCH(QString, language);
    QFETCH(QString, said);

    // modem() sets neither a lock nor a reason, so both are added to its object before the mock
    // reads it.
    QJsonObject card = modem(state, {QStringLiteral("wwan0:2")}, 7);
    card.insert(QStringLiteral("lock"), lock);
    card.insert(QStringLiteral("failedReason"), failedReason);
    SystemBus system;
    QVERIFY2(system.bus.start(), qPrintable(system.bus.errorString()));
    QVERIFY2(system.mock.start(modemsJson({card})), qPrintable(system.mock.errorString()));
    AppFixture fixture;
    HostSettingsDialog* dialog = openSystemHost(fixture);
    QVERIFY(dialog);
    // Set before the status is awaited, because the expected text is in the row's language.
    QVERIFY(fixture.host()->setLanguage(language));
    QTRY_VERIFY2_WITH_TIMEOUT(dialog->status().contains(said), qPrintable(dialog->status()),
                              kWaitMs);
    QVERIFY(!fixture.probe().connectTypeShown());
    QVERIFY(!fixture.probe().ipTypeShown());

    // Usable as the daemon makes it: a locked card by its PIN, a failed one only by a new card
    // in its place.
    if (state == 2) {
        QVERIFY2(system.mock.unlock(0), qPrintable(system.mock.errorString()));
    } else if (state == -1) {
        QVERIFY(system.mock.removeModem(0));
        // The replacement has index 1 and port wwan1, so the host must let go of the failed card
        // and pick up another one, not just see index 0 change.
        QVERIFY(system.mock.addModem(1, 3, ModemManagerMock::ports({"wwan1:2"}), 7));
    } else {
        QVERIFY(system.mock.setState(0, 3));
    }
    QTRY_VERIFY2_WITH_TIMEOUT(fixture.probe().connectTypeShown() && fixture.probe().ipTypeShown(),
                              qPrintable(fixture.probe().describe()), kWaitMs);
    // Polled apart from the page, since the status line may follow a little later. Only the old
    // reason has to be gone; the new text is left open.
    QTRY_VERIFY2_WITH_TIMEOUT(!dialog->status().contains(said), qPrintable(dialog->status()),
                              kWaitMs);
}

QTEST_MAIN(TestAppSystem)
#include "tst_app_system.moc"
