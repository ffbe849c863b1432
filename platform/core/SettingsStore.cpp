// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SettingsStore.h"

#include "HostPlatform.h"
#include "IniFileCheck.h"
#include "SettingsFileIo.h"
#include "SettingsFileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>

namespace {

// Long enough for another host to finish its write, short enough for the user-interface thread.
const int LockWaitMilliseconds = 250;
const int ExitLockWaitMilliseconds = 900;
const int RetryMilliseconds = 500;

} // namespace

SettingsStore& SettingsStore::instance()
{
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore()
    : m_status(QSettings::NoError)
    , m_inUse(false)
    , m_writeQueued(false)
    , m_retryQueued(false)
    , m_followed(nullptr)
{
}

// Runs after main() has returned, when Qt's own globals may be gone: it does nothing. Pending
// values were written when the application ended, or at once without one.
SettingsStore::~SettingsStore() = default;

QString SettingsStore::value(const QString& group, const QString& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (key.isEmpty())
        return QString();
    const QString full = fullKey(group, key);
    const auto pending = m_pending.constFind(full);
    return pending != m_pending.constEnd() ? pending.value() : m_values.value(full);
}

void SettingsStore::setValue(const QString& group, const QString& key, const QString& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (key.isEmpty())
        return;
    followApplication();
    m_pending.insert(fullKey(group, key), value);
    queueWrite();
}

bool SettingsStore::open(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (path.isEmpty()) {
        fail(QSettings::AccessError, QStringLiteral("no file is named"));
        return false;
    }
    Values values;
    if (!readFile(path, &values))
        return false;
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!file.exists() && folder.exists() && !(folder.isDir() && folder.isWritable())) {
        fail(QSettings::AccessError, QStringLiteral("its folder cannot be written"));
        return false;
    }
    followApplication();
    // Values the previous file cannot take (it no longer parses) are dropped with it.
    writePending(LockWaitMilliseconds);
    m_path = path;
    m_values = values;
    m_pending.clear();
    succeed();
    removeStaleTemporaries();
    return true;
}

QString SettingsStore::fileName()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

QSettings::Status SettingsStore::status()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

QString SettingsStore::problem()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problem;
}

bool SettingsStore::inUse()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inUse;
}

void SettingsStore::sync()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending.isEmpty())
        refresh();
    else
        writePending(LockWaitMilliseconds);
}

// The application's end writes what is still pending: aboutToQuit when its event loop ends,
// and a post routine (run first thing in the QCoreApplication destructor, while Qt still
// works) for a program that returns from main() without one. Each application is followed
// once; one made later is followed anew.
void SettingsStore::followApplication()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application == m_followed)
        return;
    m_followed = application;
    QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                     [this]() { writeAtExit(); });
    qAddPostRoutine(&SettingsStore::applicationEnds);
}

void SettingsStore::applicationEnds()
{
    SettingsStore& store = instance();
    store.writeAtExit();
    std::lock_guard<std::mutex> lock(store.m_mutex);
    store.m_followed = nullptr;
}

// No retry is queued: the event loop that would run it is over.
void SettingsStore::writeAtExit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    writePending(ExitLockWaitMilliseconds, false);
}

// The file's values as QSettings reads them, read in memory; a missing file has none. A file
// that is too large, cannot be read or does not parse fails.
bool SettingsStore::readFile(const QString& path, Values* values)
{
    QByteArray text;
    QString error;
    switch (SettingsFileIo::read(path, HostPlatform::MaxSettingsFileSize, &text, &error)) {
    case SettingsFileIo::Missing:
        values->clear();
        return true;
    case SettingsFileIo::TooLarge:
        fail(QSettings::FormatError, error);
        return false;
    case SettingsFileIo::Unreadable:
        fail(QSettings::AccessError, error);
        return false;
    case SettingsFileIo::Read:
        break;
    }
    if (IniFileCheck::check(text) == IniFileCheck::Unparsable || !IniCodec::parse(text, values)) {
        fail(QSettings::FormatError, QStringLiteral("it cannot be parsed"));
        return false;
    }
    return true;
}

void SettingsStore::removeStaleTemporaries()
{
    SettingsFileLock lock(m_path);
    if (lock.acquire(0) == SettingsFileLock::Locked)
        SettingsFileIo::removeStaleTemporaries(m_path);
}

