// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostApp.h"
#include "HostOptions.h"
#include "HostTour.h"
#include "ScriptRunner.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// A Qt option such as -platform or -style, which only the widget application takes off the
// command line. The host's own short options are one letter.
bool hasQtOption(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.size() > 2 && argument.startsWith(QLatin1Char('-'))
            && argument.at(1) != QLatin1Char('-'))
            return true;
    }
    return false;
}

// The command line is read before any window system is asked for, so that --help, --version
// and a wrong option are answered without a display. Null when the program is done: *exitCode
// then says how it ended.
std::unique_ptr<HostOptions> readCommandLine(int argc, char** argv, int* exitCode)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("connectmgr-host"));
    std::unique_ptr<HostOptions> options(new HostOptions);
    const QStringList arguments = QCoreApplication::arguments();
    if (options->parse(arguments))
        return options;
    if (!options->helpRequested() && hasQtOption(arguments))
        return std::unique_ptr<HostOptions>(new HostOptions);
    fprintf(options->helpRequested() ? stdout : stderr, "%s\n", qPrintable(options->message()));
    *exitCode = options->helpRequested() ? 0 : 2;
    return nullptr;
}

// The tour and a script start from a settings file of their own, so that what they show does
// not depend on (or change) the user's settings.
QString sessionSettings(const HostOptions& options, const QTemporaryDir& folder)
{
    return options.settingsPath.isEmpty() ? folder.filePath(QStringLiteral("settings.ini"))
                                          : options.settingsPath;
}

int runTour(HostOptions options)
{
    QTemporaryDir settingsFolder;
    options.settingsPath = sessionSettings(options, settingsFolder);
    HostApp host(options);
    host.start();
    HostTour tour(&host, options.tourFolder);
    const bool ok = tour.run();
    host.shutDown();
    for (const QString& picture : tour.pictures())
        printf("%s\n", qPrintable(QDir::toNativeSeparators(picture)));
    printf("Tour pictures written to %s\n", qPrintable(QDir::toNativeSeparators(tour.folder())));
    if (!ok)
        fprintf(stderr, "connectmgr-host: the tour failed:\n%s\n", qPrintable(tour.errorString()));
    return ok ? 0 : 1;
}

int runScript(HostOptions options)
{
    QTemporaryDir settingsFolder;
    options.settingsPath = sessionSettings(options, settingsFolder);
    HostApp host(options);
    ScriptRunner script(&host, host.isSimulated());
    script.setOutput(stdout);
    bool ok = script.loadFile(options.scriptPath);
    if (ok) {
        host.start();
        ok = script.run();
        host.shutDown();
    }
    for (const QString& error : script.errors())
        fprintf(stderr, "connectmgr-host: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    std::unique_ptr<HostOptions> early = readCommandLine(argc, argv, &exitCode);
    if (!early)
        return exitCode;
    // Headless runs need no display, whatever the environment offers.
    if (early->isHeadless() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    early.reset();

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("connectmgr-host"));
    HostOptions options;
    if (!options.parse(QApplication::arguments())) {
        fprintf(options.helpRequested() ? stdout : stderr, "%s\n", qPrintable(options.message()));
        return options.helpRequested() ? 0 : 2;
    }
    if (!options.tourFolder.isEmpty())
        return runTour(options);
    if (!options.scriptPath.isEmpty())
        return runScript(options);

    HostApp host(options);
    host.start();
    host.showWindows();
    const int result = QApplication::exec();
    host.shutDown();
    return result;
}
