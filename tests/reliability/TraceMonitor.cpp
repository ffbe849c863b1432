// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "TraceMonitor.h"

namespace {
// Counts the module's trace lines by taking over Qt's message handler, and flags page lines
// written while no page exists or off the UI thread. The static handler finds its object through
// this pointer, so one monitor at a time is supported. It must be constructed on the UI thread,
// whose id it records, and setPageExists must follow the page's life.
std::atomic<TraceMonitor*> g_monitor{nullptr};
}

TraceMonitor::TraceMonitor()
    : m_uiThread(std::this_thread::get_id())
    , m_pageExists(false)
    , m_lines(0)
    , m_callbackLines(0)
    , m_deletedPage(0)
    , m_offUiThread(0)
    , m_claimed(false)
    , m_haveOffence(false)
{
    g_monitor.store(this);
    m_previous = qInstallMessageHandler(&TraceMonitor::handler);
}

TraceMonitor::~TraceMonitor()
{
    // The old handler goes back first, so new messages no longer come here when the pointer is
    // cleared.
    qInstallMessageHandler(m_previous);
    g_monitor.store(nullptr);
}

void TraceMonitor::setPageExists(bool exists)
{
    m_pageExists.store(exists);
}

quint64 TraceMonitor::lines() const
{
    return m_lines.load();
}

quint64 TraceMonitor::callbackLines() const
{
    return m_callbackLines.load();
}

quint64 TraceMonitor::linesOfDeletedPage() const
{
    return m_deletedPage.load();
}

quint64 TraceMonitor::linesOffUiThread() const
{
    return m_offUiThread.load();
}

QString TraceMonitor::firstOffence() const
{
    // Written once, by the thread that claimed it, before m_haveOffence is published.
    return m_haveOffence.load() ? m_firstOffence : QString();
}

void TraceMonitor::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    TraceMonitor* monitor = g_monitor.load();
    if (monitor)
        monitor->record(text);
    // Other message types are counted and then dropped, which keeps them out of the test output.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        if (monitor && monitor->m_previous)
            monitor->m_previous(type, context, text);
    }
}

void TraceMonitor::record(const QString& text)
{
    ++m_lines;
    const bool page = text.contains(QLatin1String("ConnectSettingDlg.cpp"))
                      || text.contains(QLatin1String("ConnectMgrUILogic.cpp"))
                      || text.startsWith(QLatin1String("Failed to get dial mode values"));
    if (!page)
        return;
    // Callback lines are exempt from both checks below.
    if (text.contains(QLatin1String(": OnDevChangeEvent:"))) {
        ++m_callbackLines;
        return;
    }
    // One line can break both rules and then raises both counters.
    if (!m_pageExists.load())
        offence(m_deletedPage, text);
    if (std::this_thread::get_id() != m_uiThread)
        offence(m_offUiThread, text);
}

void TraceMonitor::offence(std::atomic<quint64>& counter, const QString& text)
{
    ++counter;
    bool unclaimed = false;
    // Just one thread can win this exchange, so the text is written once even if offences
    // coincide.
    if (m_claimed.compare_exchange_strong(unclaimed, true)) {
        m_firstOffence = text;
        m_haveOffence.store(true);
    }
}
