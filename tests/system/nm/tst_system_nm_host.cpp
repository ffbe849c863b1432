// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DevSrvSystem.h"
#include "HostSettingsDialog.h"
#include "ModemManagerMock.h"
#include "NmKeyfile.h"
#include "NmSandbox.h"
#include "PageProbe.h"
#include "PrivateBus.h"
#include "SystemHostFixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <algorithm>

// The reference host on the system platform with the unchanged module, its profiles from the
// real NetworkManager in its sandbox, in-process and as the executable running a script. The
// card comes from the ModemManager mock on the same bus (the page shows the connection and IP
// types only for a usable card).

namespace {

// Runs the host's settings page against a real NetworkManager and compares three views of the same
// profiles: what the page lists, what nmcli reports and what the keyfiles on disk hold. A test
// first calls startSandbox(), which writes the profiles, starts the daemon and then the card mock,
// and only then opens the dialog or launches the executable, because both need the bus to be up.
// The fixture, the sandbox and the list of written profiles are members, so the helpers and the
// test bodies work on the same run. Changes made from either side arrive asynchronously, so most
// checks poll up to this limit in milliseconds.
const int kWaitMs = 15000;
const int kMeasuredChanges = 20;

// Business and Internet connect automatically, Internet first; Roaming never does. Business
// keeps a secret.
QList<NmKeyfile> profiles(int roamingPriority = 9)
{
    // The order matters: the tests address Business as index 0 and Internet as index 1, both in
    // m_written and through fileName(). Roaming's priority is the highest by default but its last
    // argument turns autoconnect off, which separates "highest number" from "connects by default".
    return {NmKeyfile::gsm(QStringLiteral("Business"), 1)
                .set(QStringLiteral("gsm"), QStringLiteral("password"), QStringLiteral("s3cr3t")),
            NmKeyfile::gsm(QStringLiteral("Internet"), 5),
            NmKeyfile::gsm(QStringLiteral("Roaming"), roamingPriority, false)};
}

// Ties a keyfile on disk to its place in the profile list: index 0 is c0.nmconnection.
// startSandbox() writes with it and the tests read back with it.
QString fileName(int index)
{
    return QStringLiteral("c%1.nmconnection").arg(index);
}

// Compared as a list, so the order counts as well as the names.
const QStringList kShown{QStringLiteral("Business"), QStringLiteral("Internet"),
                         QStringLiteral("Roaming")};

// The sandbox and the mock outlive the host; the device library leaves the bus before it goes.
struct Sandbox {
    NmSandbox networkManager;
    // Declared after networkManager so that it is destroyed first, since the mock is built on the
    // bus that networkManager owns.
    std::unique_ptr<ModemManagerMock> modemManager;
    // A destructor's body runs before the members are destroyed, so the library stops while both
    // the mock and the bus still exist.
    ~Sandbox() { DevSrvSystem::stop(); }
};

} // namespace

// Qt Test calls init() and cleanup() around each data row, not just each function, so each row
// gets a fresh daemon, bus and set of keyfiles and no change leaks into the next row.
class tst_SystemNmHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageShowsRealProfiles();
    void saveReachesDefaultConnection_data();
    void saveReachesDefaultConnection();
    void nmcliChangesReachShownPage_data();
    void nmcliChangesReachShownPage();
    void refusedSaveShownInStatusLine_data();
    void refusedSaveShownInStatusLine();
    void networkManagerStoppedAndStarted();
    void scriptOnTheExecutable();
    void stateChangeToPageTime();

private:
    bool startSandbox(const QList<NmKeyfile>& keyfiles, bool readOnly = false);
    HostSettingsDialog* openSystemHost();
    void chooseAndApply(int ipTypeIndex, const QString& profile);
    QString nmcli(const QString& uuid, const QString& field);

    // The profiles as they were before any change, at the same indexes as their files. Tests take
    // UUIDs from here for nmcli, which stay valid when a connection is renamed, and use an entry
    // as the base for an expected result.
    QList<NmKeyfile> m_written;
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<SystemHostFixture> m_fixture;
};

