#pragma once

#include <QByteArray>

// QSettings reports a FormatError only for an unterminated section header; other lines it does
// not understand (no '=', not a comment) it skips while reading and drops at its next write.
// The store treats such a file as unparsable, so that it is never rewritten without them.
class IniFileCheck
{
public:
    // true when every line is blank, a comment, a section header or a key with '='.
    static bool keepsEveryLine(const QByteArray& contents);

private:
    static bool lineUnderstood(const QByteArray& line);
    static bool continues(const QByteArray& line);
};
