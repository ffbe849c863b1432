// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class SiblingSet;

// A fresh simulated host for one test: the card reset, the container available and emptied,
// a settings file of its own in a temporary folder, and the three sibling stand-ins registered.
// At the end the stand-ins are unregistered and the container is made available again.
class SimulatedHost
{
public:
    SimulatedHost();
    ~SimulatedHost();
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    // False when the temporary folder or the settings file could not be made.
    bool isValid() const;
    QString settingsPath() const;
    // A file of that name in the host's temporary folder.
    QString path(const QString& name) const;
    SiblingSet& siblings() const;

private:
    QTemporaryDir m_dir;
    bool m_valid;
    std::unique_ptr<SiblingSet> m_siblings;
};
