// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"
#include "IDialupUIService.h"
#include "INotify.h"

#include <QList>
#include <QObject>

// Stand-in for the dial-up user-interface plug-in. Answers the connection state it is given and
// records the notifications it receives through INotify.
class HOSTSIBLINGS_EXPORT DialupUIServiceSim : public QObject, public IDialupUIService, public INotify
{
    Q_OBJECT
    Q_INTERFACES(IDialupUIService INotify)

public:
    static const char* const PluginId;   // "92804312-432E-401F-96BB-1C20D852815D"
    static const int InterfaceNo = 0x4011;

    explicit DialupUIServiceSim(QObject* parent = nullptr);

    // IDialupUIService
    bool IsDialupActive() override;
    int DialupOp2() override;
    int DialupOp3() override;
    bool IsConnectionActive(const QString& name) override;
    // INotify
    int Notify(int code, void* pParam1, void* pParam2) override;

    void setDialupActive(bool active);
    void setConnectionActive(bool active);
    int isDialupActiveCalls() const;
    int isConnectionActiveCalls() const;
    QString lastConnectionName() const;
    QList<int> receivedNotifications() const;
    void clearRecords();

private:
    bool m_dialupActive;
    bool m_connectionActive;
    int m_isDialupActiveCalls;
    int m_isConnectionActiveCalls;
    QString m_lastConnectionName;
    QList<int> m_received;
};
