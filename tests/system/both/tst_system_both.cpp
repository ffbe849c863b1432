// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"
#include "DevSrvSystem.h"
#include "HostSettingsDialog.h"
#include "MmSandbox.h"
#include "NmKeyfile.h"
#include "NmSandbox.h"
#include "PageProbe.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// The reference host on the system platform with both real daemons on one private bus: the
// card from ModemManager (an emulated data card), the profiles from NetworkManager, which
// also sees the card. NetworkManager's WWAN radio is off except where a row lets it dial, so
// that it neither enables the card nor connects it by itself.

namespace {

const int kWaitMs = 20000;

// Business and Internet connect automatically, Internet first (IPv4 and IPv6); Roaming never
// does. Business keeps a secret.
QList<NmKeyfile> profiles()
{
    return {NmKeyfile::gsm(QStringLiteral("Business"), 1)
                .set(QStringLiteral("gsm"), QStringLiteral("password"), QStringLiteral("s3cr3t")),
            NmKeyfile::gsm(QStringLiteral("Internet"), 5)
                .set(QStringLiteral("ipv6"), QStringLiteral("method"), QStringLiteral("auto")),
            NmKeyfile::gsm(QStringLiteral("Roaming"), 9, false)};
}

QString fileName(int index)
{
    return QStringLiteral("c%1.nmconnection").arg(index);
}

const QStringList kShown{QStringLiteral("Business"), QStringLiteral("Internet"),
                         QStringLiteral("Roaming")};
const QStringList kIpTypes{QStringLiteral("IPv4"), QStringLiteral("IPv6"),
                           QStringLiteral("IPv4v6")};

} // namespace

class tst_SystemBoth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pluggedCardWithRealProfiles();
    void saveReachesBothDaemons_data();
    void saveReachesBothDaemons();
    void scriptOnTheExecutable();
    void pageLocksWhileNetworkManagerDials();

private:
    bool plugCard();
    HostSettingsDialog* openSystemHost();
    bool cardAndProfilesShown();
    QString nmcli(const QString& connection, const QString& field);
    QString modemState();

    MmSandbox m_modemManager;
    std::unique_ptr<NmSandbox> m_networkManager;
    std::unique_ptr<AppFixture> m_fixture;
    QList<NmKeyfile> m_written;
    bool m_plugged = false;
};

void tst_SystemBoth::initTestCase()
{
    qputenv("CONNECTMGR_DEVICE_BACKEND", "modemmanager");
    qunsetenv("CONNECTMGR_BACKEND");
    qunsetenv("CONNECTMGR_MODEM");
    // ModemManager's sandbox makes the bus (one polkitd may join); NetworkManager joins it.
    QVERIFY2(m_modemManager.start(), qPrintable(m_modemManager.errorString()));
    m_networkManager.reset(new NmSandbox(m_modemManager.address()));
    QVERIFY2(m_networkManager->start(), qPrintable(m_networkManager->errorString()));
    QVERIFY2(m_networkManager->nmcli({QStringLiteral("radio"), QStringLiteral("wwan"),
                                      QStringLiteral("off")}),
             qPrintable(m_networkManager->errorString()));
}

void tst_SystemBoth::init()
{
    QVERIFY(m_networkManager);
    QVERIFY2(m_networkManager->clearConnections(), qPrintable(m_networkManager->errorString()));
    m_written = profiles();
    for (int i = 0; i < m_written.size(); ++i)
        QVERIFY(m_networkManager->writeKeyfile(fileName(i), m_written.at(i).text()));
    QVERIFY2(m_networkManager->nmcli({QStringLiteral("connection"), QStringLiteral("reload")}),
             qPrintable(m_networkManager->errorString()));
}

void tst_SystemBoth::cleanup()
{
    m_fixture.reset();
    DevSrvSystem::stop();
    if (QTest::currentTestFailed() && m_networkManager)
        qWarning("NetworkManager's log:\n%s", qPrintable(m_networkManager->log().right(3000)));
}

// Everything the two sandboxes started is gone with them.
void tst_SystemBoth::cleanupTestCase()
{
    m_fixture.reset();
    DevSrvSystem::stop();
    if (!m_networkManager)
        return;
    const SandboxFootprint footprint = m_networkManager->footprint();
    m_networkManager.reset();
    QVERIFY2(m_modemManager.stop(), qPrintable(m_modemManager.errorString()));
    const QStringList left = footprint.leftovers();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
}

