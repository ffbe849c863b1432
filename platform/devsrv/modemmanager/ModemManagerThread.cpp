// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModemManagerThread.h"

#include "ModemManagerWatcher.h"

// Runs the watcher in an event loop of its own. run() creates it on the new thread, so its timers
// and slots run there too.
ModemManagerThread::ModemManagerThread(ModemCache& cache, const QString& busAddress)
    : m_cache(cache)
    , m_busAddress(busAddress)
{
    setObjectName(QStringLiteral("devsrv-modemmanager"));
}

void ModemManagerThread::run()
{
    ModemManagerWatcher watcher(m_cache, m_busAddress);
    watcher.start();
    exec();
}
