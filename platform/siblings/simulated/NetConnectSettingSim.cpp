// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NetConnectSettingSim.h"

namespace {
// Answers profile queries from a list of names and a default held in memory. The three counted
// operations use their Operation value as index into two parallel arrays, one of call counts and
// one of forced result codes. Each counts itself first and then returns a non-zero forced code, so
// failed calls are counted too.
const int InvalidArgument = 0x101;
}

const char* const NetConnectSettingSim::PluginId = "84CC0B43-5AEB-4de3-9FA1-98B97D73E13E";

// The empty braces zero both arrays; without them the counts and forced codes would start
// indeterminate.
NetConnectSettingSim::NetConnectSettingSim(QObject* parent)
    : QObject(parent)
    , m_failures{}
    , m_calls{}
{
}

int NetConnectSettingSim::NetOp1()
{
    return 0;
}

int NetConnectSettingSim::NetOp2()
{
    return 0;
}

int NetConnectSettingSim::GetProfileList(QStringList* profiles)
{
    ++m_calls[ProfileListOp];
    if (m_failures[ProfileListOp] != 0)
        return m_failures[ProfileListOp];
    // A forced code wins over this check: with 5 set, a null pointer gives 5, not 0x101.
    if (!profiles)
        return InvalidArgument;
    *profiles = m_profiles;
    return 0;
}

int NetConnectSettingSim::NetOp4()
{
    return 0;
}

int NetConnectSettingSim::NetOp5()
{
    return 0;
}

int NetConnectSettingSim::GetDefaultProfile(QString* profile)
{
    ++m_calls[GetDefaultOp];
    if (m_failures[GetDefaultOp] != 0)
        return m_failures[GetDefaultOp];
    if (!profile)
        return InvalidArgument;
    *profile = m_default;
    return 0;
}

int NetConnectSettingSim::SetDefaultProfile(QString profile)
{
    ++m_calls[SetDefaultOp];
    // Recorded before the failure check, so a refused name is listed although the default stays
    // unchanged.
    m_defaultsSet.append(profile);
    if (m_failures[SetDefaultOp] != 0)
        return m_failures[SetDefaultOp];
    m_default = profile;
    return 0;
}

void NetConnectSettingSim::setProfiles(const QStringList& profiles)
{
    m_profiles = profiles;
}

QStringList NetConnectSettingSim::profiles() const
{
    return m_profiles;
}

void NetConnectSettingSim::setDefaultName(const QString& name)
{
    m_default = name;
}

QString NetConnectSettingSim::defaultName() const
{
    return m_default;
}

void NetConnectSettingSim::setFailure(Operation operation, int code)
{
    // OperationCount is itself an enum value but lies one past the end of the arrays, hence the
    // upper bound.
    if (operation >= 0 && operation < OperationCount)
        m_failures[operation] = code;
}

int NetConnectSettingSim::callCount(Operation operation) const
{
    return operation >= 0 && operation < OperationCount ? m_calls[operation] : 0;
}

QStringList NetConnectSettingSim::defaultsSet() const
{
    return m_defaultsSet;
}

void NetConnectSettingSim::clearRecords()
{
    // Forced failures, profiles and the default survive this.
    for (int& calls : m_calls)
        calls = 0;
    m_defaultsSet.clear();
}
