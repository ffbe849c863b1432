/*
 * Checks how settings and translations behave when they are used through CommonUtils and Change,
 * while HostPlatform decides which INI file and which language lie behind them. That choice is
 * shared by the whole process, so init points the store at a settings.ini in a new temporary
 * folder before each test or data row, and cleanup removes the folder. The tests write through
 * CommonUtils and compare the value read back with what a separate QSettings or the raw bytes show
 * on disk, and with the path and status that HostPlatform reports. initTestCase must run first,
 * because it looks at the store before a file has been chosen.
 */
#include "Change.h"
#include "CommonUtils.h"
#include "HostPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker text and not an empty array, so a comparison fails
// visibly and a missing file is never taken for an empty one.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces the whole file and succeeds only if all bytes were accepted. The file is closed on
// return, so the store can open it straight afterwards.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// A value as a fresh QSettings reads it from the file, the way another run of the host would.
QString readFromFile(const QString& path, const QString& group, const QString& key)
{
    QSettings settings(path, QSettings::IniFormat);
    // Group "Connect" and key "type" are looked up as "Connect/type". A missing entry gives an
    // invalid QVariant, and so an empty string.
    return settings.value(group + QLatin1Char('/') + key).toString();
}

// Codes 1 to 31 and 127, 32 characters in all. NUL is left out and has its own row in
// roundTrip_data.
QString allControlCharacters()
{
    QString text;
    for (ushort code = 1; code < 0x20; ++code)
        text.append(QChar(code));
    text.append(QChar(0x7f));
    return text;
}

} // namespace

class tst_SettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void nothingStoredReadsEmpty();
    void latestWriteIsRead();
    void groupNamesStayDistinct();
    void valuesSurviveReopening();
    void handWrittenFileOpens();

    void unusableFileIsRefusedAndKept_data();
    void unusableFileIsRefusedAndKept();
    void fileTurnedUnparsableIsKept();
    void fileWithoutPermissionIsRefused_data();
    void fileWithoutPermissionIsRefused();

    void missingTranslationGivesKeys();
    void translationLoadsAndIsReplaced();

private:
    // Usable only between init and cleanup, when m_dir points to a folder.
    QString filePath(const QString& name = QStringLiteral("settings.ini")) const;

    // Owned by the test object: created in init, deleted and set back to null in cleanup. It is
    // still null while initTestCase runs.
    QTemporaryDir* m_dir = nullptr;
};

// Runs before any file is set: the store works on its temporary default.
void tst_SettingsStore::initTestCase()
{
    // The default must lie in the temporary folder, so that a run without a chosen file does not
    // touch the user's settings.
    const QString defaultFile = HostPlatform::settingsFile();
    QVERIFY2(!defaultFile.isEmpty(), "no default store");
    QVERIFY2(defaultFile.startsWith(QDir::tempPath()), qPrintable(defaultFile));
    // Writing and reading must work although setSettingsFile has not been called yet.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
}

void tst_SettingsStore::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // The new folder is still empty, so this also shows that a path with no file is accepted and
    // leaves the status at NoError.
    QVERIFY(HostPlatform::setSettingsFile(filePath()));
    QCOMPARE(HostPlatform::settingsFile(), filePath());
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
}

void tst_SettingsStore::cleanup()
{
    // The store keeps its file object; with nothing pending it never writes to it again.
    delete m_dir;
    m_dir = nullptr;
}

QString tst_SettingsStore::filePath(const QString& name) const
{
    return m_dir->filePath(name);
}

