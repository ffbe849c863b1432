// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "Change.h"
#include "CommonUtils.h"
#include "HostPlatform.h"
#include "IniCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so it cannot pass
// for an empty file in a comparison.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces the whole contents and reports a short write as failure. The QFile is closed when the
// function returns, so a reader that opens the file next sees the new bytes.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// A value as a fresh QSettings reads it from the file, the way another run of the host would.
QString readFromFile(const QString& path, const QString& group, const QString& key)
{
    // A missing file or key gives an empty string here. So does a value that QSettings splits at
    // commas into several items, since toString() does not join a list.
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(group + QLatin1Char('/') + key).toString();
}

// All values of a file as a fresh QSettings reads them, through a copy of a name never used
// before: QSettings caches what it read by file name, size and time stamp.
QHash<QString, QString> valuesInFile(const QString& path)
{
    // Static, so the count goes on over all tests of the run and a copy's name does not come back.
    static int copies = 0;
    const QString copy = path + QStringLiteral(".copy%1").arg(++copies);
    // QFile::copy() does not overwrite, so a file left under this name would make the copy fail.
    QFile::remove(copy);
    QHash<QString, QString> values;
    if (!QFile::copy(path, copy))
        return values;
    {
        // The block ends the QSettings object before its file is removed, so the object cannot
        // touch the file afterwards.
        QSettings settings(copy, QSettings::IniFormat);
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key).toString());
    }
    QFile::remove(copy);
    return values;
}

// Every value of a text as a QSettings of this build reads it (Qt 5 told to read UTF-8, as the
// store reads), lists as their items joined by ", ", from a file of a name never used before.
QHash<QString, QString> valuesAsQSettingsReads(const QString& folder, const QByteArray& text)
{
    static int files = 0;
    const QString path = folder + QStringLiteral("/qsettings%1.ini").arg(++files);
    QHash<QString, QString> values;
    // A failed write gives an empty hash. Callers that loop over the result have to check that it
    // holds something, or they would pass without comparing anything.
    if (!writeBytes(path, text))
        return values;
    QSettings settings(path, QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5 reads INI files as Latin-1 unless told otherwise. The codec has to be set before the
    // first value is read; Qt 6 has no such call and reads UTF-8.
    settings.setIniCodec("UTF-8");
#endif
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        // QSettings returns a list for a value with unquoted commas. "a, b ,c" becomes three items
        // here and is compared as one joined text, because the store returns strings.
        values.insert(key, value.userType() == QMetaType::QStringList
                               ? value.toStringList().join(QStringLiteral(", "))
                               : value.toString());
    }
    return values;
}

// Cuts at the last slash: "Connect/type" gives "Connect" and "A/sub/k" gives "A/sub". For a key
// without a slash lastIndexOf() is -1; qMax() makes that 0 and the group empty, whereas left(-1)
// would return the whole key.
QString groupOf(const QString& key)
{
    return key.left(qMax(0, key.lastIndexOf(QLatin1Char('/'))));
}

// The part after the last slash. Without a slash the index is -1 + 1 = 0, so "top" is returned
// whole.
QString nameOf(const QString& key)
{
    return key.mid(key.lastIndexOf(QLatin1Char('/')) + 1);
}

// Joins what groupOf() and nameOf() split. A key may hold a slash itself: "Connect" and
// "type/detail" give "Connect/type/detail", the form in which QSettings lists it.
QString fullKey(const QString& group, const QString& key)
{
    return group + QLatin1Char('/') + key;
}

// The test program started again with this option writes one value and exits at once.
const char* const WriteAndExit = "--write-and-exit";
// Both options are compared in main() before any application object exists, and passed on the
// command line by valuesSurviveTheProcess().
const char* const WriteWithoutApplication = "--write-without-application";

// Returns 0 when the store worked as expected in the child process.
int runWriter(int argc, char** argv)
{
    // main() calls this with exactly four arguments: the program, the option, the settings file
    // and the value. Exit code 2 means the file was refused, 3 that the value was not in the file
    // after the write.
    const bool withApplication = qstrcmp(argv[1], WriteAndExit) == 0;
    std::unique_ptr<QCoreApplication> application;
    if (withApplication)
        application.reset(new QCoreApplication(argc, argv));
    // Decoded with the local 8-bit encoding, the one in which QProcess passes arguments on Unix.
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (!HostPlatform::setSettingsFile(path))
        return 2;
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QString::fromLocal8Bit(argv[3]));
    // The application object is destroyed on this return, and the process ends right after. The
    // value has to reach the file on that way out, so the child cannot check it and the parent
    // reads the file instead.
    if (withApplication)
        return 0;
    // Without an application object nothing would turn an event loop: the write is done.
    return readFromFile(path, QStringLiteral("Connect"), QStringLiteral("type"))
                   == QString::fromLocal8Bit(argv[3])
               ? 0
               : 3;
}

// Gives 32 characters: the codes 1 to 31 and 127. NUL is left out because it has a row of its own
// in roundTrip_data().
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
    // Qt Test knows these three names: initTestCase() runs once before all tests, init() and
    // cleanup() run around every test and again around every data row.
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void nothingStoredReadsEmpty();
    void latestWriteIsRead();
    void groupNamesStayDistinct();
    void valuesSurviveReopening();
    void writesOfOneTurnGoTogether();
    void syncWritesAtOnce();
    void valuesSurviveTheProcess_data();
    void valuesSurviveTheProcess();
    void handWrittenFileOpens();
    void filesOfEitherQtRead_data();
    void filesOfEitherQtRead();
    void handWrittenFilesReadAsQSettingsReadsThem_data();
    void handWrittenFilesReadAsQSettingsReadsThem();
    void rewriteIsWhatQSettingsWrites_data();
    void rewriteIsWhatQSettingsWrites();
    void mergedTextMustReadBackWhole_data();
    void mergedTextMustReadBackWhole();

    void unusableFileIsRefusedAndKept_data();
    void unusableFileIsRefusedAndKept();
    void fileTurnedUnparsableIsKept_data();
    void fileTurnedUnparsableIsKept();
    void commentedFileIsReadButNeverRewritten_data();
    void commentedFileIsReadButNeverRewritten();
    void rewriteKeepsWhatWasRead_data();
    void rewriteKeepsWhatWasRead();
    void fileWithoutPermission_data();
    void fileWithoutPermission();
    void oversizedFileIsRefused_data();
    void oversizedFileIsRefused();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
    void staleTemporariesGoOnOpening();
    void linkIsWrittenThrough_data();
    void linkIsWrittenThrough();
    void linkToNoFileIsRefused_data();
    void linkToNoFileIsRefused();

    void missingTranslationGivesKeys();
    void translationLoadsAndIsReplaced();

private:
    // Resolves a name inside the folder of the current test. It needs m_dir, so it can be used
    // from init() until cleanup().
    QString filePath(const QString& name = QStringLiteral("settings.ini")) const;

    // Made by init() and deleted by cleanup(), so each row works in an empty folder of its own. It
    // is still null while initTestCase() runs.
    QTemporaryDir* m_dir = nullptr;
};

