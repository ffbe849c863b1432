#include "NmDialupService.h"

#include "NetworkManagerSiblings.h"
#include "NotifyCodes.h"

NmDialupService::NmDialupService(NetworkManagerSiblings* siblings)
    : m_siblings(siblings)
{
}

bool NmDialupService::IsDialupActive()
{
    return m_siblings->snapshot().isActive(QString());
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
    return m_siblings->snapshot().isActive(name);
}

int NmDialupService::Notify(int code, void* pParam1, void* pParam2)
{
    Q_UNUSED(pParam1);
    Q_UNUSED(pParam2);
    if (code == NTF_PROFILES_UPDATED)
        m_siblings->applyStoredIpType();
    return 0;
}