void tst_SystemNmHost::initTestCase()
{
    SystemHostFixture::chooseModemManager();
}

void tst_SystemNmHost::init()
{
    // Only constructs the sandbox; nothing runs until a test calls startSandbox() with its own
    // profiles.
    m_sandbox.reset(new Sandbox);
}

void tst_SystemNmHost::cleanup()
{
    // The host goes first, while the services it talks to are still on the bus. The log has to be
    // fetched before the sandbox is reset, because it is read through that object.
    m_fixture.reset();
    if (QTest::currentTestFailed() && m_sandbox)
        qWarning("NetworkManager's log:\n%s",
                 qPrintable(m_sandbox->networkManager.log().right(3000)));
    m_sandbox.reset();
    m_written.clear();
}

// Returns false after printing the reason, so a caller only needs QVERIFY. The keyfiles must be
// written before start(), as the daemon reads them at that point.
bool tst_SystemNmHost::startSandbox(const QList<NmKeyfile>& keyfiles, bool readOnly)
{
    NmSandbox& sandbox = m_sandbox->networkManager;
    m_written = keyfiles;
    for (int i = 0; i < keyfiles.size(); ++i) {
        if (!sandbox.writeKeyfile(fileName(i), keyfiles.at(i).text()))
            break;
    }
    if (!sandbox.start(readOnly)) {
        qWarning("%s", qPrintable(sandbox.errorString()));
        return false;
    }
    // ownBus() is not null here because the sandbox was default-constructed and so has its own
    // bus. The mock comes after start(), which is what brings that bus up.
    m_sandbox->modemManager.reset(new ModemManagerMock(*sandbox.ownBus()));
    if (m_sandbox->modemManager->start(SystemHostFixture::cardJson()))
        return true;
    qWarning("%s", qPrintable(m_sandbox->modemManager->errorString()));
    return false;
}

HostSettingsDialog* tst_SystemNmHost::openSystemHost()
{
    m_fixture.reset(new SystemHostFixture);
    return m_fixture->openOnSystem();
}

// The real daemon's profiles may reach the page after its types: the choice waits for both.
void tst_SystemNmHost::chooseAndApply(int ipTypeIndex, const QString& profile)
{
    // On a timeout the macro returns from this helper, so nothing is chosen or applied, and the
    // failure text describes the page as it stood.
    QTRY_VERIFY2_WITH_TIMEOUT(
        PageProbe::entries(m_fixture->probe().profileBox()).contains(profile),
        qPrintable(m_fixture->probe().describe()), kWaitMs);
    m_fixture->chooseAndApply(ipTypeIndex, profile);
}

// Gives the bare value of a field, or one line per field when several are asked for, so
// "ipv4.method,ipv6.method" yields two lines. A failure comes back as text instead of an empty
// string: it matches no expected value, and the failed comparison then prints the reason.
QString tst_SystemNmHost::nmcli(const QString& uuid, const QString& field)
{
    QString value;
    if (!m_sandbox->networkManager.nmcli({QStringLiteral("-g"), field,
                                          QStringLiteral("connection"), QStringLiteral("show"),
                                          uuid}, &value))
        return QStringLiteral("nmcli failed: ") + m_sandbox->networkManager.errorString();
    return value.trimmed();
}

void tst_SystemNmHost::pageShowsRealProfiles()
{
    QVERIFY(startSandbox(profiles()));
    QVERIFY(openSystemHost());

    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), kShown,
                              kWaitMs);
    // Internet wins with priority 5 over Business with 1; Roaming's 9 does not count because it
    // does not connect automatically.
    QCOMPARE(m_fixture->probe().profileText(), QStringLiteral("Internet"));
    QVERIFY(!m_fixture->probe().choicesLocked());
}

void tst_SystemNmHost::saveReachesDefaultConnection_data()
{
    // The rows come from the fixture and have to supply the columns fetched below by name:
    // ipTypeIndex, stored, ipv4 and ipv6.
    SystemHostFixture::addIpTypeRows();
}

