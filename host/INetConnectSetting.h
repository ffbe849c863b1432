// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtPlugin>
#include <QString>
#include <QStringList>

// Interface of the network-connection-settings plug-in, which keeps the dial-up profiles.
// NetOp1, NetOp2, NetOp4 and NetOp5 stand for operations that this module never calls.
class INetConnectSetting
{
public:
    virtual ~INetConnectSetting() {}

    virtual int NetOp1() = 0;
    virtual int NetOp2() = 0;
    virtual int GetProfileList(QStringList* profiles) = 0;
    virtual int NetOp4() = 0;
    virtual int NetOp5() = 0;
    virtual int GetDefaultProfile(QString* profile) = 0;
    virtual int SetDefaultProfile(QString profile) = 0;
};

Q_DECLARE_INTERFACE(INetConnectSetting, "com.quenzo.tetherconsole.plugin.INetConnectSetting")
