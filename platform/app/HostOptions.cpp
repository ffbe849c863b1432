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

// Turns the command line and two environment variables into the settings the host starts with. The
// constructor fills in defaults, and parse then overwrites what was given, an option going before
// its variable. parse returns true only when the host should go on; otherwise message holds the
// text to print, and helpRequested tells a request for help or version from an error. Qt's own
// options are recognised through the QtOptions table and collected in qtArguments as the last
// step, once the mode is known.
const char* const HostOptions::SettingsVariable = "CONNECTMGR_HOST_SETTINGS";
const char* const HostOptions::BackendVariable = "CONNECTMGR_BACKEND";

// The platform's and the widgets' options: the host accepts them in every mode and hands them on.
const HostOptions::QtOption HostOptions::QtOptions[] = {
    {"platform", true},     {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},       {"qwindowgeometry", true},    {"qwindowtitle", true},
    {"qwindowicon", true},  {"geometry", true},           {"title", true},
    {"icon", true},         {"display", true},            {"name", true},
    {"visual", true},       {"session", true},            {"style", true},
    {"stylesheet", true},   {"reverse", false},           {"widgetcount", false},
    {"nograb", false},      {"dograb", false},            {"testability", false},
};

namespace {

// "en, de or zh_CN"
QString languageList()
{
    // The list is a copy, so taking the last name off does not change what languages returns. It
    // needs at least one name, since takeLast must not be called on an empty list.
    QStringList names = HostOptions::languages();
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

const char* const HelpEnd =
    "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are taken in every\n"
    "mode; --run and --tour always draw off screen and need no display.\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  a script line or a tour step failed, a file could not be read or written, or\n"
    "     there is no display for the windows\n"
    "  2  the command line is wrong\n";

const char* const VersionEnd =
    "License LGPLv2.1+: GNU LGPL version 2.1 or later "
    "<https://gnu.org/licenses/old-licenses/lgpl-2.1.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

} // namespace

// The settings path, tour folder and script path start empty, which stands for "not given":
// HostApp then uses defaultSettingsPath, and isHeadless is false.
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
    // Results of an earlier parse are dropped here, but the public settings are not: apart from
    // the language, they keep their value when neither an option nor a variable names a new one.
    m_message.clear();
    m_qtArguments.clear();
    m_helpRequested = false;
    QCommandLineParser parser;
    // Qt's options are words after one dash (-reverse, -style fusion); so are the host's.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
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
                                  QStringLiteral("%1 (default: en).").arg(languageList()),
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
    // The variable is called platform but defines --backend. Qt's -platform is a different option
    // and comes from the table below.
    const QCommandLineOption platform(
        QStringLiteral("backend"),
        QStringLiteral("simulated (the default) or system: the machine's modem through "
                       "ModemManager (default: $%1, else simulated).")
            .arg(QLatin1String(BackendVariable)),
        QStringLiteral("name"));
    parser.addOption(platform);
    for (const QtOption& option : QtOptions) {
        QCommandLineOption hidden(QLatin1String(option.name));
        // A value name is what makes the parser take the next word as the option's value. Without
        // it, "-style fusion" would leave "fusion" as a positional argument, which is refused
        // further down.
        if (option.takesValue)
            hidden.setValueName(QStringLiteral("value"));
        hidden.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(hidden);
    }

    // parse, unlike QCommandLineParser::process, neither prints nor exits, so the caller decides
    // what happens with the message. An unknown option fails here, even when --help is given
    // beside it.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Help and version are answered before any value is checked, so "--help --language xx" shows
    // the help and not an error about the language.
    if (parser.isSet(help)) {
        m_helpRequested = true;
        m_message = parser.helpText() + QLatin1Char('\n') + QLatin1String(HelpEnd);
        return false;
    }
    if (parser.isSet(version)) {
        m_helpRequested = true;
        // CONNECTMGR_VERSION has to be defined as a quoted string, because QStringLiteral accepts
        // nothing but a literal.
        m_message = QStringLiteral("connectmgr-host %1\n").arg(QStringLiteral(CONNECTMGR_VERSION))
                    + QLatin1String(VersionEnd);
        return false;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument: %1")
                        .arg(parser.positionalArguments().first()));

