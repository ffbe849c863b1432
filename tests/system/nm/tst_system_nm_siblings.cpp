// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostPlatform.h"
#include "NetworkManagerSiblings.h"
#include "NmKeyfile.h"
#include "NmResult.h"
#include "NmSandbox.h"
#include "NmSiblingsFixture.h"
#include "NotifyCodes.h"
#include "SiblingSet.h"

#include "CommonUtils.h"
#include "IDialupUIService.h"
#include "INetConnectSetting.h"
#include "INotify.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The profile and dial-up siblings against the real NetworkManager in its sandbox, reached
// through the container as the module reaches them; what they change is read back with nmcli
// and from the keyfile, compared by meaning.

Q_DECLARE_METATYPE(QList<NmKeyfile>)

namespace {

// The upper limit of each wait that uses it; a wait ends as soon as its condition holds.
const int kWaitMs = 15000;
// Fixed, so that the bridge can be brought up by its uuid although it shares the id "Mobile" with
// a gsm connection.
const char* const kBridgeUuid = "9a2b1c4d-0e5f-4a6b-8c7d-112233445566";

using Keyfiles = QList<NmKeyfile>;

// Index 0 gives "c00.nmconnection". The index is the keyfile's place in the list passed to
// start(), which is how a test finds the file of a given connection again.
QString fileName(int index)
{
    return QStringLiteral("c%1.nmconnection").arg(index, 2, 10, QLatin1Char('0'));
}

// Written with an escape that NetworkManager writes back otherwise.
NmKeyfile withSecret(NmKeyfile keyfile)
{
    // The literal holds a backslash and an s, the keyfile escape for a space. Since the text may
    // come back in another form, a file that NetworkManager has rewritten is compared parsed, not
    // as bytes. The parameter is a copy, so the caller's keyfile keeps its content.
    return keyfile.set(QStringLiteral("gsm"), QStringLiteral("password"),
                       QStringLiteral("geheim;\\sWort"));
}

} // namespace

// init() makes one sandbox and one fixture for each test and cleanup() ends them. A test first
// calls start() with its keyfiles, then startSiblings(), and then compares what the siblings
// answer with what nmcli and the files say.
class tst_SystemNmSiblings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void profileList_data();
    void profileList();
    void defaultProfile_data();
    void defaultProfile();
    void tieGoesToTheFirstListed();
    void setDefault_data();
    void setDefault();
    void ipType_data();
    void ipType();
    void ipTypeFromStoreAfterSave();
    void changesWithNmcli_data();
    void changesWithNmcli();
    void stoppedAndStartedAgain();
    void activeConnectionOfAnotherType();
    void readOnlyKeyfileFolder_data();
    void readOnlyKeyfileFolder();

private:
    bool start(const Keyfiles& keyfiles, bool readOnly = false);
    bool startSiblings();
    NmKeyfile stored(int index) const;
    QString nmcli(const QString& uuid, const QString& field);
    QStringList listedIds();

    // Lives for the whole run, unlike the sandbox and the fixture, because the settings file set
    // in initTestCase() lies in it.
    QTemporaryDir m_dir;
    // The keyfiles as passed to start(), in the order of their file names. Tests take uuids from
    // here; a file that a test writes later by itself is not in it.
    Keyfiles m_written;
    std::unique_ptr<NmSandbox> m_sandbox;
    // Declared after the sandbox, so that it is also destroyed before it, the same order as in
    // cleanup().
    std::unique_ptr<NmSiblingsFixture> m_siblings;
};

void tst_SystemNmSiblings::initTestCase()
{
    // The expected order of the profile names depends on the locale, so it is fixed here instead
    // of being taken from the machine.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(m_dir.isValid());
    // Set before a sibling is started, so that settings go to the temporary folder.
    QVERIFY(HostPlatform::setSettingsFile(m_dir.filePath(QStringLiteral("settings.ini"))));
}

// Qt Test calls this before each data row as well, so one row's changes to the connections do not
// reach the next.
void tst_SystemNmSiblings::init()
{
    m_sandbox.reset(new NmSandbox);
    m_siblings.reset(new NmSiblingsFixture);
}

