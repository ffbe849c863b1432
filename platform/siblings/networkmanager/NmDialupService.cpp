// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmDialupService.h"

#include "NetworkManagerSiblings.h"
#include "NotifyCodes.h"

#include <new>

NmDialupService::NmDialupService(NetworkManagerSiblings* siblings)
    : m_siblings(siblings)
{
}

bool NmDialupService::IsDialupActive()
{
    // Shares the lookup and the out-of-memory answer of IsConnectionActive.
    return IsConnectionActive(QString());
}

int NmDialupService::DialupOp2()
{
    return 0;
}

int NmDialupService::DialupOp3()
{
    return 0;
}

bool NmDialupService::IsConnectionActive(const QString& name)
{
    // The module gets an answer, not an exception: running out of memory reads as not active.
    try {
        return m_siblings->snapshot().isActive(name);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int NmDialupService::Notify(int code, void* pParam1, void* pParam2)
{
    Q_UNUSED(pParam1);
    Q_UNUSED(pParam2);
    // Other codes are accepted with 0 and change nothing.
    if (code != NTF_PROFILES_UPDATED)
        return 0;
    try {
        // The result of this call is not passed on; only running out of memory makes Notify return
        // -1.
        m_siblings->applyStoredIpType();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}
