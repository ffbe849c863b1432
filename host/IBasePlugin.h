// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "IBaseInterface.h"
#include "IDestroyEvent.h"

#include <QtPlugin>
#include <QString>

// A plug-in as the host sees it. IBaseInterface is the first base, IDestroyEvent the second;
// the operations below follow those of IBaseInterface in the primary virtual table.
class IBasePlugin : public IBaseInterface, public IDestroyEvent
{
public:
    virtual ~IBasePlugin() {}

    virtual bool Init() = 0;
    virtual int PluginOp2() = 0;
    virtual QString PluginOp3() = 0;
    virtual int PluginOp4() = 0;
    virtual QString GetPluginName() = 0;
    virtual int PluginOp6() = 0;
    virtual bool QueryInterface(int interfaceNo, void** ppInterface) = 0;
};

Q_DECLARE_INTERFACE(IBasePlugin, "com.quenzo.tetherconsole.plugin.IBasePlugin")