// Runs before any file is set: the store keeps its values in memory.
void tst_SettingsStore::initTestCase()
{
    // This has to come before the first setSettingsFile(): init() opens a file for every test, and
    // the state without one is not reached again.
    QCOMPARE(HostPlatform::settingsFile(), QString());
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    // Without a file there is nowhere to write to, and the sync has to leave both the value and
    // the status as they are.
    HostPlatform::syncSettings();
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
}

void tst_SettingsStore::init()
{
    // A new folder for each row keeps files, locks and links of one row from being seen by the
    // next.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // The file does not exist yet. Opening a missing file has to succeed without creating it;
    // writesOfOneTurnGoTogether() relies on that.
    QVERIFY(HostPlatform::setSettingsFile(filePath()));
    QCOMPARE(HostPlatform::settingsFile(), filePath());
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
}

void tst_SettingsStore::cleanup()
{
    // The store keeps its file object; with nothing pending it never writes to it again.
    HostPlatform::syncSettings();
    // Deleting the object removes the folder with everything in it. The sync has to come first,
    // while the folder is still there, or a pending write would look for a file that is gone.
    delete m_dir;
    m_dir = nullptr;
}

QString tst_SettingsStore::filePath(const QString& name) const
{
    return m_dir->filePath(name);
}

void tst_SettingsStore::roundTrip_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QString connect = QStringLiteral("Connect");
    const QString type = QStringLiteral("type");
    // The rows that follow keep one group and key and vary the value; the group and key names vary
    // from "group General" on.
    QTest::newRow("empty") << connect << type << QString();
    QTest::newRow("plain") << connect << type << QStringLiteral("RAS");
    QTest::newRow("very long") << connect << type << QString(5000, QLatin1Char('r'));
    // Sixteen characters repeated 4096 times make 65536.
    QTest::newRow("64 KiB") << connect << type
                            << QStringLiteral("0123456789abcdef").repeated(4096);
    QTest::newRow("non-ASCII") << connect << type
                               << QStringLiteral("Verbindung über 连接 — ñ €");
    // U+1F4F6 takes two UTF-16 units, which have to be written and read as a pair.
    QTest::newRow("outside the BMP") << connect << type << QStringLiteral("\U0001F4F6 signal");
    QTest::newRow("equals") << connect << type << QStringLiteral("a=b==c");
    QTest::newRow("semicolon") << connect << type << QStringLiteral(";not a comment;");
    QTest::newRow("hash") << connect << type << QStringLiteral("#not a comment");
    // The line break puts "[x" at the start of a line. Written as it is, it would read as a broken
    // section header.
    QTest::newRow("brackets") << connect << type << QStringLiteral("[Connect]\n[x");
    // The value ends in a backslash, which would join the next line to this one if it were not
    // escaped.
    QTest::newRow("backslashes") << connect << type << QStringLiteral("C:\\a\\\\b\\");
    QTest::newRow("quotes") << connect << type << QStringLiteral("\"double\" 'single' \"");
    QTest::newRow("line breaks") << connect << type << QStringLiteral("one\ntwo\r\nthree\r");
    QTest::newRow("control characters") << connect << type << allControlCharacters();
    // The length has to be given: without it fromUtf16() stops at the NUL and the value would be
    // just "a".
    QTest::newRow("NUL inside") << connect << type << QString::fromUtf16(u"a\u0000b", 3);
    // Unquoted commas make QSettings return a list, and readFromFile() would then get an empty
    // string.
    QTest::newRow("commas") << connect << type << QStringLiteral("a,b, c ,");
    QTest::newRow("blanks around") << connect << type << QStringLiteral("  padded  ");
    // QSettings gives values starting with @ a special meaning. This row and the next hold such
    // text as plain strings, so the @ has to be escaped when written.
    QTest::newRow("variant-like") << connect << type << QStringLiteral("@Variant(\\0\\0\\0\\x7f)");
    QTest::newRow("invalid-like") << connect << type << QStringLiteral("@Invalid()");
    // Percent forms are decoded in section and key names, not in values, so this text has to come
    // back unchanged.
    QTest::newRow("percent") << connect << type << QStringLiteral("%41%%20");
    QTest::newRow("only a blank") << connect << type << QStringLiteral(" ");
    // A group of this name is written as "[%General]", because the section "[General]" holds the
    // keys without a group.
    QTest::newRow("group General") << QStringLiteral("General") << type << QStringLiteral("x");
    QTest::newRow("group lower case") << QStringLiteral("connectionsetting")
                                      << QStringLiteral("IpType") << QStringLiteral("3");
    QTest::newRow("group with slash") << QStringLiteral("Connect/Sub") << type
                                      << QStringLiteral("nested");
    QTest::newRow("key with slash") << connect << QStringLiteral("type/detail")
                                    << QStringLiteral("nested");
    // Blanks and letters outside ASCII are encoded in names, unlike in values.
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

    // Reads the value back from memory, then from the file, then from the reopened store, so a
    // failing line tells which stage lost it.
    CommonUtils::SetSettings(group, key, value);
    QCOMPARE(CommonUtils::GetSettings(group, key), value);
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    QCOMPARE(readFromFile(filePath(), group, key), value);

    QVERIFY(HostPlatform::setSettingsFile(filePath(QStringLiteral("other.ini"))));
    // The other file holds nothing, so the value must not be carried over in memory from the first
    // one.
    QCOMPARE(CommonUtils::GetSettings(group, key), QString());
    QVERIFY(HostPlatform::setSettingsFile(filePath()));
    // After the change of files this value can come from nowhere but the disk.
    QCOMPARE(CommonUtils::GetSettings(group, key), value);

    // What the store wrote, it also writes again: its own file never reads as one to keep.
    CommonUtils::SetSettings(QStringLiteral("Other"), QStringLiteral("key"), QStringLiteral("x"));
    // Storing an unrelated key makes the store merge with its own earlier output. If it took that
    // output for a file it must not rewrite, the status would show it here.
    HostPlatform::syncSettings();
    QVERIFY2(HostPlatform::settingsStatus() == QSettings::NoError,
             qPrintable(HostPlatform::settingsProblem()));
    // Goes through a copy, because QSettings may still hold what it read from this path before.
    QCOMPARE(valuesInFile(filePath()).value(fullKey(group, key)), value);
}

void tst_SettingsStore::nothingStoredReadsEmpty()
{
    // A value is stored first, so the empty answers below come from the names and not from an
    // empty store.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    QVERIFY(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("other")).isEmpty());
    QVERIFY(CommonUtils::GetSettings(QStringLiteral("Unknown"), QStringLiteral("type")).isEmpty());
    // Group and key names are compared with case: neither "connect" nor "TYPE" finds the stored
    // value.
    QVERIFY(CommonUtils::GetSettings(QStringLiteral("connect"), QStringLiteral("type")).isEmpty());
    QVERIFY(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("TYPE")).isEmpty());
}

