#include "SiblingSet.h"

#include "PluginContainer.h"

SiblingSet::SiblingSet(PluginContainer* container)
    : notify(container)
    , m_container(container)
{
    if (!m_container)
        return;
    m_container->registerPlugin(QString::fromLatin1(DialupUIServiceSim::PluginId),
                                DialupUIServiceSim::InterfaceNo, &dialup);
    m_container->registerPlugin(QString::fromLatin1(NetConnectSettingSim::PluginId),
                                NetConnectSettingSim::InterfaceNo, &netConnect);
    m_container->registerPlugin(QString::fromLatin1(NotifyServiceSim::PluginId),
                                NotifyServiceSim::InterfaceNo, &notify);
}

SiblingSet::~SiblingSet()
{
    if (!m_container)
        return;
    m_container->unregisterPlugin(QString::fromLatin1(DialupUIServiceSim::PluginId),
                                  DialupUIServiceSim::InterfaceNo);
    m_container->unregisterPlugin(QString::fromLatin1(NetConnectSettingSim::PluginId),
                                  NetConnectSettingSim::InterfaceNo);
    m_container->unregisterPlugin(QString::fromLatin1(NotifyServiceSim::PluginId),
                                  NotifyServiceSim::InterfaceNo);
}
