// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostApp.h"
#include "HostOptions.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class HostSettingsDialog;
class PageProbe;
class SiblingSet;

// One reference host for one test, on a settings file of its own in a temporary folder, built
// from the same classes as the executable and loading the built module through the loader.
class AppFixture
{
public:
    AppFixture();
    ~AppFixture();
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    HostOptions options() const;
    QString settingsPath() const;
    QString path(const QString& name) const;

    // Starts a host (a second call shuts the first one down and deletes it first).
    HostApp* start(const HostOptions& options);
    HostApp* start();
    // Starts and opens the dialog on the module's page; null if the page did not appear.
    HostSettingsDialog* open();
    void stop();

    HostApp* host() const;
    HostSettingsDialog* dialog() const;
    SiblingSet* siblings() const;
    PageProbe probe() const;

    // What the file holds, read with a QSettings of its own ("" when nothing is stored).
    QString stored(const QString& group, const QString& key) const;
    bool storedContains(const QString& group, const QString& key) const;
    void writeFile(const QByteArray& contents) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<HostApp> m_host;
};
