// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostSettingsFile.h"

#include "CommonUtils.h"
#include "HostPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Why the store refused the file or a write, as a clause.
QString reason()
{
    const QString problem = HostPlatform::settingsProblem();
    if (!problem.isEmpty())
        return problem;
    return HostPlatform::settingsStatus() == QSettings::FormatError
               ? QStringLiteral("it cannot be parsed")
               : QStringLiteral("it cannot be read or written");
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
    m_openProblem.clear();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_usable = HostPlatform::setSettingsFile(m_path);
    if (!m_usable) {
        m_openProblem = QStringLiteral("The settings file %1 is not used: %2. It is left "
                                       "unchanged; changes made now are lost at exit.")
                            .arg(m_path, reason());
        openSessionStore();
    } else if (QFileInfo(m_path).exists() && !QFileInfo(m_path).isWritable()) {
        m_openProblem = QStringLiteral("The settings file %1 is read-only: its settings are "
                                       "used, but changes cannot be saved to it.")
                            .arg(m_path);
    }
    // In the session's store too, so that the module can still be tried out.
    const bool stored = storeLoadSwitch();
    return m_usable && stored && m_openProblem.isEmpty();
}

bool HostSettingsFile::sync()
{
    if (!m_usable)
        return false;
    HostPlatform::syncSettings();
    return HostPlatform::settingsStatus() == QSettings::NoError;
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
    if (!m_usable)
        return m_openProblem;
    const QString write = writeProblem();
    return write.isEmpty() ? m_openProblem : write;
}

// The store's status tells how its last write went, so a write that succeeds clears this.
QString HostSettingsFile::writeProblem() const
{
    if (HostPlatform::settingsStatus() == QSettings::NoError)
        return QString();
    if (HostPlatform::settingsInUse())
        return QStringLiteral("The settings file %1 is in use by another program. The changes "
                              "are kept and saved as soon as it is free.")
            .arg(m_path);
    return QStringLiteral("The settings file %1 could not be written: %2. It is left as it "
                          "was; the changes are kept and go with the next save that succeeds.")
        .arg(m_path, reason());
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
