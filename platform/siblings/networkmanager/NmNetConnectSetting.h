// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"
#include "INetConnectSetting.h"

#include <QObject>

class NetworkManagerSiblings;

// The network-connection-settings plug-in of the system platform: the profiles are
// NetworkManager's gsm connections, the default the one that connects automatically first.
class HOSTSIBLINGS_EXPORT NmNetConnectSetting final : public QObject, public INetConnectSetting
{
    Q_OBJECT
    Q_INTERFACES(INetConnectSetting)

public:
    explicit NmNetConnectSetting(NetworkManagerSiblings* siblings);

    // INetConnectSetting
    int NetOp1() override;
    int NetOp2() override;
    int GetProfileList(QStringList* profiles) override;
    int NetOp4() override;
    int NetOp5() override;
    int GetDefaultProfile(QString* profile) override;
    int SetDefaultProfile(QString profile) override;

private:
    NetworkManagerSiblings* m_siblings;
};
