// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "BarePage.h"

#include <QString>

class IDialupUIService;
class INetConnectSetting;

// The settings page written by hand against the host: for each case the same host calls as the
// module makes (store reads and writes, sibling look-ups and calls, device queries, the callback
// registration, the notification), in straight-line code on top of the bare page. With traces
// it also writes the module's trace lines: same formats, same arguments, same channel. That is
// the least any page that keeps the host's contract can cost.
class LikePage : public BarePage
{
    Q_OBJECT

public:
    enum Traces { Untraced, Traced };

    LikePage(Traces traces, QComboBox::SizeAdjustPolicy profilePolicy);
    ~LikePage() override;

    // The host's Init: whether the store says the page is to be loaded.
    bool init();
    // The host's UnSDKRegisterEvent: the device callback withdrawn.
    void shutDown();
    // The host's ShowSettingDialog: registers the device callback at the first show.
    void showPage(QWidget* parent, const QRect& rect);
    // The host's SaveSetting.
    void save() override;

    // The device library's callback: the page is reached through a guarded class-wide pointer.
    static bool onDeviceEvent(int event);

signals:
    void deviceChange();

public slots:
    void updateConnectType() override;
    void apply() override;
    // The host's NTF_PROFILES_UPDATED: the profile combo box refilled from the sibling.
    void updateProfiles();

protected:
    void setLockState() override;

private:
    bool deviceAvailable();
    int dialMode();
    void fillIpTypesFromStore();
    bool defaultProfile(QString* profile);
    bool profileList(QStringList* profiles);
    void saveIpType();
    void handOverDefaultProfile();
    IDialupUIService* dialup();
    INetConnectSetting* netConnect();

    const bool m_traced;
    bool m_registered = false;
    bool m_ndis = false;
    int m_dialType = -1;
};
