// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The like-for-like counterpart of bench_host_module: the same platform set-up and host calls,
// with the page written by hand instead of loaded; with --traced also the module's trace lines.
//   bench_host_like <settings file> <translations folder> <profile combo box size policy> [--traced]
#include "BenchData.h"
#include "HostPlatform.h"
#include "LikePage.h"
#include "SiblingSet.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        return 2;
    }
    const bool traced = argc > 4 && QByteArray(argv[4]) == "--traced";
    HostPlatform::setSettingsFile(QString::fromLocal8Bit(argv[1]));
    HostPlatform::setLanguage(QStringLiteral("en"), QString::fromLocal8Bit(argv[2]));
    SiblingSet siblings(HostPlatform::container());
    const QStringList profiles = BenchData::profileNames(10);
    siblings.netConnect.setProfiles(profiles);
    siblings.netConnect.setDefaultName(BenchData::defaultOf(profiles));

    QWidget container;
    container.resize(640, 320);
    container.show();
    {
        LikePage page(traced ? LikePage::Traced : LikePage::Untraced,
                      QComboBox::SizeAdjustPolicy(QByteArray(argv[3]).toInt()));
        if (!page.init()) {
            return 4;
        }
        page.showPage(&container, BenchData::pageRect());
        container.grab();
        BenchData::printPeakMemory();
        page.shutDown();
    }
    return 0;
}
