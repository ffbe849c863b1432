// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <stdint.h>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class QWidget;

class ConnectMgrUILogic;
class IDialupUIService;
class INetConnectSetting;
class INotifyService;

// The connection settings page: one object per process that owns the page's widgets and lends
// its top widget to the host's settings dialog while it is shown.
class ConnectSettingDlg : public QObject
{
    Q_OBJECT

public:
    enum { ERR_EMPTY_PROFILE_NAME = 15 };

    static ConnectSettingDlg* GetInstance();
    static void Destroy();

    // Called by the device service library, possibly on a thread of its own.
    static bool OnDevChangeEvent(int event);

    QString GetSettingName();
    void retranslateUI();
    QString translate(const QString& key);

    bool ShowConnectionSettingDialog(QWidget* parent, const QRect& rect);
    bool closePage();
    bool detachPage();

    bool SaveConnectionSetting();

    void updateLockState();
    void unSDKRegisterEvent();

    IDialupUIService* GetDialUpPlugin();
    INetConnectSetting* GetNetConnectSetting();
    bool GetDialupProfiles(QStringList* profiles);
    bool GetDefaultProfile(QString* profile);
    int SetDefaultProfile(QString profile);
    void updateComboBox();

    void updateIpTypeComboBox();

signals:
    void deviceChange();

private slots:
    void updateConnectTypeSettings();
    void onRadioButtonRSSClicked();
    void onRadioButtonNDISClicked();
    bool applyConnectionSetting();

private:
    ConnectSettingDlg();
    ~ConnectSettingDlg() override;

    void initUI();
    void createWidgets();
    void release();
    void deleteWidgets();

    bool watchTopWidget();
    void obtainDeviceQueries();
    void forgetWidgets();
    void followCheckedButton();
    void updateVisibilityFlag();
    void setChoicesLocked(bool locked);
    void saveIpType();
    void handOverDefaultProfile();
    int32_t askDialMode(const char* caller);
    void checkConnectType(const QString& stored);
    void checkStoredConnectTypeIfNoneChecked();
    static bool acceptsDeviceEvents();
    static void emitDeviceChange();

    // Atomic: the device-event callback reads it on the library's threads.
    static std::atomic<ConnectSettingDlg*> s_pInstance;

    QWidget* m_pWidgetGeneralSetting;
    QVBoxLayout* m_pVLayoutWidgetGeneralSetting;
    QHBoxLayout* m_pHLayoutConnectType;
    QHBoxLayout* m_pHLayoutIptype;
    QHBoxLayout* m_pHLayoutProfile;
    QGroupBox* m_pGroupBoxConnectType;
    QGroupBox* m_pGroupBoxIptype;
    QGroupBox* m_pGroupBoxProfile;
    QRadioButton* m_pRadioButtonRSS;
    QRadioButton* m_pRadioButtonNDIS;
    QLabel* m_pLabelIptype;
    QComboBox* m_pComboBoxIptype;
    QLabel* m_pLabelProfile;
    QComboBox* m_pComboBoxProfile;
    ConnectMgrUILogic* m_pConnectMgrUILogic;
    bool m_bNdisSupported;
    bool m_bApplyOnShow;
    QRect m_rect;
    QStringList m_profileList;
    QString m_defaultProfile;
    INotifyService* m_pNotifyService;
    int m_iDialType;

    // Kept by the user-interface thread for the device-event callback: the top widget exists
    // and is not visible.
    std::atomic<bool> m_bTopWidgetHidden;
    QObject* m_pShowHideWatcher;
    // initUI assembled the tree: every widget and layout then belongs to the top widget.
    bool m_bWidgetsBuilt;
};
