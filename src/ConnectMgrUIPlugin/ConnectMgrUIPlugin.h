// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "INotify.h"
#include "IUIPlugin.h"

#include <QObject>
#include <QString>

class CConnectMgrUIService;

// The module's plug-in object as the host sees it. It answers most questions with fixed values
// and hands initialisation, interface requests, notifications and shut-down to the service.
class CConnectMgrUIPlugin : public QObject, public IUIPlugin, public INotify
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.quenzo.tetherconsole.plugin.IUIPlugin")
    Q_INTERFACES(IUIPlugin:IBasePlugin INotify)

public:
    CConnectMgrUIPlugin();
    ~CConnectMgrUIPlugin() override;

    // IBaseInterface
    void BaseOp1() override;
    int BaseOp2() override;

    // IDestroyEvent
    void Destroy() override;
    void UnSDKRegisterEvent() override;

    // IBasePlugin
    bool Init() override;
    int PluginOp2() override;
    QString PluginOp3() override;
    int PluginOp4() override;
    QString GetPluginName() override;
    int PluginOp6() override;
    bool QueryInterface(int interfaceNo, void** ppInterface) override;

    // IUIPlugin
    bool ShowWindow(void* pParam1, void* pParam2) override;
    int UIOp2() override;
    void UIOp3() override;
    void UIOp4() override;
    bool UIOp5() override;
    bool UIOp6(const QString& text) override;

    // INotify
    int Notify(int code, void* pParam1, void* pParam2) override;

private:
    // Not owned: the service is released only through Destroy().
    CConnectMgrUIService* m_pConnectMgrUIService;
};
