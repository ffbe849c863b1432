#pragma once

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSettings>
#include <QString>

#include <memory>
#include <mutex>

class QTemporaryDir;

// The settings store behind CommonUtils: one QSettings on an INI file. Every write goes to the
// file at once, so values survive the process. A file that cannot be parsed, read or written is
// never replaced: the store refuses to open it, and when an open file turns unparsable the
// values written since are kept in memory only and the status says why.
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
    bool writeToFile(const QString& group, const QString& key, const QString& value);
    void retryUnwritten();
    static QString fullKey(const QString& group, const QString& key);

    std::mutex m_mutex;
    std::unique_ptr<QTemporaryDir> m_defaultDir;
    std::unique_ptr<QSettings> m_settings;
    QSettings::Status m_status;
    // Values that could not go to the file; reads prefer them.
    QHash<Entry, QString> m_unwritten;
    qint64 m_fileSize;
    QDateTime m_fileModified;
    bool m_fileExisted;
};