// The page's choice makes Business the default, above Roaming's 9 though Roaming never connects
// itself; the IP type follows it there; its secret and Internet's file stay as they were.
void tst_SystemNmHost::saveReachesDefaultConnection()
{
    QFETCH(int, ipTypeIndex);
    QFETCH(QString, stored);
    QFETCH(QString, ipv4);
    QFETCH(QString, ipv6);
    QVERIFY(startSandbox(profiles()));
    QVERIFY(openSystemHost());
    // Taken before the save so that the untouched profile can later be compared byte for byte.
    const QByteArray internetBefore = m_sandbox->networkManager.readKeyfile(fileName(1));

    chooseAndApply(ipTypeIndex, QStringLiteral("Business"));

    QCOMPARE(m_fixture->stored(QStringLiteral("connectionsetting"), QStringLiteral("IpType")),
             stored);
    const QString business = m_written.at(0).uuid();
    // Polled, since the daemon's state may lag behind Apply. Once the methods match, the priority
    // and the files are each checked once, so they have to be in place by then.
    QTRY_COMPARE_WITH_TIMEOUT(nmcli(business, QStringLiteral("ipv4.method,ipv6.method")),
                              ipv4 + QLatin1Char('\n') + ipv6, kWaitMs);
    // One more than the highest priority among the other profiles: Roaming has 9, so 10. Had
    // Roaming been ignored for not autoconnecting, Internet's 5 would have given 6.
    QCOMPARE(nmcli(business, QStringLiteral("connection.autoconnect-priority")),
             QStringLiteral("10"));
    // Starts from a copy of the original and changes just three values, so a save that loses the
    // password or touches another setting makes the comparison fail.
    NmKeyfile expected = m_written.at(0);
    expected.set(QStringLiteral("connection"), QStringLiteral("autoconnect-priority"),
                 QStringLiteral("10"))
        .set(QStringLiteral("ipv4"), QStringLiteral("method"), ipv4)
        .set(QStringLiteral("ipv6"), QStringLiteral("method"), ipv6);
    const NmKeyfile now =
        NmKeyfile::parse(m_sandbox->networkManager.readKeyfile(fileName(0)));
    QVERIFY2(now == expected, qPrintable(now.describe()));
    QCOMPARE(m_sandbox->networkManager.readKeyfile(fileName(1)), internetBefore);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->probe().profileText(), QStringLiteral("Business"),
                              kWaitMs);
}

void tst_SystemNmHost::nmcliChangesReachShownPage_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QStringList>("entries");

    // Alpha is created last but expected first, so the row also checks that the page places a new
    // profile by name.
    QTest::newRow("added")
        << QStringList{"connection", "add", "type", "gsm", "con-name", "Alpha", "gsm.apn", "web"}
        << QStringList{QStringLiteral("Alpha")} + kShown;
    // The renamed profile has to move as well: Roaming was last, Abroad belongs at the front.
    QTest::newRow("renamed")
        << QStringList{"connection", "modify", "Roaming", "connection.id", "Abroad"}
        << QStringList{QStringLiteral("Abroad"), QStringLiteral("Business"),
                       QStringLiteral("Internet")};
    QTest::newRow("removed") << QStringList{"connection", "delete", "Business"}
                             << QStringList{QStringLiteral("Internet"), QStringLiteral("Roaming")};
}

void tst_SystemNmHost::nmcliChangesReachShownPage()
{
    QFETCH(QStringList, command);
    QFETCH(QStringList, entries);
    QVERIFY(startSandbox(profiles()));
    QVERIFY(openSystemHost());
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), kShown,
                              kWaitMs);

    // The page is already open and nothing here refreshes it, so the new list has to reach it by
    // itself.
    QVERIFY2(m_sandbox->networkManager.nmcli(command),
             qPrintable(m_sandbox->networkManager.errorString()));

    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), entries,
                              kWaitMs);
}

void tst_SystemNmHost::refusedSaveShownInStatusLine_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("roamingPriority");
    QTest::addColumn<QString>("said");

    // The third column is a fragment of the status text that tells this kind of refusal from the
    // other.
    QTest::newRow("read-only keyfile folder") << true << 9 << "refused";
    // NetworkManager accepts autoconnect priorities up to 999, so no value is left that would put
    // Business above Roaming.
    QTest::newRow("another connection at 999") << false << 999 << "(999)";
}

