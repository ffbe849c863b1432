#include "NmNetConnectSetting.h"

#include "NetworkManagerSiblings.h"

namespace {
const int InvalidArgument = 0x101;
}

NmNetConnectSetting::NmNetConnectSetting(NetworkManagerSiblings* siblings)
    : m_siblings(siblings)
{
}

int NmNetConnectSetting::NetOp1()
{
    return 0;
}

int NmNetConnectSetting::NetOp2()
{
    return 0;
}

int NmNetConnectSetting::GetProfileList(QStringList* profiles)
{
    if (!profiles)
        return InvalidArgument;
    const int readable = m_siblings->readResult();
    if (readable == 0)
        *profiles = m_siblings->snapshot().profileNames();
    return readable;
}

int NmNetConnectSetting::NetOp4()
{
    return 0;
}

int NmNetConnectSetting::NetOp5()
{
    return 0;
}

int NmNetConnectSetting::GetDefaultProfile(QString* profile)
{
    if (!profile)
        return InvalidArgument;
    const int readable = m_siblings->readResult();
    if (readable == 0)
        *profile = m_siblings->snapshot().defaultName();
    return readable;
}

int NmNetConnectSetting::SetDefaultProfile(QString profile)
{
    return m_siblings->setDefaultProfile(profile);
}
