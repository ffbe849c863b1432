// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "IBasePlugin.h"

// A plug-in with a user interface. Its own operations follow those of IBasePlugin.
class IUIPlugin : public IBasePlugin
{
public:
    virtual ~IUIPlugin() {}

    virtual bool ShowWindow(void* pParam1, void* pParam2) = 0;
    virtual int UIOp2() = 0;
    virtual void UIOp3() = 0;
    virtual void UIOp4() = 0;
    virtual bool UIOp5() = 0;
    virtual bool UIOp6(const QString& text) = 0;
};

Q_DECLARE_INTERFACE(IUIPlugin, "com.quenzo.tetherconsole.plugin.IUIPlugin")
