// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;

// The reference host's command line and environment.
class HostOptions
{
public:
    HostOptions();

    // Reads the arguments (the program name first; Qt's own options may be among them) and
    // CONNECTMGR_HOST_SETTINGS. Returns false with a message for the user when the arguments
    // are wrong or help or the version was asked for. Needs no display (a QCoreApplication is
    // enough).
    bool parse(const QStringList& arguments);
    // The error in one line (without the program's name), or the answer to --help or
    // --version.
    QString message() const;
    // --help or --version: the message is the answer, for standard output.
    bool helpRequested() const;
    // Qt's own options as given (-platform NAME, -style NAME, -reverse, ...), in the form
    // QApplication takes them; without -platform when the run is headless, since a headless
    // run always draws off screen.
    QStringList qtArguments() const;
    // The run needs no windows on screen (a tour or a script).
    bool isHeadless() const;
    // --backend system (or CONNECTMGR_BACKEND=system): the machine's services, not the
    // simulation.
    bool isSystemBackend() const;

    QString modulePath;       // the module to load
    QString settingsPath;     // the host's settings file; empty: the user's configuration folder
    QString language;         // "en", "de" or "zh_CN"
    QString translationsFolder;
    QString tourFolder;       // non-empty: run the scripted tour into this folder and quit
    QString scriptPath;       // non-empty: run this script of user actions ("-": standard input)
    QString backend;          // "simulated" (the default) or "system"

    // Installed: the module in the Qt plug-in folder under the host's prefix; in the build
    // folder: <folder of the executable>/../lib/libConnectMgrUIPlugin.so
    static QString defaultModulePath();
    // Installed: share/connectmgr/translations under the host's prefix; in the build folder: the
    // host platform's own default.
    static QString defaultTranslationsFolder();
    // settings.ini in the user's configuration folder for this application.
    static QString defaultSettingsPath();
    // The languages the host ships texts for.
    static QStringList languages();
    static const char* const SettingsVariable;
    static const char* const BackendVariable;

private:
    // One of Qt's own options, which QApplication takes off the command line.
    struct QtOption
    {
        const char* name;
        bool takesValue;
    };
    static const QtOption QtOptions[];

    bool fail(const QString& message);
    void takeQtOption(const QCommandLineParser& parser, const QtOption& option);

    QString m_message;
    QStringList m_qtArguments;
    bool m_helpRequested;
};
