// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostCoreExport.h"
#include "IPluginContainer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <mutex>

class QObject;

// The host's plug-in container: plug-in objects registered under a plug-in id and an interface
// number. Ids are compared exactly, letter case included. Objects are not owned; one that is
// deleted while registered reads as null. Safe to use from any thread.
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
    void resetLookupCount();

    // Lookups of the host itself; they are not counted as GetPlugin calls.
    QObject* findPlugin(const QString& pluginId, int interfaceNo) const;
    // Every live object registered under the id, each once, whatever its interface number.
    QList<QObject*> pluginsWithId(const QString& pluginId) const;

private:
    typedef QPair<QString, int> Key;
    // A std::mutex rather than a QMutex, so that the thread sanitizer sees the lock.
    mutable std::mutex m_mutex;
    QHash<Key, QPointer<QObject> > m_plugins;
    int m_lookups;
};