// The card with a net port (dial mode 2) and every IP family (dial type 7), left disabled.
bool tst_SystemBoth::plugCard()
{
    if (m_plugged)
        return true;
    if (!m_modemManager.run(QStringLiteral("plug 1 net=1")))
        return false;
    m_plugged = true;
    return m_modemManager.run(QStringLiteral("wait 1 disabled"));
}

HostSettingsDialog* tst_SystemBoth::openSystemHost()
{
    m_fixture.reset(new AppFixture);
    HostOptions options = m_fixture->options();
    if (!options.parse({QStringLiteral("connectmgr-host"), QStringLiteral("--backend"),
                        QStringLiteral("system"), QStringLiteral("--settings"),
                        m_fixture->settingsPath(), QStringLiteral("--language"),
                        QStringLiteral("en")}))
        return nullptr;
    DevSrvSystem::restart();
    HostApp* host = m_fixture->start(options);
    if (!host || host->isSimulated())
        return nullptr;
    return m_fixture->open();
}

bool tst_SystemBoth::cardAndProfilesShown()
{
    const PageProbe probe = m_fixture->probe();
    return probe.connectTypeShown() && probe.ipTypeShown() && probe.ndisButton()
        && probe.ndisButton()->isEnabled() && PageProbe::entries(probe.ipTypeBox()) == kIpTypes
        && PageProbe::entries(probe.profileBox()) == kShown;
}

QString tst_SystemBoth::nmcli(const QString& connection, const QString& field)
{
    QString value;
    if (!m_networkManager->nmcli({QStringLiteral("-g"), field, QStringLiteral("connection"),
                                  QStringLiteral("show"), connection},
                                 &value))
        return QStringLiteral("nmcli failed: ") + m_networkManager->errorString();
    return value.trimmed();
}

// "<object path> <state>" as ModemManager has it now.
QString tst_SystemBoth::modemState()
{
    QString answer;
    if (!m_modemManager.run(QStringLiteral("modem 1"), &answer))
        return m_modemManager.errorString();
    return answer.section(QLatin1Char(' '), 1);
}

// The page is open with the real profiles before the card comes; the card's groups join them.
void tst_SystemBoth::pluggedCardWithRealProfiles()
{
    QVERIFY(!m_plugged);
    QVERIFY(openSystemHost());
    QTRY_COMPARE_WITH_TIMEOUT(PageProbe::entries(m_fixture->probe().profileBox()), kShown,
                              kWaitMs);
    QVERIFY(!m_fixture->probe().connectTypeShown());

    QElapsedTimer clock;
    clock.start();
    QVERIFY2(m_modemManager.run(QStringLiteral("plug 1 net=1")),
             qPrintable(m_modemManager.errorString()));
    m_plugged = true;
    QVERIFY2(QTest::qWaitFor([this] { return cardAndProfilesShown(); }, kWaitMs),
             qPrintable(m_fixture->probe().describe()));
    const qint64 shownMs = clock.elapsed();
    QCOMPARE(m_fixture->probe().profileText(), QStringLiteral("Internet"));
    QVERIFY(!m_fixture->probe().choicesLocked());
    QCOMPARE(modemState(), QStringLiteral("disabled"));
    qInfo("plug to the page showing the card with NetworkManager's profiles: %lld ms", shownMs);
}

void tst_SystemBoth::saveReachesBothDaemons_data()
{
    QTest::addColumn<bool>("ndis");
    QTest::addColumn<int>("ipTypeIndex");
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("ipv4");
    QTest::addColumn<QString>("ipv6");
    QTest::addColumn<QString>("priority");

    // The chosen one goes above every other gsm connection, Roaming's 9 too though Roaming
    // never connects by itself; Roaming, chosen, keeps its 9 and connects by itself from then
    // on; Internet, already the default, still goes above Roaming; dial-up forces IPv4.
    QTest::newRow("NDIS, IPv6, Business") << true << 1 << 0 << "2" << "disabled" << "auto" << "10";
    QTest::newRow("NDIS, IPv4v6, Roaming") << true << 2 << 2 << "3" << "auto" << "auto" << "9";
    QTest::newRow("dial-up, Internet") << false << 0 << 1 << "0" << "auto" << "ignore" << "10";
}

