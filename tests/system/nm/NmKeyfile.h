// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// A NetworkManager keyfile as the tests write it and as they read back what NetworkManager
// wrote: settings of groups by key, without comments, blank lines or empty groups, so that two
// files compare by meaning (NetworkManager rewrites the whole file on every change).
class NmKeyfile final
{
public:
    using Groups = QMap<QString, QMap<QString, QString>>;

    // A gsm connection; an empty method leaves the key out.
    static NmKeyfile gsm(const QString& id, int priority = 0, bool autoconnect = true);
    static NmKeyfile ofType(const QString& id, const QString& type);
    // Values unescaped, as GKeyFile reads them.
    static NmKeyfile parse(const QByteArray& text);

    NmKeyfile& set(const QString& group, const QString& key, const QString& value);
    NmKeyfile& remove(const QString& group, const QString& key);
    QString value(const QString& group, const QString& key) const;
    QString id() const;
    QString uuid() const;
    QByteArray text() const;
    const Groups& groups() const;
    // group.key=value lines, sorted, for a failing comparison to print.
    QString describe() const;

    bool operator==(const NmKeyfile& other) const;
    bool operator!=(const NmKeyfile& other) const;

private:
    Groups m_groups;
};
