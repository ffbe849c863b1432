// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "CommonUtils.h"
#include "HostPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

const int ChildTimeout = 240000;

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A settings file as a host writes it: 90 keys in three groups, about 2.4 KB.
QByteArray ninetyKeys()
{
    QByteArray text;
    for (int group = 0; group < 3; ++group) {
        text += "[Group" + QByteArray::number(group) + "]\n";
        for (int key = 0; key < 30; ++key)
            text += "key" + QByteArray::number(key) + "=value " + QByteArray::number(group)
                    + "-" + QByteArray::number(key) + " of the host\n";
        text += "\n";
    }
    return text;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

QStringList temporariesBeside(const QString& path)
{
    const QFileInfo file(path);
    return file.absoluteDir().entryList(QStringList() << file.fileName() + QStringLiteral(".*"),
                                        QDir::Files | QDir::Hidden);
}

} // namespace

// The settings store against other processes: a file-size limit, a second host on the same
// file, and programs that hold or left the file's lock. The other side is settings_child.
class tst_SettingsProcesses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileSizeLimitKeepsTheOldFile();
    void cutReplacementNeverLands();
    void twoHostsLoseNoSave_data();
    void twoHostsLoseNoSave();
    void lockOfAProgramThatDied();
    void lockOfALivingProgram();
    void temporaryFolderIsNotNeeded_data();
    void temporaryFolderIsNotNeeded();
    void failedWriteEndsCleanly_data();
    void failedWriteEndsCleanly();

private:
    QString filePath() const;
    void startChild(QProcess& child, const QStringList& arguments);
    void runReadWrite(const QProcessEnvironment& environment, QStringList* lines);
    QString readLine(QProcess& child);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SettingsProcesses::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_SettingsProcesses::cleanup()
{
    HostPlatform::syncSettings();
    m_dir.reset();
}

QString tst_SettingsProcesses::filePath() const
{
    return m_dir->filePath(QStringLiteral("settings.ini"));
}

void tst_SettingsProcesses::startChild(QProcess& child, const QStringList& arguments)
{
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(SETTINGS_CHILD), arguments);
    QVERIFY2(child.waitForStarted(ChildTimeout), qPrintable(child.errorString()));
}

QString tst_SettingsProcesses::readLine(QProcess& child)
{
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(ChildTimeout))
            return QStringLiteral("<no line: %1>").arg(QString::fromLocal8Bit(
                child.readAllStandardError()));
    }
    return QString::fromLocal8Bit(child.readLine()).trimmed();
}