// A save through the page: the default connection and its IP methods in NetworkManager, the
// other connections' files and the card in ModemManager as they were.
void tst_SystemBoth::saveReachesBothDaemons()
{
    QFETCH(bool, ndis);
    QFETCH(int, ipTypeIndex);
    QFETCH(int, profile);
    QFETCH(QString, stored);
    QFETCH(QString, ipv4);
    QFETCH(QString, ipv6);
    QFETCH(QString, priority);
    QVERIFY2(plugCard(), qPrintable(m_modemManager.errorString()));
    QVERIFY(openSystemHost());
    QVERIFY2(QTest::qWaitFor([this] { return cardAndProfilesShown(); }, kWaitMs),
             qPrintable(m_fixture->probe().describe()));
    QVERIFY(m_modemManager.run(QStringLiteral("seen")));
    QString before;
    QVERIFY(m_modemManager.run(QStringLiteral("log 1"), &before));
    QList<QByteArray> files;
    for (int i = 0; i < m_written.size(); ++i)
        files << m_networkManager->readKeyfile(fileName(i));

    const PageProbe probe = m_fixture->probe();
    QVERIFY(probe.ndisButton() && probe.rasButton() && probe.ipTypeBox() && probe.profileBox());
    (ndis ? probe.ndisButton() : probe.rasButton())->click();
    if (ndis)
        probe.ipTypeBox()->setCurrentIndex(ipTypeIndex);
    const QString id = m_written.at(profile).id();
    probe.profileBox()->setCurrentIndex(probe.profileBox()->findText(id));
    QElapsedTimer clock;
    clock.start();
    m_fixture->dialog()->apply();

    QCOMPARE(m_fixture->stored(QStringLiteral("connectionsetting"), QStringLiteral("IpType")),
             stored);
    const QString uuid = m_written.at(profile).uuid();
    const QString methods = ipv4 + QLatin1Char('\n') + ipv6;
    QVERIFY2(QTest::qWaitFor([&] { return nmcli(uuid, QStringLiteral("ipv4.method,ipv6.method"))
                                              == methods; },
                             kWaitMs),
             qPrintable(nmcli(uuid, QStringLiteral("ipv4.method,ipv6.method"))));
    const qint64 visibleMs = clock.elapsed();
    QCOMPARE(nmcli(uuid, QStringLiteral("connection.autoconnect,connection.autoconnect-priority")),
             QStringLiteral("yes\n") + priority);
    NmKeyfile expected = m_written.at(profile);
    expected.set(QStringLiteral("connection"), QStringLiteral("autoconnect-priority"), priority)
        .set(QStringLiteral("ipv4"), QStringLiteral("method"), ipv4)
        .set(QStringLiteral("ipv6"), QStringLiteral("method"), ipv6)
        .remove(QStringLiteral("connection"), QStringLiteral("autoconnect"));
    const NmKeyfile now = NmKeyfile::parse(m_networkManager->readKeyfile(fileName(profile)));
    NmKeyfile shown = now;
    shown.remove(QStringLiteral("connection"), QStringLiteral("autoconnect"));
    QVERIFY2(shown == expected, qPrintable(now.describe()));
    for (int i = 0; i < m_written.size(); ++i) {
        if (i != profile)
            QCOMPARE(m_networkManager->readKeyfile(fileName(i)), files.at(i));
    }

    // ModemManager's card: no state change, no command beyond what ModemManager itself polls.
    QCOMPARE(modemState(), QStringLiteral("disabled"));
    QString seen;
    QVERIFY(m_modemManager.run(QStringLiteral("seen"), &seen));
    QVERIFY2(!seen.contains(QLatin1String("state:")), qPrintable(seen));
    QString after;
    QVERIFY(m_modemManager.run(QStringLiteral("log 1"), &after));
    const QStringList sent = after.mid(before.size()).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const QRegularExpression changing(QStringLiteral("^AT(\\+CFUN=|\\+CGDCONT=|\\+CPIN=|D|\\+COPS=)"),
                                      QRegularExpression::CaseInsensitiveOption);
    for (const QString& command : sent)
        QVERIFY2(!changing.match(command).hasMatch(), qPrintable(sent.join(QLatin1Char(' '))));
    qInfo("a save to the change visible in nmcli: %lld ms (nmcli asked until it showed it)",
          visibleMs);
}

