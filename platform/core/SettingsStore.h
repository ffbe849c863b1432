#pragma once

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSettings>
#include <QString>

#include <memory>
#include <mutex>

class QTemporaryDir;

// The settings store behind CommonUtils: one QSettings on an INI file. Writes are kept in memory
// and go to the file together, as QSettings does by itself: at the next turn of the application's
// event loop (at once when there is no application object), on sync(), before another file is
// opened and when the store is destroyed at exit. A file that cannot be parsed, read or written
// is never replaced: the store refuses to open it, and when an open file turns unparsable the
// pending values stay in memory, the status says why, and the next write or sync tries again.
class SettingsStore
{
public:
    static SettingsStore& instance();

    QString value(const QString& group, const QString& key);
    void setValue(const QString& group, const QString& key, const QString& value);

    bool open(const QString& path);
    QString fileName();
    QSettings::Status status();
    void sync();

private:
    typedef QPair<QString, QString> Entry;

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    void ensureOpen();
    void openDefault();
    static QSettings::Status usability(const QString& path);
    bool fileChangedSinceWrite() const;
    QSettings::Status fileStatus() const;
    void rememberFileState();
    void queueWrite();
    void writeQueued();
    void writePending();
    static QString fullKey(const QString& group, const QString& key);

    std::mutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_defaultDir;
    std::unique_ptr<QSettings> m_settings;
    QSettings::Status m_status;
    // Values not in the file yet; reads prefer them.
    QHash<Entry, QString> m_pending;
    bool m_writeQueued;
    qint64 m_fileSize;
    QDateTime m_fileModified;
    bool m_fileExisted;
};