// A save that no longer fits under the process's file-size limit: the old file stays whole,
// the status says why and names no success, the value stays pending, and it reaches the file
// at the first sync after the limit is gone.
void tst_SettingsProcesses::fileSizeLimitKeepsTheOldFile()
{
    const QByteArray original = ninetyKeys();
    QVERIFY(original.size() > 2048);
    QVERIFY(writeBytes(filePath(), original));

    QProcess child;
    startChild(child, QStringList() << QStringLiteral("limit") << filePath()
                                    << QStringLiteral("2048"));
    const QString failed = readLine(child);
    QVERIFY2(failed.startsWith(QStringLiteral("status %1 inuse 0 problem it cannot be written")
                                   .arg(int(QSettings::AccessError))),
             qPrintable(failed));
    QCOMPARE(readLine(child), QStringLiteral("pending 1"));
    QCOMPARE(readBytes(filePath()), original);
    QCOMPARE(temporariesBeside(filePath()), QStringList());

    child.write("go\n");
    QCOMPARE(readLine(child), QStringLiteral("status 0 inuse 0 problem"));
    QVERIFY(child.waitForFinished(ChildTimeout));
    QCOMPARE(child.exitCode(), 0);
    QSettings written(filePath(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Grown/value")).toString(),
             QString(4096, QLatin1Char('g')));
    QCOMPARE(written.allKeys().size(), 91);
    QCOMPARE(written.value(QStringLiteral("Group2/key29")).toString(),
             QStringLiteral("value 2-29 of the host"));
}

// The replacement itself, larger than the limit allows: refused (the limit would end a process
// that does not ignore SIGXFSZ) and never put in the file's place.
void tst_SettingsProcesses::cutReplacementNeverLands()
{
    const QByteArray original = ninetyKeys();
    QVERIFY(writeBytes(filePath(), original));
    QProcess child;
    startChild(child, QStringList() << QStringLiteral("direct") << filePath()
                                    << QStringLiteral("2048") << QStringLiteral("3000"));
    const QString result = readLine(child);
    QVERIFY2(result.startsWith(QStringLiteral("written 0 error it cannot be written")),
             qPrintable(result));
    QVERIFY(child.waitForFinished(ChildTimeout));
    QCOMPARE(readBytes(filePath()), original);
    QCOMPARE(temporariesBeside(filePath()), QStringList());
}

// Two hosts save 300 times each, each save a key of its own and one key both share. Every
// acknowledged save is in the file at the end, and the shared key holds a host's last save.
// Each save replaces a value by one as wide, so the file keeps its size: a host that judged
// the file by its size and time stamp would miss the other's saves and write over them.
void tst_SettingsProcesses::twoHostsLoseNoSave_data()
{
    QTest::addColumn<bool>("turns");
    // Both save as fast as they can and meet at the lock.
    QTest::newRow("at the same time") << false;
    // One save of each in turn, on a file system in memory: the other host's save lands within
    // the same millisecond, so the file has the size and the time stamp of one's own save.
    QTest::newRow("taking turns, in memory") << true;
}

void tst_SettingsProcesses::twoHostsLoseNoSave()
{
    QFETCH(bool, turns);
    if (turns) {
        m_dir.reset(new QTemporaryDir(QStringLiteral("/dev/shm/connectmgr-settings-XXXXXX")));
        if (!m_dir->isValid())
            QSKIP("no file system in memory at /dev/shm");
    }
    const int saves = 300;
    const QStringList hosts = {QStringLiteral("A"), QStringLiteral("B")};
    QByteArray before("[Shared]\nlast=X-000\n");
    for (const QString& host : hosts) {
        before += "[Host" + host.toLatin1() + "]\n";
        for (int index = 0; index < saves; ++index)
            before += QByteArray("k") + QByteArray::number(index).rightJustified(3, '0')
                      + "=old\n";
    }
    QVERIFY(writeBytes(filePath(), before));
    QProcess children[2];
    for (int index = 0; index < 2; ++index) {
        QStringList arguments = QStringList() << QStringLiteral("saves") << filePath()
                                              << hosts.at(index) << QString::number(saves);
        if (turns)
            arguments << QStringLiteral("turns");
        startChild(children[index], arguments);
    }
    QHash<QString, QList<int>> acknowledged;
    for (int save = 0; turns && save < saves; ++save) {
        for (int index = 0; index < 2; ++index) {
            children[index].write("go\n");
            const QString line = readLine(children[index]);
            QCOMPARE(line, QStringLiteral("ack %1").arg(save));
            acknowledged[hosts.at(index)].append(save);
        }
    }
    QStringList lastShared;
    QStringList longest;
    for (int index = 0; index < 2; ++index) {
        QProcess& child = children[index];
        QVERIFY2(child.waitForFinished(ChildTimeout), qPrintable(child.errorString()));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        QVERIFY2(child.exitCode() == 0, qPrintable(output.right(400)));
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.first() == QLatin1String("ack"))
                acknowledged[hosts.at(index)].append(words.at(1).toInt());
            else if (words.first() == QLatin1String("longest"))
                longest.append(words.at(1));
        }
        lastShared.append(QStringLiteral("%1-%2").arg(hosts.at(index)).arg(saves - 1, 3, 10,
                                                                          QLatin1Char('0')));
    }

    QSettings file(filePath(), QSettings::IniFormat);
    int count = 0;
    int lost = 0;
    for (const QString& host : hosts) {
        for (const int index : acknowledged.value(host)) {
            ++count;
            const QString key = QStringLiteral("Host%1/k%2").arg(host).arg(index, 3, 10,
                                                                            QLatin1Char('0'));
            if (file.value(key).toString() != QLatin1String("new"))
                ++lost;
        }
    }
    const QString shared = file.value(QStringLiteral("Shared/last")).toString();
    qInfo("saves acknowledged: %d, lost: %d, longest sync (ms): %s", count, lost,
          qPrintable(longest.join(QStringLiteral(", "))));
    QCOMPARE(count, 2 * saves);
    QCOMPARE(lost, 0);
    // Taking turns, the last acknowledged save of all is the second host's last one.
    if (turns)
        QCOMPARE(shared, lastShared.last());
    else
        QVERIFY2(lastShared.contains(shared), qPrintable(shared));
}

