// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmNetConnectSetting.h"

#include "NetworkManagerSiblings.h"
#include "NmResult.h"

#include <new>

namespace {
const int InvalidArgument = 0x101;

// Copies one answer of the last snapshot into the module's variable, when the snapshot can be
// read. The module gets a result, never an exception.
template <typename Value, typename Read>
int answer(NetworkManagerSiblings* siblings, Value* out, Read read)
{
    if (!out)
        return InvalidArgument;
    const int readable = siblings->readResult();
    try {
        if (readable == 0)
            *out = read(siblings->snapshot());
    } catch (const std::bad_alloc&) {
        return NmOutOfMemory;
    }
    return readable;
}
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
    return answer(m_siblings, profiles, [](const NmSnapshot& now) { return now.profileNames(); });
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
    return answer(m_siblings, profile, [](const NmSnapshot& now) { return now.defaultName(); });
}

int NmNetConnectSetting::SetDefaultProfile(QString profile)
{
    try {
        return m_siblings->setDefaultProfile(profile);
    } catch (const std::bad_alloc&) {
        return NmOutOfMemory;
    }
}
