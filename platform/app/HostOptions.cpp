// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostOptions.h"

#include "HostPlatform.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

const char* const HostOptions::SettingsVariable = "CONNECTMGR_HOST_SETTINGS";
const char* const HostOptions::BackendVariable = "CONNECTMGR_BACKEND";

HostOptions::HostOptions()
    : modulePath(defaultModulePath())
    , language(QStringLiteral("en"))
    , translationsFolder(defaultTranslationsFolder())
    , backend(QStringLiteral("simulated"))
    , m_helpRequested(false)
{
}

bool HostOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reference host of the connection manager: a settings dialog that loads the "
        "ConnectMgrUIPlugin module, beside a panel that drives a simulated data card."));
    const QCommandLineOption help(QStringList() << QStringLiteral("h") << QStringLiteral("help"),
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(
        QStringList() << QStringLiteral("v") << QStringLiteral("version"),
        QStringLiteral("Show the version."));
    const QCommandLineOption module(QStringLiteral("module"),
                                    QStringLiteral("The module to load (default: %1).")
                                        .arg(defaultModulePath()),
                                    QStringLiteral("path"));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("The host's settings file (default: $%1, else %2).")
            .arg(QLatin1String(SettingsVariable), defaultSettingsPath()),
        QStringLiteral("file"));
    const QCommandLineOption lang(QStringLiteral("language"),
                                  QStringLiteral("en, de or zh_CN (default: en)."),
                                  QStringLiteral("code"), QStringLiteral("en"));
    const QCommandLineOption qm(QStringLiteral("translations"),
                                QStringLiteral("Folder of the compiled translations."),
                                QStringLiteral("folder"));
    const QCommandLineOption tour(
        QStringLiteral("tour"),
        QStringLiteral("Run the scripted tour, write one picture per state into the folder, "
                       "and quit."),
        QStringLiteral("folder"));
    const QCommandLineOption run(
        QStringLiteral("run"),
        QStringLiteral("Perform a script of user actions (a file, or - for standard input) in the "
                       "settings dialog without showing it, print one JSON line per describe "
                       "and per save, and quit; non-zero when a line cannot be performed."),
        QStringLiteral("file"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(module);
    parser.addOption(settings);
    parser.addOption(lang);
    parser.addOption(qm);
    parser.addOption(tour);
    parser.addOption(run);
    const QCommandLineOption platform(
        QStringLiteral("backend"),
        QStringLiteral("simulated (the default) or system: the machine's modem through "
                       "ModemManager (default: $%1, else simulated).")
            .arg(QLatin1String(BackendVariable)),
        QStringLiteral("name"));
    parser.addOption(platform);

    if (!parser.parse(arguments)) {
        m_message = parser.errorText() + QLatin1Char('\n') + parser.helpText();
        return false;
    }
    if (parser.isSet(help)) {
        m_helpRequested = true;
        m_message = parser.helpText();
        return false;
    }
    if (parser.isSet(version)) {
        m_helpRequested = true;
        m_message = QStringLiteral("connectmgr-host %1").arg(QStringLiteral(CONNECTMGR_VERSION));
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        m_message = QStringLiteral("Unexpected argument: %1\n%2")
                        .arg(parser.positionalArguments().first(), parser.helpText());
        return false;
    }

    if (parser.isSet(module))
        modulePath = parser.value(module);
    const QString fromEnvironment = qEnvironmentVariable(SettingsVariable);
    if (parser.isSet(settings))
        settingsPath = parser.value(settings);
    else if (!fromEnvironment.isEmpty())
        settingsPath = fromEnvironment;
    language = parser.value(lang);
    if (parser.isSet(qm))
        translationsFolder = parser.value(qm);
    if (parser.isSet(tour))
        tourFolder = parser.value(tour);
    if (parser.isSet(run))
        scriptPath = parser.value(run);
    const QString backendFromEnvironment = qEnvironmentVariable(BackendVariable);
    if (parser.isSet(platform))
        backend = parser.value(platform);
    else if (!backendFromEnvironment.isEmpty())
        backend = backendFromEnvironment;
    if (backend != QLatin1String("simulated") && backend != QLatin1String("system")) {
        m_message = QStringLiteral("Unknown back end '%1': simulated or system.\n%2")
                        .arg(backend, parser.helpText());
        return false;
    }
    if (!tourFolder.isEmpty() && !scriptPath.isEmpty()) {
        m_message = QStringLiteral("--tour and --run cannot be combined.\n") + parser.helpText();
        return false;
    }
    // The tour drives the simulated card, profiles and connection through its states.
    if (!tourFolder.isEmpty() && isSystemBackend()) {
        m_message = QStringLiteral("--tour needs the simulated platform; on the system platform "
                                   "use the window or --run.\n")
                    + parser.helpText();
        return false;
    }
    return true;
}

QString HostOptions::message() const
{
    return m_message;
}

bool HostOptions::helpRequested() const
{
    return m_helpRequested;
}

bool HostOptions::isHeadless() const
{
    return !tourFolder.isEmpty() || !scriptPath.isEmpty();
}

bool HostOptions::isSystemBackend() const
{
    return backend == QLatin1String("system");
}

namespace {

// A path relative to the folder of the executable.
QString besideExecutable(const char* relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(relative));
}

} // namespace

QString HostOptions::defaultModulePath()
{
    const QString installed = besideExecutable(CONNECTMGR_INSTALLED_MODULE);
    if (QFileInfo::exists(installed))
        return installed;
    return besideExecutable("../lib/libConnectMgrUIPlugin.so");
}

QString HostOptions::defaultTranslationsFolder()
{
    const QString installed = besideExecutable(CONNECTMGR_INSTALLED_QM_DIR);
    if (QFileInfo(installed).isDir())
        return installed;
    return HostPlatform::defaultTranslationsFolder();
}

QString HostOptions::defaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/settings.ini");
}
