// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"
#include "IDialupUIService.h"
#include "INotify.h"

#include <QObject>

class NetworkManagerSiblings;

// The dial-up user-interface plug-in of the system platform: a dial-up connection is an active
// NetworkManager connection of type gsm. When the page announces saved profiles it applies
// the stored IP type to the default connection.
class HOSTSIBLINGS_EXPORT NmDialupService final
    : public QObject
    , public IDialupUIService
    , public INotify
{
    Q_OBJECT
    Q_INTERFACES(IDialupUIService INotify)

public:
    explicit NmDialupService(NetworkManagerSiblings* siblings);

    // IDialupUIService
    bool IsDialupActive() override;
    int DialupOp2() override;
    int DialupOp3() override;
    bool IsConnectionActive(const QString& name) override;
    // INotify
    int Notify(int code, void* pParam1, void* pParam2) override;

private:
    NetworkManagerSiblings* m_siblings;
};