void tst_SettingsStore::latestWriteIsRead()
{
    const QString group = QStringLiteral("connectionsetting");
    const QString key = QStringLiteral("IpType");
    // The empty string in the middle has to replace the "2" before it; it counts as a value, not
    // as a request to leave things alone.
    for (const QString& value : {QStringLiteral("0"), QStringLiteral("2"), QString(),
                                 QStringLiteral("3")}) {
        CommonUtils::SetSettings(group, key, value);
        QCOMPARE(CommonUtils::GetSettings(group, key), value);
    }
    HostPlatform::syncSettings();
    QCOMPARE(readFromFile(filePath(), group, key), QStringLiteral("3"));
}

void tst_SettingsStore::groupNamesStayDistinct()
{
    // The first two names differ in case alone, and "General" needs its special section name. Each
    // has to end up as a section of its own.
    const QStringList groups = {QStringLiteral("connectionsetting"),
                                QStringLiteral("ConnectionSetting"), QStringLiteral("Connect"),
                                QStringLiteral("General")};
    for (const QString& group : groups)
        CommonUtils::SetSettings(group, QStringLiteral("load"), group + QStringLiteral("-value"));
    HostPlatform::syncSettings();
    for (const QString& group : groups) {
        QCOMPARE(CommonUtils::GetSettings(group, QStringLiteral("load")),
                 group + QStringLiteral("-value"));
        QCOMPARE(readFromFile(filePath(), group, QStringLiteral("load")),
                 group + QStringLiteral("-value"));
    }
    // Checks the section names on disk too: a merged or renamed group would change this list even
    // if the values could still be found.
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
    // Set but not synced before the store moves to another file. The last comparison of this test
    // finds it after reopening, so the change of files must not drop pending values.
    CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"),
                             QStringLiteral("true"));
    {
        // The QSettings object writes when it is destroyed, so the block has to end before the
        // store opens this file.
        QSettings other(filePath(QStringLiteral("written.ini")), QSettings::IniFormat);
        other.setValue(QStringLiteral("Connect/type"), QStringLiteral("NDIS"));
    }
    QVERIFY(HostPlatform::setSettingsFile(filePath(QStringLiteral("written.ini"))));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
    QVERIFY(HostPlatform::setSettingsFile(filePath()));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load")),
             QStringLiteral("true"));
}

// Values set in one turn of the event loop are read at once and reach the file together at the
// next turn, without a sync.
void tst_SettingsStore::writesOfOneTurnGoTogether()
{
    const QString type = QStringLiteral("type");
    const QString ipType = QStringLiteral("IpType");
    CommonUtils::SetSettings(QStringLiteral("Connect"), type, QStringLiteral("RAS"));
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), ipType, QStringLiteral("1"));
    // Sets the first key again in the same turn. Reads have to return this value at once, and the
    // file must get it instead of "RAS".
    CommonUtils::SetSettings(QStringLiteral("Connect"), type, QStringLiteral("NDIS"));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), type), QStringLiteral("NDIS"));
    // Fails if a setter writes directly. The three calls above are to cost one write, not three.
    QVERIFY2(!QFileInfo::exists(filePath()), "written before the event loop turned");

    // One pass of the event loop has to be enough for the pending write.
    QCoreApplication::processEvents();
    QCOMPARE(readFromFile(filePath(), QStringLiteral("Connect"), type), QStringLiteral("NDIS"));
    QCOMPARE(readFromFile(filePath(), QStringLiteral("connectionsetting"), ipType),
             QStringLiteral("1"));
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);

    // The next turn's values go in the next write.
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), ipType, QStringLiteral("2"));
    // Keeps turning the event loop until the file holds the new value or the wait runs out.
    QTRY_COMPARE(readFromFile(filePath(), QStringLiteral("connectionsetting"), ipType),
                 QStringLiteral("2"));
    // The second write carried just the IP type; the value of the first one has to be kept from
    // the file.
    QCOMPARE(readFromFile(filePath(), QStringLiteral("Connect"), type), QStringLiteral("NDIS"));
}

void tst_SettingsStore::syncWritesAtOnce()
{
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType"),
                             QStringLiteral("3"));
    // No event loop turns in this test, so the file can have its contents only from this call.
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    QCOMPARE(readFromFile(filePath(), QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
    QCOMPARE(readFromFile(filePath(), QStringLiteral("connectionsetting"),
                          QStringLiteral("IpType")),
             QStringLiteral("3"));
}

void tst_SettingsStore::valuesSurviveTheProcess_data()
{
    // The option is the first argument of the child. The suffix "+existing" is meant for the test
    // and is cut off before the child is started.
    QTest::addColumn<QByteArray>("option");
    QTest::newRow("exit right after the write") << QByteArray(WriteAndExit);
    QTest::newRow("no application object") << QByteArray(WriteWithoutApplication);
    // The program a user of the installed library writes: the file is read first.
    QTest::newRow("exit right after the write, on an existing file")
        << QByteArray(WriteAndExit) + "+existing";
}

// Another run of this program writes a value and ends without a sync or an event loop.
void tst_SettingsStore::valuesSurviveTheProcess()
{
    QFETCH(QByteArray, option);
    const QString path = filePath(QStringLiteral("child.ini"));
    if (option.endsWith("+existing")) {
        // "+existing" has nine characters; without them the option is again the one that main()
        // knows.
        option.chop(9);
        // The child has to change the type in this file from RAS to NDIS.
        QVERIFY(writeBytes(path, "[ConnectionSetting]\nload=true\n[Connect]\ntype=RAS\n"));
    }
    QProcess child;
    // Starts this same executable with three arguments. main() then sees four with the program
    // name and runs runWriter() instead of the tests.
    child.start(QCoreApplication::applicationFilePath(),
                QStringList() << QString::fromLatin1(option) << path << QStringLiteral("NDIS"));
    // Waits up to a minute, so a child that hangs fails the test instead of blocking it.
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().constData());
    // For the rows with an application object this is the one check that the value got to the
    // file.
    QCOMPARE(readFromFile(path, QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
}

void tst_SettingsStore::handWrittenFileOpens()
{
    const QString path = filePath(QStringLiteral("hand.ini"));
    // Puts several hand-written forms in one file: a byte-order mark, comments, mixed line ends,
    // blanks around the equals sign, quotes and a continued line. Comments do not keep a file from
    // being opened, just from being rewritten.
    QVERIFY(writeBytes(path, QByteArray("\xEF\xBB\xBF; written by hand\r\n\r\n[Connect]\r\n"
                                        "; the user's choice\r\ntype = RAS\r\n"
                                        "[connectionsetting]\nIpType=\"2\"\n"
                                        "long=first \\\nsecond\n")));
    QVERIFY(HostPlatform::setSettingsFile(path));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
    // The quotes belong to the INI syntax and must not be part of the value.
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType")),
             QStringLiteral("2"));
}

void tst_SettingsStore::filesOfEitherQtRead_data()
{
    QTest::addColumn<QByteArray>("contents");
    // The literal is split before "ber" because b and e are hex digits, and the compiler would
    // read them as part of the \xBC escape.
    const QByteArray utf8("Verbindung \xC3\xBC" "ber \xE8\xBF\x9E\xE6\x8E\xA5 \xF0\x9F\x93\xB6");
    QTest::newRow("UTF-8, as Qt 6 writes it") << "[Connect]\nname=" + utf8 + "\ntype=RAS\n";
    // In an INI value a hex escape runs on as long as hex digits follow. The b and e after \xfc
    // are therefore escaped too, as \x62 and \x65, while r can stand as it is. The last two
    // escapes are the surrogate pair of U+1F4F6.
    QTest::newRow("escapes, as Qt 5 writes them")
        << QByteArray("[Connect]\nname=Verbindung \\xfc\\x62\\x65r \\x8fde\\x63a5 "
                      "\\xd83d\\xdcf6\ntype=RAS\n");
    QTest::newRow("UTF-8 after a byte-order mark")
        << "\xEF\xBB\xBF[Connect]\r\nname=" + utf8 + "\r\ntype=RAS\r\n";
}

// A file written by the Qt 5 or the Qt 6 build reads the same in either, and what this build
// writes back reads the same again, here and in a QSettings of its own Qt without a codec, the
// way the other build and earlier versions read it.
void tst_SettingsStore::filesOfEitherQtRead()
{
    // The three rows store the same text in different bytes, so one expected name serves them all.
    QFETCH(QByteArray, contents);
    const QString name = QStringLiteral("Verbindung über 连接 \U0001F4F6");
    const QString path = filePath(QStringLiteral("either.ini"));
    QVERIFY(writeBytes(path, contents));
    QVERIFY(HostPlatform::setSettingsFile(path));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("name")), name);

    // Changes another key than the one compared, so the name has to pass through the rewrite
    // untouched.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    HostPlatform::syncSettings();
    QVERIFY2(HostPlatform::settingsStatus() == QSettings::NoError,
             qPrintable(HostPlatform::settingsProblem()));
    // The type went from RAS to NDIS, so equal bytes would mean that no rewrite took place and the
    // checks below would prove nothing.
    QVERIFY(readBytes(path) != contents);
    // Opening another file in between makes the store read this one from disk again.
    QVERIFY(HostPlatform::setSettingsFile(filePath(QStringLiteral("other.ini"))));
    QVERIFY(HostPlatform::setSettingsFile(path));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("name")), name);
    QCOMPARE(valuesInFile(path).value(QStringLiteral("Connect/name")), name);
}

