// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// A minimal host: loads the module through the loader, initialises it and shows its page once
// until painted, then shuts it down. Measured from outside as a whole process.
//   bench_host_module <module library> <settings file> <translations folder>
#include "BenchData.h"
#include "HostPlatform.h"
#include "IBasePlugin.h"
#include "ISettingUIPlugin.h"
#include "ModuleLoader.h"
#include "SiblingSet.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        return 2;
    }
    HostPlatform::setSettingsFile(QString::fromLocal8Bit(argv[2]));
    HostPlatform::setLanguage(QStringLiteral("en"), QString::fromLocal8Bit(argv[3]));
    SiblingSet siblings(HostPlatform::container());
    const QStringList profiles = BenchData::profileNames(10);
    siblings.netConnect.setProfiles(profiles);
    siblings.netConnect.setDefaultName(BenchData::defaultOf(profiles));

    ModuleLoader loader;
    if (!loader.load(QString::fromLocal8Bit(argv[1]))) {
        return 3;
    }
    IBasePlugin* plugin = qobject_cast<IBasePlugin*>(loader.instance());
    if (!plugin || !plugin->Init()) {
        return 4;
    }
    void* service = nullptr;
    ISettingUIPlugin* page = plugin->QueryInterface(0x1002, &service)
        ? qobject_cast<ISettingUIPlugin*>(static_cast<QObject*>(service))
        : nullptr;
    if (!page) {
        return 5;
    }

    QWidget container;
    container.resize(640, 320);
    container.show();
    page->ShowSettingDialog(&container, BenchData::pageRect());
    container.grab();
    BenchData::printPeakMemory();

    plugin->UnSDKRegisterEvent();
    plugin->Destroy();
    return 0;
}
