#include "IniFileCheck.h"

#include <QList>

bool IniFileCheck::keepsEveryLine(const QByteArray& contents)
{
    QByteArray text = contents;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    const QList<QByteArray> lines = text.split('\n');
    bool continuation = false;
    for (const QByteArray& line : lines) {
        // A line that ends in a backslash goes on in the next one, as QSettings reads it.
        if (!continuation && !lineUnderstood(line))
            return false;
        continuation = continues(line);
    }
    return true;
}

bool IniFileCheck::lineUnderstood(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return true;
    if (trimmed.startsWith('['))
        return trimmed.contains(']');
    return trimmed.contains('=');
}

bool IniFileCheck::continues(const QByteArray& line)
{
    int backslashes = 0;
    for (int index = line.size() - 1; index >= 0 && line.at(index) == '\\'; --index)
        ++backslashes;
    return backslashes % 2 == 1;
}