void tst_SettingsStore::handWrittenFilesReadAsQSettingsReadsThem_data()
{
    // The rows hold no expected values, because QSettings itself supplies them at run time. A new
    // row has to give at least one value and must hold no comments, since the test also expects
    // the file to be rewritten.
    QTest::addColumn<QByteArray>("contents");
    // \x41 and \101 are the same letter: hex 41 and octal 101 are both 65, an "A".
    QTest::newRow("escapes") << QByteArray(
        "[Connect]\nname=tab\\there\\nnew\\x41\\101 \\\"q\\\" \\\\ \\? \\'\n"
        "bell=\\a\\b\\f\\v\\r\\e!\nend=back\\\n");
    // A run of digits is read to its end: \x4a1 is the single character U+04A1, not "J" and "1".
    // In \18 the octal run stops before the 8.
    QTest::newRow("hex and octal runs")
        << QByteArray("hex=\\x48\\x49x\\x4a1 \\x\nocta=\\0z\\7777\\18\nwide=\\x1F4F6\n");
    // Names use percent forms: %C3 and %BC are escapes of two digits, %U00fc one of four. The last
    // three keys are malformed or cut short and still have to read as QSettings reads them.
    QTest::newRow("%XX and %U forms in names")
        << QByteArray("[Gr%C3%BC%U00fcp]\nk%20ey=1\nSchl%U00FCssel=2\nback\\slash=3\n"
                      "bad%zz=4\nshort%U12=5\nlast%=6\n");
    // Typed values are compared in the text form that QVariant gives them, so the store has to
    // turn them into the same strings.
    QTest::newRow("@ forms") << QByteArray(
        "[Typed]\nbytes=@ByteArray(abc)\ninvalid=@Invalid()\nrect=@Rect(1 2 3 4)\n"
        "size=@Size(5 6)\npoint=@Point(7 8)\nat=@@literal\nunknown=@Unknown(x)\n"
        "string=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0h\\0i)\n"
        "number=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n");
    // Keys before the first section and keys in "[General]" have no group, while "[%General]" is
    // the group named General. The two must not be mixed up.
    QTest::newRow("general section") << QByteArray(
        "top=0\n[General]\nalso=1\n[%General]\ninner=2\n[general]\nlower=3\n"
        "[ Spaced ]\nk=4\n[a\\b]\nk=5\n");
    // A backslash at the end of a line joins the next line to it, also when the line ends in CR LF
    // or in LF CR. A quoted value runs over a line end without one.
    QTest::newRow("continuation lines") << QByteArray(
        "[Lines]\nlong=first \\\n  second\nquoted=\"a\nb\"\ncrlf=x \\\r\ny\r\n"
        "lfcr=p\\\n\rq\n");
    // Blanks count inside quotes and not around an unquoted value. The last value has no closing
    // quote and is still read.
    QTest::newRow("quotes, lists and blanks") << QByteArray(
        "[Lists]\nlist=a, b ,c\nquoted=\" a, b \"\nmixed=\"x\" y \nempty=\nblanks=   \n"
        "atlist=@@a, b\nvariants=@Invalid(), x\ntabbed=\tv\t\nopen=\"unterminated\n");
    // The keys of both "[A]" sections belong together, and "k" in "[A/sub]" and "sub\k" in "[A]"
    // are two ways to write A/sub/k.
    QTest::newRow("repeated keys and sections")
        << QByteArray("[A]\nk=1\n[B]\nk=2\n[A]\nk=3\nj=4\n[A/sub]\nk=5\n[A]\nsub\\k=6\n");
    QTest::newRow("byte-order mark, CRLF, UTF-8")
        << QByteArray("\xEF\xBB\xBF[W]\r\n k = v \r\n\r\nname=Verbindung \xC3\xBC\r\n");
}

// The store reads every hand-written form as this build's QSettings does, and its rewrite of
// the file (one key changed) reads back the same to QSettings.
void tst_SettingsStore::handWrittenFilesReadAsQSettingsReadsThem()
{
    QFETCH(QByteArray, contents);
    // The reference comes from a separate file holding the same bytes, so the QSettings used for
    // it does not touch the file the store opens.
    const QHash<QString, QString> expected = valuesAsQSettingsReads(m_dir->path(), contents);
    // With nothing read, the loop below would run zero times and the test would pass without
    // checking anything.
    QVERIFY(!expected.isEmpty());
    const QString path = filePath(QStringLiteral("hand.ini"));
    QVERIFY(writeBytes(path, contents));
    QVERIFY2(HostPlatform::setSettingsFile(path), qPrintable(HostPlatform::settingsProblem()));
    // The group passed here can be empty: keys such as "top" have none, and the store has to find
    // them under an empty group name.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QVERIFY2(CommonUtils::GetSettings(groupOf(it.key()), nameOf(it.key())) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": ")
                            + CommonUtils::GetSettings(groupOf(it.key()), nameOf(it.key()))
                            + QStringLiteral(" <> ") + it.value()));

    CommonUtils::SetSettings(QStringLiteral("Added"), QStringLiteral("key"), QStringLiteral("x"));
    HostPlatform::syncSettings();
    QVERIFY2(HostPlatform::settingsStatus() == QSettings::NoError,
             qPrintable(HostPlatform::settingsProblem()));
    // Reads the rewritten bytes with the same helper as before, so both sides went through the
    // same codec and conversion.
    QHash<QString, QString> rewritten = valuesAsQSettingsReads(m_dir->path(), readBytes(path));
    // take() removes the added key, so what is left has to equal the values of the first reading
    // exactly, with none lost and none added.
    QCOMPARE(rewritten.take(QStringLiteral("Added/key")), QStringLiteral("x"));
    QCOMPARE(rewritten, expected);
}

