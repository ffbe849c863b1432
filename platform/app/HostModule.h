// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "ModuleLoader.h"

#include <QString>

class INotify;
class ISettingUIPlugin;
class IUIPlugin;
class QObject;

// The loaded module as the host sees it: its plug-in object, reached only through the host
// interfaces, and the settings page that QueryInterface hands out.
class HostModule
{
public:
    enum { SettingUIInterfaceNo = 0x1002 };

    HostModule();
    ~HostModule();
    HostModule(const HostModule&) = delete;
    HostModule& operator=(const HostModule&) = delete;

    // Loads the module, casts its plug-in object, calls Init and asks for the settings page.
    // Returns false with errorString() when there is no page to show.
    bool load(const QString& path);
    QString errorString() const;
    QString path() const;

    // Null when the module did not load, chose not to, or has been shut down.
    ISettingUIPlugin* settingPage() const;
    // The module's answer, or -1 without a module.
    int notify(int code);
    // UnSDKRegisterEvent, then Destroy, then the host deletes the plug-in object it owns.
    void shutDown();

private:
    bool castPlugin(QObject* instance);
    bool querySettingPage();

    ModuleLoader m_loader;
    QString m_path;
    QString m_error;
    QObject* m_instance;
    IUIPlugin* m_plugin;
    INotify* m_notify;
    ISettingUIPlugin* m_settingPage;
};
