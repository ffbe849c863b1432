// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostDriver.h"

#include "INotify.h"
#include "ISettingUIPlugin.h"
#include "IUIPlugin.h"
#include "ModuleLoader.h"

#include <QObject>

// Loads the plug-in module and holds two borrowed views of its single plug-in object, IUIPlugin
// and INotify, both null until load reaches its casts. Only the loader is owned; load has to
// return true before plugin or notify is called through, while the interface query and shutDown
// also cope with a null plug-in.
HostDriver::HostDriver()
    : m_loader(new ModuleLoader)
    , m_plugin(nullptr)
    , m_notify(nullptr)
{
}

HostDriver::~HostDriver()
{
    // A Qt 4 host keeps its modules mapped for the life of the process.
    delete m_loader;
}

bool HostDriver::load(const QString& path)
{
    if (!m_loader->load(path)) {
        m_error = m_loader->errorString();
        return false;
    }
    QObject* object = m_loader->instance();
    if (!object) {
        m_error = m_loader->errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("qt_plugin_instance gave no object");
        return false;
    }
    m_plugin = qobject_cast<IUIPlugin*>(object);
    m_notify = qobject_cast<INotify*>(object);
    if (!m_plugin || !m_notify) {
        m_error = QStringLiteral("the plug-in object lacks IUIPlugin or INotify");
        return false;
    }
    return true;
}

QString HostDriver::errorString() const
{
    return m_error;
}

IUIPlugin* HostDriver::plugin() const
{
    return m_plugin;
}

INotify* HostDriver::notify() const
{
    return m_notify;
}

IDestroyEvent* HostDriver::destroyEvent() const
{
    return m_plugin;
}

bool HostDriver::queryInterface(int number, void** out)
{
    return m_plugin && m_plugin->QueryInterface(number, out);
}

ISettingUIPlugin* HostDriver::querySettingUI()
{
    void* out = nullptr;
    if (!queryInterface(SettingUIInterfaceNo, &out) || !out)
        return nullptr;
    // The service arrives as an untyped pointer and is taken to be a QObject*, so it goes back
    // through that exact type before qobject_cast looks for the interface.
    return qobject_cast<ISettingUIPlugin*>(static_cast<QObject*>(out));
}

void HostDriver::shutDown()
{
    if (!m_plugin)
        return;
    // Events are unregistered while the plug-in still has its state; Destroy comes last.
    m_plugin->UnSDKRegisterEvent();
    m_plugin->Destroy();
}
