// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "BenchPlatform.h"

#include "BenchData.h"
#include "CommonUtils.h"
#include "DevSrvSim.h"
#include "HostPlatform.h"
#include "SiblingSet.h"

#include <QCoreApplication>
#include <QWidget>

// Sets up the simulated host: stored settings first, then the device simulator, the sibling
// plug-ins with 10 profiles, and last the shown container. The siblings must exist before
// setProfiles(), which writes to them and is also the source for profiles() and defaultProfile().
// Settling at the end keeps the container's first layout and paint out of the measurements.
BenchPlatform::BenchPlatform()
{
    HostPlatform::setSettingsFile(settingsPath());
    HostPlatform::setLanguage(QStringLiteral("en"), translationsFolder());
    HostPlatform::setContainerAvailable(true);
    CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"),
                             QStringLiteral("true"));
    CommonUtils::SetSettings(QStringLiteral("Connect"), QStringLiteral("type"),
                             QStringLiteral("NDIS"));
    CommonUtils::SetSettings(QStringLiteral("connectionsetting"), QStringLiteral("IpType"),
                             QStringLiteral("2"));
    HostPlatform::syncSettings();
    DevSrvSim::reset();

    m_siblings.reset(new SiblingSet(HostPlatform::container()));
    setProfiles(10);

    m_container.reset(new QWidget);
    m_container->resize(640, 320);
    m_container->show();
    settle();
}

BenchPlatform::~BenchPlatform()
{
    // The container and any widget still in it go before the siblings.
    m_container.reset();
    m_siblings.reset();
}

// A count of 10 gives "Profile 1" to "Profile 10" with "Profile 6" as default; 0 gives an empty
// list and an empty default.
void BenchPlatform::setProfiles(int count)
{
    const QStringList names = BenchData::profileNames(count);
    m_siblings->netConnect.setProfiles(names);
    m_siblings->netConnect.setDefaultName(BenchData::defaultOf(names));
}

QStringList BenchPlatform::profiles() const
{
    return m_siblings->netConnect.profiles();
}

QString BenchPlatform::defaultProfile() const
{
    return m_siblings->netConnect.defaultName();
}

QString BenchPlatform::settingsPath() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

QString BenchPlatform::translationsFolder() const
{
    return HostPlatform::defaultTranslationsFolder();
}

void BenchPlatform::settle()
{
    // Handling an event can post another one, hence several passes.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}