void tst_SystemNmSiblings::cleanup()
{
    // The siblings end while their NetworkManager is still there, so they do not have to handle
    // its disappearance during teardown.
    m_siblings.reset();
    // The log is read before the sandbox is reset, as it comes from that object. The last 3000
    // characters are printed, and only for a failed test.
    if (QTest::currentTestFailed() && m_sandbox)
        qWarning("NetworkManager's log:\n%s", qPrintable(m_sandbox->log().right(3000)));
    m_sandbox.reset();
    m_written.clear();
}

// Returns false instead of using QVERIFY, which would leave just this helper and let the test go
// on. The reason is printed as a warning; the caller wraps the call in QVERIFY.
bool tst_SystemNmSiblings::start(const Keyfiles& keyfiles, bool readOnly)
{
    m_written = keyfiles;
    // All files are in place before NetworkManager starts, so it reads them as one set; the first
    // write that fails ends the attempt.
    for (int i = 0; i < keyfiles.size(); ++i) {
        if (!m_sandbox->writeKeyfile(fileName(i), keyfiles.at(i).text())) {
            qWarning("%s", qPrintable(m_sandbox->errorString()));
            return false;
        }
    }
    if (m_sandbox->start(readOnly))
        return true;
    qWarning("%s", qPrintable(m_sandbox->errorString()));
    return false;
}

bool tst_SystemNmSiblings::startSiblings()
{
    m_siblings->start();
    // qWaitFor() runs the event loop, which the D-Bus replies need in order to arrive. It returns
    // false if there is no answer within kWaitMs.
    return QTest::qWaitFor([this] { return m_siblings->answered(); }, kWaitMs);
}

// Parses the file as it is on disk now, so that comparing it with an expected keyfile does not
// depend on how NetworkManager formats it.
NmKeyfile tst_SystemNmSiblings::stored(int index) const
{
    return NmKeyfile::parse(m_sandbox->readKeyfile(fileName(index)));
}

QString tst_SystemNmSiblings::nmcli(const QString& uuid, const QString& field)
{
    QString value;
    // With -g nmcli prints the bare value, and trimming removes its line end. A failure is
    // returned as text, so that the caller's QCOMPARE shows it in place of the value.
    if (!m_sandbox->nmcli({QStringLiteral("-g"), field, QStringLiteral("connection"),
                           QStringLiteral("show"), uuid}, &value))
        return QStringLiteral("nmcli failed: ") + m_sandbox->errorString();
    return value.trimmed();
}

// The ids in the order NetworkManager lists its connections.
QStringList tst_SystemNmSiblings::listedIds()
{
    // Asked over D-Bus because nmcli sorts the connections in its own way, which would hide the
    // order looked for here.
    QDBusConnection bus = m_sandbox->connection();
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        NmSandbox::serviceName(), QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
        QStringLiteral("org.freedesktop.NetworkManager.Settings"),
        QStringLiteral("ListConnections")));
    QStringList ids;
    // An error reply holds no list of paths and gives an empty result, so a caller must check the
    // size before taking the first id.
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0));
    for (const QDBusObjectPath& path : paths) {
        QString id;
        // nmcli accepts an object path in place of a name, which keeps two connections with the
        // same id apart.
        m_sandbox->nmcli({QStringLiteral("-g"), QStringLiteral("connection.id"),
                          QStringLiteral("connection"), QStringLiteral("show"), path.path()},
                         &id);
        ids.append(id.trimmed());
    }
    return ids;
}

