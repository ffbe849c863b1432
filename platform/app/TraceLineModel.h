// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// The trace lines kept for the trace view: a ring of the newest lines, oldest first. Beyond its
// capacity the oldest lines are dropped, so the memory it holds is bounded by a number of lines
// however long the host runs. Rows show the line with source paths shortened to the file name;
// the tool tip gives the line as written.
class TraceLineModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Line
    {
        bool warning;
        QString text;
    };
    enum Role {
        // "W" for a warning, "D" for a debug line.
        LevelRole = Qt::UserRole + 1,
        // The line as written, with its "D "/"W " prefix.
        FullTextRole
    };

    explicit TraceLineModel(int capacity, QObject* parent = nullptr);

    int capacity() const;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Appends the lines in order; the oldest lines beyond the capacity go.
    void append(const std::vector<Line>& lines);
    void clear();
    // The kept lines as written, with their prefix, oldest first.
    QStringList lines() const;

    // "../../src/Module/File.cpp: f" -> "File.cpp: f". A path is a word that starts with "/",
    // "./" or "../", or that has at least two "/"; "IPv4/IPv6" is no path.
    static QString shortenPaths(const QString& text);

private:
    static QString prefixed(const Line& line);

    int m_capacity;
    std::deque<Line> m_lines;
};
