#include "HostEnvironment.h"

#include "DevSrvSim.h"
#include "HostPlatform.h"
#include "PluginContainer.h"
#include "SiblingSet.h"

HostEnvironment::HostEnvironment()
    : m_valid(false)
    , m_siblings(nullptr)
{
    for (Presence& presence : m_presence)
        presence = Present;
    DevSrvSim::reset();
    HostPlatform::setContainerAvailable(true);
    if (PluginContainer* plugins = HostPlatform::container())
        plugins->clear();
    m_valid = m_dir.isValid() && HostPlatform::setSettingsFile(settingsPath());
    m_siblings = new SiblingSet(HostPlatform::container());
}

HostEnvironment::~HostEnvironment()
{
    for (int s = 0; s < SiblingCount; ++s)
        setPresence(Sibling(s), Missing);
    delete m_siblings;
    HostPlatform::setContainerAvailable(true);
}

bool HostEnvironment::isValid() const
{
    return m_valid;
}

QString HostEnvironment::settingsPath() const
{
    return path(QStringLiteral("settings.ini"));
}

QString HostEnvironment::path(const QString& name) const
{
    return m_dir.filePath(name);
}

PluginContainer* HostEnvironment::container() const
{
    return HostPlatform::container();
}

SiblingSet& HostEnvironment::siblings() const
{
    return *m_siblings;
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
    case Dialup: return &m_siblings->dialup;
    case NetConnect: return &m_siblings->netConnect;
    default: return &m_siblings->notify;
    }
}

void HostEnvironment::setPresence(Sibling sibling, Presence presence)
{
    PluginContainer* plugins = HostPlatform::container();
    m_presence[sibling] = presence;
    if (!plugins)
        return;
    const QString id = QString::fromLatin1(pluginId(sibling));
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