void tst_SystemNmSiblings::profileList_data()
{
    QTest::addColumn<Keyfiles>("keyfiles");
    QTest::addColumn<QStringList>("expected");

    using K = NmKeyfile;
    // Sorts last in its row, because x comes after the M of "Mobilfunk".
    const QString longId(255, QLatin1Char('x'));
    QTest::newRow("none") << Keyfiles() << QStringList();
    // The bond has an interface name because NetworkManager rejects a bond without one. It is thus
    // a loaded connection that has to be left out for its type.
    QTest::newRow("only gsm connections")
        << Keyfiles{K::ofType(QStringLiteral("Wired"), QStringLiteral("802-3-ethernet")),
                    K::gsm(QStringLiteral("Mobile")),
                    K::ofType(QStringLiteral("Bond"), QStringLiteral("bond"))
                        .set(QStringLiteral("bond"), QStringLiteral("mode"),
                             QStringLiteral("active-backup"))
                        .set(QStringLiteral("connection"), QStringLiteral("interface-name"),
                             QStringLiteral("bond7"))}
        << QStringList{QStringLiteral("Mobile")};
    // By code point the capitals would come first and "Äpfel" last: Birne, Zeta, alpha, Äpfel.
    // German collation ignores case at first and treats Ä as a kind of A, so l before p puts
    // "alpha" before "Äpfel".
    QTest::newRow("order of the locale")
        << Keyfiles{K::gsm(QStringLiteral("Zeta")), K::gsm(QStringLiteral("alpha")),
                    K::gsm(QStringLiteral("Birne")), K::gsm(QStringLiteral("Äpfel"))}
        << QStringList{QStringLiteral("alpha"), QStringLiteral("Äpfel"), QStringLiteral("Birne"),
                       QStringLiteral("Zeta")};
    QTest::newRow("ids of every kind")
        << Keyfiles{K::gsm(longId), K::gsm(QStringLiteral("Mobilfunk über 日本")),
                    K::gsm(QStringLiteral("a,b;c")), K::gsm(QStringLiteral("\"quoted\" 'single'"))}
        << QStringList{QStringLiteral("\"quoted\" 'single'"), QStringLiteral("a,b;c"),
                       QStringLiteral("Mobilfunk über 日本"), longId};
    // The list is not reduced to distinct names, so a name in it need not stand for a single
    // connection.
    QTest::newRow("one id twice: both listed")
        << Keyfiles{K::gsm(QStringLiteral("Twin")), K::gsm(QStringLiteral("Alpha")),
                    K::gsm(QStringLiteral("Twin"))}
        << QStringList{QStringLiteral("Alpha"), QStringLiteral("Twin"), QStringLiteral("Twin")};
}

void tst_SystemNmSiblings::profileList()
{
    QFETCH(Keyfiles, keyfiles);
    QFETCH(QStringList, expected);
    QVERIFY(start(keyfiles));
    QVERIFY(startSiblings());

    // Starts at a value other than success, so that a call which never sets it fails the check
    // below.
    int result = -1;
    QCOMPARE(m_siblings->profiles(&result), expected);
    QCOMPARE(result, 0);
}

// The rows cover one rule: among the gsm connections that connect automatically, the one with the
// highest priority is the default, and with none of them the name is empty.
void tst_SystemNmSiblings::defaultProfile_data()
{
    QTest::addColumn<Keyfiles>("keyfiles");
    QTest::addColumn<QString>("expected");

    using K = NmKeyfile;
    QTest::newRow("none") << Keyfiles() << QString();
    // "Off" has the higher priority, 50 against 1, but does not connect automatically. "Plain"
    // says nothing about autoconnect, which NetworkManager takes as yes.
    QTest::newRow("autoconnect absent counts as on")
        << Keyfiles{K::gsm(QStringLiteral("Off"), 50, false), K::gsm(QStringLiteral("Plain"), 1)}
        << QStringLiteral("Plain");
    // The winner, 7, stands between 1 and -3, so taking the first or the last connection would
    // fail.
    QTest::newRow("highest priority")
        << Keyfiles{K::gsm(QStringLiteral("Low"), 1), K::gsm(QStringLiteral("High"), 7),
                    K::gsm(QStringLiteral("Mid"), -3)}
        << QStringLiteral("High");
    // Having no default is a valid answer: the name is empty and the result is still 0.
    QTest::newRow("none connects automatically")
        << Keyfiles{K::gsm(QStringLiteral("A"), 3, false), K::gsm(QStringLiteral("B"), 5, false)}
        << QString();
    // The type is looked at before the priority: 100 on the wired connection loses to -5 on the
    // gsm one.
    QTest::newRow("a connection of another type does not count")
        << Keyfiles{K::ofType(QStringLiteral("Wired"), QStringLiteral("802-3-ethernet"))
                        .set(QStringLiteral("connection"), QStringLiteral("autoconnect-priority"),
                             QStringLiteral("100")),
                    K::gsm(QStringLiteral("Mobile"), -5)}
        << QStringLiteral("Mobile");
    // The range is -999 to 999. If 5000 counted, "Huge" would win; as it does not, 2 is enough for
    // "Small".
    QTest::newRow("a priority beyond NetworkManager's range is dropped")
        << Keyfiles{K::gsm(QStringLiteral("Huge"), 5000), K::gsm(QStringLiteral("Small"), 2)}
        << QStringLiteral("Small");
}

