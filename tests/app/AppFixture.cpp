// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "AppFixture.h"

#include "HostPlatform.h"
#include "HostSettingsDialog.h"
#include "PageProbe.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// Runs at most one host at a time for a test, with its settings file in a temporary folder that
// goes with the fixture. start() replaces a running host, and open() starts one only if none runs,
// then waits for the dialog and its page. The accessors ask the current host at each call, so
// pointers they gave earlier must not be used after stop() or another start().
AppFixture::AppFixture() = default;

AppFixture::~AppFixture()
{
    // The host is shut down before the language goes back to English, the one options() starts
    // with.
    stop();
    HostPlatform::setLanguage(QStringLiteral("en"), HostPlatform::defaultTranslationsFolder());
}

HostOptions AppFixture::options() const
{
    HostOptions options;
    options.modulePath = QStringLiteral(CONNECTMGR_MODULE_PATH);
    options.settingsPath = settingsPath();
    options.language = QStringLiteral("en");
    options.translationsFolder = HostPlatform::defaultTranslationsFolder();
    return options;
}

QString AppFixture::settingsPath() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

QString AppFixture::path(const QString& name) const
{
    return m_dir.filePath(name);
}

HostApp* AppFixture::start(const HostOptions& options)
{
    // The old host is gone before the new one is built, so the two never use the settings file at
    // once.
    stop();
    m_host.reset(new HostApp(options));
    m_host->start();
    return m_host.get();
}

HostApp* AppFixture::start()
{
    return start(options());
}

HostSettingsDialog* AppFixture::open()
{
    // A host already started with special options is kept; the defaults serve only when there is
    // none.
    if (!m_host)
        start();
    HostSettingsDialog* settings = m_host->dialog();
    if (!settings)
        return nullptr;
    settings->open();
    if (!QTest::qWaitForWindowExposed(settings))
        return nullptr;
    const PageProbe page = probe();
    return page.isShown() ? settings : nullptr;
}

void AppFixture::stop()
{
    // Does nothing without a host, so a test may call it itself before the destructor does.
    if (m_host)
        m_host->shutDown();
    m_host.reset();
}

HostApp* AppFixture::host() const
{
    return m_host.get();
}

HostSettingsDialog* AppFixture::dialog() const
{
    return m_host ? m_host->dialog() : nullptr;
}

SiblingSet* AppFixture::siblings() const
{
    return m_host ? m_host->siblings() : nullptr;
}

PageProbe AppFixture::probe() const
{
    return PageProbe(dialog() ? dialog()->container() : nullptr);
}

QString AppFixture::stored(const QString& group, const QString& key) const
{
    // QSettings objects on the same file share their values within a process, so a change is seen
    // here even before it reaches the disk.
    const QSettings file(settingsPath(), QSettings::IniFormat);
    return file.value(group + QLatin1Char('/') + key).toString();
}

bool AppFixture::storedContains(const QString& group, const QString& key) const
{
    const QSettings file(settingsPath(), QSettings::IniFormat);
    // Tells a stored empty text from a missing key; stored() gives "" for both.
    return file.contains(group + QLatin1Char('/') + key);
}

void AppFixture::writeFile(const QByteArray& contents) const
{
    QFile file(settingsPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}
