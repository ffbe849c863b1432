// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtPlugin>
#include <QString>

// Interface of the dial-up user-interface plug-in. DialupOp2 and DialupOp3 stand for operations
// of that plug-in which this module never calls; they keep IsConnectionActive at its position.
class IDialupUIService
{
public:
    virtual ~IDialupUIService() {}

    virtual bool IsDialupActive() = 0;
    virtual int DialupOp2() = 0;
    virtual int DialupOp3() = 0;
    virtual bool IsConnectionActive(const QString& name) = 0;
};

Q_DECLARE_INTERFACE(IDialupUIService, "com.quenzo.tetherconsole.plugin.IDialupUIService")
