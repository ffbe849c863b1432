#include "HostApp.h"
#include "HostOptions.h"
#include "HostTour.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The tour starts from a settings file of its own, so that its pictures do not depend on (or
// change) the user's settings.
int runTour(HostOptions options)
{
    QTemporaryDir settingsFolder;
    if (options.settingsPath.isEmpty())
        options.settingsPath = settingsFolder.filePath(QStringLiteral("settings.ini"));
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

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("connectmgr-host"));

    HostOptions options;
    if (!options.parse(QApplication::arguments())) {
        fprintf(options.helpRequested() ? stdout : stderr, "%s\n", qPrintable(options.message()));
        return options.helpRequested() ? 0 : 2;
    }
    if (!options.tourFolder.isEmpty())
        return runTour(options);

    HostApp host(options);
    host.start();
    host.showWindows();
    const int result = QApplication::exec();
    host.shutDown();
    return result;
}
