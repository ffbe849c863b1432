// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

class IDestroyEvent;
class INotify;
class ISettingUIPlugin;
class IUIPlugin;
class ModuleLoader;
class QObject;

// The module as the host sees it: loaded through the host's loader and reached only through the
// host interfaces of its plug-in object and of the settings-page service it hands out.
class HostDriver
{
public:
    enum { SettingUIInterfaceNo = 0x1002 };

    HostDriver();
    ~HostDriver();
    HostDriver(const HostDriver&) = delete;
    HostDriver& operator=(const HostDriver&) = delete;

    // Loads the module and casts its plug-in object to the host interfaces.
    bool load(const QString& path);
    QString errorString() const;

    IUIPlugin* plugin() const;
    INotify* notify() const;
    IDestroyEvent* destroyEvent() const;

    bool queryInterface(int number, void** out);
    // QueryInterface(0x1002) and the cast of what it hands out; null on failure.
    ISettingUIPlugin* querySettingUI();
    // The host's shut-down order.
    void shutDown();

private:
    ModuleLoader* m_loader;
    QString m_error;
    IUIPlugin* m_plugin;
    INotify* m_notify;
};
