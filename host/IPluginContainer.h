// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

class QObject;

// The host's registry of loaded plug-ins.
class IPluginContainer
{
public:
    virtual ~IPluginContainer() {}

    // The plug-in object registered under the id and interface number, or null.
    virtual QObject* GetPlugin(QString pluginId, int interfaceNo) = 0;
};
