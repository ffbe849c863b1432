// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "IniCodec.h"

#include "SettingsFileIo.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

IniCodec::IniCodec()
    : m_next(0)
{
}

IniCodec::~IniCodec() = default;

QSettings::Status IniCodec::parse(const QByteArray& text, Values* values, QString* error)
{
    return run(text, nullptr, nullptr, values, error);
}

QSettings::Status IniCodec::merge(const QByteArray& text, const Values& changes,
                                  QByteArray* merged, Values* values, QString* error)
{
    return run(text, &changes, merged, values, error);
}

QSettings::Status IniCodec::run(const QByteArray& contents, const Values* changes,
                                QByteArray* merged, Values* values, QString* error)
{
    // QSettings reads past a byte-order mark but reports a FormatError when it rewrites a file
    // that has one; the mark says nothing that the rewrite would lose.
    const QByteArray text = contents.startsWith("\xEF\xBB\xBF") ? contents.mid(3) : contents;
    // A folder for this call alone: a process killed between two writes leaves none behind.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/connectmgr-ini-XXXXXX"));
    if (!scratch.isValid()) {
        *error = QStringLiteral("its contents cannot be prepared (%1)").arg(scratch.errorString());
        return QSettings::AccessError;
    }
    const QString path = scratch.filePath(QStringLiteral("%1.ini").arg(m_next++));
    if (!text.isEmpty() && !SettingsFileIo::writeScratch(path, text, error)) {
        return QSettings::AccessError;
    }
    QSettings::Status status = QSettings::NoError;
    {
        QSettings settings(path, QSettings::IniFormat);
        readAsUtf8(settings);
        if (settings.status() != QSettings::NoError) {
            status = QSettings::FormatError;
            *error = QStringLiteral("it cannot be parsed");
        } else {
            *values = valuesOf(settings);
            if (changes) {
                writeEscaped(settings);
                status = apply(settings, *changes, values, error);
            }
        }
    }
    if (status == QSettings::NoError && merged)
        status = readBack(path, *values, merged, error);
    return status;
}

// Qt 6 reads and writes the text of an INI file as UTF-8; Qt 5 reads bytes outside ASCII as
// Latin-1 unless it is given a codec. Both builds read UTF-8, so that each reads what the other
// wrote. QSettings parses a file's sections when they are first read, with the codec set then.
void IniCodec::readAsUtf8(QSettings& settings)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec("UTF-8");
#else
    Q_UNUSED(settings);
#endif
}

// Qt 5 writes through a UTF-8 codec one UTF-16 unit at a time and so drops every character
// outside the Basic Multilingual Plane; without a codec it writes \x escapes, which every
// build reads the same, earlier ones too. Called once every section has been read.
void IniCodec::writeEscaped(QSettings& settings)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec(static_cast<QTextCodec*>(nullptr));
#else
    Q_UNUSED(settings);
#endif
}

QSettings::Status IniCodec::apply(QSettings& settings, const Values& changes, Values* values,
                                  QString* error)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        settings.setValue(it.key(), it.value());
        values->insert(it.key(), it.value());
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return QSettings::NoError;
    *error = QStringLiteral("its new contents cannot be prepared");
    return QSettings::AccessError;
}

// QSettings writes through QSaveFile, which takes a write cut short by a full disk for a whole
// one: the new text counts only when it reads back as every value that it is meant to hold.
QSettings::Status IniCodec::readBack(const QString& path, const Values& expected,
                                     QByteArray* merged, QString* error)
{
    QFile output(path);
    if (!output.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("its new contents cannot be prepared (%1)")
                     .arg(output.errorString());
        return QSettings::AccessError;
    }
    *merged = output.readAll();
    Values check;
    if (run(*merged, nullptr, nullptr, &check, error) != QSettings::NoError || check != expected) {
        merged->clear();
        *error = QStringLiteral("its new contents cannot be prepared whole");
        return QSettings::AccessError;
    }
    return QSettings::NoError;
}

IniCodec::Values IniCodec::valuesOf(const QSettings& settings)
{
    Values values;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        const QVariant stored = settings.value(key);
        // A hand-written value with unquoted commas reads as a list.
        values.insert(key, stored.userType() == QMetaType::QStringList
                               ? stored.toStringList().join(QStringLiteral(", "))
                               : stored.toString());
    }
    return values;
}