void tst_SystemNmSiblings::defaultProfile()
{
    QFETCH(Keyfiles, keyfiles);
    QFETCH(QString, expected);
    QVERIFY(start(keyfiles));
    QVERIFY(startSiblings());

    int result = -1;
    QCOMPARE(m_siblings->currentDefault(&result), expected);
    QCOMPARE(result, 0);
}

// NetworkManager's own order decides a tie, not the file names nor the ids.
void tst_SystemNmSiblings::tieGoesToTheFirstListed()
{
    QVERIFY(start({NmKeyfile::gsm(QStringLiteral("Zulu"), 4), NmKeyfile::gsm(QStringLiteral("Mike"), 4),
                   NmKeyfile::gsm(QStringLiteral("Alpha"), 4)}));
    QVERIFY(startSiblings());
    // The expected name is read from NetworkManager, since the test cannot know the listing order
    // beforehand. Checking the size first keeps first() from being called on an empty list.
    const QStringList listed = listedIds();
    QCOMPARE(listed.size(), 3);
    QCOMPARE(m_siblings->currentDefault(), listed.first());
}

void tst_SystemNmSiblings::setDefault_data()
{
    QTest::addColumn<Keyfiles>("keyfiles");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("changed");    // index of the changed connection, -1 for none
    // Not read in rows where changed is -1, as there all files are compared with their earlier
    // bytes.
    QTest::addColumn<int>("priority");   // its priority afterwards

    using K = NmKeyfile;
    // Both carry a password, so a change that lost the secret while rewriting the connection would
    // show in the file.
    const Keyfiles twoAuto{withSecret(K::gsm(QStringLiteral("A"), 5)),
                           withSecret(K::gsm(QStringLiteral("B"), 10))};
    // The highest other priority is B's 10, so A goes from 5 to 10 + 1 = 11.
    QTest::newRow("below another: one above the highest")
        << twoAuto << QStringLiteral("A") << int(NmOk) << 0 << 11;
    QTest::newRow("already the default: nothing changed")
        << twoAuto << QStringLiteral("B") << int(NmOk) << -1 << 10;
    // A's 20 is already above B's 10, so raising it is not needed; what kept A from being the
    // default is autoconnect alone.
    QTest::newRow("highest but not automatic: switched on, priority kept")
        << Keyfiles{K::gsm(QStringLiteral("A"), 20, false), K::gsm(QStringLiteral("B"), 10)}
        << QStringLiteral("A") << int(NmOk) << 0 << 20;
    QTest::newRow("unknown name") << twoAuto << QStringLiteral("C") << int(NmUnknownProfile)
                                  << -1 << 0;
    // Names are matched exactly: "a" does not find "A", and no file is touched.
    QTest::newRow("name differing in case only")
        << twoAuto << QStringLiteral("a") << int(NmUnknownProfile) << -1 << 0;
    // One above 999 would be 1000, outside the range, so the call fails before it writes anything.
    QTest::newRow("another already at 999")
        << Keyfiles{K::gsm(QStringLiteral("A"), 0), K::gsm(QStringLiteral("B"), 999)}
        << QStringLiteral("A") << int(NmPriorityExhausted) << -1 << 0;
    // The last case that still fits: 998 + 1 = 999.
    QTest::newRow("the highest other at 998: 999")
        << Keyfiles{K::gsm(QStringLiteral("A"), 0), K::gsm(QStringLiteral("B"), 998)}
        << QStringLiteral("A") << int(NmOk) << 0 << 999;
    // The limit concerns the other connections, not the chosen one: B is at 5, so A keeps its 999
    // and is just switched on.
    QTest::newRow("itself at 999, not automatic: switched on")
        << Keyfiles{K::gsm(QStringLiteral("A"), 999, false), K::gsm(QStringLiteral("B"), 5)}
        << QStringLiteral("A") << int(NmOk) << 0 << 999;
    // The name has to pass unchanged through the lookup and the D-Bus call; the priority becomes 3
    // + 1 = 4.
    QTest::newRow("non-ASCII id with comma and quotes")
        << Keyfiles{K::gsm(QStringLiteral("Über \"Netz\", 日本"), 0), K::gsm(QStringLiteral("B"), 3)}
        << QStringLiteral("Über \"Netz\", 日本") << int(NmOk) << 0 << 4;
}