// Most rows keep the group and key and vary the value, using text that the INI format or QSettings
// could take for syntax. The last rows do the same for group and key names.
void tst_SettingsStore::roundTrip_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QString connect = QStringLiteral("Connect");
    const QString type = QStringLiteral("type");
    QTest::newRow("empty") << connect << type << QString();
    QTest::newRow("plain") << connect << type << QStringLiteral("RAS");
    QTest::newRow("very long") << connect << type << QString(5000, QLatin1Char('r'));
    // 16 characters repeated 4096 times make 65536.
    QTest::newRow("64 KiB") << connect << type
                            << QStringLiteral("0123456789abcdef").repeated(4096);
    QTest::newRow("non-ASCII") << connect << type
                               << QStringLiteral("Verbindung über 连接 — ñ €");
    // U+1F4F6 takes two UTF-16 units, which must stay together when the value is written and read.
    QTest::newRow("outside the BMP") << connect << type << QStringLiteral("\U0001F4F6 signal");
    QTest::newRow("equals") << connect << type << QStringLiteral("a=b==c");
    QTest::newRow("semicolon") << connect << type << QStringLiteral(";not a comment;");
    QTest::newRow("hash") << connect << type << QStringLiteral("#not a comment");
    // The second line starts like a section header and would open a new group if the line break
    // were written as it is.
    QTest::newRow("brackets") << connect << type << QStringLiteral("[Connect]\n[x");
    // The value ends in a backslash, which at the end of an INI line would join the next line to
    // it.
    QTest::newRow("backslashes") << connect << type << QStringLiteral("C:\\a\\\\b\\");
    QTest::newRow("quotes") << connect << type << QStringLiteral("\"double\" 'single' \"");
    QTest::newRow("line breaks") << connect << type << QStringLiteral("one\ntwo\r\nthree\r");
    QTest::newRow("control characters") << connect << type << allControlCharacters();
    // The length is given because a search for the end would stop at the NUL and leave just "a".
    QTest::newRow("NUL inside") << connect << type << QString::fromUtf16(u"a\u0000b", 3);
    // QSettings reads unquoted commas as a list of strings, and a list of several entries converts
    // to an empty string, so this value has to be quoted in the file.
    QTest::newRow("commas") << connect << type << QStringLiteral("a,b, c ,");
    // Blanks around an unquoted INI value are dropped on reading, so they survive only in quotes.
    QTest::newRow("blanks around") << connect << type << QStringLiteral("  padded  ");
    // QSettings marks its own encoded values with a leading @, so plain text that looks the same,
    // here and in the next row, must be escaped to come back as text.
    QTest::newRow("variant-like") << connect << type << QStringLiteral("@Variant(\\0\\0\\0\\x7f)");
    QTest::newRow("invalid-like") << connect << type << QStringLiteral("@Invalid()");
    // If values were percent-decoded, %41 would come back as A.
    QTest::newRow("percent") << connect << type << QStringLiteral("%41%%20");
    QTest::newRow("only a blank") << connect << type << QStringLiteral(" ");
    // QSettings keeps keys without a group under [General] in an INI file, so a group that really
    // has this name needs a different spelling there.
    QTest::newRow("group General") << QStringLiteral("General") << type << QStringLiteral("x");
    QTest::newRow("group lower case") << QStringLiteral("connectionsetting")
                                      << QStringLiteral("IpType") << QStringLiteral("3");
    // The slash also separates group from key, so this row and the next put an extra level first
    // into the group and then into the key.
    QTest::newRow("group with slash") << QStringLiteral("Connect/Sub") << type
                                      << QStringLiteral("nested");
    QTest::newRow("key with slash") << connect << QStringLiteral("type/detail")
                                    << QStringLiteral("nested");
    QTest::newRow("group with blank") << QStringLiteral("My Group") << QStringLiteral("my key")
                                      << QStringLiteral("v");
    QTest::newRow("non-ASCII group") << QStringLiteral("Gruppe-ü") << QStringLiteral("Schlüssel")
                                     << QStringLiteral("Wert");
}

// Read back in this run, from the file by a fresh QSettings, and after the store reopened it.
void tst_SettingsStore::roundTrip()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, value);

    CommonUtils::SetSettings(group, key, value);
    QCOMPARE(CommonUtils::GetSettings(group, key), value);
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    // No syncSettings call comes before this: a write must be visible to another reader straight
    // away.
    QCOMPARE(readFromFile(filePath(), group, key), value);

    // Switching to an empty file and back makes the store open settings.ini again. The empty
    // result in between proves that the switch took place, so the last comparison is not answered
    // by the earlier state.
    QVERIFY(HostPlatform::setSettingsFile(filePath(QStringLiteral("other.ini"))));
    QCOMPARE(CommonUtils::GetSettings(group, key), QString());
    QVERIFY(HostPlatform::setSettingsFile(filePath()));
    QCOMPARE(CommonUtils::GetSettings(group, key), value);
}

// One entry is stored and four near misses are read: another key, another group, and the same
// names in different case. Group and key are thus case-sensitive, and a missing entry reads like a
// stored empty one.
void tst_SettingsStore::nothingStoredReadsEmpty()
{
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    QVERIFY(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("other")).isEmpty());
    QVERIFY(CommonUtils::GetSettings(QStringLiteral("Unknown"), QStringLiteral("type")).isEmpty());
    QVERIFY(CommonUtils::GetSettings(QStringLiteral("connect"), QStringLiteral("type")).isEmpty());
    QVERIFY(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("TYPE")).isEmpty());
}

void tst_SettingsStore::latestWriteIsRead()
{
    const QString group = QStringLiteral("connectionsetting");
    const QString key = QStringLiteral("IpType");
    // The empty value comes after "2" on purpose: it must replace the older value, not leave it in
    // place.
    for (const QString& value : {QStringLiteral("0"), QStringLiteral("2"), QString(),
                                 QStringLiteral("3")}) {
        CommonUtils::SetSettings(group, key, value);
        QCOMPARE(CommonUtils::GetSettings(group, key), value);
    }
    QCOMPARE(readFromFile(filePath(), group, key), QStringLiteral("3"));
}

