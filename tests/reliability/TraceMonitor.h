// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <thread>

// Watches the module's trace lines while it exists, from any thread, without keeping them:
// every line of the page or of the device-query object other than the device callback's own
// must come from the user-interface thread, and none may come while no page exists (a slot of
// a deleted page). The test says when a page exists.
class TraceMonitor
{
public:
    TraceMonitor();
    ~TraceMonitor();
    TraceMonitor(const TraceMonitor&) = delete;
    TraceMonitor& operator=(const TraceMonitor&) = delete;

    void setPageExists(bool exists);

    quint64 lines() const;
    quint64 callbackLines() const;
    // Page lines while no page existed.
    quint64 linesOfDeletedPage() const;
    // Page lines, other than the callback's, on another thread than the user-interface thread.
    quint64 linesOffUiThread() const;
    // The first offending line, for the report.
    QString firstOffence() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void record(const QString& text);
    void offence(std::atomic<quint64>& counter, const QString& text);

    std::thread::id m_uiThread;
    std::atomic<bool> m_pageExists;
    std::atomic<quint64> m_lines;
    std::atomic<quint64> m_callbackLines;
    std::atomic<quint64> m_deletedPage;
    std::atomic<quint64> m_offUiThread;
    std::atomic<bool> m_claimed;
    std::atomic<bool> m_haveOffence;
    QString m_firstOffence;
    QtMessageHandler m_previous;
};
