// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ConnectMgrUIPlugin.h"

#include "ConnectMgrUIService.h"

#include <QtDebug>

namespace {
// Forwards the host's calls to the single service object and answers the rest with constants. Two
// routes lead to the service: ShowWindow, UIOp3 and Notify use the stored pointer, while Init,
// QueryInterface and UnSDKRegisterEvent ask GetInstance(), which creates the service if there is
// none. Destroy() clears the stored pointer, and QueryInterface sets it again.
const char* const kSourcePath = "../../src/ConnectMgrUIPlugin/ConnectMgrUIPlugin.cpp";
const int kSettingUIPluginInterfaceNo = 0x1002;
}

CConnectMgrUIPlugin::CConnectMgrUIPlugin()
    : QObject(nullptr)
    , m_pConnectMgrUIService(nullptr)
{
    qDebug("%s: %s called", kSourcePath, "CConnectMgrUIPlugin");
    // May be null, since GetInstance() returns null when creation throws; the users of the field
    // test it for that reason.
    m_pConnectMgrUIService = CConnectMgrUIService::GetInstance();
}

CConnectMgrUIPlugin::~CConnectMgrUIPlugin()
{
    // Only the pointer is dropped. The service lives on until Destroy() is called.
    m_pConnectMgrUIService = nullptr;
}

void CConnectMgrUIPlugin::BaseOp1()
{
}

int CConnectMgrUIPlugin::BaseOp2()
{
    return 0;
}

void CConnectMgrUIPlugin::Destroy()
{
    CConnectMgrUIService::Destroy();
    // The service has just been deleted, so a kept pointer would dangle; with null, ShowWindow
    // returns false and Notify returns -1.
    m_pConnectMgrUIService = nullptr;
}

// Asks the singleton access, not the field, so that the page's callback is withdrawn even when
// the field is stale or null.
void CConnectMgrUIPlugin::UnSDKRegisterEvent()
{
    qDebug("%s: %s called", kSourcePath, "UnSDKRegisterEvent");
    if (CConnectMgrUIService* service = CConnectMgrUIService::GetInstance())
        service->unSDKRegisterEvent();
    qDebug("%s: %s exit", kSourcePath, "UnSDKRegisterEvent");
}

bool CConnectMgrUIPlugin::Init()
{
    // The stored pointer is not updated here, so after a Destroy() it stays null until
    // QueryInterface succeeds.
    CConnectMgrUIService* service = CConnectMgrUIService::GetInstance();
    return service ? service->Init() : false;
}

int CConnectMgrUIPlugin::PluginOp2()
{
    return 0;
}

QString CConnectMgrUIPlugin::PluginOp3()
{
    return QString();
}

int CConnectMgrUIPlugin::PluginOp4()
{
    return 0;
}

QString CConnectMgrUIPlugin::GetPluginName()
{
    return QStringLiteral("ConnectMgrUIPlugin");
}

int CConnectMgrUIPlugin::PluginOp6()
{
    return 0;
}

bool CConnectMgrUIPlugin::QueryInterface(int interfaceNo, void** ppInterface)
{
    qDebug("%s: %s called", kSourcePath, "QueryInterface");
    if (interfaceNo != kSettingUIPluginInterfaceNo)
        return false;
    CConnectMgrUIService* service = CConnectMgrUIService::GetInstance();
    if (!service)
        return false;
    m_pConnectMgrUIService = service;
    // A null ppInterface is allowed and merely asks whether the interface is supported. The
    // service has several base classes whose addresses can differ, so the receiver must cast the
    // void pointer back to QObject* before going on to any other type.
    if (ppInterface)
        *ppInterface = static_cast<QObject*>(service);
    return true;
}

bool CConnectMgrUIPlugin::ShowWindow(void* pParam1, void* pParam2)
{
    if (!m_pConnectMgrUIService) {
        qDebug("%s: %s m_pConnectMgrUIService == NULL", kSourcePath, "ShowWindow");
        return false;
    }
    return m_pConnectMgrUIService->ShowWindow(pParam1, pParam2);
}

int CConnectMgrUIPlugin::UIOp2()
{
    return 0;
}

void CConnectMgrUIPlugin::UIOp3()
{
    if (m_pConnectMgrUIService)
        m_pConnectMgrUIService->UIOp3();
}

void CConnectMgrUIPlugin::UIOp4()
{
}

bool CConnectMgrUIPlugin::UIOp5()
{
    return true;
}

bool CConnectMgrUIPlugin::UIOp6(const QString& text)
{
    return !text.isEmpty();
}

int CConnectMgrUIPlugin::Notify(int code, void* pParam1, void* pParam2)
{
    if (!m_pConnectMgrUIService) {
        qDebug("%s: %s m_pConnectMgrUIService == NULL", kSourcePath, "Notify");
        // Distinguishes a missing service from a handled notification, for which the service
        // returns 0.
        return -1;
    }
    return m_pConnectMgrUIService->Notify(code, pParam1, pParam2);
}
