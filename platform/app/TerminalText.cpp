// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "TerminalText.h"

#include <cstdio>

namespace {

// Makes text fit for a terminal by replacing control characters with visible escapes. escaped()
// finds them by Unicode category and escapeOf() spells each one, while printError() passes its
// text through escaped() before writing it.
QString escapeOf(ushort code)
{
    switch (code) {
    case '\b':
        return QStringLiteral("\\b");
    case '\f':
        return QStringLiteral("\\f");
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        return QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
    }
}

} // namespace

QString TerminalText::escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            result += escapeOf(c.unicode());
        else
            result += c;
    }
    return result;
}

void TerminalText::printError(const QString& text)
{
    fprintf(stderr, "connectmgr-host: %s\n", escaped(text).toLocal8Bit().constData());
    fflush(stderr);
}
