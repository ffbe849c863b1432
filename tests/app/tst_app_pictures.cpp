// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"

#include "HostTour.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

// The README's pictures are what the tour makes now: the same states of the same dialog,
// compared as decoded pixels (a PNG encoder may write the same picture in other bytes).
class tst_ReadmePictures : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the data rows: the tour is made a single time and all rows compare
    // against its files.
    void initTestCase();
    void pictureIsWhatTheTourMakes_data();
    void pictureIsWhatTheTourMakes();

private:
    // The folder for the tour's pictures; it is deleted with the test object, so it lasts until
    // the last row.
    QTemporaryDir m_made;
    // File names without their folder, as the second field of pictures.txt gives them.
    QStringList m_madeFiles;
    // Empty unless the tour failed; shown in the message of a row whose picture is missing.
    QString m_tourErrors;
};

namespace {

// Ends the messages about a different size or different pixels, so that the reader learns how to
// bring the pictures up to date.
const char* const Renew = "scripts/demo --pictures renews the README's pictures";

QString docsFolder()
{
    return QStringLiteral(CONNECTMGR_DOCS_DIR);
}

// "x,y: committed #aarrggbb, made #aarrggbb" for the first pixel that differs, and how many do.
QString firstDifference(const QImage& committed, const QImage& made)
{
    // Both images must have the same size, as the loops run over the committed one and read the
    // same place in the other; the caller checks this first. An empty result means that they are
    // equal.
    int differing = 0;
    QString first;
    for (int y = 0; y < committed.height(); ++y) {
        for (int x = 0; x < committed.width(); ++x) {
            if (committed.pixel(x, y) == made.pixel(x, y))
                continue;
            // The count goes up for each differing pixel, but the text is built just for the
            // first, going row by row from the top left.
            if (differing++ == 0)
                first = QStringLiteral("%1,%2: committed #%3, made #%4")
                            .arg(x)
                            .arg(y)
                            .arg(committed.pixel(x, y), 8, 16, QLatin1Char('0'))
                            .arg(made.pixel(x, y), 8, 16, QLatin1Char('0'));
        }
    }
    return differing == 0 ? QString()
                          : QStringLiteral("%1 pixels differ, first at %2").arg(differing).arg(first);
}

} // namespace

void tst_ReadmePictures::initTestCase()
{
    QVERIFY(m_made.isValid());
    AppFixture app;
    QVERIFY(app.start());
    HostTour tour(app.host(), m_made.path());
    // A failed tour isn't a failure here, since that would keep all rows from running. Its error
    // is stored, and the pictures it did make are still compared.
    if (!tour.run())
        m_tourErrors = tour.errorString();
    app.stop();
    for (const QString& path : tour.pictures())
        m_madeFiles.append(QFileInfo(path).fileName());
}

void tst_ReadmePictures::pictureIsWhatTheTourMakes_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("state");
    QFile list(QDir(docsFolder()).filePath(QStringLiteral("pictures.txt")));
    QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(list.fileName()));
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Blank lines and lines starting with "#" give no row.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Runs of spaces count as one separator, so "a.png   b.png" gives two fields, and a file
        // name can't contain a space itself. The first field is the file in docs, the second the
        // tour's picture.
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(fields.size() == 2, qPrintable(QStringLiteral("pictures.txt: %1").arg(line)));
        QTest::newRow(qPrintable(fields.at(0))) << fields.at(0) << fields.at(1);
    }
}

void tst_ReadmePictures::pictureIsWhatTheTourMakes()
{
    QFETCH(QString, picture);
    QFETCH(QString, state);
    // Checked before loading, so a state the tour didn't reach is reported with the tour's own
    // error and not as an unreadable image.
    QVERIFY2(m_madeFiles.contains(state),
             qPrintable(QStringLiteral("the tour made no %1: %2").arg(state, m_tourErrors)));
    // Both images are brought to the same pixel format, so the way a PNG stores its colours has no
    // influence on the comparison.
    const QImage committed = QImage(QDir(docsFolder()).filePath(picture))
                                 .convertToFormat(QImage::Format_ARGB32);
    const QImage made = QImage(QDir(m_made.path()).filePath(state))
                            .convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!committed.isNull(), qPrintable(QStringLiteral("docs/%1 cannot be read").arg(picture)));
    QVERIFY(!made.isNull());
    // Has to come before firstDifference(), which relies on equal sizes.
    QVERIFY2(committed.size() == made.size(),
             qPrintable(QStringLiteral("docs/%1 is %2x%3, the tour makes %4x%5; %6")
                            .arg(picture)
                            .arg(committed.width())
                            .arg(committed.height())
                            .arg(made.width())
                            .arg(made.height())
                            .arg(QLatin1String(Renew))));
    const QString difference = firstDifference(committed, made);
    QVERIFY2(difference.isEmpty(),
             qPrintable(QStringLiteral("docs/%1: %2; %3")
                            .arg(picture, difference, QLatin1String(Renew))));
}

// The pictures are made unscaled; a scale factor in the environment would make others.
int main(int argc, char** argv)
{
    // Must happen before the application object is built, as Qt reads these variables while
    // starting up.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qunsetenv("QT_FONT_DPI");
    QApplication application(argc, argv);
    tst_ReadmePictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_pictures.moc"
