// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "TraceCapture.h"

#include <QMutexLocker>
#include <QRegularExpression>

#include <atomic>

namespace {
// Captures Qt's messages through a handler installed for an object's lifetime. Qt takes a plain
// function, so g_current tells it which capture receives the line. Each capture remembers the
// handler and capture before it, so captures nest and must end in reverse order.
std::atomic<TraceCapture*> g_current{nullptr};
}

TraceCapture::TraceCapture()
    : m_previous(nullptr)
    , m_outer(g_current.load())
{
    // Set before the handler is installed, so the first message already finds its capture.
    g_current.store(this);
    m_previous = qInstallMessageHandler(&TraceCapture::handler);
}

TraceCapture::~TraceCapture()
{
    qInstallMessageHandler(m_previous);
    g_current.store(m_outer);
}

void TraceCapture::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

QStringList TraceCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList TraceCapture::linesContaining(const QString& text) const
{
    // Filters a copy, after the lock is released.
    return lines().filter(text);
}

bool TraceCapture::contains(const QString& line) const
{
    return lines().contains(line);
}

QString TraceCapture::normalised(const QString& text)
{
    // Turns "at 12:34:56:789" into "at <time>".
    static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d"));
    QString result = text;
    return result.replace(time, QStringLiteral("<time>"));
}

void TraceCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (TraceCapture* capture = g_current.load())
        capture->record(type, text);
}

void TraceCapture::record(QtMsgType type, const QString& text)
{
    // Info lines get "I "; critical and fatal ones get "E ".
    const QString prefix = type == QtDebugMsg ? QStringLiteral("D ")
                         : type == QtWarningMsg ? QStringLiteral("W ")
                         : type == QtInfoMsg ? QStringLiteral("I ")
                                             : QStringLiteral("E ");
    const QString line = prefix + normalised(text);
    QMutexLocker lock(&m_mutex);
    m_lines.append(line);
}
