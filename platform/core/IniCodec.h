// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QSettings>
#include <QString>

// QSettings' own INI format, applied to texts in memory: the text goes through a file of a
// private scratch folder, so that what is read and written is exactly what QSettings makes of
// the real file, while the real file itself is read and replaced only by the store. Each text
// gets a file name of its own: QSettings caches files by name, size and time stamp. Texts read
// as UTF-8, \x escapes included, in the Qt 5 and the Qt 6 build alike.
class IniCodec
{
public:
    typedef QHash<QString, QString> Values;

    IniCodec();
    ~IniCodec();
    IniCodec(const IniCodec&) = delete;
    IniCodec& operator=(const IniCodec&) = delete;

    // The values of the text ("group/key" -> text) as QSettings reads them.
    QSettings::Status parse(const QByteArray& text, Values* values, QString* error);
    // The text QSettings writes after setting the changes on top of the text, and its values.
    // FormatError when the text does not parse, AccessError when no scratch file can be made.
    QSettings::Status merge(const QByteArray& text, const Values& changes, QByteArray* merged,
                            Values* values, QString* error);

private:
    QSettings::Status run(const QByteArray& contents, const Values* changes, QByteArray* merged,
                          Values* values, QString* error);
    static void readAsUtf8(QSettings& settings);
    static void writeEscaped(QSettings& settings);
    static QSettings::Status apply(QSettings& settings, const Values& changes, Values* values,
                                   QString* error);
    QSettings::Status readBack(const QString& path, const Values& expected, QByteArray* merged,
                               QString* error);
    static Values valuesOf(const QSettings& settings);

    quint64 m_next;
};
