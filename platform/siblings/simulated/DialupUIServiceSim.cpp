// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "DialupUIServiceSim.h"

// Gives preset answers to the dial-up queries and records the calls so that they can be read back
// later. The setters choose what the two queries return, while the queries count themselves and
// Notify gathers the codes it receives. Answers and records are independent, so clearing the
// records leaves the answers as they were set.
const char* const DialupUIServiceSim::PluginId = "92804312-432E-401F-96BB-1C20D852815D";

DialupUIServiceSim::DialupUIServiceSim(QObject* parent)
    : QObject(parent)
    , m_dialupActive(false)
    , m_connectionActive(false)
    , m_isDialupActiveCalls(0)
    , m_isConnectionActiveCalls(0)
{
}

bool DialupUIServiceSim::IsDialupActive()
{
    ++m_isDialupActiveCalls;
    return m_dialupActive;
}

int DialupUIServiceSim::DialupOp2()
{
    return 0;
}

int DialupUIServiceSim::DialupOp3()
{
    return 0;
}

bool DialupUIServiceSim::IsConnectionActive(const QString& name)
{
    ++m_isConnectionActiveCalls;
    // Only the latest name is kept and it never affects the answer: after queries for "a" and "b"
    // the count is 2 and the name is "b".
    m_lastConnectionName = name;
    return m_connectionActive;
}

int DialupUIServiceSim::Notify(int code, void* pParam1, void* pParam2)
{
    Q_UNUSED(pParam1);
    Q_UNUSED(pParam2);
    // Codes stay in order of arrival, duplicates included.
    m_received.append(code);
    return 0;
}

void DialupUIServiceSim::setDialupActive(bool active)
{
    m_dialupActive = active;
}

void DialupUIServiceSim::setConnectionActive(bool active)
{
    m_connectionActive = active;
}

int DialupUIServiceSim::isDialupActiveCalls() const
{
    return m_isDialupActiveCalls;
}

int DialupUIServiceSim::isConnectionActiveCalls() const
{
    return m_isConnectionActiveCalls;
}

QString DialupUIServiceSim::lastConnectionName() const
{
    return m_lastConnectionName;
}

QList<int> DialupUIServiceSim::receivedNotifications() const
{
    return m_received;
}

void DialupUIServiceSim::clearRecords()
{
    m_isDialupActiveCalls = 0;
    m_isConnectionActiveCalls = 0;
    m_lastConnectionName.clear();
    m_received.clear();
}
