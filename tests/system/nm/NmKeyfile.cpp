// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmKeyfile.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUuid>

namespace {

// The same id gives the same uuid in every run; twins differ by a counter.
QString uuidFor(const QString& id)
{
    static int counter = 0;
    // The counter moves with each call, whatever the id, so the uuid depends on the id and on how
    // many were made before it in this process: a first "a" hashes "a1", another right after it
    // "a2". An MD5 hash has the 16 bytes that fromRfc4122() needs.
    const QByteArray seed = id.toUtf8() + QByteArray::number(++counter);
    return QUuid::fromRfc4122(QCryptographicHash::hash(seed, QCryptographicHash::Md5))
        .toString(QUuid::WithoutBraces);
}

const QString kConnection = QStringLiteral("connection");

// GKeyFile's escapes: "\s" and a plain space mean the same, NetworkManager writes either.
QString unescaped(const QString& value)
{
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept.
        if (value.at(i) != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value.at(i);
            continue;
        }
        // The escaped character is consumed here, so it cannot start an escape itself: two
        // backslashes and an "s" give one backslash and an "s", not a space.
        const QChar next = value.at(++i);
        switch (next.toLatin1()) {
        case 's': text += QLatin1Char(' '); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'r': text += QLatin1Char('\r'); break;
        // Drops the backslash and keeps the character; this serves the escaped backslash, and also
        // characters outside Latin-1, for which toLatin1() gives 0.
        default: text += next; break;
        }
    }
    return text;
}

} // namespace

NmKeyfile NmKeyfile::gsm(const QString& id, int priority, bool autoconnect)
{
    // Priority 0 and autoconnect true are NetworkManager's defaults, so those keys are written
    // only when they differ.
    NmKeyfile keyfile = ofType(id, QStringLiteral("gsm"));
    if (priority != 0)
        keyfile.set(kConnection, QStringLiteral("autoconnect-priority"), QString::number(priority));
    if (!autoconnect)
        keyfile.set(kConnection, QStringLiteral("autoconnect"), QStringLiteral("false"));
    keyfile.set(QStringLiteral("gsm"), QStringLiteral("apn"), QStringLiteral("internet"));
    keyfile.set(QStringLiteral("ipv4"), QStringLiteral("method"), QStringLiteral("auto"));
    keyfile.set(QStringLiteral("ipv6"), QStringLiteral("method"), QStringLiteral("ignore"));
    return keyfile;
}

// Two calls with the same id give different uuids, so the results are two connections and compare
// unequal.
NmKeyfile NmKeyfile::ofType(const QString& id, const QString& type)
{
    NmKeyfile keyfile;
    keyfile.set(kConnection, QStringLiteral("id"), id);
    keyfile.set(kConnection, QStringLiteral("uuid"), uuidFor(id));
    keyfile.set(kConnection, QStringLiteral("type"), type);
    return keyfile;
}

NmKeyfile NmKeyfile::parse(const QByteArray& text)
{
    NmKeyfile keyfile;
    // Stays empty until the first header, so a key above it lands in the group with the empty
    // name.
    QString group;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Skips a line without "=" or with nothing before it. The first "=" splits, so the value
        // may hold more of them. Trimming comes before unescaping: a leading "\s" survives as a
        // space while plain spaces around the value go.
        if (equals > 0)
            keyfile.set(group, line.left(equals).trimmed(),
                        unescaped(line.mid(equals + 1).trimmed()));
    }
    return keyfile;
}

NmKeyfile& NmKeyfile::set(const QString& group, const QString& key, const QString& value)
{
    // Creates the group when needed and replaces an earlier value, so in parse() the last of two
    // equal keys wins and a repeated group is merged.
    m_groups[group][key] = value;
    return *this;
}

NmKeyfile& NmKeyfile::remove(const QString& group, const QString& key)
{
    auto it = m_groups.find(group);
    if (it != m_groups.end()) {
        it->remove(key);
        // An emptied group goes too, or the result would differ from a keyfile that never had the
        // group.
        if (it->isEmpty())
            m_groups.erase(it);
    }
    return *this;
}

QString NmKeyfile::value(const QString& group, const QString& key) const
{
    // A missing group or key gives a null string and adds nothing to the map.
    return m_groups.value(group).value(key);
}

QString NmKeyfile::id() const
{
    return value(kConnection, QStringLiteral("id"));
}

QString NmKeyfile::uuid() const
{
    return value(kConnection, QStringLiteral("uuid"));
}

QByteArray NmKeyfile::text() const
{
    QByteArray text;
    // QMap iterates by sorted key, so equal settings give equal bytes whatever the order they were
    // set in.
    for (auto group = m_groups.cbegin(); group != m_groups.cend(); ++group) {
        text += '[' + group.key().toUtf8() + "]\n";
        for (auto key = group->cbegin(); key != group->cend(); ++key)
            text += key.key().toUtf8() + '=' + key.value().toUtf8() + '\n';
        text += '\n';
    }
    return text;
}

const NmKeyfile::Groups& NmKeyfile::groups() const
{
    return m_groups;
}

QString NmKeyfile::describe() const
{
    QStringList lines;
    for (auto group = m_groups.cbegin(); group != m_groups.cend(); ++group) {
        for (auto key = group->cbegin(); key != group->cend(); ++key)
            lines.append(group.key() + QLatin1Char('.') + key.key() + QLatin1Char('=')
                         + key.value());
    }
    return lines.join(QLatin1Char('\n'));
}

bool NmKeyfile::operator==(const NmKeyfile& other) const
{
    return m_groups == other.m_groups;
}

bool NmKeyfile::operator!=(const NmKeyfile& other) const
{
    return !(*this == other);
}
