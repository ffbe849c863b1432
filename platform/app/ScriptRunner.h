// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>

class HostApp;
class QPushButton;

// Performs a small line-based script of user actions through the real widgets of the host's
// settings dialog, and writes one JSON line per describe and per save. One action per line;
// blank lines and lines starting with # are skipped:
//
//   open | apply | ok | cancel | close | describe
//   click ras|ndis              select ip <entry as shown>      select profile <name>
//   language en|de|zh_CN        wait <milliseconds>
//
// and, on the simulated platform, what its panel drives:
//
//   card present|absent|<status>            dialmode none|ras|ras+ndis|<mode>
//   dialtype all|ipv4|ipv6|ipv4v6|<type>    fail status|dialmode|dialtype <code, 0: none>
//   dialup connected|disconnected           event <code>
//   profiles <name>, <name>, ...            default <name>
//
// A line that cannot be read (not UTF-8 text, a NUL byte, an unknown action, a wrong argument),
// or cannot be performed as a person could not (a hidden or disabled control, an entry that is
// not offered), is an error that names the line, also as a JSON line with "error".
class ScriptRunner
{
public:
    // simulated: the platform is the simulated one, so its control actions are allowed.
    ScriptRunner(HostApp* host, bool simulated);

    // Reads the whole script; false with errors() when a line cannot be read.
    bool load(const QString& text, const QString& sourceName);
    bool loadFile(const QString& path);
    // Performs the lines in order and stops at the first that fails. The output lines are also
    // written to the stream, if one is given, as they come.
    bool run();

    void setOutput(FILE* stream);
    QStringList output() const;
    QStringList errors() const;

private:
    struct Line
    {
        int number;
        QString action;
        QString argument;
    };
    // One action of the language: what its argument must look like (a message when it does
    // not), and how it is performed (a message when it cannot be).
    struct Action
    {
        const char* name;
        bool drivesPlatform;
        QString (*check)(const QString& argument);
        QString (ScriptRunner::*perform)(const QString& argument);
    };
    static const Action Actions[];
    static const Action* actionNamed(const QString& name);

    bool loadBytes(const QByteArray& bytes, const QString& sourceName);
    // Empty with the line's text, or why its bytes are not a line of text.
    static QString decodeLine(const QByteArray& bytes, QString* text);
    QString checkLine(const Line& line) const;
    QString perform(const Line& line);

    QString open(const QString&);
    QString close(const QString&);
    QString apply(const QString&);
    QString ok(const QString&);
    QString cancel(const QString&);
    QString describe(const QString&);
    QString click(const QString& which);
    QString select(const QString& argument);
    QString setLanguage(const QString& code);
    QString wait(const QString& milliseconds);
    QString setCard(const QString& status);
    QString setDialMode(const QString& mode);
    QString setDialType(const QString& dialType);
    QString setFailure(const QString& argument);
    QString setDialup(const QString& state);
    QString postEvent(const QString& code);
    QString setProfiles(const QString& names);
    QString setDefault(const QString& name);

    QString press(QPushButton* button, const QString& name, bool reportsSave);
    void settle();
    // Why the host has no module page to act on; empty when it has one.
    QString moduleRefusal() const;
    void write(QJsonObject object);
    void fail(const Line& line, const QString& message);
    void reject(const Line& line, const QString& message);

    HostApp* m_host;
    bool m_simulated;
    QString m_source;
    QList<Line> m_lines;
    const Line* m_current;
    QStringList m_output;
    QStringList m_errors;
    FILE* m_stream;
};
