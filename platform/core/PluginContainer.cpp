// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PluginContainer.h"

#include <QObject>

#include <algorithm>

// Keeps a hash from id and interface number to guarded pointers, plus a lookup counter, both under
// one mutex. Registration fills the hash and the lookups hand out raw pointers; the lock ends with
// each call, so it does not keep a returned object alive.
PluginContainer::PluginContainer()
    : m_lookups(0)
{
}

PluginContainer::~PluginContainer() = default;

QObject* PluginContainer::GetPlugin(QString pluginId, int interfaceNo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_lookups;
    // An absent key yields a default, null QPointer and adds no entry, so unknown and deleted
    // plug-ins both return null.
    return m_plugins.value(Key(pluginId, interfaceNo)).data();
}

void PluginContainer::registerPlugin(const QString& pluginId, int interfaceNo, QObject* plugin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Registering the same pair again replaces the earlier object.
    m_plugins.insert(Key(pluginId, interfaceNo), QPointer<QObject>(plugin));
}

void PluginContainer::unregisterPlugin(const QString& pluginId, int interfaceNo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plugins.remove(Key(pluginId, interfaceNo));
}

void PluginContainer::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The lookup count stays as it is.
    m_plugins.clear();
}

int PluginContainer::lookupCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lookups;
}

void PluginContainer::resetLookupCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lookups = 0;
}

QObject* PluginContainer::findPlugin(const QString& pluginId, int interfaceNo) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugins.value(Key(pluginId, interfaceNo)).data();
}

QList<QObject*> PluginContainer::pluginsWithId(const QString& pluginId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // In the order of the interface numbers, so that a caller sees a stable order.
    QList<QPair<int, QObject*> > matches;
    for (auto it = m_plugins.constBegin(); it != m_plugins.constEnd(); ++it) {
        if (it.key().first == pluginId && it.value())
            matches.append(qMakePair(it.key().second, it.value().data()));
    }
    // Pairs sort by interface number first, which is unique within one id.
    std::sort(matches.begin(), matches.end());
    QList<QObject*> found;
    for (const auto& match : matches) {
        // With A under 1 and 3 and B under 2, the result is A, B.
        if (!found.contains(match.second))
            found.append(match.second);
    }
    return found;
}
