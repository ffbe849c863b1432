// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QThread>

class ModemCache;

// The back end's own thread: runs a ModemManagerWatcher with its own bus connection until
// quit() is called.
class ModemManagerThread final : public QThread
{
    Q_OBJECT

public:
    ModemManagerThread(ModemCache& cache, const QString& busAddress);

protected:
    void run() override;

private:
    ModemCache& m_cache;
    QString m_busAddress;
};
