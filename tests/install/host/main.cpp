// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Loads the installed module as a host does and shows its page: the installed loader accepts
// it, the module reaches the installed host libraries (never a build folder's) and the
// installed translations, which the host core library finds by itself.
#include <CommonUtils.h>
#include <HostPlatform.h>
#include <IBasePlugin.h>
#include <ISettingUIPlugin.h>
#include <ModuleLoader.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace {

// Runs one straight sequence in main(): settings file, language, module load, plug-in cast,
// Init(), service query, page display, then the origin of the mapped libraries. check() reports a
// problem and counts it in failures, so one run can show several; a step whose result the next one
// needs, such as the load or a cast, returns 1 at once instead. The mappings are read after the
// page has been shown, because they reflect what the process has loaded by then. The exit status
// is 0, 1 after a failure, or 2 for wrong arguments.
int failures = 0;

void check(bool ok, const QString& what)
{
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
    }
}

// The files of this process's mappings whose names contain the text.
QStringList mappedFiles(const QString& text)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList files;
    // An unreadable file gives an empty list, which the caller then reports as a library that is
    // not loaded.
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return files;
    const QStringList lines = QString::fromLocal8Bit(maps.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The path is the last field of a line, and the fields before it hold no slash. Anonymous
        // mappings and entries such as [heap] have none and are skipped.
        const int slash = line.indexOf(QLatin1Char('/'));
        if (slash < 0)
            continue;
        const QString file = line.mid(slash);
        // A library is usually mapped in several pieces, one line each, so a path already in the
        // list is not added again.
        if (file.contains(text) && !files.contains(file))
            files << file;
    }
    return files;
}

void checkMappedFromPrefix(const QString& library, const QString& prefix)
{
    const QStringList files = mappedFiles(library);
    check(!files.isEmpty(), QStringLiteral("%1 is not loaded").arg(library));
    for (const QString& file : files) {
        // The added slash keeps a prefix /opt/app from accepting /opt/app2/lib. It relies on a
        // prefix without a trailing slash, which cleanPath() in main() provides.
        check(QDir::cleanPath(file).startsWith(prefix + QLatin1Char('/')),
              QStringLiteral("%1 comes from outside the prefix %2").arg(file, prefix));
    }
}

} // namespace

// outoftree_host PREFIX: the prefix that the module and the host libraries must come from.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: outoftree_host PREFIX\n");
        return 2;
    }
    const QString prefix = QDir::cleanPath(QString::fromLocal8Bit(argv[1]));
    const QString module = QStringLiteral(INSTALLED_MODULE);

    QTemporaryDir settings;
    check(HostPlatform::setSettingsFile(settings.filePath(QStringLiteral("settings.ini"))),
          QStringLiteral("no settings file"));
    check(HostPlatform::setLanguage(QStringLiteral("de"), QStringLiteral(INSTALLED_TRANSLATIONS)),
          QStringLiteral("no German translation in %1").arg(INSTALLED_TRANSLATIONS));
    // The installed core library finds the installed translations from its own file.
    const QString translations = HostPlatform::defaultTranslationsFolder();
    check(QDir(translations).canonicalPath()
              == QDir(QStringLiteral(INSTALLED_TRANSLATIONS)).canonicalPath(),
          QStringLiteral("default translations folder %1").arg(translations));
    CommonUtils::SetSettings(QStringLiteral("ConnectionSetting"), QStringLiteral("load"),
                             QStringLiteral("true"));

    // Declared before the container widget, so the container and whatever the page left in it are
    // destroyed before the loader.
    ModuleLoader loader;
    if (!loader.load(module)) {
        std::fprintf(stderr, "FAIL: %s: %s\n", qPrintable(module),
                     qPrintable(loader.errorString()));
        return 1;
    }
    IBasePlugin* plugin = qobject_cast<IBasePlugin*>(loader.instance());
    if (!plugin) {
        std::fprintf(stderr, "FAIL: the module's object is no IBasePlugin\n");
        return 1;
    }
    check(plugin->GetPluginName() == QLatin1String("ConnectMgrUIPlugin"),
          QStringLiteral("plug-in name %1").arg(plugin->GetPluginName()));
    check(plugin->Init(), QStringLiteral("Init() refused"));

    // Starts as null, so that a true return without a delivered pointer still fails the check.
    void* service = nullptr;
    check(plugin->QueryInterface(0x1002, &service) && service,
          QStringLiteral("no settings-page service"));
    // The void pointer must hold a QObject pointer for this static_cast to be valid; the
    // qobject_cast then yields null if that object lacks the interface.
    ISettingUIPlugin* page = qobject_cast<ISettingUIPlugin*>(static_cast<QObject*>(service));
    if (!page) {
        std::fprintf(stderr, "FAIL: the service is no ISettingUIPlugin\n");
        return 1;
    }
    QWidget container;
    check(page->ShowSettingDialog(&container, QRect(0, 0, 420, 310)),
          QStringLiteral("ShowSettingDialog refused"));
    check(!container.findChildren<QWidget*>().isEmpty(), QStringLiteral("no page widgets"));
    // The German name shows that the language chosen above reaches the module's own texts.
    check(page->GetSettingName() == QStringLiteral("Verbindung"),
          QStringLiteral("setting name %1").arg(page->GetSettingName()));

    checkMappedFromPrefix(QStringLiteral("libConnectMgrUIPlugin.so"), prefix);
    checkMappedFromPrefix(QStringLiteral("libhostcore.so"), prefix);
    checkMappedFromPrefix(QStringLiteral("libdevsrv.so"), prefix);

    check(page->CloseSettingDialog(), QStringLiteral("CloseSettingDialog refused"));
    if (failures == 0)
        std::printf("outoftree_host: the installed module loads and shows its page\n");
    return failures == 0 ? 0 : 1;
}