void tst_SettingsStore::rewriteIsWhatQSettingsWrites_data()
{
    QTest::addColumn<QByteArray>("contents");
    // Empty contents stand for a file that does not exist: the test creates neither file for this
    // row.
    QTest::newRow("new file") << QByteArray();
    // Neither the sections nor the keys are in alphabetical order, so a writer that sorted them
    // would be noticed.
    QTest::newRow("keys and sections in their order")
        << QByteArray("[Zeta]\nb=1\na=2\n[Connect]\nz=3\n[Alpha]\nk=4\ntop=5\n");
    QTest::newRow("hand formatting")
        << QByteArray("x = \" padded \"\n[Connect]\n  type = RAS\nlist = a,b\n\n[general]\ng=1\n"
                      "[%General]\nh=2\nescaped=tab\\there\n");
}

// The layout QSettings gives a rewrite (sections and keys in the order read, new ones first,
// "[General]", "[%General]", quoting and escapes), byte for byte.
void tst_SettingsStore::rewriteIsWhatQSettingsWrites()
{
    QFETCH(QByteArray, contents);
    const QString path = filePath(QStringLiteral("store.ini"));
    const QString twin = filePath(QStringLiteral("qsettings.ini"));
    // Store and QSettings start from identical files, or both from none.
    if (!contents.isEmpty()) {
        QVERIFY(writeBytes(path, contents));
        QVERIFY(writeBytes(twin, contents));
    }
    QVERIFY(HostPlatform::setSettingsFile(path));
    // Covers a key that most rows already have, a new key, a new section, the group General and a
    // key without a group. The literal "\x01" "1" is split so the compiler does not read \x011;
    // the written file needs the same care, or the digit would join the escape before it.
    const QList<QPair<QString, QString>> changes = {
        {QStringLiteral("Connect/type"), QStringLiteral("NDIS")},
        {QStringLiteral("Connect/new"), QStringLiteral(" a;b ")},
        {QStringLiteral("Added/key"), QStringLiteral("@at, \"q\"\x01" "1")},
        {QStringLiteral("General/load"), QStringLiteral("true")},
        {QStringLiteral("top"), QStringLiteral("1")}};
    {
        // QSettings writes the twin when this block ends. Both get the same changes in the same
        // order, so a difference comes from the writing and not from the input.
        QSettings settings(twin, QSettings::IniFormat);
        for (const auto& change : changes) {
            settings.setValue(change.first, change.second);
            CommonUtils::SetSettings(groupOf(change.first), nameOf(change.first), change.second);
        }
    }
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    // Compares the layout and not just the values, so a change in order, quoting or blank lines
    // fails too.
    QCOMPARE(QString::fromUtf8(readBytes(path)), QString::fromUtf8(readBytes(twin)));
}

void tst_SettingsStore::mergedTextMustReadBackWhole_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("holds");
    const QByteArray whole("[Connect]\nname=Verbindung\ntype=NDIS\n\n[Other]\nk=v\n");
    QTest::newRow("as merged") << whole << true;
    // replace() works in place, so it is given a copy and the base text stays whole for the rows
    // after it.
    QTest::newRow("one value changed") << QByteArray(whole).replace("NDIS", "RAS") << false;
    // Cutting before "dung" leaves "name=Verbin": it still parses, but the value is wrong.
    QTest::newRow("one value cut short") << whole.left(whole.indexOf("dung")) + "\ntype=NDIS\n"
                                              "[Other]\nk=v\n" << false;
    // The last two bytes are "v" and the line end. What remains ends in "k=", so the key is there
    // with an empty value.
    QTest::newRow("the end cut off") << whole.left(whole.size() - 2) << false;
    QTest::newRow("a key missing") << QByteArray("[Connect]\nname=Verbindung\ntype=NDIS\n")
                                   << false;
    // The additional line belongs to the section "[Other]". More keys than expected fail just as
    // missing ones do.
    QTest::newRow("a key more") << whole + "more=1\n" << false;
}

// The store writes a merged text only when it reads back as every value it is meant to hold.
void tst_SettingsStore::mergedTextMustReadBackWhole()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, holds);
    // Keys are given in full, with the group before the slash, as the codec returns them.
    const IniCodec::Values expected = {
        {QStringLiteral("Connect/name"), QStringLiteral("Verbindung")},
        {QStringLiteral("Connect/type"), QStringLiteral("NDIS")},
        {QStringLiteral("Other/k"), QStringLiteral("v")}};
    QCOMPARE(IniCodec::holds(text, expected), holds);
}

void tst_SettingsStore::unusableFileIsRefusedAndKept_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("asFolder");
    QTest::addColumn<int>("status");

    // The good lines before the bad one do not save the file: it is refused as a whole, not read
    // in part.
    QTest::newRow("line without equals")
        << QByteArray("[Connect]\ntype=RAS\nthis line is not INI\n") << false
        << int(QSettings::FormatError);
    QTest::newRow("section without bracket")
        << QByteArray("[Connect\ntype=RAS\n") << false << int(QSettings::FormatError);
    // The length 14 takes in the terminating NUL after the 13 characters of the literal, so the
    // junk ends in a zero byte.
    QTest::newRow("binary junk") << QByteArray("\x01\x02\xff\xfe garbage\n", 14) << false
                                 << int(QSettings::FormatError);
    QTest::newRow("key without equals") << QByteArray("[Connect]\ntype\n") << false
                                        << int(QSettings::FormatError);
    // QSettings knows no '#' comments: such a line without '=' is skipped and lost on a rewrite.
    QTest::newRow("hash line without equals")
        << QByteArray("[Connect]\n# the user's choice\ntype=RAS\n") << false
        << int(QSettings::FormatError);
    QTest::newRow("text after a section header") << QByteArray("[Connect] extra\ntype=RAS\n")
                                                 << false << int(QSettings::FormatError);
    // An equals sign within quotes does not separate key and value, so this line has none that
    // counts.
    QTest::newRow("equals only inside quotes") << QByteArray("[Connect]\n\"type=RAS\"\n")
                                               << false << int(QSettings::FormatError);
    // A folder cannot be read as a file at all, so the status is an access error and not a format
    // error.
    QTest::newRow("a folder") << QByteArray() << true << int(QSettings::AccessError);
}

