// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QtPlugin>
#include <QRect>
#include <QString>

class QWidget;

// A page of the host's settings dialog. The host calls the operations by position.
class ISettingUIPlugin
{
public:
    virtual ~ISettingUIPlugin() {}

    virtual bool SaveSetting() = 0;
    virtual bool CancelSetting() = 0;
    virtual bool ShowSettingDialog(QWidget* parent, const QRect& rect) = 0;
    virtual QString GetSettingName() = 0;
    virtual bool CloseSettingDialog() = 0;
    virtual bool SettingOp6() = 0;
};

Q_DECLARE_INTERFACE(ISettingUIPlugin, "com.quenzo.tetherconsole.plugin.ISettingUIPlugin")
