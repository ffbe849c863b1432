// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>

// The time text of the module's trace lines: the current local time as "hh:mm:ss:zzz", the
// same text as QTime::currentTime().toString("hh:mm:ss:zzz"). Callable from any thread.
class TraceTime
{
public:
    // The text in a buffer of its own, so that taking the time allocates nothing. It lives until
    // the end of the full expression that called now(), long enough for a trace call.
    class Text
    {
    public:
        enum { Length = 12 };

        const char* constData() const { return m_text; }
        const char* data() const { return m_text; }
        int size() const { return Length; }
        operator QByteArray() const { return QByteArray(m_text, Length); }

    private:
        friend class TraceTime;
        char m_text[Length + 1];
    };

    static Text now();
};
