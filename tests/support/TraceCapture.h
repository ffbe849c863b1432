// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records Qt's debug and warning output while it exists, from any thread. Each line is kept as
// "D <text>" (debug) or "W <text>" (warning), with every "hh:mm:ss:zzz" time replaced by
// "<time>", so that tests compare whole trace lines, in order.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    void clear();
    QStringList lines() const;
    // The lines that contain the text, in order.
    QStringList linesContaining(const QString& text) const;
    bool contains(const QString& line) const;

    // The time text of the lines, replaced by "<time>".
    static QString normalised(const QString& text);

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void record(QtMsgType type, const QString& text);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous;
    TraceCapture* m_outer;
};