// Two of the groups differ only in case, and General is the name with a special role in INI files.
void tst_SettingsStore::groupNamesStayDistinct()
{
    const QStringList groups = {QStringLiteral("connectionsetting"),
                                QStringLiteral("ConnectionSetting"), QStringLiteral("Connect"),
                                QStringLiteral("General")};
    // All groups are written before any is read, so a group that overwrote another would show.
    // Each value contains its group's name, which tells whose value came back.
    for (const QString& group : groups)
        CommonUtils::SetSettings(group, QStringLiteral("load"), group + QStringLiteral("-value"));
    for (const QString& group : groups) {
        QCOMPARE(CommonUtils::GetSettings(group, QStringLiteral("load")),
                 group + QStringLiteral("-value"));
        QCOMPARE(readFromFile(filePath(), group, QStringLiteral("load")),
                 group + QStringLiteral("-value"));
    }
    // Listing the groups also finds an extra or merged one, which reading single values would
    // miss. Both lists are sorted because the order does not matter.
    QSettings onDisk(filePath(), QSettings::IniFormat);
    QStringList stored = onDisk.childGroups();
    stored.sort();
    QStringList expected = groups;
    expected.sort();
    QCOMPARE(stored, expected);
}

// The file written by one run is what the next run reads, also when the next run opens a
// file that another program wrote.
void tst_SettingsStore::valuesSurviveReopening()
{
    CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"),
                             QStringLiteral("true"));
    {
        // The inner block ends the life of this object, and its destructor writes the file before
        // the store opens it.
        QSettings other(filePath(QStringLiteral("written.ini")), QSettings::IniFormat);
        other.setValue(QStringLiteral("Connect/type"), QStringLiteral("NDIS"));
    }
    QVERIFY(HostPlatform::setSettingsFile(filePath(QStringLiteral("written.ini"))));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
    // Going back to the first file must bring back its value, so opening written.ini may not have
    // cost the earlier write.
    QVERIFY(HostPlatform::setSettingsFile(filePath()));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load")),
             QStringLiteral("true"));
}

// The text mixes what editors and people produce: a byte order mark, both comment signs, Windows
// and Unix line ends, blanks around the equals sign, a quoted value and a line continued by a
// backslash. The file must be accepted as a whole; the values compared are the one with blanks and
// the quoted one.
void tst_SettingsStore::handWrittenFileOpens()
{
    const QString path = filePath(QStringLiteral("hand.ini"));
    QVERIFY(writeBytes(path, QByteArray("\xEF\xBB\xBF; written by hand\r\n\r\n[Connect]\r\n"
                                        "# the user's choice\r\ntype = RAS\r\n"
                                        "[connectionsetting]\nIpType=\"2\"\n"
                                        "long=first \\\nsecond\n")));
    QVERIFY(HostPlatform::setSettingsFile(path));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType")),
             QStringLiteral("2"));
}

// The status column holds the QSettings status as an int: broken text must give FormatError, a
// folder in place of a file AccessError.
void tst_SettingsStore::unusableFileIsRefusedAndKept_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<int>("status");

    QTest::newRow("line without equals")
        << QByteArray("[Connect]\ntype=RAS\nthis line is not INI\n") << false
        << int(QSettings::FormatError);
    QTest::newRow("section without bracket")
        << QByteArray("[Connect\ntype=RAS\n") << false << int(QSettings::FormatError);
    // The length of 14 takes in the zero byte that ends the literal, after the 13 bytes written
    // out, so the contents include a NUL as well.
    QTest::newRow("binary junk") << QByteArray("\x01\x02\xff\xfe garbage\n", 14) << false
                                 << int(QSettings::FormatError);
    QTest::newRow("key without equals") << QByteArray("[Connect]\ntype\n") << false
                                        << int(QSettings::FormatError);
    QTest::newRow("a folder") << QByteArray() << true << int(QSettings::AccessError);
}

