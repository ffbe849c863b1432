// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NotifyServiceSim.h"

#include "INotify.h"
#include "PluginContainer.h"

const char* const NotifyServiceSim::PluginId = "C986A689-A5F6-4215-84BD-39BA626F1F57";

NotifyServiceSim::NotifyServiceSim(PluginContainer* container, QObject* parent)
    : QObject(parent)
    , m_container(container)
{
}

int NotifyServiceSim::NotifyOp1()
{
    return 0;
}

int NotifyServiceSim::NotifyOp2()
{
    return 0;
}

// Recorded first, so that notifications sent by the receiver while it handles this one
// follow it in the record.
int NotifyServiceSim::SendNotify(QString targetPluginId, int code, void* pParam1, void* pParam2)
{
    m_sent.append(Sent{targetPluginId, code, pParam1, pParam2});
    if (!m_container)
        return 0;
    // The container's own lookup, so that the module's GetPlugin count stays its own.
    const QList<QObject*> targets = m_container->pluginsWithId(targetPluginId);
    for (QObject* target : targets) {
        if (INotify* receiver = qobject_cast<INotify*>(target))
            receiver->Notify(code, pParam1, pParam2);
    }
    return 0;
}

QList<NotifyServiceSim::Sent> NotifyServiceSim::sent() const
{
    return m_sent;
}

void NotifyServiceSim::clearRecords()
{
    m_sent.clear();
}