// The store refuses the file, goes on with the previous one, and never writes to the file.
void tst_SettingsStore::unusableFileIsRefusedAndKept()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, asFolder);
    QFETCH(int, status);

    // Still pending when the bad file is tried, so the refusal must not lose it either.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    const QString bad = filePath(QStringLiteral("bad.ini"));
    if (asFolder)
        QVERIFY(QDir().mkpath(bad));
    else
        QVERIFY(writeBytes(bad, contents));

    QVERIFY(!HostPlatform::setSettingsFile(bad));
    // The status describes the refused file, although the store goes on with the previous one.
    QCOMPARE(int(HostPlatform::settingsStatus()), status);
    QCOMPARE(HostPlatform::settingsFile(), filePath());
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));

    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    // The write has to go to the previous file: the bad one keeps its bytes and the new value
    // turns up in the other.
    HostPlatform::syncSettings();
    if (asFolder)
        QVERIFY(QFileInfo(bad).isDir());
    else
        QCOMPARE(readBytes(bad), contents);
    QCOMPARE(readFromFile(filePath(), QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
}

void tst_SettingsStore::fileTurnedUnparsableIsKept_data()
{
    // Both ways to a write are tried, the delayed one from the event loop and the direct one from
    // a sync.
    QTest::addColumn<bool>("atNextTurn");
    QTest::newRow("write at the next turn") << true;
    QTest::newRow("write at a sync") << false;
}

// Another program breaks the open file: later writes stay in memory, the file keeps its bytes,
// and the status says why until the file can be parsed again.
void tst_SettingsStore::fileTurnedUnparsableIsKept()
{
    QFETCH(bool, atNextTurn);
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    HostPlatform::syncSettings();
    const QByteArray broken("[Connect]\ntype=RAS\nbroken by hand\n");
    // The file still holds the type the store knows, but its last line has no equals sign, so the
    // store cannot merge with it.
    QVERIFY(writeBytes(filePath(), broken));

    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    if (atNextTurn) {
        // Turns the event loop until the delayed write has been tried and refused; without that
        // wait the status would still be the old one.
        QTRY_COMPARE(HostPlatform::settingsStatus(), QSettings::FormatError);
        QCOMPARE(readBytes(filePath()), broken);
    }
    // In the first row this is a second attempt, which has to be refused in the same way.
    HostPlatform::syncSettings();
    QCOMPARE(readBytes(filePath()), broken);
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::FormatError);
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));

    // The repaired file has the old value again. No value is set after this, so the NDIS found in
    // the file below has to be the one kept pending through the failed writes.
    QVERIFY(writeBytes(filePath(), QByteArray("[Connect]\ntype=RAS\n")));
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    QCOMPARE(readFromFile(filePath(), QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));
}

void tst_SettingsStore::commentedFileIsReadButNeverRewritten_data()
{
    QTest::addColumn<QByteArray>("contents");
    // The rows differ in where the comment stands, because each place has to be recognised. In all
    // of them the type still reads as RAS, without any comment text.
    QTest::newRow("comment line") << QByteArray("; written by hand\n[Connect]\ntype=RAS\n");
    QTest::newRow("indented comment") << QByteArray("[Connect]\n   ; by hand\ntype=RAS\n");
    QTest::newRow("trailing comment") << QByteArray("[Connect]\ntype=RAS ; by hand\n");
    QTest::newRow("comment on a section line") << QByteArray("[Connect] ; by hand\ntype=RAS\n");
    QTest::newRow("comment after a continued line")
        << QByteArray("[Connect]\ntype=RAS\nnote=first \\\n; second\n");
}

// QSettings drops comments when it rewrites a file: such a file gives its values, but a write
// leaves it as it is, keeps the value pending and says why. Without the comments, the next
// write goes through and the status says so.
void tst_SettingsStore::commentedFileIsReadButNeverRewritten()
{
    QFETCH(QByteArray, contents);
    const QString path = filePath(QStringLiteral("commented.ini"));
    QVERIFY(writeBytes(path, contents));
    QVERIFY(HostPlatform::setSettingsFile(path));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));

    // Accepted in memory at once; that the file cannot take it is seen at the sync.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::FormatError);
    // The message has to name the comments, since the status alone is the same as for a file that
    // cannot be parsed.
    QVERIFY2(HostPlatform::settingsProblem().contains(QStringLiteral("comments")),
             qPrintable(HostPlatform::settingsProblem()));
    QCOMPARE(readBytes(path), contents);
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("NDIS"));

    // Takes the comments out by hand and leaves the old value in. The sync alone then has to write
    // the pending NDIS and clear the message.
    QVERIFY(writeBytes(path, QByteArray("[Connect]\ntype=RAS\n")));
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    QCOMPARE(HostPlatform::settingsProblem(), QString());
    QCOMPARE(valuesInFile(path).value(QStringLiteral("Connect/type")), QStringLiteral("NDIS"));
}

void tst_SettingsStore::rewriteKeepsWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("contents");
    // A hash starts no comment in this format. With an equals sign the line is a plain key named
    // "#note"; without one the file is refused, as in unusableFileIsRefusedAndKept_data().
    QTest::newRow("key starting with a hash") << QByteArray("#note=kept\n[Connect]\ntype=RAS\n");
    QTest::newRow("semicolon inside quotes")
        << QByteArray("[Connect]\ntype=RAS\nnote=\"a;b\"\n");
    // The second line starts with a semicolon but lies inside quotes, so it is part of the value.
    // A check that looked at line starts alone would wrongly refuse the rewrite.
    QTest::newRow("quotes across a line end")
        << QByteArray("[Connect]\nnote=\"a\n; inside the quotes\"\ntype=RAS\n");
    QTest::newRow("escaped semicolon") << QByteArray("[Connect]\nnote=a\\;b\ntype=RAS\n");
    QTest::newRow("hand formatting")
        << QByteArray("\xEF\xBB\xBF\r\n[Connect]\r\n  type = RAS  \r\n\r\n[Other]\nlist=a, b\n");
}

// A file that the store does rewrite keeps every value that was read from it.
void tst_SettingsStore::rewriteKeepsWhatWasRead()
{
    QFETCH(QByteArray, contents);
    const QString path = filePath(QStringLiteral("hand.ini"));
    QVERIFY(writeBytes(path, contents));
    QHash<QString, QString> expected = valuesInFile(path);
    // Guards against a failed copy in valuesInFile(), which returns an empty hash. Each row holds
    // at least two keys.
    QVERIFY(expected.size() >= 2);
    QVERIFY(HostPlatform::setSettingsFile(path));

    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    // Shows that the file was rewritten at all; an untouched file would keep its other values too.
    QVERIFY(readBytes(path) != contents);
    // The type is the single value allowed to differ from the first reading.
    expected.insert(QStringLiteral("Connect/type"), QStringLiteral("NDIS"));
    QCOMPARE(valuesInFile(path), expected);
}

