// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>

// What a rewrite by QSettings would do to an INI text. QSettings reports a FormatError only for
// an unterminated section header; other lines it does not understand (no '=' outside quotes,
// '#' included) it skips while reading and drops at its next write, and it drops every ';'
// comment, whole-line or trailing. The check scans the text the way QSettings reads it: quotes
// span line ends, a backslash escapes the next character (a line end too), and ';' outside quotes
// ends a line's content.
class IniFileCheck
{
public:
    enum Verdict {
        // Every line is blank, a section header or a key: a rewrite keeps all that is said.
        KeepsEverything,
        // The text parses, but a rewrite would drop its comments: read it, never rewrite it.
        DropsComments,
        // A line QSettings does not understand: the file is no settings file of ours.
        Unparsable
    };

    static Verdict check(const QByteArray& contents);

private:
    struct Line
    {
        int start;
        int end;     // one past the last character of the line's content
        int equals;  // first '=' outside quotes, -1 when none
        bool comment;
    };

    static Line scanLine(const QByteArray& text, int start);
    static bool understood(const QByteArray& content, const Line& line);
    static int skipBlanks(const QByteArray& text, int position);
    static int skipToLineEnd(const QByteArray& text, int position);
};
