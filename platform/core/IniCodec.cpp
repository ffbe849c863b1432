// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "IniCodec.h"

#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariant>


namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Where a line starts: blanks and line ends before it belong to no line.
bool isLeadingBlank(char c)
{
    return c == ' ' || c == '\t' || isLineEnd(c);
}

bool isHexDigit(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// The single-letter escapes of a value and what they stand for.
char simpleEscape(char c, bool* known)
{
    *known = true;
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        *known = false;
        return 0;
    }
}

// Blanks at the end of a value go, but not those that escapes or quotes put there.
void chopBlanks(QString* text, int limit)
{
    int size = text->size();
    while (size > limit && (text->at(size - 1) == QLatin1Char(' ')
                            || text->at(size - 1) == QLatin1Char('\t')))
        --size;
    text->truncate(size);
}

const char UpperHex[] = "0123456789ABCDEF";

// "@Rect(1 2 3 4)" -> "1", "2", "3", "4": the words between the parenthesis at open and the end.
QStringList splitArguments(const QString& text, int open)
{
    return text.mid(open + 1, text.size() - open - 2).split(QLatin1Char(' '));
}

QVariant fromDataStream(const QString& text, int offset, QDataStream::Version version)
{
    QByteArray bytes = text.mid(offset).toLatin1();
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    stream.setVersion(version);
    QVariant result;
    stream >> result;
    return result;
}

// A value's text as QSettings turns it into a variant: "@" forms, and "@@" for a leading '@'.
QVariant textToVariant(const QString& text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return QVariant(text);
    if (text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return QVariant(text.mid(11, text.size() - 12).toLatin1());
        if (text.startsWith(QLatin1String("@Variant(")))
            return fromDataStream(text, 9, QDataStream::Qt_4_0);
        if (text.startsWith(QLatin1String("@DateTime(")))
            return fromDataStream(text, 10, QDataStream::Qt_5_6);
        if (text.startsWith(QLatin1String("@Rect("))) {
            const QStringList a = splitArguments(text, 5);
            if (a.size() == 4)
                return QVariant(QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()));
        } else if (text.startsWith(QLatin1String("@Size("))) {
            const QStringList a = splitArguments(text, 5);
            if (a.size() == 2)
                return QVariant(QSize(a[0].toInt(), a[1].toInt()));
        } else if (text.startsWith(QLatin1String("@Point("))) {
            const QStringList a = splitArguments(text, 6);
            if (a.size() == 2)
                return QVariant(QPoint(a[0].toInt(), a[1].toInt()));
        } else if (text == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (text.startsWith(QLatin1String("@@")))
        return QVariant(text.mid(1));
    return QVariant(text);
}

QVariant listToVariant(const QStringList& list)
{
    QStringList strings = list;
    for (QString& item : strings) {
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (item.size() < 2 || item.at(1) != QLatin1Char('@')) {
            QVariantList variants;
            for (const QString& each : list)
                variants.append(textToVariant(each));
            return QVariant(variants);
        }
        item.remove(0, 1);
    }
    return QVariant(strings);
}

} // namespace

bool IniCodec::parse(const QByteArray& text, Values* values)
{
    Entries entries;
    const bool ok = read(text, &entries);
    *values = valuesOf(entries);
    return ok;
}

bool IniCodec::merge(const QByteArray& text, const Values& changes, QByteArray* merged,
                     Values* values)
{
    Entries entries;
    if (!read(text, &entries))
        return false;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        Entry& entry = entries[it.key()];
        entry.isList = false;
        entry.list.clear();
        // A leading '@' would read as one of QSettings' typed forms.
        entry.text = it.value().startsWith(QLatin1Char('@')) ? QLatin1Char('@') + it.value()
                                                              : it.value();
    }
    *merged = write(entries);
    *values = valuesOf(entries);
    return true;
}

bool IniCodec::holds(const QByteArray& text, const Values& expected)
{
    Values values;
    return parse(text, &values) && values == expected;
}

// Sections are gathered first, each from all its parts, then their keys are read; a key read
// twice keeps its last value.
bool IniCodec::read(const QByteArray& contents, Entries* entries)
{
    const QByteArray text = contents.startsWith("\xEF\xBB\xBF") ? contents.mid(3) : contents;
    QMap<QString, QByteArray> sections;
    QString current;
    int currentStart = 0;
    bool ok = true;
    const auto flush = [&](int end) {
        QByteArray& data = sections[current];
        if (!data.isEmpty())
            data.append('\n');
        data += text.mid(currentStart, end - currentStart);
    };
    int dataPos = 0;
    int lineStart = 0;
    int lineLength = 0;
    int equalsPos = -1;
    while (readLine(text, &dataPos, &lineStart, &lineLength, &equalsPos)) {
        if (text.at(lineStart) == '[') {
            flush(lineStart);
            const QByteArray line = text.mid(lineStart, lineLength);
            int close = line.indexOf(']');
            if (close < 0) {
                ok = false;
                close = line.size();
            }
            current = sectionPrefix(line.mid(1, close - 1).trimmed());
            currentStart = dataPos;
        }
    }
    flush(text.size());
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it)
        ok = readSection(it.key(), it.value(), entries) && ok;
    return ok;
}