void tst_SettingsStore::fileWithoutPermission_data()
{
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("opens");
    // Has no write permission, but the file can be read, so opening succeeds and the failure comes
    // at the sync.
    QTest::newRow("read-only") << int(QFileDevice::ReadOwner | QFileDevice::ReadGroup) << true;
    QTest::newRow("unreadable") << int(QFileDevice::WriteOwner) << false;
    QTest::newRow("no access") << 0 << false;
}

// A file that can be read is read, whether or not it may be written; only the writes fail.
void tst_SettingsStore::fileWithoutPermission()
{
    QFETCH(int, permissions);
    QFETCH(bool, opens);
    // The super-user reads and writes whatever the mode says, so each row would fail for a reason
    // that has nothing to do with the store.
    if (::geteuid() == 0)
        QSKIP("permissions do not bind the super-user");
    const QString locked = filePath(QStringLiteral("locked.ini"));
    const QByteArray contents("[Connect]\ntype=RAS\n");
    QVERIFY(writeBytes(locked, contents));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions(permissions)));

    QCOMPARE(HostPlatform::setSettingsFile(locked), opens);
    if (opens) {
        QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
        QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
                 QStringLiteral("RAS"));
    } else {
        QCOMPARE(HostPlatform::settingsStatus(), QSettings::AccessError);
        QCOMPARE(HostPlatform::settingsFile(), filePath());
    }
    // Where opening was refused, this value goes to the previous file and the locked one is not
    // involved.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    HostPlatform::syncSettings();
    if (opens) {
        // Replacing a file by renaming needs just a writable folder, which this one is. The mode
        // of the file itself therefore has to be what stops the write.
        QCOMPARE(HostPlatform::settingsStatus(), QSettings::AccessError);
        QVERIFY2(HostPlatform::settingsProblem().contains(QStringLiteral("read-only")),
                 qPrintable(HostPlatform::settingsProblem()));
        QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
                 QStringLiteral("NDIS"));
    }
    // Makes the file readable again, or readBytes() would return its marker text in two of the
    // rows.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readBytes(locked), contents);
}

void tst_SettingsStore::oversizedFileIsRefused_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("afterOpening");
    QTest::addColumn<QString>("problem");
    // The rows follow the constant, but the expected messages spell out "16 MiB"; a change of the
    // limit has to be made in both places.
    const qint64 limit = HostPlatform::MaxSettingsFileSize;
    QTest::newRow("a byte over the limit") << limit + 1 << false << "16 MiB";
    // 200,000,000 bytes, far more than the 16,777,216 of 16 MiB.
    QTest::newRow("200 MB") << qint64(200) * 1000 * 1000 << false << "16 MiB";
    // Read, and refused only for what it holds.
    QTest::newRow("at the limit") << limit << false << "cannot be parsed";
    // Small when opened and grown before the write: the limit has to be checked again when the
    // store reads the file for merging.
    QTest::newRow("over the limit when written") << limit + 1 << true << "16 MiB";
}

// Sparse files of zeros: large, but costing no disk space.
void tst_SettingsStore::oversizedFileIsRefused()
{
    QFETCH(qint64, size);
    QFETCH(bool, afterOpening);
    QFETCH(QString, problem);
    const QString path = filePath(QStringLiteral("huge.ini"));
    QVERIFY(writeBytes(path, QByteArray("[Connect]\ntype=RAS\n")));
    // In this row the store opens the file while it is small and holds a pending value when the
    // file grows.
    if (afterOpening) {
        QVERIFY(HostPlatform::setSettingsFile(path));
        CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                                 QStringLiteral("NDIS"));
    }
    {
        // resize() keeps the text at the start and fills up with zero bytes. Those zeros make the
        // file unparsable in the row that is exactly at the limit.
        QFile file(path);
        QVERIFY(file.resize(size));
    }
    if (afterOpening)
        HostPlatform::syncSettings();
    else
        QVERIFY(!HostPlatform::setSettingsFile(path));
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::FormatError);
    QVERIFY2(HostPlatform::settingsProblem().contains(problem),
             qPrintable(HostPlatform::settingsProblem()));
    // The size is unchanged, so the store did not replace the file with a smaller one of its own.
    QCOMPARE(QFileInfo(path).size(), size);
    if (afterOpening)
        QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
                 QStringLiteral("NDIS"));
    else
        QCOMPARE(HostPlatform::settingsFile(), filePath());
}

void tst_SettingsStore::staleLockIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("lockContents");
    QTest::newRow("empty, as a kill leaves it") << QByteArray();
    // What a lock file says is no proof: a holder keeps the file locked.
    QTest::newRow("naming this process")
        << QByteArray::number(qint64(::getpid())) + "\ntst_platform_settings\nlocalhost\n";
}

