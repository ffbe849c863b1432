// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostModule.h"
#include "HostOptions.h"
#include "HostSettingsFile.h"
#include "HostTranslator.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class DeviceEventWatch;
class HostSettingsDialog;
class SiblingSet;
class SimulatorPanel;
class SystemStatusPanel;

// The reference host: the simulated platform, the loaded module, the settings dialog and the
// simulator panel, wired together. The module is shut down before the windows go.
class HostApp : public QObject
{
    Q_OBJECT

public:
    explicit HostApp(const HostOptions& options, QObject* parent = nullptr);
    ~HostApp() override;

    // Opens the settings file, sets up the platform, loads the module and builds the windows.
    // Problems are shown in the dialog's status line; returns false if there was one.
    bool start();
    // The dialog, with the panel beside it.
    void showWindows();
    // The same on a screen whose free area is given (in the windows' units).
    void showWindowsOn(const QRect& available);
    // UnSDKRegisterEvent and Destroy; the windows stay until the host is deleted.
    void shutDown();

    HostSettingsDialog* dialog() const;
    SimulatorPanel* panel() const;
    SiblingSet* siblings() const;
    HostModule& module();
    HostSettingsFile& settingsFile();
    const HostOptions& options() const;
    // The platform is the simulated one, whose card, profiles and connection can be driven.
    bool isSimulated() const;
    // Whether the last OK or Apply wrote the store to the settings file.
    bool lastSaveReachedDisk() const;
    // What the system platform refused since the last OK or Apply began; empty when nothing.
    QString lastSaveRefusal() const;

public slots:
    // Loads the translations, tells the module and renews the host's own texts.
    bool setLanguage(const QString& code);
    int notifyModule(int code);
    void openDialog();
    // Asks the platform again why the page cannot offer something, for the status line.
    void refreshReasons();
    // Builds the status line anew from what each of its sources says now.
    void updateStatus();

private slots:
    void saved();
    void beginSave();

private:
    void seedPlatform();
    void connectSystemStatus();
    // The host's own problems, in the order they arise; then what the system platform says.
    QStringList hostProblems() const;
    QStringList systemStatus() const;
    void report(const QString& problem);
    void refused(const QString& text);

    HostOptions m_options;
    HostSettingsFile m_settings;
    HostModule m_module;
    HostTranslator m_translator;
    DeviceEventWatch* m_deviceWatch;
    SiblingSet* m_siblings;
    HostSettingsDialog* m_dialog;
    SimulatorPanel* m_panel;
    QPointer<SystemStatusPanel> m_systemPanel;
    // Found at start and kept: the back end and the siblings that could not be had.
    QStringList m_startProblems;
    // About the translations of the language chosen last.
    QStringList m_languageProblems;
    QString m_moduleProblem;
    // What the system platform refused since the last save began, one line each.
    static const int MaxRefusalsShown = 4;
    QStringList m_refusals;
    QString m_refusal;
    // What the dialog shows of the above and of the system platform.
    QString m_shownProblems;
    bool m_lastSaveReachedDisk;
};
