// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "CommonUtils.h"
#include "HostPlatform.h"
#include "HostSettingsFile.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// A file that cannot be opened gives "<unreadable>", so a comparison does not take it for an empty
// one.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Truncating matters because the tests rewrite the file with shorter text: without it the tail of
// the old contents would stay. The file is closed on return, so the bytes are on disk for whoever
// opens it next.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// The ways a save is made to fail. The data rows pass them as int because the "cause" column is
// declared as int.
enum Cause { Comments, LockHeld, ReadOnly };

} // namespace

// What the host says about its settings file after a save: the message names the file and the
// cause, tells the truth about the file, and goes once a save succeeds again.
class tst_HostSettingsMessages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messageFollowsTheLastSave_data();
    void messageFollowsTheLastSave();
    void readOnlyFileIsUsedAndSaid();

private:
    QString filePath() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_HostSettingsMessages::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // Starts with type=NDIS and no comments, so that the file opens without a problem and the
    // later RAS is a real change.
    QVERIFY(writeBytes(filePath(), "[ConnectionSetting]\nload=true\n[Connect]\ntype=NDIS\n"));
}

void tst_HostSettingsMessages::cleanup()
{
    // A check that fails returns from the test at once and can leave the file read-only. Write
    // permission comes back first, so that a value still pending can be saved by the sync, and the
    // folder goes last.
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    HostPlatform::syncSettings();
    m_dir.reset();
}

QString tst_HostSettingsMessages::filePath() const
{
    return m_dir->filePath(QStringLiteral("settings.ini"));
}

void tst_HostSettingsMessages::messageFollowsTheLastSave_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("message");
    // Each message is the part after the path and is searched with contains(), as the folder's
    // name differs from run to run.
    QTest::newRow("comments added by hand")
        << int(Comments) << "could not be written: it has comments, which would be lost if it "
                            "were rewritten. It is left as it was";
    QTest::newRow("another program holds the lock")
        << int(LockHeld) << "is in use by another program. The changes are kept and saved as "
                            "soon as it is free.";
    QTest::newRow("made read-only")
        << int(ReadOnly) << "could not be written: it is read-only. It is left as it was";
}

void tst_HostSettingsMessages::messageFollowsTheLastSave()
{
    QFETCH(int, cause);
    QFETCH(QString, message);
    if (cause == ReadOnly && ::geteuid() == 0)
        QSKIP("permissions do not bind the super-user");
    HostSettingsFile file;
    QVERIFY2(file.open(filePath()), qPrintable(file.problem()));
    QCOMPARE(file.problem(), QString());

    // Creating the object locks nothing; only tryLock() below does. In the other rows it stays
    // unlocked.
    QLockFile lock(filePath() + QStringLiteral(".lock"));
    // The cause is set up after open() succeeded, so it is the save that has to notice it.
    if (cause == Comments)
        QVERIFY(writeBytes(filePath(), "; by hand\n[ConnectionSetting]\nload=true\n"));
    if (cause == LockHeld)
        QVERIFY(lock.tryLock(0));
    if (cause == ReadOnly)
        QVERIFY(QFile::setPermissions(filePath(), QFileDevice::ReadOwner));
    // Read after the cause is in place, since the comments row has just replaced the contents.
    const QByteArray before = readBytes(filePath());

    // The value goes in through CommonUtils, not through the file object, yet file.sync() has to
    // report its failed save.
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("RAS"));
    QVERIFY(!file.sync());
    QVERIFY2(file.problem().startsWith(QStringLiteral("The settings file ") + filePath()),
             qPrintable(file.problem()));
    QVERIFY2(file.problem().contains(message), qPrintable(file.problem()));
    QCOMPARE(readBytes(filePath()), before);

    // The new contents have no [Connect] group, so the RAS found at the end can only be the value
    // kept from the failed save.
    if (cause == Comments)
        QVERIFY(writeBytes(filePath(), "[ConnectionSetting]\nload=true\n"));
    if (cause == LockHeld)
        lock.unlock();
    if (cause == ReadOnly)
        QVERIFY(QFile::setPermissions(filePath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // A held lock is tried again by the store itself; the other causes wait for the next save.
    if (cause == LockHeld)
        QTRY_COMPARE_WITH_TIMEOUT(file.problem(), QString(), 20000);
    QVERIFY(file.sync());
    QCOMPARE(file.problem(), QString());
    const QSettings written(filePath(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Connect/type")).toString(), QStringLiteral("RAS"));
}

// The page is to show what the file says; the window says that changes are not kept.
void tst_HostSettingsMessages::readOnlyFileIsUsedAndSaid()
{
    if (::geteuid() == 0)
        QSKIP("permissions do not bind the super-user");
    QVERIFY(writeBytes(filePath(), "[ConnectionSetting]\nload=true\n[Connect]\ntype=RAS\n"));
    QVERIFY(QFile::setPermissions(filePath(), QFileDevice::ReadOwner));
    HostSettingsFile file;
    // open() returns false because there is a problem to tell, but the file is still taken into
    // use: the path is set and its values are read. RAS proves the latter, as init() wrote NDIS.
    QVERIFY(!file.open(filePath()));
    QVERIFY(file.isUsable());
    QVERIFY2(file.problem().contains(QStringLiteral("is read-only")), qPrintable(file.problem()));
    QVERIFY(file.problem().contains(filePath()));
    QCOMPARE(HostPlatform::settingsFile(), filePath());
    QCOMPARE(CommonUtils::GetSettings(QStringLiteral("Connect"), QStringLiteral("type")),
             QStringLiteral("RAS"));
}

// No display is needed, but there is a core application whose events run during the timed wait for
// the held lock.
QTEST_GUILESS_MAIN(tst_HostSettingsMessages)
#include "tst_platform_settings_messages.moc"
