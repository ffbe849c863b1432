// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SimulatedHost.h"

#include <QObject>

class PluginContainer;

// A fresh simulated host for one test, whose siblings can each be present, missing or foreign.
class HostEnvironment : public SimulatedHost
{
public:
    enum Sibling { Dialup, NetConnect, NotifyService, SiblingCount };
    // Present: the stand-in is registered. Missing: nothing is. Foreign: an object without the
    // sibling's interface is registered under its id.
    enum Presence { Present, Missing, Foreign };

    HostEnvironment();
    ~HostEnvironment();

    PluginContainer* container() const;

    void setPresence(Sibling sibling, Presence presence);
    Presence presence(Sibling sibling) const;

    static const char* pluginId(Sibling sibling);
    static int interfaceNo(Sibling sibling);

private:
    QObject* standIn(Sibling sibling) const;

    QObject m_foreign;
    Presence m_presence[SiblingCount];
};
