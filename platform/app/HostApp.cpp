// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostApp.h"

#include "DevSrvSim.h"
#include "DevSrvSystem.h"
#include "DeviceEventWatch.h"
#include "HostGeneralPage.h"
#include "HostPlatform.h"
#include "HostSettingsDialog.h"
#include "HostText.h"
#include "NotifyCodes.h"
#include "PageReasons.h"
#include "SiblingSet.h"
#include "SimulatorPanel.h"
#include "SystemStatusLines.h"
#include "SystemStatusPanel.h"
#include "TerminalText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

// The device library picks its back end at its first call, once per process: empty, or why
// the one asked for is not the one running.
QString selectDeviceBackend(bool system)
{
    qputenv("CONNECTMGR_DEVICE_BACKEND", system ? "modemmanager" : "simulated");
    const bool running =
        QLatin1String(DevSrvSystem::backendName()) == QLatin1String("modemmanager");
    if (system == running)
        return QString();
    if (!system)
        return QStringLiteral("The device library already runs the system platform.");
    return DevSrvSystem::built()
               ? QStringLiteral("The device library already runs the simulated card; the "
                                "system platform needs a host process of its own.")
               : QStringLiteral("This build has no system platform (no QtDBus): the device "
                                "library runs the simulated card.");
}

} // namespace

