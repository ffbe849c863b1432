#pragma once

#include "HostCoreExport.h"
#include "IPluginContainer.h"

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QString>

class QObject;

// The host's plug-in container: plug-in objects registered under a plug-in id and an interface
// number. Ids are compared exactly, letter case included. Objects are not owned.
class HOSTCORE_EXPORT PluginContainer : public IPluginContainer
{
public:
    PluginContainer();
    ~PluginContainer() override;

    // IPluginContainer
    QObject* GetPlugin(QString pluginId, int interfaceNo) override;

    void registerPlugin(const QString& pluginId, int interfaceNo, QObject* plugin);
    void unregisterPlugin(const QString& pluginId, int interfaceNo);
    void clear();
    // How many GetPlugin calls were made, for tests that check a lookup was (not) made.
    int lookupCount() const;

private:
    typedef QPair<QString, int> Key;
    mutable QMutex m_mutex;
    QHash<Key, QPointer<QObject> > m_plugins;
    int m_lookups;
};