void tst_SystemNmHost::refusedSaveShownInStatusLine()
{
    QFETCH(bool, readOnly);
    QFETCH(int, roamingPriority);
    QFETCH(QString, said);
    QVERIFY(startSandbox(profiles(roamingPriority), readOnly));
    HostSettingsDialog* dialog = openSystemHost();
    QVERIFY(dialog);
    const QByteArray before = m_sandbox->networkManager.readKeyfile(fileName(0));

    chooseAndApply(1, QStringLiteral("Business"));

    // The default is changed within the save; a refusal of it is known when Apply returns.
    QTRY_VERIFY2_WITH_TIMEOUT(dialog->status().contains(QLatin1String("Saved"))
                                  || dialog->status().contains(said),
                              qPrintable(dialog->status()), kWaitMs);
    QCoreApplication::processEvents();
    // The wait above also ends on "Saved", so a save that wrongly succeeds fails here at once with
    // its text instead of running into the timeout. The events processed in between let a queued
    // message replace the refusal before this final look.
    QVERIFY2(dialog->status().contains(said), qPrintable(dialog->status()));
    QCOMPARE(m_sandbox->networkManager.readKeyfile(fileName(0)), before);
    // Asks the daemon as well as the file, since a change held only in its memory would not show
    // on disk. 1 is the priority Business started with.
    QCOMPARE(nmcli(m_written.at(0).uuid(), QStringLiteral("connection.autoconnect-priority")),
             QStringLiteral("1"));
}

