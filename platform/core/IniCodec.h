// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// QSettings' INI format applied to a text in memory: lines, sections, key and value escapes,
// "%XX"/"%UXXXX" in keys, "\x" and octal escapes, quotes, lists, continuation lines, "@" values
// (@Variant, @ByteArray, ...), the general section and a byte-order mark are read as QSettings
// reads them, and a text is written as QSettings writes it (sections, and the keys of each, in the
// order of their names). Text outside escapes is read as UTF-8, as the Qt 6 build
// and a Qt 5 build given the UTF-8 codec read it; characters outside ASCII are written as "\x"
// escapes, which every build reads the same, Qt 4-era ones included.
class IniCodec
{
public:
    typedef QHash<QString, QString> Values;

    // The values of the text ("group/key" -> text; a list as its items joined by ", "). false
    // where QSettings reports a FormatError (a section without ']', a line without '='); the
    // values are then those QSettings would still read.
    static bool parse(const QByteArray& text, Values* values);
    // The text QSettings writes after setting the changes on top of the text, and its values.
    // Every other value is written again from what it reads as, so it reads the same.
    static bool merge(const QByteArray& text, const Values& changes, QByteArray* merged,
                      Values* values);
    // true when the text reads as exactly these values.
    static bool holds(const QByteArray& text, const Values& expected);

private:
    // One key as read: its text before any "@" conversion (a list: each item's).
    struct Entry
    {
        bool isList = false;
        QString text;
        QStringList list;
    };
    typedef QMap<QString, Entry> Entries;

    static bool read(const QByteArray& text, Entries* entries);
    static bool readLine(const QByteArray& data, int* dataPos, int* lineStart, int* lineLength,
                         int* equalsPos);
    static bool readSection(const QString& prefix, const QByteArray& data, Entries* entries);
    static QString sectionPrefix(const QByteArray& header);
    static QByteArray write(const Entries& entries);
    static QByteArray header(const QString& section);
    static Values valuesOf(const Entries& entries);
    static QString valueOf(const Entry& entry);

    static void unescapeKey(const QByteArray& key, QString* result);
    static bool unescapeValue(const QByteArray& value, QString* text, QStringList* list);
    static void escapeKey(const QString& key, QByteArray* result);
    static void escapeValue(const QString& value, QByteArray* result);
};