// The changed connection differs from what was written in its autoconnect settings only;
// every other connection keeps its file as it was, byte for byte.
void tst_SystemNmSiblings::setDefault()
{
    QFETCH(Keyfiles, keyfiles);
    QFETCH(QString, name);
    QFETCH(int, result);
    QFETCH(int, changed);
    QFETCH(int, priority);
    QVERIFY(start(keyfiles));
    QVERIFY(startSiblings());
    const QString before = m_siblings->currentDefault();
    // Read after NetworkManager has loaded the connections, so the comparison below covers just
    // what SetDefaultProfile() causes.
    QList<QByteArray> files;
    for (int i = 0; i < keyfiles.size(); ++i)
        files.append(m_sandbox->readKeyfile(fileName(i)));

    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(name), result);

    // There is no wait in between: once the call has returned, the siblings must answer with the
    // new default, or after a failure with the old one.
    QCOMPARE(m_siblings->currentDefault(), result == NmOk ? name : before);
    for (int i = 0; i < keyfiles.size(); ++i) {
        if (i != changed) {
            QCOMPARE(m_sandbox->readKeyfile(fileName(i)), files.at(i));
            continue;
        }
        const QString uuid = keyfiles.at(i).uuid();
        QCOMPARE(nmcli(uuid, QStringLiteral("connection.autoconnect")), QStringLiteral("yes"));
        QCOMPARE(nmcli(uuid, QStringLiteral("connection.autoconnect-priority")),
                 QString::number(priority));
        // The autoconnect key is removed, not set to true, because yes is the default value and
        // NetworkManager leaves defaults out of the file. In the row with priority 20,
        // "autoconnect=false" thus disappears and the priority stays.
        NmKeyfile expected = keyfiles.at(i);
        expected.remove(QStringLiteral("connection"), QStringLiteral("autoconnect"))
            .set(QStringLiteral("connection"), QStringLiteral("autoconnect-priority"),
                 QString::number(priority));
        // Sent through text and parser once, so that both sides of the comparison have been read
        // in the same way.
        expected = NmKeyfile::parse(expected.text());
        const NmKeyfile now = stored(i);
        QVERIFY2(now == expected, qPrintable(now.describe() + QStringLiteral("\n--- expected:\n")
                                             + expected.describe()));
    }
    // A failed call must also leave a reason that can be shown, not just a code.
    if (result != NmOk)
        QVERIFY(!m_siblings->system()->lastProblem().isEmpty());
}

void tst_SystemNmSiblings::ipType_data()
{
    // The rows come from the fixture and must fill the four columns that ipType() fetches: ipType,
    // result, ipv4 and ipv6.
    NmSiblingsFixture::addIpTypeRows();
}