    if (parser.isSet(module))
        modulePath = parser.value(module);
    // An empty variable counts as unset. With neither option nor variable the path is left alone,
    // and HostApp picks the default when it is empty.
    const QString fromEnvironment = qEnvironmentVariable(SettingsVariable);
    if (parser.isSet(settings))
        settingsPath = parser.value(settings);
    else if (!fromEnvironment.isEmpty())
        settingsPath = fromEnvironment;
    // No isSet test is needed: the option carries the default "en", so value always has an answer.
    // The comparison is case-sensitive, so "zh_cn" is refused while "zh_CN" passes.
    language = parser.value(lang);
    if (!languages().contains(language))
        return fail(QStringLiteral("Unknown language '%1': %2.").arg(language, languageList()));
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
    // The check comes after both sources, so a wrong name in the environment stops the host just
    // as one on the command line does.
    if (backend != QLatin1String("simulated") && backend != QLatin1String("system"))
        return fail(QStringLiteral("Unknown back end '%1': simulated or system.").arg(backend));
    if (!tourFolder.isEmpty() && !scriptPath.isEmpty())
        return fail(QStringLiteral("--tour and --run cannot be combined."));
    // The tour drives the simulated card, profiles and connection through its states.
    if (!tourFolder.isEmpty() && isSystemBackend())
        return fail(QStringLiteral("--tour needs the simulated platform; on the system platform "
                                   "use the window or --run."));
    // This must follow the tour and script values, because takeQtOption asks isHeadless. Being
    // last, it also leaves qtArguments empty after every failure.
    for (const QtOption& option : QtOptions)
        takeQtOption(parser, option);
    return true;
}

// As QApplication reads it: -name, or -name value once for each time it was given.
void HostOptions::takeQtOption(const QCommandLineParser& parser, const QtOption& option)
{
    const QString name = QLatin1String(option.name);
    if (!option.takesValue) {
        if (parser.isSet(name))
            m_qtArguments << QLatin1Char('-') + name;
        return;
    }
    // A headless run draws off screen, whatever platform was named.
    if (isHeadless() && name == QLatin1String("platform"))
        return;
    // The order is that of the table, not of the command line: "-reverse -style fusion" becomes
    // "-style", "fusion", "-reverse". Values of one repeated option keep their own order, so the
    // last one given still comes last.
    for (const QString& value : parser.values(name))
        m_qtArguments << QLatin1Char('-') + name << value;
}

// Returns false in every case, so that parse can store the message and leave in one statement.
bool HostOptions::fail(const QString& message)
{
    m_message = message;
    return false;
}

QString HostOptions::message() const
{
    return m_message;
}

bool HostOptions::helpRequested() const
{
    return m_helpRequested;
}

QStringList HostOptions::qtArguments() const
{
    return m_qtArguments;
}

QStringList HostOptions::languages()
{
    return QStringList() << QStringLiteral("en") << QStringLiteral("de") << QStringLiteral("zh_CN");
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
    // Qt knows this folder only once an application object exists, so one must be there before the
    // defaults are asked for. cleanPath folds the dots: "/opt/host/bin" with "../lib/x.so" gives
    // "/opt/host/lib/x.so".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(relative));
}

} // namespace

QString HostOptions::defaultModulePath()
{
    const QString installed = besideExecutable(CONNECTMGR_INSTALLED_MODULE);
    if (QFileInfo::exists(installed))
        return installed;
    // The fallback is returned without a look at the disk; if nothing is there, HostModule::load
    // reports it.
    return besideExecutable("../lib/libConnectMgrUIPlugin.so");
}

QString HostOptions::defaultTranslationsFolder()
{
    const QString installed = besideExecutable(CONNECTMGR_INSTALLED_QM_DIR);
    // Only a directory counts, so a plain file of that name leads to the platform's folder
    // instead.
    if (QFileInfo(installed).isDir())
        return installed;
    return HostPlatform::defaultTranslationsFolder();
}

QString HostOptions::defaultSettingsPath()
{
    // The location depends on the application and organization names, which must be set before
    // this call. Only the path is made up here; no folder is created.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/settings.ini");
}
