// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModemManagerSession.h"

#include "DevSrvSystem.h"

#include <QtGlobal>

// Binds the bus, the mock on it and the library's back end into one lifetime; m_mock is built on
// m_bus, so that member must stay declared first.
ModemManagerSession::ModemManagerSession()
    : m_mock(m_bus)
{
}

ModemManagerSession::~ModemManagerSession()
{
    // The members are destroyed only after this body, bus last.
    DevSrvSystem::stop();
}

QString ModemManagerSession::chooseBackend()
{
    qputenv("CONNECTMGR_DEVICE_BACKEND", "modemmanager");
    return QString::fromLatin1(DevSrvSystem::backendName());
}

bool ModemManagerSession::start(const QString& parametersJson)
{
    // The mock needs a running bus.
    if (!m_bus.start()) {
        qWarning("%s", qPrintable(m_bus.errorString()));
        return false;
    }
    if (!m_mock.start(parametersJson)) {
        qWarning("%s", qPrintable(m_mock.errorString()));
        return false;
    }
    return true;
}