void tst_SystemNmHost::networkManagerStoppedAndStarted()
{
    QVERIFY(startSandbox(profiles()));
    HostSettingsDialog* dialog = openSystemHost();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), kShown,
                              kWaitMs);

    QVERIFY2(m_sandbox->networkManager.stop(),
             qPrintable(m_sandbox->networkManager.errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(dialog->status().contains(QLatin1String("NetworkManager is not "
                                                                      "running")),
                              qPrintable(dialog->status()), kWaitMs);

    // No keyfile is written again: the daemon reads the ones still in its folder, which is why the
    // same three profiles are expected afterwards.
    QVERIFY2(m_sandbox->networkManager.start(),
             qPrintable(m_sandbox->networkManager.errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(!dialog->status().contains(QLatin1String("NetworkManager")),
                              qPrintable(dialog->status()), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), kShown,
                              kWaitMs);
}

// The executable on the sandbox's bus, as a person would run it: what the page shows, a save,
// and the result in NetworkManager.
void tst_SystemNmHost::scriptOnTheExecutable()
{
    QVERIFY(startSandbox(profiles()));
    // Keeps the executable's settings file out of the user's own. Declared before the process, so
    // the folder is removed after the process object is gone.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child is a separate process and finds the sandbox's bus through this variable.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       m_sandbox->networkManager.busAddress());
    environment.remove(QStringLiteral("CONNECTMGR_DEVICE_BACKEND"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(CONNECTMGR_HOST_EXECUTABLE),
               {QStringLiteral("--backend"), QStringLiteral("system"), QStringLiteral("--settings"),
                dir.filePath(QStringLiteral("settings.ini")), QStringLiteral("--run"),
                QStringLiteral("-")});
    QVERIFY(host.waitForStarted(kWaitMs));
    host.write("open\ndescribe\nclick ndis\nselect ip IPv6\nselect profile Business\napply\n"
               "describe\n");
    // End of input tells the executable that the script is complete, as "--run -" takes it from
    // standard input.
    host.closeWriteChannel();
    QVERIFY(host.waitForFinished(60000));
    const QString errors = QString::fromUtf8(host.readAllStandardError());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
             qPrintable(errors.right(3000)));
    // Three of the seven commands print a line: describe, apply and describe, in that order.
    // Trimming drops the final newline, which would otherwise add an empty fourth entry.
    const QList<QByteArray> lines = host.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 3);

    const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
    const QJsonObject profile = first.value(QStringLiteral("profile")).toObject();
    QCOMPARE(profile.value(QStringLiteral("entries")).toVariant().toStringList(), kShown);
    QCOMPARE(profile.value(QStringLiteral("current")).toString(), QStringLiteral("Internet"));
    const QJsonObject saved = QJsonDocument::fromJson(lines.at(1)).object();
    QVERIFY2(saved.value(QStringLiteral("saved")).toBool(), lines.at(1).constData());
    const QString business = m_written.at(0).uuid();
    QCOMPARE(nmcli(business, QStringLiteral("connection.autoconnect-priority")),
             QStringLiteral("10"));
    QCOMPARE(nmcli(business, QStringLiteral("ipv6.method")), QStringLiteral("auto"));
    const QJsonObject last = QJsonDocument::fromJson(lines.at(2)).object();
    QVERIFY2(!last.value(QStringLiteral("status")).toString().contains(QLatin1String("refused")),
             lines.at(2).constData());
}

// Not a check: the time from nmcli's change (nmcli has returned) to the shown page's list, for
// the closing note. Each rename is timed from the list model's own signal, not by polling.
void tst_SystemNmHost::stateChangeToPageTime()
{
    QVERIFY(startSandbox(profiles()));
    QVERIFY(openSystemHost());
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), kShown,
                              kWaitMs);
    QComboBox* box = m_fixture->probe().profileBox();
    QVERIFY(box && box->model());
    QElapsedTimer clock;
    qint64 seenAt = -1;
    QString wanted;
    // Records only the first sighting; seenAt stays negative until then and is set back to -1 for
    // each round.
    const auto look = [&] {
        if (seenAt < 0 && PageProbe::entries(box).contains(wanted))
            seenAt = clock.nsecsElapsed();
    };
    QAbstractItemModel* model = box->model();
    // A rename may surface as a new row, a changed row or a rebuilt list, so all three signals
    // lead to the same check.
    connect(model, &QAbstractItemModel::rowsInserted, this, look);
    connect(model, &QAbstractItemModel::dataChanged, this, look);
    connect(model, &QAbstractItemModel::modelReset, this, look);

    QList<double> fromChange;
    QList<double> fromCommand;
    for (int i = 0; i < kMeasuredChanges; ++i) {
        // Each round renames the result of the one before: Roaming becomes "Roaming 0", then
        // "Roaming 1". The old name must be taken before wanted is overwritten. Entries are
        // matched whole, so "Roaming 1" is not mistaken for "Roaming 10".
        const QString from = i == 0 ? QStringLiteral("Roaming") : wanted;
        wanted = QStringLiteral("Roaming %1").arg(i);
        seenAt = -1;
        QElapsedTimer command;
        command.start();
        QVERIFY(m_sandbox->networkManager.nmcli({QStringLiteral("connection"),
                                                 QStringLiteral("modify"), from,
                                                 QStringLiteral("connection.id"), wanted}));
        const double commandMs = command.nsecsElapsed() / 1e6;
        clock.start();
        // Looks once directly, because a name already in the list by now might cause no further
        // signal.
        look();
        QVERIFY2(QTest::qWaitFor([&] { return seenAt >= 0; }, kWaitMs),
                 qPrintable(m_fixture->probe().describe()));
        fromChange.append(seenAt / 1e6);
        // Adds nmcli's own run time to the delay after it, giving the time from the start of the
        // command.
        fromCommand.append(commandMs + seenAt / 1e6);
    }
    // Sorted so that the last value is the worst and the middle one the median: with 20 samples
    // index 10 is the upper of the two middle values.
    std::sort(fromChange.begin(), fromChange.end());
    std::sort(fromCommand.begin(), fromCommand.end());
    qInfo("nmcli rename -> page list, %d changes: after nmcli returned: median %.1f ms, worst "
          "%.1f ms; from nmcli's start: median %.1f ms, worst %.1f ms",
          kMeasuredChanges, fromChange.at(kMeasuredChanges / 2), fromChange.last(),
          fromCommand.at(kMeasuredChanges / 2), fromCommand.last());
}

// The dialog needs a widget application, which this macro creates. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_SystemNmHost)
#include "tst_system_nm_host.moc"
