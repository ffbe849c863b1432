// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "ISettingUIPlugin.h"

#include <QObject>

class ConnectSettingDlg;

// Stands behind the module's page in the host's settings dialog. One per process.
class CConnectMgrUIService : public QObject, public ISettingUIPlugin
{
    Q_OBJECT
    Q_INTERFACES(ISettingUIPlugin)

public:
    static CConnectMgrUIService* GetInstance();
    static void Destroy();

    bool Init();
    int Notify(int code, void* pParam1, void* pParam2);
    void unSDKRegisterEvent();
    bool ShowWindow(void* pParam1, void* pParam2);
    void UIOp3();

    // ISettingUIPlugin
    bool SaveSetting() override;
    bool CancelSetting() override;
    bool ShowSettingDialog(QWidget* parent, const QRect& rect) override;
    QString GetSettingName() override;
    bool CloseSettingDialog() override;
    bool SettingOp6() override;

private:
    CConnectMgrUIService();
    ~CConnectMgrUIService() override;

    static CConnectMgrUIService* s_pInstance;

    ConnectSettingDlg* m_pConnectSettingDlg;
};