// A program that held the lock was killed: its lock file stays, and the next write takes it
// over at once.
void tst_SettingsProcesses::lockOfAProgramThatDied()
{
    QVERIFY(HostPlatform::setSettingsFile(filePath()));
    QProcess child;
    startChild(child, QStringList() << QStringLiteral("hold") << filePath());
    QCOMPARE(readLine(child), QStringLiteral("locked"));
    child.kill();
    QVERIFY(child.waitForFinished(ChildTimeout));
    QVERIFY(QFileInfo::exists(filePath() + QStringLiteral(".lock")));

    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::NoError);
    QSettings written(filePath(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Connect/type")).toString(), QStringLiteral("RAS"));
    QVERIFY(!QFileInfo::exists(filePath() + QStringLiteral(".lock")));
}

// A living program holds the lock: the write gives up for now and says the file is in use, the
// value is kept, and the store writes it by itself once the lock is free.
void tst_SettingsProcesses::lockOfALivingProgram()
{
    const QByteArray original("[Connect]\ntype=NDIS\n");
    QVERIFY(writeBytes(filePath(), original));
    QVERIFY(HostPlatform::setSettingsFile(filePath()));
    QProcess child;
    startChild(child, QStringList() << QStringLiteral("hold") << filePath());
    QCOMPARE(readLine(child), QStringLiteral("locked"));

    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    HostPlatform::syncSettings();
    QCOMPARE(HostPlatform::settingsStatus(), QSettings::AccessError);
    QVERIFY(HostPlatform::settingsInUse());
    QVERIFY2(HostPlatform::settingsProblem().contains(QStringLiteral("in use")),
             qPrintable(HostPlatform::settingsProblem()));
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
    QCOMPARE(readBytes(filePath()), original);

    child.write("release\n");
    QCOMPARE(readLine(child), QStringLiteral("released"));
    QVERIFY(child.waitForFinished(ChildTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(HostPlatform::settingsStatus(), QSettings::NoError, 20000);
    QVERIFY(!HostPlatform::settingsInUse());
    QCOMPARE(HostPlatform::settingsProblem(), QString());
    QSettings written(filePath(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Connect/type")).toString(), QStringLiteral("RAS"));
}

// settings_child readwrite on the file in the given environment, to its end.
void tst_SettingsProcesses::runReadWrite(const QProcessEnvironment& environment,
                                         QStringList* lines)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    startChild(child, QStringList() << QStringLiteral("readwrite") << filePath());
    QVERIFY2(child.waitForFinished(ChildTimeout), qPrintable(child.errorString()));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output + QString::fromLocal8Bit(child.readAllStandardError())));
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines->append(line.trimmed());
    QCOMPARE(lines->size(), 3);
}

// The preloaded fault layer makes writes inside the folder fail.
QProcessEnvironment withFault(const QString& folder, const char* fault)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SETTINGS_FAULT_SHIM));
    environment.insert(QStringLiteral("CONNECTMGR_FAULT_FOLDER"), QDir(folder).canonicalPath());
    environment.insert(QStringLiteral("CONNECTMGR_FAULT"), QString::fromLatin1(fault));
    // The sanitizers' runtime wants to come first; the layer only wraps write().
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS"))
                           + QStringLiteral(":verify_asan_link_order=0"));
    return environment;
}