// The executable on the two daemons' bus, as a person would run it.
void tst_SystemBoth::scriptOnTheExecutable()
{
    QVERIFY2(plugCard(), qPrintable(m_modemManager.errorString()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_modemManager.address());
    environment.remove(QStringLiteral("CONNECTMGR_DEVICE_BACKEND"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(CONNECTMGR_HOST_EXECUTABLE),
               {QStringLiteral("--backend"), QStringLiteral("system"), QStringLiteral("--settings"),
                dir.filePath(QStringLiteral("settings.ini")), QStringLiteral("--language"),
                QStringLiteral("en"), QStringLiteral("--run"), QStringLiteral("-")});
    QVERIFY(host.waitForStarted(kWaitMs));
    host.write("open\ndescribe\nclick ndis\nselect ip IPv4v6\nselect profile Business\napply\n"
               "describe\n");
    host.closeWriteChannel();
    QVERIFY(host.waitForFinished(60000));
    const QString errors = QString::fromUtf8(host.readAllStandardError());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
             qPrintable(errors.right(3000)));
    const QList<QByteArray> lines = host.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 3);

    const QJsonObject first = QJsonDocument::fromJson(lines.at(0)).object();
    const QJsonObject type = first.value(QStringLiteral("connectionType")).toObject();
    QVERIFY2(type.value(QStringLiteral("shown")).toBool(), lines.at(0).constData());
    const QJsonObject ip = first.value(QStringLiteral("ipType")).toObject();
    QCOMPARE(ip.value(QStringLiteral("entries")).toVariant().toStringList(), kIpTypes);
    const QJsonObject profile = first.value(QStringLiteral("profile")).toObject();
    QCOMPARE(profile.value(QStringLiteral("entries")).toVariant().toStringList(), kShown);
    QCOMPARE(profile.value(QStringLiteral("current")).toString(), QStringLiteral("Internet"));
    const QJsonObject saved = QJsonDocument::fromJson(lines.at(1)).object();
    QVERIFY2(saved.value(QStringLiteral("reachedDisk")).toBool(), lines.at(1).constData());
    const QString business = m_written.at(0).uuid();
    QCOMPARE(nmcli(business, QStringLiteral("connection.autoconnect-priority,ipv4.method,"
                                            "ipv6.method")),
             QStringLiteral("10\nauto\nauto"));
    const QJsonObject last = QJsonDocument::fromJson(lines.at(2)).object();
    QCOMPARE(last.value(QStringLiteral("profile")).toObject().value(QStringLiteral("current"))
                 .toString(),
             QStringLiteral("Business"));
    QCOMPARE(modemState(), QStringLiteral("disabled"));
}

// NetworkManager's own ModemManager support dials the card with the default connection; the
// card never answers the dial, so the connection stays activating, and the page locks. (It
// cannot become activated here: PPP needs /dev/ppp, which this kernel lacks without
// ppp_generic, and the tty lives only in the testbed that ModemManager sees.)
void tst_SystemBoth::pageLocksWhileNetworkManagerDials()
{
    QVERIFY2(plugCard(), qPrintable(m_modemManager.errorString()));
    QVERIFY2(m_modemManager.run(QStringLiteral("dial 1 hold")),
             qPrintable(m_modemManager.errorString()));
    QVERIFY(openSystemHost());
    QVERIFY2(QTest::qWaitFor([this] { return cardAndProfilesShown(); }, kWaitMs),
             qPrintable(m_fixture->probe().describe()));
    QVERIFY(!m_fixture->probe().choicesLocked());

    QVERIFY2(m_networkManager->nmcli({QStringLiteral("radio"), QStringLiteral("wwan"),
                                      QStringLiteral("on")}),
             qPrintable(m_networkManager->errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(m_fixture->probe().choicesLocked(),
                              qPrintable(m_fixture->probe().describe()), kWaitMs);
    QCOMPARE(nmcli(m_written.at(1).uuid(), QStringLiteral("GENERAL.STATE")),
             QStringLiteral("activating"));

    // Radio off: NetworkManager gives the connection up, the page is free again.
    QVERIFY2(m_networkManager->nmcli({QStringLiteral("radio"), QStringLiteral("wwan"),
                                      QStringLiteral("off")}),
             qPrintable(m_networkManager->errorString()));
    QTRY_VERIFY2_WITH_TIMEOUT(!m_fixture->probe().choicesLocked(),
                              qPrintable(m_fixture->probe().describe()), kWaitMs);
    // The card was dialled; the next row gets a fresh one.
    QVERIFY2(m_modemManager.run(QStringLiteral("unplug 1"))
                 && m_modemManager.run(QStringLiteral("wait 1 gone")),
             qPrintable(m_modemManager.errorString()));
    m_plugged = false;
}

QTEST_MAIN(tst_SystemBoth)
#include "tst_system_both.moc"