// One write for all values set in this turn of the event loop; the queued call runs on the
// application's thread.
void SettingsStore::queueWrite()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        writePending(LockWaitMilliseconds);
        return;
    }
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    QMetaObject::invokeMethod(application, [this]() { writeQueued(); }, Qt::QueuedConnection);
}

// The timer is started on the application's thread, whichever thread found the file locked.
void SettingsStore::queueRetry()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || m_retryQueued)
        return;
    m_retryQueued = true;
    QMetaObject::invokeMethod(
        application,
        [this, application]() {
            QTimer::singleShot(RetryMilliseconds, application, [this]() { retryWrite(); });
        },
        Qt::QueuedConnection);
}

void SettingsStore::writeQueued()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeQueued = false;
    writePending(LockWaitMilliseconds);
}

void SettingsStore::retryWrite()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_retryQueued = false;
    writePending(LockWaitMilliseconds);
}

// Pending values that cannot be written stay pending; the next write or sync tries again, and
// by itself after a while when another program holds the file.
void SettingsStore::writePending(int lockWaitMilliseconds, bool retryLater)
{
    if (m_path.isEmpty() || m_pending.isEmpty())
        return;
    SettingsFileLock lock(m_path);
    switch (lock.acquire(lockWaitMilliseconds)) {
    case SettingsFileLock::Locked:
        writeLocked();
        return;
    case SettingsFileLock::Busy:
        fail(QSettings::AccessError, lock.errorString());
        m_inUse = true;
        if (retryLater)
            queueRetry();
        return;
    case SettingsFileLock::Failed:
        fail(QSettings::AccessError, lock.errorString());
        return;
    }
}

// Under the lock: the file as it is now, with this process's values set on top, replaces the
// file whole. Values of other programs that this process did not set are kept as they are.
bool SettingsStore::writeLocked()
{
    QByteArray text;
    QString error;
    switch (SettingsFileIo::read(m_path, HostPlatform::MaxSettingsFileSize, &text, &error)) {
    case SettingsFileIo::Read:
    case SettingsFileIo::Missing:
        break;
    case SettingsFileIo::TooLarge:
        fail(QSettings::FormatError, error);
        return false;
    case SettingsFileIo::Unreadable:
        fail(QSettings::AccessError, error);
        return false;
    }
    const IniFileCheck::Verdict verdict = IniFileCheck::check(text);
    if (verdict != IniFileCheck::KeepsEverything) {
        fail(QSettings::FormatError,
             verdict == IniFileCheck::Unparsable
                 ? QStringLiteral("it cannot be parsed")
                 : QStringLiteral("it has comments, which would be lost if it were rewritten"));
        return false;
    }
    QByteArray merged;
    Values values;
    if (!IniCodec::merge(text, m_pending, &merged, &values)) {
        fail(QSettings::FormatError, QStringLiteral("it cannot be parsed"));
        return false;
    }
    // What is written must read back as what is meant, before it goes near the file.
    if (!IniCodec::holds(merged, values)) {
        fail(QSettings::FormatError,
             QStringLiteral("its new contents would not read back as they are meant"));
        return false;
    }
    if (!SettingsFileIo::write(m_path, merged, &error)) {
        fail(QSettings::AccessError, error);
        return false;
    }
    m_values = values;
    m_pending.clear();
    succeed();
    return true;
}

// Takes in what other programs wrote, when the file can be read.
void SettingsStore::refresh()
{
    if (m_path.isEmpty())
        return;
    const QSettings::Status status = m_status;
    const QString problem = m_problem;
    const bool inUse = m_inUse;
    Values values;
    if (readFile(m_path, &values))
        m_values = values;
    // Reading is no write: the status still tells how the last write went.
    m_status = status;
    m_problem = problem;
    m_inUse = inUse;
}

void SettingsStore::fail(QSettings::Status status, const QString& problem)
{
    m_status = status;
    m_problem = problem;
    m_inUse = false;
}

void SettingsStore::succeed()
{
    m_status = QSettings::NoError;
    m_problem.clear();
    m_inUse = false;
}

// As QSettings spells a key: groups joined by single slashes, none at either end.
QString SettingsStore::fullKey(const QString& group, const QString& key)
{
    const QString joined = group.isEmpty() ? key : group + QLatin1Char('/') + key;
    return joined.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}
