// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"

#include "HostPlatform.h"
#include "HostSettingsDialog.h"
#include "HostTour.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The scripted tour, headless: every state settles and is written as a picture of the dialog.
class tst_HostTour : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryPictureInProcess();
    void executableRunsTheTour();

private:
    // A failing check inside this helper returns from the helper alone. The failure is still
    // recorded for the running test.
    static void verifyPictures(const QString& folder, const QSize& size);
    // More than a few colours: widgets and text were drawn, not just a background.
    static int colourCount(const QImage& picture);
};

// Counts the distinct colours on a grid of every third pixel both ways, which keeps large pictures
// quick: 640 by 480 needs 214 times 160, or 34240, reads.
int tst_HostTour::colourCount(const QImage& picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    }
    return colours.size();
}

// Each expected picture must exist, decode, have the given size and show more than 8 sampled
// colours. The text file beside them only has to be non-empty.
void tst_HostTour::verifyPictures(const QString& folder, const QSize& size)
{
    for (const QString& name : HostTour::fileNames()) {
        const QString path = QDir(folder).filePath(name);
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        const QImage picture(path, "PNG");
        QVERIFY2(!picture.isNull(), qPrintable(path));
        QCOMPARE(picture.size(), size);
        QVERIFY2(colourCount(picture) > 8, qPrintable(path));
    }
    QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("tour.txt"))).size() > 0);
}

void tst_HostTour::writesEveryPictureInProcess()
{
    AppFixture app;
    app.start();
    HostTour tour(app.host(), app.path(QStringLiteral("tour")));
    QVERIFY2(tour.run(), qPrintable(tour.errorString()));
    // Compares what the tour reports with the expected names; the files themselves are checked
    // next.
    QCOMPARE(tour.pictures().size(), HostTour::fileNames().size());
    verifyPictures(tour.folder(), app.dialog()->size());
    // The tour saves nothing.
    HostPlatform::syncSettings();
    QVERIFY(!app.storedContains(QStringLiteral("Connect"), QStringLiteral("type")));
}

void tst_HostTour::executableRunsTheTour()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder is not created here, so the host has to make it.
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QProcess host;
    // Starts from the inherited environment and changes two entries: offscreen needs no display,
    // and the settings file in the temporary folder keeps the user's own settings out of the run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("CONNECTMGR_HOST_SETTINGS"),
                       dir.filePath(QStringLiteral("settings.ini")));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(CONNECTMGR_HOST_EXECUTABLE),
               QStringList() << QStringLiteral("--tour") << folder);
    // False after two minutes, and also when the program could not be started.
    QVERIFY(host.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
    QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(host.readAllStandardError())));
    QVERIFY2(output.contains(QStringLiteral("Tour pictures written to %1").arg(folder)),
             qPrintable(output));
    // The dialog lives in the other process and cannot be asked for its size, so the first picture
    // sets the size that the others must match.
    const QImage first(QDir(folder).filePath(HostTour::fileNames().first()), "PNG");
    QVERIFY(!first.isNull());
    verifyPictures(folder, first.size());
}

QTEST_MAIN(tst_HostTour)
#include "tst_app_tour.moc"
