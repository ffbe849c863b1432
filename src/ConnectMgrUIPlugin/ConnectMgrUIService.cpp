// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ConnectMgrUIService.h"

#include "CommonUtils.h"
#include "ConnectSettingDlg.h"
#include "NotifyCodes.h"
#include "TraceTime.h"

#include <QtDebug>

#include <new>

namespace {
// Connects the host's settings dialog and notifications to the module's one settings page. Init()
// has to succeed first, because it alone fetches the page; until then the page operations return
// false or an empty name and notifications have no effect. Destroy() releases the page and then
// the service, after which GetInstance() starts over with a service that has no page.
const char* const kSourcePath = "../../src/ConnectMgrUIPlugin/ConnectMgrUIService.cpp";
}

CConnectMgrUIService* CConnectMgrUIService::s_pInstance = nullptr;

CConnectMgrUIService::CConnectMgrUIService()
    : QObject(nullptr)
    , m_pConnectSettingDlg(nullptr)
{
}

// The page is a singleton of its own and is released only by Destroy().
CConnectMgrUIService::~CConnectMgrUIService()
{
    qDebug("%s: %s: %s entered", kSourcePath, "~CConnectMgrUIService",
           TraceTime::now().constData());
    // Keeps the static pointer from outliving the object it refers to.
    if (s_pInstance == this)
        s_pInstance = nullptr;
    m_pConnectSettingDlg = nullptr;
}

CConnectMgrUIService* CConnectMgrUIService::GetInstance()
{
    if (!s_pInstance) {
        // If construction throws, s_pInstance keeps its null value, so the next call tries again.
        try {
            s_pInstance = new CConnectMgrUIService();
        } catch (...) {
            // Nothing may reach the host; the callers treat null as "no service".
        }
    }
    return s_pInstance;
}

void CConnectMgrUIService::Destroy()
{
    if (!s_pInstance)
        return;
    // The page goes first, because the destructor merely forgets its pointer and would leave the
    // page alive. A service that never obtained a page leaves the page singleton alone.
    if (s_pInstance->m_pConnectSettingDlg) {
        ConnectSettingDlg::Destroy();
        s_pInstance->m_pConnectSettingDlg = nullptr;
    }
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool CConnectMgrUIService::Init()
{
    qDebug("<=== %s : %s : %s : Enter ", TraceTime::now().constData(), kSourcePath, "Init");
    const QString load =
        CommonUtils::GetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"));
    // A case-sensitive substring test: "true" and " true;" load the module, while "True", "1" and
    // an empty value do not.
    if (!load.contains(QLatin1String("true"), Qt::CaseSensitive)) {
        qDebug("<=== %s : %s : %s : Dont Load the ConnectMgrPlugin  ",
               TraceTime::now().constData(), kSourcePath, "Init");
        return false;
    }
    qDebug("<=== %s : %s : %s : Loaded the ConnectMgrPlugin  ", TraceTime::now().constData(),
           kSourcePath, "Init");
    // A repeated Init() keeps the page it already has, but the setting is read anew each time and
    // can still turn the result to false.
    if (!m_pConnectSettingDlg) {
        try {
            m_pConnectSettingDlg = ConnectSettingDlg::GetInstance();
        } catch (const std::bad_alloc&) {
            // Without a page the module is not loaded; nothing may reach the host.
            m_pConnectSettingDlg = nullptr;
            return false;
        }
    }
    qDebug("<=== %s : %s : %s : Leave ", TraceTime::now().constData(), kSourcePath, "Init");
    return true;
}

int CConnectMgrUIService::Notify(int code, void* pParam1, void* pParam2)
{
    Q_UNUSED(pParam1);
    Q_UNUSED(pParam2);
    // Each known code refreshes one aspect of the page: the profile list, the lock state or the
    // texts. Without a page the code is dropped, not queued for later.
    switch (code) {
    case NTF_PROFILES_UPDATED:
        qDebug("%s: %s: %s: NTF_PROFILES_UPDATED", TraceTime::now().constData(), kSourcePath,
               "Notify");
        if (m_pConnectSettingDlg)
            m_pConnectSettingDlg->updateComboBox();
        break;
    case NTF_CONNECTION_STATE_CHANGED:
        if (m_pConnectSettingDlg)
            m_pConnectSettingDlg->updateLockState();
        break;
    case NTF_LANGUAGE_CHANGED:
        if (m_pConnectSettingDlg)
            m_pConnectSettingDlg->retranslateUI();
        break;
    default:
        break;
    }
    // Returned for unknown codes and for a missing page too, so 0 does not prove that anything was
    // updated.
    return 0;
}

void CConnectMgrUIService::unSDKRegisterEvent()
{
    qDebug("%s: %s called", kSourcePath, "unSDKRegisterEvent");
    // Before a successful Init() there is no page and nothing to withdraw.
    if (m_pConnectSettingDlg)
        m_pConnectSettingDlg->unSDKRegisterEvent();
    qDebug("%s: %s exit", kSourcePath, "unSDKRegisterEvent");
}

// The page is shown only through ShowSettingDialog.
bool CConnectMgrUIService::ShowWindow(void* pParam1, void* pParam2)
{
    Q_UNUSED(pParam1);
    Q_UNUSED(pParam2);
    // Reports success without showing anything, so true here says nothing about the page.
    return true;
}

void CConnectMgrUIService::UIOp3()
{
}

bool CConnectMgrUIService::SaveSetting()
{
    if (!m_pConnectSettingDlg)
        return false;
    // The result below means that a page was there to save; the outcome of the saving itself is
    // not examined.
    m_pConnectSettingDlg->SaveConnectionSetting();
    return true;
}

bool CConnectMgrUIService::CancelSetting()
{
    if (!m_pConnectSettingDlg)
        return false;
    // Cancelling detaches the page without a save, whereas CloseSettingDialog() goes through
    // closePage().
    m_pConnectSettingDlg->detachPage();
    return true;
}

bool CConnectMgrUIService::ShowSettingDialog(QWidget* parent, const QRect& rect)
{
    qDebug("%s: %s: %s: Entered", TraceTime::now().constData(), kSourcePath,
           "ShowSettingDialog");
    if (!m_pConnectSettingDlg) {
        qDebug("%s: %s: %s: Leave", TraceTime::now().constData(), kSourcePath,
               "ShowSettingDialog");
        return false;
    }
    // Parent and rectangle are passed on unchecked, so their validity is up to the caller and the
    // page.
    m_pConnectSettingDlg->ShowConnectionSettingDialog(parent, rect);
    return true;
}

QString CConnectMgrUIService::GetSettingName()
{
    // The caller gets an empty name, not an error, when Init() declined to load the module.
    if (!m_pConnectSettingDlg)
        return QStringLiteral("");
    return m_pConnectSettingDlg->GetSettingName();
}

bool CConnectMgrUIService::CloseSettingDialog()
{
    if (!m_pConnectSettingDlg)
        return false;
    m_pConnectSettingDlg->closePage();
    return true;
}

bool CConnectMgrUIService::SettingOp6()
{
    return true;
}