// One logical line from dataPos on: quotes span line ends, a backslash escapes the next
// character (a line end too, so the line goes on), ';' at the start makes a comment line that
// is skipped and ';' elsewhere outside quotes ends the line. equalsPos: the first '=' outside
// quotes, or -1.
bool IniCodec::readLine(const QByteArray& data, int* dataPos, int* lineStart, int* lineLength,
                        int* equalsPos)
{
    const int size = data.size();
    bool inQuotes = false;
    *equalsPos = -1;
    int start = *dataPos;
    while (start < size && isLeadingBlank(data.at(start)))
        ++start;
    int i = start;
    while (i < size) {
        const char c = data.at(i++);
        if (c == '=') {
            if (!inQuotes && *equalsPos < 0)
                *equalsPos = i - 1;
        } else if (isLineEnd(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && !isLineEnd(data.at(i)))
                    ++i;
                while (i < size && isLeadingBlank(data.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    *dataPos = i;
    *lineStart = start;
    *lineLength = i - start;
    return *lineLength > 0;
}

bool IniCodec::readSection(const QString& prefix, const QByteArray& data, Entries* entries)
{
    bool ok = true;
    int dataPos = 0;
    int lineStart = 0;
    int lineLength = 0;
    int equalsPos = -1;
    while (readLine(data, &dataPos, &lineStart, &lineLength, &equalsPos)) {
        if (equalsPos < 0) {
            if (data.at(lineStart) != ';')
                ok = false;
            continue;
        }
        QString key = prefix;
        unescapeKey(data.mid(lineStart, equalsPos - lineStart).trimmed(), &key);
        Entry entry;
        const int valueStart = equalsPos + 1;
        entry.isList = unescapeValue(data.mid(valueStart, lineStart + lineLength - valueStart),
                                     &entry.text, &entry.list);
        entries->insert(key, entry);
    }
    return ok;
}

// "[General]" holds the keys without a group, "[%General]" the group "General".
QString IniCodec::sectionPrefix(const QByteArray& header)
{
    if (header.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    QString prefix;
    if (header.compare("%general", Qt::CaseInsensitive) == 0)
        prefix = QString::fromLatin1(header.mid(1));
    else
        unescapeKey(header, &prefix);
    return prefix + QLatin1Char('/');
}

// Sections and the keys in each in the order of their names ("[General]" first), as QSettings
// writes them whatever the order read.
QByteArray IniCodec::write(const Entries& entries)
{
    QByteArray text;
    QString section;
    bool first = true;
    // Entries are ordered by key, so each section's keys come together, in order; a key with an
    // empty group can come only from a "[]" section, and goes back to one.
    QMap<QString, QList<QPair<QString, const Entry*>>> groups;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        const QString name = slash < 0 ? QString()
                                       : slash == 0 ? QStringLiteral("/") : it.key().left(slash);
        groups[name].append(qMakePair(slash < 0 ? it.key() : it.key().mid(slash + 1), &it.value()));
    }
    for (auto group = groups.constBegin(); group != groups.constEnd(); ++group) {
        if (!first)
            text += '\n';
        first = false;
        text += header(group.key());
        for (const auto& key : group.value()) {
            escapeKey(key.first, &text);
            text += '=';
            if (key.second->isList) {
                for (int i = 0; i < key.second->list.size(); ++i) {
                    if (i > 0)
                        text += ", ";
                    escapeValue(key.second->list.at(i), &text);
                }
            } else {
                escapeValue(key.second->text, &text);
            }
            text += '\n';
        }
    }
    return text;
}

QByteArray IniCodec::header(const QString& section)
{
    if (section == QLatin1String("/"))
        return "[]\n";
    QByteArray name;
    escapeKey(section, &name);
    if (name.isEmpty())
        return "[General]\n";
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return "[%General]\n";
    return '[' + name + "]\n";
}

IniCodec::Values IniCodec::valuesOf(const Entries& entries)
{
    Values values;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        values.insert(it.key(), valueOf(it.value()));
    return values;
}

// A hand-written value with unquoted commas reads as a list, and is given as its items.
QString IniCodec::valueOf(const Entry& entry)
{
    if (!entry.isList)
        return textToVariant(entry.text).toString();
    const QVariant list = listToVariant(entry.list);
    return list.userType() == QMetaType::QStringList
               ? list.toStringList().join(QStringLiteral(", "))
               : list.toString();
}

// '\' stands for '/', "%XX" and "%UXXXX" for a character; the rest is UTF-8.
void IniCodec::unescapeKey(const QByteArray& key, QString* result)
{
    const QString text = QString::fromUtf8(key);
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            result->append(QLatin1Char('/'));
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == text.size() - 1) {
            result->append(c);
            ++i;
            continue;
        }
        const bool wide = text.at(i + 1) == QLatin1Char('U');
        const int first = wide ? i + 2 : i + 1;
        const int digits = wide ? 4 : 2;
        bool ok = first + digits <= text.size();
        const ushort code = ok ? text.mid(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result->append(QLatin1Char('%'));
            ++i;
            continue;
        }
        result->append(QChar(code));
        i = first + digits;
    }
}

// A value: blanks before it go; quotes keep what they enclose (commas, blanks); unquoted commas
// make a list; backslash escapes (letters, \x hex, octal, a line end that continues the line,
// any other character dropped); blanks at the end go unless quoted or escaped.
bool IniCodec::unescapeValue(const QByteArray& value, QString* text, QStringList* list)
{
    const int size = value.size();
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    int i = 0;
    bool skipBlanks = true;
    int chopLimit = 0;
    while (true) {
        if (skipBlanks) {
            while (i < size && (value.at(i) == ' ' || value.at(i) == '\t'))
                ++i;
            skipBlanks = false;
            chopLimit = text->size();
        }
        if (i >= size) {
            if (!quoted)
                chopBlanks(text, chopLimit);
            break;
        }
        const char c = value.at(i);
        if (c == '\\') {
            ++i;
            if (i >= size)
                break;
            const char e = value.at(i++);
            bool known = false;
            const char simple = simpleEscape(e, &known);
            if (known) {
                text->append(QLatin1Char(simple));
            } else if (e == 'x' || isOctalDigit(e)) {
                const bool hex = e == 'x';
                if (hex && (i >= size || !isHexDigit(uchar(value.at(i))))) {
                    if (i >= size)
                        break;
                } else {
                    uint code = hex ? 0 : uint(e - '0');
                    while (i < size && (hex ? isHexDigit(uchar(value.at(i)))
                                            : isOctalDigit(value.at(i)))) {
                        code = hex ? code * 16 + uint(hexValue(value.at(i)))
                                   : code * 8 + uint(value.at(i) - '0');
                        ++i;
                    }
                    text->append(QChar(ushort(code & 0xffff)));
                }
            } else if (isLineEnd(e)) {
                if (i < size && isLineEnd(value.at(i)) && value.at(i) != e)
                    ++i;
            }
            chopLimit = text->size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks = true;
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopBlanks(text, chopLimit);
            isList = true;
            list->append(*text);
            text->clear();
            quoted = false;
            ++i;
            skipBlanks = true;
        } else {
            int j = i + 1;
            while (j < size && value.at(j) != '\\' && value.at(j) != '"' && value.at(j) != ',')
                ++j;
            text->append(QString::fromUtf8(value.constData() + i, j - i));
            i = j;
        }
    }
    if (isList)
        list->append(*text);
    return isList;
}

void IniCodec::escapeKey(const QString& key, QByteArray* result)
{
    for (const QChar qc : key) {
        const ushort c = qc.unicode();
        if (c == '/') {
            *result += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '_' || c == '-' || c == '.') {
            *result += char(c);
        } else if (c <= 0xff) {
            *result += '%';
            *result += UpperHex[c / 16];
            *result += UpperHex[c % 16];
        } else {
            *result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                *result += UpperHex[(c >> shift) & 0xf];
        }
    }
}

// Quoted when it holds ';', ',' or '=' or starts or ends with a blank (a tab too: Qt 5 drops an
// escaped tab at the end of an unquoted value). A hex escape is followed by escapes while the
// next characters could be read as more of its digits.
void IniCodec::escapeValue(const QString& value, QByteArray* result)
{
    const int start = result->size();
    bool needsQuotes = value.endsWith(QLatin1Char('\t'));
    bool escapeDigits = false;
    for (const QChar qc : value) {
        const uint c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeDigits && isHexDigit(c)) {
            *result += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeDigits = false;
        switch (c) {
        case '\0':
            *result += "\\0";
            escapeDigits = true;
            break;
        case '\a':
            *result += "\\a";
            break;
        case '\b':
            *result += "\\b";
            break;
        case '\f':
            *result += "\\f";
            break;
        case '\n':
            *result += "\\n";
            break;
        case '\r':
            *result += "\\r";
            break;
        case '\t':
            *result += "\\t";
            break;
        case '\v':
            *result += "\\v";
            break;
        case '"':
        case '\\':
            *result += '\\';
            *result += char(c);
            break;
        default:
            if (c <= 0x1f || c >= 0x7f) {
                *result += "\\x" + QByteArray::number(c, 16);
                escapeDigits = true;
            } else {
                *result += char(c);
            }
        }
    }
    if (needsQuotes
        || (start < result->size() && (result->at(start) == ' ' || result->endsWith(' ')))) {
        result->insert(start, '"');
        *result += '"';
    }
}