// Only the two methods change; the secret stays in the file; the other connection is untouched.
void tst_SystemNmSiblings::ipType()
{
    QFETCH(QString, ipType);
    QFETCH(int, result);
    QFETCH(QString, ipv4);
    QFETCH(QString, ipv6);
    // Priority 9 against 1 makes this the default, which is the connection that applyIpType()
    // changes. It is second in the list, so changing simply the first one would be noticed.
    NmKeyfile target = withSecret(NmKeyfile::gsm(QStringLiteral("Default"), 9));
    // Starts as "disabled", so a row that expects another IPv4 method passes only if the method
    // was really written.
    target.set(QStringLiteral("ipv4"), QStringLiteral("method"), QStringLiteral("disabled"));
    QVERIFY(start({withSecret(NmKeyfile::gsm(QStringLiteral("Other"), 1)), target}));
    QVERIFY(startSiblings());
    // Read after loading, so a later difference can only come from the change of IP type.
    const QByteArray other = m_sandbox->readKeyfile(fileName(0));

    QCOMPARE(m_siblings->system()->applyIpType(ipType), result);

    QCOMPARE(nmcli(target.uuid(), QStringLiteral("ipv4.method")), ipv4);
    QCOMPARE(nmcli(target.uuid(), QStringLiteral("ipv6.method")), ipv6);
    // Built from the keyfile as written, password included, so a lost secret or an additional
    // changed key makes the comparison fail.
    NmKeyfile expected = target;
    expected.set(QStringLiteral("ipv4"), QStringLiteral("method"), ipv4)
        .set(QStringLiteral("ipv6"), QStringLiteral("method"), ipv6);
    expected = NmKeyfile::parse(expected.text());
    const NmKeyfile now = stored(1);
    QVERIFY2(now == expected, qPrintable(now.describe() + QStringLiteral("\n--- expected:\n")
                                         + expected.describe()));
    QCOMPARE(m_sandbox->readKeyfile(fileName(0)), other);
}

void tst_SystemNmSiblings::ipTypeFromStoreAfterSave()
{
    QVERIFY(start({NmKeyfile::gsm(QStringLiteral("Other"), 1),
                   NmKeyfile::gsm(QStringLiteral("Default"), 2)}));
    QVERIFY(startSiblings());
    // The type is placed in the settings and not passed along: the notification below has null for
    // both pointers, so the receiver has to fetch it from there.
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType"),
                             QStringLiteral("3"));
    INotify* receiver = m_siblings->dialupReceiver();
    QVERIFY(receiver);

    QCOMPARE(receiver->Notify(NTF_PROFILES_UPDATED, nullptr, nullptr), 0);

    // Checked twice, in the running NetworkManager and in the file, because a change could reach
    // one without the other.
    QCOMPARE(nmcli(m_written.at(1).uuid(), QStringLiteral("ipv6.method")),
             QStringLiteral("auto"));
    QCOMPARE(stored(1).value(QStringLiteral("ipv6"), QStringLiteral("method")),
             QStringLiteral("auto"));
    // "Other" has priority 1 against 2 and is not the default, so its method stays as it was.
    QCOMPARE(nmcli(m_written.at(0).uuid(), QStringLiteral("ipv6.method")),
             QStringLiteral("ignore"));
}

void tst_SystemNmSiblings::changesWithNmcli_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QStringList>("profilesAfter");
    QTest::addColumn<QString>("defaultAfter");

    const QString mobile = QStringLiteral("Mobile");
    // All rows start from a single gsm connection "Mobile" with priority 3. Here 50 beats 3, so
    // "Extra" becomes the default, and it also sorts before "Mobile".
    QTest::newRow("added")
        << QStringList{"connection", "add", "type", "gsm", "con-name", "Extra", "gsm.apn", "web",
                       "connection.autoconnect-priority", "50"}
        << QStringList{QStringLiteral("Extra"), mobile} << QStringLiteral("Extra");
    QTest::newRow("removed") << QStringList{"connection", "delete", "Mobile"} << QStringList()
                             << QString();
    QTest::newRow("renamed")
        << QStringList{"connection", "modify", "Mobile", "connection.id", "Renamed"}
        << QStringList{QStringLiteral("Renamed")} << QStringLiteral("Renamed");
    // The connection stays in the list of profiles but can no longer be the default, so the two
    // answers differ.
    QTest::newRow("no longer automatic")
        << QStringList{"connection", "modify", "Mobile", "connection.autoconnect", "no"}
        << QStringList{mobile} << QString();
    // An ethernet connection alters neither the profiles nor the default, so both expectations
    // equal the starting state.
    QTest::newRow("a type of its own")
        << QStringList{"connection", "add", "type", "ethernet", "con-name", "Wired", "ifname",
                       "eth9"}
        << QStringList{mobile} << mobile;
}