// The store refuses the file, goes on with the previous one, and never writes to the file.
void tst_SettingsStore::unusableFileIsRefusedAndKept()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, asFolder);
    QFETCH(int, status);

    // Gives the previous file a value, so that the checks after the refusal can tell whether it is
    // still in use.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    const QString bad = filePath(QStringLiteral("bad.ini"));
    if (asFolder)
        QVERIFY(QDir().mkpath(bad));
    else
        QVERIFY(writeBytes(bad, contents));

    QVERIFY(!HostPlatform::setSettingsFile(bad));
    // The status describes the refused file, although the store's path is still the old one.
    QCOMPARE(int(HostPlatform::settingsStatus()), status);
    QCOMPARE(HostPlatform::settingsFile(), filePath());
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));

    // A new write and a sync follow the refusal, because a store still tied to the bad file would
    // change it at this point. The value must land in settings.ini.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    HostPlatform::syncSettings();
    if (asFolder)
        QVERIFY(QFileInfo(bad).isDir());
    else
        QCOMPARE(readBytes(bad), contents);
    QCOMPARE(readFromFile(filePath(), QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
}

// Another program breaks the open file: later writes stay in memory, the file keeps its bytes,
// and the status says why until the file can be parsed again.
void tst_SettingsStore::fileTurnedUnparsableIsKept()
{
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    const QByteArray broken("[Connect]\ntype=RAS\nbroken by hand\n");
    // Replaces the file behind the store's back, while the store still has it as its current file.
    QVERIFY(writeBytes(filePath(), broken));

    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    HostPlatform::syncSettings();
    QCOMPARE(readBytes(filePath()), broken);
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::FormatError);
    // The new value is still readable in this run, though the file could not take it.
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));

    // The repaired file says RAS while NDIS is still waiting in memory. The next sync must write
    // the waiting value over the one on disk and clear the error.
    QVERIFY(writeBytes(filePath(), QByteArray("[Connect]\ntype=RAS\n")));
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    QCOMPARE(readFromFile(filePath(), QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
}

// Each row takes away reading, writing or both. A file that can be read but not written is refused
// too.
void tst_SettingsStore::fileWithoutPermissionIsRefused_data()
{
    QTest::addColumn<int>("permissions");
    QTest::newRow("read-only") << int(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QTest::newRow("unreadable") << int(QFileDevice::WriteOwner);
    QTest::newRow("no access") << 0;
}

void tst_SettingsStore::fileWithoutPermissionIsRefused()
{
    QFETCH(int, permissions);
    // The super-user can open the file whatever its permissions are, so the refusal could not be
    // observed.
    if (::geteuid() == 0)
        QSKIP("permissions do not bind the super-user");
    const QString locked = filePath(QStringLiteral("locked.ini"));
    const QByteArray contents("[Connect]\ntype=NDIS\n");
    // Written while the permissions still allow it; they are taken away afterwards.
    QVERIFY(writeBytes(locked, contents));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions(permissions)));

    QVERIFY(!HostPlatform::setSettingsFile(locked));
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::AccessError);
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    HostPlatform::syncSettings();
    // Reading is allowed again so that the bytes can be compared; otherwise readBytes would return
    // its marker.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readBytes(locked), contents);
}

// The temporary folder holds no translation, so setLanguage returns false. The language is still
// recorded as chosen, and a text comes back as its own key.
void tst_SettingsStore::missingTranslationGivesKeys()
{
    QVERIFY(!HostPlatform::setLanguage(QStringLiteral("en"), m_dir->path()));
    QCOMPARE(HostPlatform::language(), QStringLiteral("en"));
    QCOMPARE(Change::tr(QStringLiteral("IDS_FIXTURE_TEXT"), QStringLiteral("ConnectMgrUIPlugin")),
             QStringLiteral("IDS_FIXTURE_TEXT"));
}

void tst_SettingsStore::translationLoadsAndIsReplaced()
{
    const QString key = QStringLiteral("IDS_FIXTURE_TEXT");
    const QString context = QStringLiteral("ConnectMgrUIPlugin");
    QVERIFY(HostPlatform::setLanguage(QStringLiteral("xx"), QStringLiteral(HOSTSIM_QM_DIR)));
    QCOMPARE(Change::tr(key, context), QStringLiteral("Übersetzter Text 文本"));
    // A translation belongs to its context: the same key under another context is not found and
    // comes back unchanged.
    QCOMPARE(Change::tr(key, QStringLiteral("OtherContext")), key);
    QCOMPARE(Change::tr(QStringLiteral("IDS_UNKNOWN"), context), QStringLiteral("IDS_UNKNOWN"));

    // The previous translator goes when another language is chosen, found or not.
    QVERIFY(!HostPlatform::setLanguage(QStringLiteral("yy"), QStringLiteral(HOSTSIM_QM_DIR)));
    QCOMPARE(Change::tr(key, context), key);
    QVERIFY(HostPlatform::setLanguage(QStringLiteral("xx"), QStringLiteral(HOSTSIM_QM_DIR)));
    // The same language is loaded twice and then replaced once. If the first load had left its
    // translator installed, the key would still be translated in the last check.
    QVERIFY(HostPlatform::setLanguage(QStringLiteral("xx"), QStringLiteral(HOSTSIM_QM_DIR)));
    QCOMPARE(Change::tr(key, context), QStringLiteral("Übersetzter Text 文本"));
    QVERIFY(!HostPlatform::setLanguage(QStringLiteral("en"), m_dir->path()));
    QCOMPARE(Change::tr(key, context), key);
}

// Runs with a QCoreApplication, so these tests need no display or platform plugin.
QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_hostsim_settings.moc"