// Nobody holds the lock: the write takes it over at once, is done when sync() returns, and the
// lock file is gone afterwards.
void tst_SettingsStore::staleLockIsTakenOver()
{
    QFETCH(QByteArray, lockContents);
    const QString lock = filePath() + QStringLiteral(".lock");
    // writeBytes() closes the file again, so it exists without anyone holding a lock on it.
    QVERIFY(writeBytes(lock, lockContents));
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    // A lock file that merely exists must not be reported as another program using the settings.
    QVERIFY(!HostPlatform::settingsInUse());
    QCOMPARE(readFromFile(filePath(), QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
    QVERIFY(!QFileInfo::exists(lock));
}

// Temporary files of an interrupted write go when the file is opened; files of other names and
// a suffix that looks like the user's own stay.
void tst_SettingsStore::staleTemporariesGoOnOpening()
{
    const QString path = filePath(QStringLiteral("host.ini"));
    QVERIFY(writeBytes(path, QByteArray("[Connect]\ntype=RAS\n")));
    // Six letters and digits after the name mark a temporary file. "backup" below is six
    // characters long too but all lower case, and "AbCdEfG" has seven; both are kept.
    const QStringList stale = {QStringLiteral("host.ini.AbCdEf"),
                               QStringLiteral("host.ini.x1Y2z3")};
    const QStringList kept = {QStringLiteral("host.ini.backup"),
                              QStringLiteral("other.ini.AbCdEf"),
                              QStringLiteral("host.ini.AbCdEfG"), QStringLiteral("host.ini")};
    // host.ini is in the list of files to keep but already has its contents; the first half of the
    // condition keeps it from being overwritten with "partial".
    for (const QString& name : stale + kept)
        QVERIFY(name == QLatin1String("host.ini") || writeBytes(filePath(name), "partial"));
    // The name fits the pattern, but it is a folder and has to stay.
    QVERIFY(QDir().mkpath(filePath(QStringLiteral("host.ini.QwErTy"))));

    QVERIFY(HostPlatform::setSettingsFile(path));
    for (const QString& name : stale)
        QVERIFY2(!QFileInfo::exists(filePath(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFileInfo::exists(filePath(name)), qPrintable(name));
    QVERIFY(QFileInfo(filePath(QStringLiteral("host.ini.QwErTy"))).isDir());
    // The removal must not have touched the settings file itself.
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
}

void tst_SettingsStore::linkIsWrittenThrough_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("absolute");
    QTest::newRow("relative link into another folder") << "settings.ini" << false;
    QTest::newRow("absolute link") << "settings.ini" << true;
    QTest::newRow("link to a link") << "chain.ini" << false;
}

// The link stays a link and its target gets the new contents; the temporary copy was made in
// the target's folder and is gone, and the lock beside the link is gone too.
void tst_SettingsStore::linkIsWrittenThrough()
{
    QFETCH(QString, link);
    QFETCH(bool, absolute);
    // The target lies in another folder than the link, so a temporary file or lock made in the
    // wrong place shows up in one of the two listings below.
    QVERIFY(QDir().mkpath(filePath(QStringLiteral("real"))));
    const QString target = filePath(QStringLiteral("real/target.ini"));
    QVERIFY(writeBytes(target, "[Connect]\ntype=RAS\nkept=1\n"));
    const QString linkPath = filePath(QStringLiteral("links/") + link);
    QVERIFY(QDir().mkpath(filePath(QStringLiteral("links"))));
    // A relative link is resolved from the folder it lies in, so "../real" starts at "links" and
    // not at the working directory.
    QVERIFY(::symlink(absolute ? target.toLocal8Bit().constData() : "../real/target.ini",
                      filePath(QStringLiteral("links/settings.ini")).toLocal8Bit().constData())
            == 0);
    // For "chain.ini" a second link points to the first, and the store has to follow both to reach
    // the target.
    if (link != QLatin1String("settings.ini"))
        QVERIFY(::symlink("settings.ini", linkPath.toLocal8Bit().constData()) == 0);
    const QDir links(filePath(QStringLiteral("links")));
    // QDir::System includes links that lead nowhere, and Hidden includes names with a leading dot,
    // so leftovers of either kind are listed.
    const QDir::Filters everything = QDir::AllEntries | QDir::System | QDir::Hidden;
    const QStringList besideLink = links.entryList(everything);

    QVERIFY(HostPlatform::setSettingsFile(linkPath));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    HostPlatform::syncSettings();
    QVERIFY2(HostPlatform::settingsStatus() == QSettings::NoError,
             qPrintable(HostPlatform::settingsProblem()));
    // Renaming a temporary file onto the link itself would put a plain file in its place; this
    // check and the next would fail then.
    QVERIFY(QFileInfo(linkPath).isSymLink());
    QVERIFY(QFileInfo(filePath(QStringLiteral("links/settings.ini"))).isSymLink());
    // Compares exact bytes. The changed key now stands after the untouched one, although the file
    // had it first.
    QCOMPARE(readBytes(target), QByteArray("[Connect]\nkept=1\ntype=NDIS\n"));
    QCOMPARE(QDir(filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
             QStringList() << QStringLiteral("target.ini"));
    // Equal to the listing taken before opening, so no lock or temporary file was left beside the
    // links.
    QCOMPARE(links.entryList(everything), besideLink);
}

void tst_SettingsStore::linkToNoFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a device") << "device";
}

// Opening is refused with a message, quickly (a pipe is not waited on), and nothing is written.
void tst_SettingsStore::linkToNoFileIsRefused()
{
    // The target is made according to the row; the device needs no creating, as /dev/null exists
    // already.
    QFETCH(QString, kind);
    QString target = filePath(QStringLiteral("target"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(target));
    else if (kind == QLatin1String("pipe"))
        QVERIFY(::mkfifo(target.toLocal8Bit().constData(), 0600) == 0);
    else
        target = QStringLiteral("/dev/null");
    const QString link = filePath(QStringLiteral("link.ini"));
    QVERIFY(::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()) == 0);

    // Opening a pipe for reading waits until someone opens it for writing. The kind of the target
    // has to be known before that, or this call would not return.
    QVERIFY(!HostPlatform::setSettingsFile(link));
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::AccessError);
    QCOMPARE(HostPlatform::settingsProblem(),
             QStringLiteral("it is a link to something that is not a file"));
    // The previous file stays in use after the refusal.
    QCOMPARE(HostPlatform::settingsFile(), filePath());
    QVERIFY(QFileInfo(link).isSymLink());
    // The refusal has to come without leaving a lock file beside the link.
    QVERIFY(!QFileInfo::exists(link + QStringLiteral(".lock")));
}

void tst_SettingsStore::missingTranslationGivesKeys()
{
    // The folder of this test is empty, so no translation can be found and the call reports that.
    QVERIFY(!HostPlatform::setLanguage(QStringLiteral("en"), m_dir->path()));
    // The chosen language is kept although its translation was not found.
    QCOMPARE(HostPlatform::language(), QStringLiteral("en"));
    QCOMPARE(Change::tr(QStringLiteral("IDS_FIXTURE_TEXT"), QStringLiteral("ConnectMgrUIPlugin")),
             QStringLiteral("IDS_FIXTURE_TEXT"));
}

void tst_SettingsStore::translationLoadsAndIsReplaced()
{
    const QString key = QStringLiteral("IDS_FIXTURE_TEXT");
    const QString context = QStringLiteral("ConnectMgrUIPlugin");
    QVERIFY(HostPlatform::setLanguage(QStringLiteral("xx"), QStringLiteral(PLATFORM_QM_DIR)));
    QCOMPARE(Change::tr(key, context), QStringLiteral("Übersetzter Text 文本"));
    // A text is looked up by context and key together; the right key in another context gives the
    // key back.
    QCOMPARE(Change::tr(key, QStringLiteral("OtherContext")), key);
    QCOMPARE(Change::tr(QStringLiteral("IDS_UNKNOWN"), context), QStringLiteral("IDS_UNKNOWN"));

    // The previous translator goes when another language is chosen, found or not.
    QVERIFY(!HostPlatform::setLanguage(QStringLiteral("yy"), QStringLiteral(PLATFORM_QM_DIR)));
    // A failed choice also takes the old translation away, so no text of the earlier language
    // remains.
    QCOMPARE(Change::tr(key, context), key);
    // Loads the same language twice in a row. If the second call left the first translator
    // installed, the failed choice further down would remove just one of them and the last
    // comparison would still find the translated text.
    QVERIFY(HostPlatform::setLanguage(QStringLiteral("xx"), QStringLiteral(PLATFORM_QM_DIR)));
    QVERIFY(HostPlatform::setLanguage(QStringLiteral("xx"), QStringLiteral(PLATFORM_QM_DIR)));
    QCOMPARE(Change::tr(key, context), QStringLiteral("Übersetzter Text 文本"));
    QVERIFY(!HostPlatform::setLanguage(QStringLiteral("en"), m_dir->path()));
    QCOMPARE(Change::tr(key, context), key);
}

int main(int argc, char** argv)
{
    // Has to be decided before the application object is made, because one of the options is there
    // to run without any. With other arguments the program goes on to the tests, and Qt Test reads
    // the command line.
    if (argc == 4
        && (qstrcmp(argv[1], WriteAndExit) == 0 || qstrcmp(argv[1], WriteWithoutApplication) == 0))
        return runWriter(argc, argv);
    // A core application is enough: the tests need an event loop but no windows.
    QCoreApplication application(argc, argv);
    tst_SettingsStore test;
    // Tells Qt Test where this source file lies, which its own main macros would do.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_platform_settings.moc"
