#include "SettingsStore.h"

#include "IniFileCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

SettingsStore& SettingsStore::instance()
{
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore()
    : m_status(QSettings::NoError)
    , m_writeQueued(false)
    , m_fileSize(-1)
    , m_fileExisted(false)
{
}

SettingsStore::~SettingsStore()
{
    // Values set after the last turn of the event loop still reach the file at exit.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        writePending();
    }
    // The settings go before the folder that may hold their file.
    m_settings.reset();
    m_defaultDir.reset();
}

QString SettingsStore::value(const QString& group, const QString& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureOpen();
    const auto pending = m_pending.constFind(Entry(group, key));
    if (pending != m_pending.constEnd())
        return pending.value();
    if (!m_settings || key.isEmpty())
        return QString();
    const QVariant stored = m_settings->value(fullKey(group, key));
    // A hand-written value with unquoted commas reads as a list.
    if (stored.userType() == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", "));
    return stored.toString();
}

void SettingsStore::setValue(const QString& group, const QString& key, const QString& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureOpen();
    if (key.isEmpty())
        return;
    m_pending.insert(Entry(group, key), value);
    queueWrite();
}

bool SettingsStore::open(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QSettings::Status usable = usability(path);
    if (usable != QSettings::NoError) {
        m_status = usable;
        return false;
    }
    std::unique_ptr<QSettings> candidate(new QSettings(path, QSettings::IniFormat));
    if (candidate->status() != QSettings::NoError || !candidate->isWritable()) {
        m_status = candidate->status() != QSettings::NoError ? candidate->status()
                                                              : QSettings::AccessError;
        // Nothing was set on the candidate, so dropping it writes nothing.
        return false;
    }
    // Values the previous file cannot take (it no longer parses) are dropped with it.
    writePending();
    m_settings = std::move(candidate);
    m_pending.clear();
    m_status = QSettings::NoError;
    rememberFileState();
    return true;
}

QString SettingsStore::fileName()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureOpen();
    return m_settings ? m_settings->fileName() : QString();
}

QSettings::Status SettingsStore::status()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

void SettingsStore::sync()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ensureOpen();
    if (!m_pending.isEmpty()) {
        writePending();
        return;
    }
    // Nothing to write: take in what others wrote, unless that would rewrite a broken file.
    if (m_settings && (!fileChangedSinceWrite() || fileStatus() == QSettings::NoError)) {
        m_settings->sync();
        m_status = m_settings->status();
        rememberFileState();
    }
}

void SettingsStore::ensureOpen()
{
    if (!m_settings && !m_defaultDir)
        openDefault();
}

// Until the host names its file, the store lives in a file of a temporary folder that is
// removed when the process ends.
void SettingsStore::openDefault()
{
    m_defaultDir.reset(new QTemporaryDir(QDir::tempPath()
                                         + QStringLiteral("/connectmgr-settings-XXXXXX")));
    if (!m_defaultDir->isValid()) {
        // No file at all: values are kept in memory only.
        m_status = QSettings::AccessError;
        return;
    }
    m_settings.reset(new QSettings(m_defaultDir->filePath(QStringLiteral("settings.ini")),
                                   QSettings::IniFormat));
    m_status = m_settings->status();
    rememberFileState();
}

QSettings::Status SettingsStore::usability(const QString& path)
{
    if (path.isEmpty())
        return QSettings::AccessError;
    const QFileInfo file(path);
    if (file.exists()) {
        if (!file.isFile() || !file.isReadable() || !file.isWritable())
            return QSettings::AccessError;
        QFile contents(path);
        if (!contents.open(QIODevice::ReadOnly))
            return QSettings::AccessError;
        return IniFileCheck::keepsEveryLine(contents.readAll()) ? QSettings::NoError
                                                                : QSettings::FormatError;
    }
    const QFileInfo folder(file.absolutePath());
    if (folder.exists() && !(folder.isDir() && folder.isWritable()))
        return QSettings::AccessError;
    return QSettings::NoError;
}

bool SettingsStore::fileChangedSinceWrite() const
{
    const QFileInfo file(m_settings->fileName());
    if (file.exists() != m_fileExisted)
        return true;
    return file.exists() && (file.size() != m_fileSize || file.lastModified() != m_fileModified);
}

// Parses the file as it is now on disk, without writing to it.
QSettings::Status SettingsStore::fileStatus() const
{
    const QString path = m_settings->fileName();
    if (!QFileInfo::exists(path))
        return usability(path);
    const QSettings::Status usable = usability(path);
    if (usable != QSettings::NoError)
        return usable;
    QSettings probe(path, QSettings::IniFormat);
    return probe.status();
}

void SettingsStore::rememberFileState()
{
    const QFileInfo file(m_settings->fileName());
    m_fileExisted = file.exists();
    m_fileSize = m_fileExisted ? file.size() : -1;
    m_fileModified = m_fileExisted ? file.lastModified() : QDateTime();
}

// One write for all values set in this turn of the event loop; the queued call runs on the
// application's thread.
void SettingsStore::queueWrite()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        writePending();
        return;
    }
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    QMetaObject::invokeMethod(application, [this]() { writeQueued(); }, Qt::QueuedConnection);
}

void SettingsStore::writeQueued()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeQueued = false;
    writePending();
}

// Pending values that cannot be written stay pending; the next write or sync tries again.
void SettingsStore::writePending()
{
    if (!m_settings || m_pending.isEmpty())
        return;
    // Someone else changed the file: QSettings would merge it and rewrite whatever it could
    // parse, so an unparsable file would lose the lines it did not understand.
    if (fileChangedSinceWrite()) {
        const QSettings::Status onDisk = fileStatus();
        if (onDisk != QSettings::NoError) {
            m_status = onDisk;
            return;
        }
    }
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it)
        m_settings->setValue(fullKey(it.key().first, it.key().second), it.value());
    m_settings->sync();
    m_status = m_settings->status();
    rememberFileState();
    if (m_status == QSettings::NoError)
        m_pending.clear();
}

QString SettingsStore::fullKey(const QString& group, const QString& key)
{
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}
