// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"

#include "HostSettingsDialog.h"
#include "PageProbe.h"
#include "SimulatorPanel.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

// The host as a Wayland client (of the headless weston that tests/wayland/run-under-weston
// starts): both windows come up, the dialog stays above the panel, and the host shuts down.
class tst_HostOnWayland : public QObject
{
    Q_OBJECT

private slots:
    void windowsAreShownWithTheDialogAboveThePanel();
};

void tst_HostOnWayland::windowsAreShownWithTheDialogAboveThePanel()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    AppFixture app;
    HostApp* host = app.start();
    QVERIFY(host && host->dialog() && host->panel());
    host->showWindows();
    HostSettingsDialog* dialog = host->dialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(QTest::qWaitForWindowExposed(host->panel()));
    QTRY_VERIFY(app.probe().isShown());
    // A Wayland window cannot raise itself: as the panel's transient it stays above it.
    QVERIFY(dialog->windowHandle() && host->panel()->windowHandle());
    QCOMPARE(dialog->windowHandle()->transientParent(), host->panel()->windowHandle());
    app.stop();
}

QTEST_MAIN(tst_HostOnWayland)
#include "tst_app_wayland.moc"
