#include "NmNetConnectSetting.h"

#include "NetworkManagerSiblings.h"
#include "NmResult.h"

#include <new>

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

// The module gets a result, never an exception.
int NmNetConnectSetting::GetProfileList(QStringList* profiles)
{
    if (!profiles)
        return InvalidArgument;
    const int readable = m_siblings->readResult();
    try {
        if (readable == 0)
            *profiles = m_siblings->snapshot().profileNames();
    } catch (const std::bad_alloc&) {
        return NmOutOfMemory;
    }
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
    try {
        if (readable == 0)
            *profile = m_siblings->snapshot().defaultName();
    } catch (const std::bad_alloc&) {
        return NmOutOfMemory;
    }
    return readable;
}

int NmNetConnectSetting::SetDefaultProfile(QString profile)
{
    try {
        return m_siblings->setDefaultProfile(profile);
    } catch (const std::bad_alloc&) {
        return NmOutOfMemory;
    }
}
