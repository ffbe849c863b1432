// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostEnvironment.h"
#include "PageSnapshot.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// What the module must do, written down small: the host's calls, the user's clicks and device
// events change it the way the module is meant to change; the tests compare the real module's
// results, store, notifications and visible page with it after every step.
// Inputs that the simulators can report (card values, profile list, default name) are read from
// them when the module would read them; the others are kept here.
class NetConnectSettingSim;

class ReferenceModel
{
public:
    struct Faults {
        bool devStatus = false;
        bool dialMode = false;
        bool dialType = false;
        bool registerCallback = false;
        bool profileList = false;
        bool getDefault = false;
        bool setDefault = false;
    };

    explicit ReferenceModel(const NetConnectSettingSim* netConnect);

    // Inputs.
    Faults faults;
    bool containerAvailable = true;
    HostEnvironment::Presence presence[HostEnvironment::SiblingCount];
    bool dialupActive = false;
    bool connectionActive = false;
    QHash<QString, QString> store;   // "group/key" -> value; absent means empty

    // Expected outputs besides the page.
    int notificationsSent = 0;
    QStringList defaultsSet;

    // Host calls through the plug-in object; each returns what the module must answer.
    bool init();
    bool queryInterface(int number);
    int notify(int code);
    void unSDKRegisterEvent();
    void destroy();
    // Calls through the ISettingUIPlugin the host got from QueryInterface.
    bool saveSetting();
    bool cancelSetting();
    bool showSettingDialog(const QRect& rect);
    QString getSettingName() const;
    bool closeSettingDialog();
    // The host deleted its container widget; the page's widgets go with it if they are inside.
    void containerDeleted();

    // A device event delivered synchronously; the number of callbacks that returned true.
    int deviceEvent(int code);

    // The user.
    void clickRas();
    void clickNdis();
    void chooseIpType(int index);
    void chooseProfile(int index);

    bool hostHasSettingUI() const;
    bool pageExists() const;
    bool callbackRegistered() const;
    PageSnapshot expectedPage() const;
    QString storedValue(const QString& group, const QString& key) const;
    void setStore(const QString& group, const QString& key, const QString& value);
    QString describe() const;

private:
    struct Page {
        bool widgets = false;
        bool logic = false;
        bool registered = false;
        bool applyOnShow = true;
        QRect rect;
        bool ndisSupported = false;
        int dialType = -1;
        PageSnapshot view;
        QStringList profileList;
        QString defaultProfile;
    };

    bool available(HostEnvironment::Sibling sibling) const;
    bool deviceAvailable() const;
    void buildWidgets();
    void updateConnectTypeSettings();
    void updateLockState();
    bool applyConnectionSetting();
    void checkStoredConnectType();
    void updateIpTypeComboBox();
    void updateComboBox();
    void rasClicked();
    void ndisClicked();
    int setDefaultProfile(const QString& name);
    void lock(bool locked);

    const NetConnectSettingSim* m_netConnect;
    bool m_serviceExists = false;
    bool m_pluginHasService = false;
    bool m_hostHasSettingUI = false;
    bool m_pageExists = false;
    Page m_page;
};
