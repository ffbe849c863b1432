// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtPlugin>

// Notifications that the host and other plug-ins send to a plug-in.
class INotify
{
public:
    virtual ~INotify() {}

    virtual int Notify(int code, void* pParam1, void* pParam2) = 0;
};

Q_DECLARE_INTERFACE(INotify, "com.quenzo.tetherconsole.plugin.INotify")