void tst_SystemNmSiblings::changesWithNmcli()
{
    QFETCH(QStringList, command);
    QFETCH(QStringList, profilesAfter);
    QFETCH(QString, defaultAfter);
    QVERIFY(start({NmKeyfile::gsm(QStringLiteral("Mobile"), 3)}));
    QVERIFY(startSiblings());
    QSignalSpy notifications(m_siblings->set(), &SiblingSet::notifyModule);
    // Delivers what is still queued from the start, so that clearing the spy leaves just the
    // notifications that the command causes.
    QCoreApplication::processEvents();
    notifications.clear();

    QVERIFY2(m_sandbox->nmcli(command), qPrintable(m_sandbox->errorString()));

    // True if the row expects something other than the starting state. Only then is a notification
    // waited for; the ethernet row does not ask for one.
    const bool gsmChanged = profilesAfter != QStringList{QStringLiteral("Mobile")}
        || defaultAfter != QLatin1String("Mobile");
    if (gsmChanged)
        QTRY_VERIFY_WITH_TIMEOUT(notifications.contains(QVariantList{int(NTF_PROFILES_UPDATED)}),
                                 kWaitMs);
    // Polled, because nmcli returns on its own schedule and the siblings learn of the change
    // through the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->profiles(), profilesAfter, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->currentDefault(), defaultAfter, kWaitMs);
}

void tst_SystemNmSiblings::stoppedAndStartedAgain()
{
    QVERIFY(start({NmKeyfile::gsm(QStringLiteral("Mobile"), 3)}));
    QVERIFY(startSiblings());
    QCOMPARE(m_siblings->profiles(), QStringList{QStringLiteral("Mobile")});
    // An empty status means that the answers are current; the text about the last answer appears
    // once NetworkManager is gone.
    QCOMPARE(m_siblings->set()->status(), QString());

    QVERIFY2(m_sandbox->stop(), qPrintable(m_sandbox->errorString()));
    // The last answer stays, marked as such; a change is refused with the reason.
    QTRY_VERIFY2_WITH_TIMEOUT(m_siblings->set()->status().contains(QLatin1String("last answer")),
                              qPrintable(m_siblings->set()->status()), kWaitMs);
    // Reading still succeeds with result 0, so a caller can tell from the status, but not from the
    // result, that the list is old.
    int result = -1;
    QCOMPARE(m_siblings->profiles(&result), QStringList{QStringLiteral("Mobile")});
    QCOMPARE(result, 0);
    // "Mobile" is already the default, so no change would be needed, and the call is refused all
    // the same while NetworkManager is stopped.
    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("Mobile")),
             int(NmNotRunning));

    // Started again with one connection more, added to its folder meanwhile.
    QVERIFY(m_sandbox->writeKeyfile(fileName(1), NmKeyfile::gsm(QStringLiteral("Later"), 9).text()));
    QVERIFY2(m_sandbox->start(), qPrintable(m_sandbox->errorString()));
    // The fixture is not started again: the same siblings have to notice that NetworkManager is
    // back and read its connections anew.
    QTRY_COMPARE_WITH_TIMEOUT(m_siblings->profiles(),
                              (QStringList{QStringLiteral("Later"), QStringLiteral("Mobile")}),
                              kWaitMs);
    QCOMPARE(m_siblings->currentDefault(), QStringLiteral("Later"));
    QCOMPARE(m_siblings->set()->status(), QString());
    QCOMPARE(m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("Mobile")), int(NmOk));
    // "Later" came with priority 9, so "Mobile" goes from 3 to 9 + 1 = 10.
    QCOMPARE(nmcli(m_written.at(0).uuid(), QStringLiteral("connection.autoconnect-priority")),
             QStringLiteral("10"));
}

