// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostApp.h"
#include "HostOptions.h"
#include "HostTour.h"
#include "ScriptRunner.h"
#include "TerminalText.h"
#include "WindowSystemStart.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const char* const TryHelp = "Try 'connectmgr-host --help' for more information.";

// The command line is read before any window system is asked for, so that --help, --version
// and a wrong option are answered without a display. Null when the program is done: *exitCode
// then says how it ended.
std::unique_ptr<HostOptions> readCommandLine(int argc, char** argv, int* exitCode)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("connectmgr-host"));
    std::unique_ptr<HostOptions> options(new HostOptions);
    if (options->parse(QCoreApplication::arguments()))
        return options;
    if (options->helpRequested()) {
        printf("%s\n", options->message().trimmed().toLocal8Bit().constData());
        *exitCode = 0;
    } else {
        TerminalText::printError(options->message());
        fprintf(stderr, "%s\n", TryHelp);
        *exitCode = 2;
    }
    return nullptr;
}

// The tour and a script start from a settings file of their own, so that what they show does
// not depend on (or change) the user's settings.
QString sessionSettings(const HostOptions& options, const QTemporaryDir& folder)
{
    return options.settingsPath.isEmpty() ? folder.filePath(QStringLiteral("settings.ini"))
                                          : options.settingsPath;
}

void printLine(const QString& text)
{
    printf("%s\n", TerminalText::escaped(text).toLocal8Bit().constData());
}

int runTour(HostOptions options)
{
    QTemporaryDir settingsFolder;
    options.settingsPath = sessionSettings(options, settingsFolder);
    HostApp host(options);
    HostTour tour(&host, options.tourFolder);
    // Nothing starts for a folder that cannot take the pictures.
    bool ok = tour.openFolder();
    if (ok) {
        host.start();
        ok = tour.run();
    }
    host.shutDown();
    for (const QString& picture : tour.pictures())
        printLine(QDir::toNativeSeparators(picture));
    if (ok)
        printLine(QStringLiteral("Tour pictures written to %1")
                      .arg(QDir::toNativeSeparators(tour.folder())));
    for (const QString& error : tour.errors())
        TerminalText::printError(error);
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
        TerminalText::printError(error);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    const std::unique_ptr<HostOptions> read = readCommandLine(argc, argv, &exitCode);
    if (!read)
        return exitCode;
    const HostOptions options = *read;
    // Headless runs need no display, whatever the environment offers.
    if (options.isHeadless())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    WindowSystemStart windowSystem(argv[0], options.qtArguments());
    const std::unique_ptr<QApplication> application = windowSystem.start();
    QApplication::setApplicationName(QStringLiteral("connectmgr-host"));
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
