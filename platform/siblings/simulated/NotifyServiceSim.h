// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"
#include "INotifyService.h"

#include <QList>
#include <QObject>
#include <QString>

class PluginContainer;

// Stand-in for the notify-service plug-in. Records every notification and delivers it to the
// INotify of the target plug-in when the container holds one under the target's id.
class HOSTSIBLINGS_EXPORT NotifyServiceSim : public QObject, public INotifyService
{
    Q_OBJECT
    Q_INTERFACES(INotifyService)

public:
    static const char* const PluginId;   // "C986A689-A5F6-4215-84BD-39BA626F1F57"
    static const int InterfaceNo = 0x2011;

    struct Sent {
        QString target;
        int code;
        void* param1;
        void* param2;
    };

    explicit NotifyServiceSim(PluginContainer* container = nullptr, QObject* parent = nullptr);

    // INotifyService
    int NotifyOp1() override;
    int NotifyOp2() override;
    int SendNotify(QString targetPluginId, int code, void* pParam1, void* pParam2) override;

    QList<Sent> sent() const;
    void clearRecords();

private:
    PluginContainer* m_container;
    QList<Sent> m_sent;
};