// No modem in the sandbox, so no gsm connection can activate; a bridge without ports, which
// NetworkManager makes itself in its namespace, gives a real active connection of another type
// with a profile's name: it is seen, and it locks nothing.
void tst_SystemNmSiblings::activeConnectionOfAnotherType()
{
    // Asking for a bridge would make the kernel load its module: the machine is left as it is.
    QVERIFY2(QFileInfo::exists(QStringLiteral("/sys/module/bridge")),
             "the kernel's bridge support is not loaded, and the test loads no module");
    QVERIFY(start({NmKeyfile::gsm(QStringLiteral("Mobile"), 3)}));
    QVERIFY(startSiblings());
    QVERIFY2(m_sandbox->nmcli({"connection", "add", "type", "bridge", "ifname", "cmbr0", "bridge.stp", "no",
                               "con-name", "Mobile", "ipv4.method", "manual", "ipv4.addresses",
                               "192.0.2.1/24", "ipv6.method", "disabled", "connection.uuid",
                               kBridgeUuid}),
             qPrintable(m_sandbox->errorString()));
    // Created before the bridge is brought up, so that a notification arriving during the
    // activation is not missed.
    QSignalSpy notifications(m_siblings->set(), &SiblingSet::notifyModule);

    // Addressed by uuid, since two connections are called "Mobile"; nmcli gives up after 10
    // seconds.
    QVERIFY2(m_sandbox->nmcli({"--wait", "10", "connection", "up", "uuid", kBridgeUuid}),
             qPrintable(m_sandbox->errorString()));

    NetworkManagerSiblings* system = m_siblings->system();
    // Takes a new snapshot at each call, so it can be polled. State 2 is NetworkManager's code for
    // an activated connection.
    const auto activated = [system] {
        for (const NmActiveConnection& connection : system->snapshot().active) {
            if (connection.type == QLatin1String("bridge") && connection.state == 2)
                return connection.id == QLatin1String("Mobile");
        }
        return false;
    };
    // The negative checks further down mean something only once the siblings have seen the active
    // bridge.
    QTRY_VERIFY_WITH_TIMEOUT(activated(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        notifications.contains(QVariantList{int(NTF_CONNECTION_STATE_CHANGED)}), kWaitMs);
    QVERIFY(!m_siblings->dialup()->IsDialupActive());
    // An active connection called "Mobile" exists, but it is the bridge, so the gsm profile of
    // that name must not count as active.
    QVERIFY(!m_siblings->dialup()->IsConnectionActive(QStringLiteral("Mobile")));
    // The bridge does not appear as a second "Mobile" either.
    QCOMPARE(m_siblings->profiles(), QStringList{QStringLiteral("Mobile")});
}

void tst_SystemNmSiblings::readOnlyKeyfileFolder_data()
{
    // Chooses which of the two changes is tried against the folder that cannot be written.
    QTest::addColumn<bool>("ipType");
    QTest::newRow("default") << false;
    QTest::newRow("IP type") << true;
}

// NetworkManager cannot write the file: the change is refused and said so, nothing is changed.
void tst_SystemNmSiblings::readOnlyKeyfileFolder()
{
    QFETCH(bool, ipType);
    // A, with 5 against 1, is the default. The IP type would therefore change A, at index 0, and
    // the new default would change B, at index 1.
    QVERIFY(start({NmKeyfile::gsm(QStringLiteral("A"), 5), NmKeyfile::gsm(QStringLiteral("B"), 1)},
                  true));
    QVERIFY(startSiblings());
    QSignalSpy problems(m_siblings->set(), &SiblingSet::problemReported);
    const QByteArray before = m_sandbox->readKeyfile(fileName(1));

    const int result = ipType ? m_siblings->system()->applyIpType(QStringLiteral("2"))
                              : m_siblings->netConnect()->SetDefaultProfile(QStringLiteral("B"));

    QCOMPARE(result, int(NmRefused));
    // One refused change gives exactly one report, not one for each step tried.
    QCOMPARE(problems.count(), 1);
    QVERIFY2(problems.at(0).at(0).toString().contains(QLatin1String("refused")),
             qPrintable(problems.at(0).at(0).toString()));
    QCOMPARE(m_sandbox->readKeyfile(fileName(1)), before);
    // The connection that the call would have changed. Its values are asked from the running
    // NetworkManager, which must not keep a change in memory that it could not store.
    const QString uuid = m_written.at(ipType ? 0 : 1).uuid();
    QCOMPARE(nmcli(uuid, QStringLiteral("connection.autoconnect-priority")),
             ipType ? QStringLiteral("5") : QStringLiteral("1"));
    QCOMPARE(nmcli(uuid, QStringLiteral("ipv6.method")), QStringLiteral("ignore"));
    QCOMPARE(m_siblings->currentDefault(), QStringLiteral("A"));
}

QTEST_MAIN(tst_SystemNmSiblings)
#include "tst_system_nm_siblings.moc"
