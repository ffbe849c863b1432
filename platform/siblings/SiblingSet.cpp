// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SiblingSet.h"

#include "PluginContainer.h"

#if defined(CONNECTMGR_SIBLINGS_NETWORKMANAGER)
#include "NetworkManagerSiblings.h"
#endif

// Puts three sibling objects into a plug-in container under fixed ids and takes them out again
// when the set is destroyed. The constructor chooses their source once: a request for the system
// platform starts NetworkManagerSiblings and registers its dial-up and profile objects, otherwise
// the simulated members are registered. Either way the set's own notify member is the third.
// Signals and status of the system object pass through the set, while a build without
// NetworkManager keeps a problem text instead. The container is held as a plain pointer, so unless
// null it must outlive the set.
SiblingSet::SiblingSet(PluginContainer* container, Platform platform)
    : notify(container)
    , m_container(container)
    , m_platform(Simulated)
    , m_system(nullptr)
{
    if (platform == System && startSystem())
        m_platform = System;
#if defined(CONNECTMGR_SIBLINGS_NETWORKMANAGER)
    if (m_system) {
        registerSiblings(m_system->dialup(), m_system->netConnect());
        return;
    }
#endif
    registerSiblings(&dialup, &netConnect);
}

SiblingSet::~SiblingSet()
{
    // Unregistering comes before the system object is deleted, because two of the registered
    // siblings belong to it; the ids and interface numbers must match those in registerSiblings().
    if (m_container) {
        m_container->unregisterPlugin(QString::fromLatin1(DialupUIServiceSim::PluginId),
                                      DialupUIServiceSim::InterfaceNo);
        m_container->unregisterPlugin(QString::fromLatin1(NetConnectSettingSim::PluginId),
                                      NetConnectSettingSim::InterfaceNo);
        m_container->unregisterPlugin(QString::fromLatin1(NotifyServiceSim::PluginId),
                                      NotifyServiceSim::InterfaceNo);
    }
#if defined(CONNECTMGR_SIBLINGS_NETWORKMANAGER)
    delete m_system;
#endif
}

SiblingSet::Platform SiblingSet::platform() const
{
    return m_platform;
}

QString SiblingSet::problem() const
{
    return m_problem;
}

QString SiblingSet::status() const
{
#if defined(CONNECTMGR_SIBLINGS_NETWORKMANAGER)
    if (m_system)
        return m_system->status();
#endif
    return QString();
}

NetworkManagerSiblings* SiblingSet::system() const
{
    return m_system;
}

int SiblingSet::applySavedSettings()
{
#if defined(CONNECTMGR_SIBLINGS_NETWORKMANAGER)
    if (m_system)
        return m_system->applyStoredIpType();
#endif
    return 0;
}

void SiblingSet::registerSiblings(QObject* dialupSibling, QObject* netConnectSibling)
{
    if (!m_container)
        return;
    m_container->registerPlugin(QString::fromLatin1(DialupUIServiceSim::PluginId),
                                DialupUIServiceSim::InterfaceNo, dialupSibling);
    m_container->registerPlugin(QString::fromLatin1(NetConnectSettingSim::PluginId),
                                NetConnectSettingSim::InterfaceNo, netConnectSibling);
    m_container->registerPlugin(QString::fromLatin1(NotifyServiceSim::PluginId),
                                NotifyServiceSim::InterfaceNo, &notify);
}

bool SiblingSet::startSystem()
{
#if defined(CONNECTMGR_SIBLINGS_NETWORKMANAGER)
    m_system = new NetworkManagerSiblings;
    connect(m_system, &NetworkManagerSiblings::notifyModule, this, &SiblingSet::notifyModule);
    connect(m_system, &NetworkManagerSiblings::statusChanged, this, &SiblingSet::statusChanged);
    connect(m_system, &NetworkManagerSiblings::problem, this, &SiblingSet::problemReported);
    // The signals are connected first because start() can already change the status. This runs
    // inside the set's constructor, when nobody can listen to the set yet, so a host reads
    // status() once afterwards. True means started, not that NetworkManager answered.
    m_system->start();
    return true;
#else
    m_problem = QStringLiteral("This build has no NetworkManager support (QtDBus or its D-Bus "
                               "header was missing); the simulated profiles serve.");
    return false;
#endif
}
