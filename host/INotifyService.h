// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtPlugin>
#include <QString>

// Interface of the notify-service plug-in, which delivers notifications between plug-ins.
// NotifyOp1 and NotifyOp2 stand for operations that this module never calls.
class INotifyService
{
public:
    virtual ~INotifyService() {}

    virtual int NotifyOp1() = 0;
    virtual int NotifyOp2() = 0;
    virtual int SendNotify(QString targetPluginId, int code, void* pParam1, void* pParam2) = 0;
};

Q_DECLARE_INTERFACE(INotifyService, "com.quenzo.tetherconsole.plugin.INotifyService")
