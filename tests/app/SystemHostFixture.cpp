// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "SystemHostFixture.h"

#include "DevSrvSystem.h"
#include "HostSettingsDialog.h"
#include "PageProbe.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QtTest>

namespace {

// Upper limit in milliseconds; the wait in chooseAndApply() ends as soon as its condition holds.
const int kWaitMs = 15000;

} // namespace

void SystemHostFixture::chooseModemManager()
{
    qputenv("CONNECTMGR_DEVICE_BACKEND", "modemmanager");
    // Clears what the test may have inherited from the environment it was started in.
    qunsetenv("CONNECTMGR_BACKEND");
    qunsetenv("CONNECTMGR_MODEM");
}

QString SystemHostFixture::cardJson()
{
    const QJsonObject modem{{QStringLiteral("index"), 0},
                            {QStringLiteral("state"), 8},
                            {QStringLiteral("ports"),
                             QJsonArray{QJsonArray{QStringLiteral("wwan0"), 2},
                                        QJsonArray{QStringLiteral("ttyUSB2"), 3}}},
                            {QStringLiteral("families"), 7}};
    const QJsonObject parameters{{QStringLiteral("modems"), QJsonArray{modem}}};
    // QJsonObject sorts its keys, so the text is
    // {"modems":[{"families":7,"index":0,"ports":[["wwan0",2],["ttyUSB2",3]],"state":8}]}.
    return QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact));
}

void SystemHostFixture::addIpTypeRows()
{
    QTest::addColumn<int>("ipTypeIndex");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("ipv4");
    QTest::addColumn<QString>("ipv6");

    QTest::newRow("IPv4") << 0 << "0" << "auto" << "ignore";
    // The stored text is not the list index: index 1 is stored as "2" and index 2 as "3". Tests
    // should compare with the column, not with the index.
    QTest::newRow("IPv6") << 1 << "2" << "disabled" << "auto";
    QTest::newRow("IPv4v6") << 2 << "3" << "auto" << "auto";
}

HostSettingsDialog* SystemHostFixture::openOnSystem()
{
    HostOptions systemOptions = options();
    // Parsed on top of options(), so what the arguments don't name keeps the fixture's values. The
    // first entry stands for the program name, as in argv.
    if (!systemOptions.parse({QStringLiteral("connectmgr-host"), QStringLiteral("--backend"),
                              QStringLiteral("system"), QStringLiteral("--settings"),
                              settingsPath()}))
        return nullptr;
    DevSrvSystem::restart();
    HostApp* host = start(systemOptions);
    // A simulated host would let the test pass without touching the system bus, so it counts as a
    // failure to open.
    if (!host || host->isSimulated())
        return nullptr;
    // open() finds the host just started and so does not start one with the default options.
    return open();
}

void SystemHostFixture::chooseAndApply(int ipTypeIndex, const QString& profile)
{
    // probe() is taken anew at each try, since the page may show its types only after it has
    // opened. When a check fails, these macros leave only this function; a caller that goes on
    // must look at QTest::currentTestFailed() first.
    QTRY_VERIFY2_WITH_TIMEOUT(probe().connectTypeShown() && probe().ipTypeShown(),
                              qPrintable(probe().describe()), kWaitMs);
    const PageProbe shown = probe();
    QVERIFY(shown.ndisButton() && shown.ipTypeBox() && shown.profileBox());
    // click() rather than setChecked(), because the page's rules follow clicked().
    shown.ndisButton()->click();
    shown.ipTypeBox()->setCurrentIndex(ipTypeIndex);
    // findText() matches the whole name, case included, and gives -1 when it is absent; passing
    // that on would clear the selection.
    const int profileIndex = shown.profileBox()->findText(profile);
    QVERIFY2(profileIndex >= 0, qPrintable(shown.describe()));
    shown.profileBox()->setCurrentIndex(profileIndex);
    if (dialog())
        dialog()->apply();
}