void tst_SettingsProcesses::temporaryFolderIsNotNeeded_data()
{
    QTest::addColumn<QString>("kind");
    // Permissions do not bind the super-user: this row runs unprivileged in CI and scripts/test.
    QTest::newRow("the user cannot write it") << "unwritable";
    QTest::newRow("full") << "full";
    QTest::newRow("missing") << "missing";
}

// Reading the settings file and writing it need nothing of TMPDIR, and put nothing there.
void tst_SettingsProcesses::temporaryFolderIsNotNeeded()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("unwritable") && ::geteuid() == 0)
        QSKIP("permissions do not bind the super-user");
    QVERIFY(writeBytes(filePath(), "[Connect]\ntype=RAS\n"));
    const QString temporary = m_dir->filePath(QStringLiteral("tmp"));
    QProcessEnvironment environment = kind == QLatin1String("full")
                                          ? withFault(m_dir->path(), "nospace")
                                          : QProcessEnvironment::systemEnvironment();
    if (kind != QLatin1String("missing"))
        QVERIFY(QDir().mkpath(temporary));
    if (kind == QLatin1String("unwritable"))
        QVERIFY(QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (kind == QLatin1String("full"))
        environment.insert(QStringLiteral("CONNECTMGR_FAULT_FOLDER"), temporary);
    environment.insert(QStringLiteral("TMPDIR"), temporary);

    QStringList lines;
    runReadWrite(environment, &lines);
    if (QTest::currentTestFailed())
        return;
    QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ExeOwner);
    QCOMPARE(lines.value(0), QStringLiteral("open 1"));
    QCOMPARE(lines.value(1), QStringLiteral("value RAS"));
    QCOMPARE(lines.value(2), QStringLiteral("status 0 inuse 0 problem"));
    QSettings written(filePath(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Connect/type")).toString(), QStringLiteral("NDIS"));
    QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void tst_SettingsProcesses::failedWriteEndsCleanly_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QString>("state");
    QTest::newRow("full filesystem")
        << QByteArray("[Connect]\ntype=RAS\n") << QByteArray("nospace")
        << QStringLiteral("status %1 inuse 0 problem it cannot be written (%2)")
               .arg(int(QSettings::AccessError))
               .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    // Every write call says it wrote all; only the size of the copy on disk tells.
    QTest::newRow("disk keeps less than it reports")
        << QByteArray("[Connect]\ntype=RAS\n") << QByteArray("short")
        << QStringLiteral("status %1 inuse 0 problem it cannot be written whole: the disk kept "
                          "fewer bytes than were written")
               .arg(int(QSettings::AccessError));
    QTest::newRow("empty section") << QByteArray("[]\nkey=kept\n[Connect]\ntype=RAS\n")
                                   << QByteArray() << QStringLiteral("status 0 inuse 0 problem");
}

// A save that fails never ends the process: the host returns from main() with exit code 0, the
// end of its application tries the pending value once more, and neither leaves a lock file or
// a temporary copy behind. The file keeps its old contents, or (an empty section, which
// QSettings would move into [General]) gets the new value with the section kept.
void tst_SettingsProcesses::failedWriteEndsCleanly()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, fault);
    QFETCH(QString, state);
    QVERIFY(writeBytes(filePath(), contents));
    QStringList lines;
    runReadWrite(fault.isEmpty() ? QProcessEnvironment::systemEnvironment()
                                 : withFault(m_dir->path(), fault.constData()),
                 &lines);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(lines.value(1), QStringLiteral("value RAS"));
    QCOMPARE(lines.value(2), state);
    QCOMPARE(temporariesBeside(filePath()), QStringList());
    if (!fault.isEmpty()) {
        QCOMPARE(readBytes(filePath()), contents);
        return;
    }
    const QByteArray written = readBytes(filePath());
    QVERIFY2(written.startsWith("[]\nkey=kept\n"), written.constData());
    QSettings file(filePath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Connect/type")).toString(), QStringLiteral("NDIS"));
}

QTEST_GUILESS_MAIN(tst_SettingsProcesses)
#include "tst_platform_settings_processes.moc"