HostApp::HostApp(const HostOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_deviceWatch(new DeviceEventWatch(this))
    , m_siblings(nullptr)
    , m_dialog(nullptr)
    , m_panel(nullptr)
    , m_lastSaveReachedDisk(false)
{
}

HostApp::~HostApp()
{
    shutDown();
    delete m_panel;
    delete m_dialog;
    delete m_siblings;
}

bool HostApp::start()
{
    const QString path = m_options.settingsPath.isEmpty() ? HostOptions::defaultSettingsPath()
                                                          : m_options.settingsPath;
    if (!m_settings.open(path))
        report(m_settings.problem());
    m_startProblems << selectDeviceBackend(m_options.isSystemBackend());
    report(m_startProblems.last());
    seedPlatform();
    if (!HostPlatform::setLanguage(m_options.language, m_options.translationsFolder))
        m_languageProblems << QStringLiteral("No translations for '%1' in %2; the texts show "
                                             "their keys.")
                                  .arg(m_options.language, m_options.translationsFolder);
    if (!m_translator.load(m_options.language, m_options.translationsFolder))
        m_languageProblems << QStringLiteral("No host translations for '%1' in %2; the host "
                                             "speaks English.")
                                  .arg(m_options.language, m_options.translationsFolder);
    for (const QString& problem : m_languageProblems)
        report(problem);
    m_deviceWatch->start();

    m_panel = new SimulatorPanel(m_siblings);
    m_dialog = new HostSettingsDialog;
    if (!m_module.load(m_options.modulePath))
        m_moduleProblem = m_module.errorString();
    report(m_moduleProblem);
    m_dialog->setModulePage(m_module.settingPage());
    m_dialog->generalPage()->setInfo(m_module.path(), m_settings.path());
    m_panel->selectLanguage(HostPlatform::language());

    connect(m_panel, &SimulatorPanel::notifyModule, this, &HostApp::notifyModule);
    connect(m_panel, &SimulatorPanel::languageChosen, this, &HostApp::setLanguage);
    connect(m_panel, &SimulatorPanel::openDialogRequested, this, &HostApp::openDialog);
    connect(m_dialog, &HostSettingsDialog::aboutToSave, this, &HostApp::beginSave);
    connect(m_dialog, &HostSettingsDialog::settingsSaved, this, &HostApp::saved);
    connect(m_dialog, &HostSettingsDialog::modulePageShown, this, &HostApp::refreshReasons);
    connect(m_deviceWatch, &DeviceEventWatch::deviceEvent, this, &HostApp::refreshReasons);
    // Profiles and connections changed on the system platform reach the page as the panel's do.
    connect(m_siblings, &SiblingSet::notifyModule, this, &HostApp::notifyModule);
    connect(m_siblings, &SiblingSet::problemReported, this, &HostApp::refused);
    connectSystemStatus();
    updateStatus();
    return hostProblems().isEmpty();
}

void HostApp::showWindows()
{
    showWindowsOn(QGuiApplication::primaryScreen()
                      ? QGuiApplication::primaryScreen()->availableGeometry()
                      : QRect(0, 0, 1600, 900));
}

void HostApp::showWindowsOn(const QRect& available)
{
    if (!m_dialog || !m_panel)
        return;
    // The page takes its width at its first show: the dialog fits before it opens, and again
    // once the window manager's frame is known.
    m_dialog->fitTo(available.size());
    // Above the panel on every desktop, also on Wayland, where a window cannot raise itself.
    m_panel->winId();
    m_dialog->winId();
    if (m_dialog->windowHandle() && m_panel->windowHandle())
        m_dialog->windowHandle()->setTransientParent(m_panel->windowHandle());
    m_dialog->open();
    const QSize frame = m_dialog->frameGeometry().size() - m_dialog->size();
    m_dialog->fitTo(available.size() - frame);
    // The margin only where the screen has room for it.
    const int margin = m_dialog->frameGeometry().width() + 40 <= available.width() ? 20 : 0;
    m_dialog->move(available.topLeft() + QPoint(margin, margin));
    m_panel->move(m_dialog->frameGeometry().topRight() + QPoint(20, 0));
    m_panel->show();
}

void HostApp::shutDown()
{
    // The dialog lets go of the page (closing it) before the module is destroyed.
    m_deviceWatch->stop();
    if (m_dialog)
        m_dialog->setModulePage(nullptr);
    m_module.shutDown();
    m_settings.sync();
}

HostSettingsDialog* HostApp::dialog() const
{
    return m_dialog;
}

SimulatorPanel* HostApp::panel() const
{
    return m_panel;
}

SiblingSet* HostApp::siblings() const
{
    return m_siblings;
}

HostModule& HostApp::module()
{
    return m_module;
}

HostSettingsFile& HostApp::settingsFile()
{
    return m_settings;
}

const HostOptions& HostApp::options() const
{
    return m_options;
}

bool HostApp::isSimulated() const
{
    return !m_options.isSystemBackend();
}

bool HostApp::lastSaveReachedDisk() const
{
    return m_lastSaveReachedDisk;
}

QString HostApp::lastSaveRefusal() const
{
    return m_refusal;
}

bool HostApp::setLanguage(const QString& code)
{
    m_languageProblems.clear();
    const bool loaded = HostPlatform::setLanguage(code, m_options.translationsFolder);
    if (!loaded)
        m_languageProblems << QStringLiteral("No translations for '%1' in %2.")
                                  .arg(code, m_options.translationsFolder);
    if (!m_translator.load(code, m_options.translationsFolder))
        m_languageProblems << QStringLiteral("No host translations for '%1' in %2.")
                                  .arg(code, m_options.translationsFolder);
    for (const QString& problem : m_languageProblems)
        report(problem);
    m_module.notify(NTF_LANGUAGE_CHANGED);
    if (m_dialog)
        m_dialog->retranslate();
    updateStatus();
    if (m_panel)
        m_panel->selectLanguage(HostPlatform::language());
    return loaded;
}

int HostApp::notifyModule(int code)
{
    const int result = m_module.notify(code);
    refreshReasons();
    return result;
}

void HostApp::openDialog()
{
    if (m_dialog)
        m_dialog->open();
}

void HostApp::refreshReasons()
{
    updateStatus();
}

void HostApp::updateStatus()
{
    if (!m_dialog)
        return;
    const QString problems = (hostProblems() + systemStatus()).join(QLatin1Char('\n'));
    // Only a change is laid out again: the page's notifications ask for this often.
    if (problems != m_shownProblems) {
        m_dialog->setStatus(problems);
        m_shownProblems = problems;
    }
    if (m_module.settingPage())
        m_dialog->setReasons(PageReasons::current(HostPlatform::container()));
}

void HostApp::saved()
{
    m_lastSaveReachedDisk = m_settings.sync();
    if (!m_lastSaveReachedDisk)
        report(m_settings.problem());
    // The IP type the page stored takes effect on the system platform; a refusal is reported.
    if (m_siblings)
        m_siblings->applySavedSettings();
    if (m_dialog) {
        m_dialog->setUnsaved(!m_lastSaveReachedDisk);
        m_dialog->setFeedback(m_lastSaveReachedDisk
                                  ? HostText::tr("Saved")
                                  : HostText::tr("Not saved yet - the change is kept, and "
                                                 "Apply saves it again"));
    }
    updateStatus();
    if (m_panel)
        m_panel->refresh();
}

// A fresh card (usable, dial-up and NDIS, all IP types) and three dial-up profiles.
void HostApp::seedPlatform()
{
    DevSrvSim::reset();
    HostPlatform::setContainerAvailable(true);
    const SiblingSet::Platform platform =
        m_options.isSystemBackend() ? SiblingSet::System : SiblingSet::Simulated;
    m_siblings = new SiblingSet(HostPlatform::container(), platform);
    m_startProblems << m_siblings->problem();
    report(m_siblings->problem());
    m_siblings->netConnect.setProfiles(QStringList() << QStringLiteral("Internet")
                                                     << QStringLiteral("Business")
                                                     << QStringLiteral("Roaming"));
    m_siblings->netConnect.setDefaultName(QStringLiteral("Internet"));
}

// On the system platform the status line also says what keeps the page from a modem, and
// NetworkManager's state beside it.
void HostApp::connectSystemStatus()
{
    m_systemPanel = m_panel ? m_panel->findChild<SystemStatusPanel*>() : nullptr;
    if (!m_systemPanel)
        return;
    connect(m_systemPanel, &SystemStatusPanel::statusChanged, this, &HostApp::updateStatus);
    connect(m_systemPanel, &SystemStatusPanel::snapshotChanged, this, &HostApp::updateStatus);
    connect(m_siblings, &SiblingSet::statusChanged, this, &HostApp::updateStatus);
}

QStringList HostApp::hostProblems() const
{
    QStringList lines = QStringList() << m_settings.problem() << m_startProblems
                                      << m_languageProblems << m_moduleProblem << m_refusal;
    lines.removeAll(QString());
    lines.removeDuplicates();
    return lines;
}

QStringList HostApp::systemStatus() const
{
    if (!m_systemPanel)
        return QStringList();
    const DevSrvSystem::Snapshot snapshot = DevSrvSystem::snapshot();
    QStringList lines;
    if (snapshot.chosenIndex < 0)
        lines << SystemStatusPanel::statusText(snapshot);
    lines << SystemStatusLines::lines(snapshot);
    if (m_siblings)
        lines << m_siblings->status();
    lines.removeAll(QString());
    return lines;
}

// Not through qWarning: the trace view is for the module's lines.
void HostApp::report(const QString& problem)
{
    if (!problem.isEmpty())
        TerminalText::printError(problem);
}

// A save starts without what the platform refused before; what it refuses of this one (the
// page's profile, then the IP type) stays shown until a later save is made without refusal.
void HostApp::beginSave()
{
    m_refusals.clear();
    m_refusal.clear();
}

void HostApp::refused(const QString& text)
{
    if (!m_refusals.contains(text)) {
        // Refusals outside a save come with the platform's notifications: the latest few.
        if (m_refusals.size() >= MaxRefusalsShown)
            m_refusals.removeFirst();
        m_refusals << text;
    }
    m_refusal = m_refusals.join(QLatin1Char('\n'));
    report(text);
    updateStatus();
}
