// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostModule.h"

#include "INotify.h"
#include "ISettingUIPlugin.h"
#include "IUIPlugin.h"

#include <QObject>

// Takes a module from a library on disk to a settings page and back down again. load passes
// through the loader, the cast to the host interfaces, Init and QueryInterface, and stops at the
// first step that fails, leaving the reason in m_error. m_instance is the one owned pointer; the
// plug-in, notify and page pointers lead into the module and are cleared before it is deleted.
HostModule::HostModule()
    : m_instance(nullptr)
    , m_plugin(nullptr)
    , m_notify(nullptr)
    , m_settingPage(nullptr)
{
}

HostModule::~HostModule()
{
    shutDown();
}

bool HostModule::load(const QString& path)
{
    m_path = path;
    m_error.clear();
    if (m_instance) {
        m_error = QStringLiteral("A module is already loaded.");
        return false;
    }
    if (!m_loader.isLoaded() && !m_loader.load(path)) {
        m_error = m_loader.errorString();
        return false;
    }
    QObject* instance = m_loader.instance();
    if (!instance) {
        // The loader names the reason when the entry point failed (threw).
        m_error = m_loader.errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("The module %1 gave no plug-in object.").arg(path);
        return false;
    }
    if (!castPlugin(instance))
        return false;
    // By now castPlugin has stored the object, so a module that declines here is still held:
    // shutDown unregisters, destroys and deletes it.
    if (!m_plugin->Init()) {
        m_error = QStringLiteral("The module chose not to load: the setting "
                                 "ConnectionSetting/load does not contain \"true\".");
        return false;
    }
    return querySettingPage();
}

QString HostModule::errorString() const
{
    return m_error;
}

QString HostModule::path() const
{
    return m_path;
}

ISettingUIPlugin* HostModule::settingPage() const
{
    return m_settingPage;
}

int HostModule::notify(int code)
{
    return m_notify ? m_notify->Notify(code, nullptr, nullptr) : -1;
}

void HostModule::shutDown()
{
    if (!m_instance)
        return;
    // Page and notify pointers go first, so a notify call made while the module winds down gets -1
    // instead of reaching it.
    m_settingPage = nullptr;
    m_notify = nullptr;
    if (m_plugin) {
        m_plugin->UnSDKRegisterEvent();
        m_plugin->Destroy();
        m_plugin = nullptr;
    }
    delete m_instance;
    m_instance = nullptr;
}

bool HostModule::castPlugin(QObject* instance)
{
    IUIPlugin* plugin = qobject_cast<IUIPlugin*>(instance);
    if (!plugin) {
        m_error = QStringLiteral("The module's plug-in object (%1) offers no IUIPlugin.")
                      .arg(QLatin1String(instance->metaObject()->className()));
        return false;
    }
    // Nothing is stored until the cast has succeeded, so a refused object is never deleted by
    // shutDown. INotify is optional: without it notify answers -1.
    m_instance = instance;
    m_plugin = plugin;
    m_notify = qobject_cast<INotify*>(instance);
    return true;
}

bool HostModule::querySettingPage()
{
    void* answer = nullptr;
    if (!m_plugin->QueryInterface(SettingUIInterfaceNo, &answer) || !answer) {
        m_error = QStringLiteral("The module answered no settings page (QueryInterface 0x1002).");
        return false;
    }
    // The void pointer carries no type, so the module must have put a QObject pointer in it; any
    // other base would make this cast invalid.
    m_settingPage = qobject_cast<ISettingUIPlugin*>(static_cast<QObject*>(answer));
    if (!m_settingPage) {
        m_error = QStringLiteral("What the module handed out for 0x1002 is no ISettingUIPlugin.");
        return false;
    }
    return true;
}
