#include "HostSettingsFile.h"

#include "CommonUtils.h"
#include "HostPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return QStringLiteral("no error");
    case QSettings::FormatError:
        return QStringLiteral("it cannot be parsed");
    case QSettings::AccessError:
        return QStringLiteral("it cannot be read or written");
    }
    return QStringLiteral("unknown error");
}

} // namespace

HostSettingsFile::HostSettingsFile()
    : m_usable(false)
{
}

HostSettingsFile::~HostSettingsFile() = default;

bool HostSettingsFile::open(const QString& path)
{
    m_path = QFileInfo(path).absoluteFilePath();
    m_problem.clear();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_usable = HostPlatform::setSettingsFile(m_path);
    if (!m_usable) {
        setProblem(QStringLiteral("The settings file %1 is not used: %2. It is left unchanged; "
                                  "changes made now are lost at exit.")
                       .arg(m_path, statusText(HostPlatform::settingsStatus())));
        openSessionStore();
    }
    // In the session's store too, so that the module can still be tried out.
    const bool stored = storeLoadSwitch();
    return m_usable && stored;
}

bool HostSettingsFile::sync()
{
    if (!m_usable)
        return false;
    HostPlatform::syncSettings();
    if (HostPlatform::settingsStatus() == QSettings::NoError)
        return true;
    setProblem(QStringLiteral("The settings file %1 could not be written: %2. It is left "
                              "as it was.")
                   .arg(m_path, statusText(HostPlatform::settingsStatus())));
    return false;
}

QString HostSettingsFile::path() const
{
    return m_path;
}

bool HostSettingsFile::isUsable() const
{
    return m_usable;
}

QString HostSettingsFile::problem() const
{
    return m_problem;
}

// A value stored empty by hand is a value too, and is kept.
bool HostSettingsFile::hasStoredValue(const QString& group, const QString& key) const
{
    if (!m_usable)
        return false;
    const QSettings file(m_path, QSettings::IniFormat);
    return file.contains(group + QLatin1Char('/') + key);
}

bool HostSettingsFile::storeLoadSwitch()
{
    const QString group = QStringLiteral("ConnectionSetting");
    const QString key = QStringLiteral("load");
    if (!CommonUtils::GetSettings(group, key).isEmpty() || hasStoredValue(group, key))
        return true;
    CommonUtils::SetSettings(group, key, QStringLiteral("true"));
    return !m_usable || sync();
}

// A fresh store for this session alone, whatever store the core library had before.
void HostSettingsFile::openSessionStore()
{
    m_sessionFolder.reset(new QTemporaryDir);
    if (m_sessionFolder->isValid())
        HostPlatform::setSettingsFile(m_sessionFolder->filePath(QStringLiteral("settings.ini")));
}

void HostSettingsFile::setProblem(const QString& text)
{
    if (m_problem.isEmpty())
        m_problem = text;
}
