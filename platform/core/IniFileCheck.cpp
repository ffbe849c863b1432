// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "IniFileCheck.h"

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || isLineEnd(c);
}

} // namespace

// Walks the text one logical line at a time. The first line not understood ends the walk, so
// Unparsable wins over a comment found earlier; empty text gives KeepsEverything.
IniFileCheck::Verdict IniFileCheck::check(const QByteArray& contents)
{
    // With the byte-order mark left on, a header on the first line would not start with '[' and
    // would be taken for a key line.
    const QByteArray text = contents.startsWith("\xEF\xBB\xBF") ? contents.mid(3) : contents;
    Verdict verdict = KeepsEverything;
    int position = skipBlanks(text, 0);
    while (position < text.size()) {
        const Line line = scanLine(text, position);
        if (line.comment)
            verdict = DropsComments;
        // A line that is only a comment has end == start and is not checked; "a=1 ; x" is checked
        // up to its ';'.
        if (line.end > line.start && !understood(text, line))
            return Unparsable;
        // scanLine stops on the ';' itself, so without skipping the comment's text the loop would
        // stay at that position forever.
        position = skipBlanks(text, line.comment ? skipToLineEnd(text, line.end) : line.end);
    }
    return verdict;
}

IniFileCheck::Line IniFileCheck::scanLine(const QByteArray& text, int start)
{
    Line line{start, start, -1, false};
    bool inQuotes = false;
    int index = start;
    while (index < text.size()) {
        const char c = text.at(index);
        if (isLineEnd(c) && !inQuotes)
            break;
        if (c == ';' && !inQuotes) {
            line.comment = true;
            break;
        }
        // The escaped character is stepped over unseen, so \" does not toggle the quotes and an
        // escaped ';' starts no comment.
        if (c == '\\') {
            // "\r\n" and "\n\r" after a backslash continue the line as one line end.
            const bool pair = index + 2 < text.size() && isLineEnd(text.at(index + 1))
                              && isLineEnd(text.at(index + 2))
                              && text.at(index + 1) != text.at(index + 2);
            index += pair ? 3 : 2;
            continue;
        }
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == '=' && !inQuotes && line.equals < 0)
            line.equals = index;
        ++index;
    }
    // A backslash as the last character steps past the end: in "a=\" index goes from 2 to 4, and
    // is cut back to 3.
    line.end = qMin(index, int(text.size()));
    return line;
}

// A section header keeps nothing after its ']'; a key line needs its '='.
bool IniFileCheck::understood(const QByteArray& text, const Line& line)
{
    const QByteArray content = text.mid(line.start, line.end - line.start).trimmed();
    if (content.startsWith('[')) {
        const int close = content.indexOf(']');
        // For "[a]x" the first ']' is at 2 but the last index is 3, so the line is refused.
        return close >= 0 && close == content.size() - 1;
    }
    return line.equals >= 0;
}

int IniFileCheck::skipBlanks(const QByteArray& text, int position)
{
    while (position < text.size() && isBlank(text.at(position)))
        ++position;
    return position;
}

int IniFileCheck::skipToLineEnd(const QByteArray& text, int position)
{
    while (position < text.size() && !isLineEnd(text.at(position)))
        ++position;
    return position;
}
