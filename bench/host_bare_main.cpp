// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The bare counterpart of bench_host_module: plain Qt showing the same page once until painted.
//   bench_host_bare <translations folder> <profile combo box size policy>
#include "BarePage.h"
#include "BenchData.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    QTranslator translator;
    if (translator.load(QDir(QString::fromLocal8Bit(argv[1]))
                            .filePath(QStringLiteral("ConnectMgrUIPlugin_en.qm")))) {
        QCoreApplication::installTranslator(&translator);
    }

    // The container outlives the page, which deletes its widgets itself.
    QWidget container;
    container.resize(640, 320);
    container.show();

    BarePage page(QComboBox::SizeAdjustPolicy(QByteArray(argv[2]).toInt()));
    const QStringList profiles = BenchData::profileNames(10);
    page.setProfiles(profiles, BenchData::defaultOf(profiles));
    page.setStoredState(false, 1);

    page.show(&container, BenchData::pageRect());
    container.grab();
    BenchData::printPeakMemory();
    return 0;
}
