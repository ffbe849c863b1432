// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostEnvironment.h"

#include "HostPlatform.h"
#include "PluginContainer.h"
#include "SiblingSet.h"

HostEnvironment::HostEnvironment()
{
    for (Presence& presence : m_presence)
        presence = Present;
}

// Nothing registered in place of a stand-in stays in the container.
HostEnvironment::~HostEnvironment()
{
    // m_foreign is a member and dies with this object, so its registrations have to go first.
    for (int s = 0; s < SiblingCount; ++s)
        setPresence(Sibling(s), Missing);
}

PluginContainer* HostEnvironment::container() const
{
    return HostPlatform::container();
}

const char* HostEnvironment::pluginId(Sibling sibling)
{
    switch (sibling) {
    case Dialup: return DialupUIServiceSim::PluginId;
    case NetConnect: return NetConnectSettingSim::PluginId;
    default: return NotifyServiceSim::PluginId;
    }
}

int HostEnvironment::interfaceNo(Sibling sibling)
{
    switch (sibling) {
    case Dialup: return DialupUIServiceSim::InterfaceNo;
    case NetConnect: return NetConnectSettingSim::InterfaceNo;
    default: return NotifyServiceSim::InterfaceNo;
    }
}

QObject* HostEnvironment::standIn(Sibling sibling) const
{
    switch (sibling) {
    case Dialup: return &siblings().dialup;
    case NetConnect: return &siblings().netConnect;
    default: return &siblings().notify;
    }
}

void HostEnvironment::setPresence(Sibling sibling, Presence presence)
{
    PluginContainer* plugins = HostPlatform::container();
    m_presence[sibling] = presence;
    // Without a container only the record changes.
    if (!plugins)
        return;
    const QString id = QString::fromLatin1(pluginId(sibling));
    // The old entry is removed whatever the new state, so Missing needs no branch and a change
    // from Present to Foreign replaces the object.
    plugins->unregisterPlugin(id, interfaceNo(sibling));
    if (presence == Present)
        plugins->registerPlugin(id, interfaceNo(sibling), standIn(sibling));
    else if (presence == Foreign)
        plugins->registerPlugin(id, interfaceNo(sibling), &m_foreign);
}

HostEnvironment::Presence HostEnvironment::presence(Sibling sibling) const
{
    return m_presence[sibling];
}
