// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SimulatedHost.h"

#include "DevSrvSim.h"
#include "HostPlatform.h"
#include "PluginContainer.h"
#include "SiblingSet.h"

// Sets up shared simulator state through static calls, so the order matters: the container is made
// available before it is fetched, emptied and handed to the SiblingSet.
SimulatedHost::SimulatedHost()
    : m_valid(false)
{
    DevSrvSim::reset();
    HostPlatform::setContainerAvailable(true);
    if (PluginContainer* plugins = HostPlatform::container())
        plugins->clear();
    m_valid = m_dir.isValid() && HostPlatform::setSettingsFile(settingsPath());
    m_siblings.reset(new SiblingSet(HostPlatform::container()));
}

SimulatedHost::~SimulatedHost()
{
    // Released by hand, before availability is set back and before m_dir removes the temporary
    // folder.
    m_siblings.reset();
    HostPlatform::setContainerAvailable(true);
}

bool SimulatedHost::isValid() const
{
    return m_valid;
}

QString SimulatedHost::settingsPath() const
{
    return path(QStringLiteral("settings.ini"));
}

QString SimulatedHost::path(const QString& name) const
{
    return m_dir.filePath(name);
}

SiblingSet& SimulatedHost::siblings() const
{
    return *m_siblings;
}
