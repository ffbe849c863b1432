// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "TraceLineModel.h"

#include <QBrush>
#include <QColor>
#include <QRegularExpression>

#include <algorithm>

// Keeps a bounded list of trace lines for a view. append() trims the front before it adds at the
// back, and data() builds a row's text on demand, so the stored text stays as written. Changes to
// m_lines sit between the begin and end calls that keep attached views and proxies in step. The
// capacity is at least 1, whatever the caller passes.
TraceLineModel::TraceLineModel(int capacity, QObject* parent)
    : QAbstractListModel(parent)
    , m_capacity(std::max(1, capacity))
{
}

int TraceLineModel::capacity() const
{
    return m_capacity;
}

int TraceLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant TraceLineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    const Line& line = m_lines[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return shortenPaths(prefixed(line));
    case Qt::ToolTipRole:
    case FullTextRole:
        return prefixed(line);
    case Qt::ForegroundRole:
        return line.warning ? QBrush(QColor(0xc0, 0, 0)) : QVariant();
    case LevelRole:
        return line.warning ? QStringLiteral("W") : QStringLiteral("D");
    }
    return QVariant();
}

void TraceLineModel::append(const std::vector<Line>& lines)
{
    // From a batch larger than the capacity only the newest lines count: with capacity 5 and 7
    // lines, the first two are never inserted.
    const int incoming = std::min(static_cast<int>(lines.size()), m_capacity);
    if (incoming == 0)
        return;
    // With capacity 5, 4 rows kept and 3 incoming, overflow is 2 and rows 0 and 1 go.
    const int overflow = rowCount() + incoming - m_capacity;
    if (overflow > 0) {
        beginRemoveRows(QModelIndex(), 0, overflow - 1);
        m_lines.erase(m_lines.begin(), m_lines.begin() + overflow);
        endRemoveRows();
    }
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + incoming - 1);
    m_lines.insert(m_lines.end(), lines.end() - incoming, lines.end());
    endInsertRows();
}

void TraceLineModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

QStringList TraceLineModel::lines() const
{
    QStringList result;
    result.reserve(rowCount());
    for (const Line& line : m_lines)
        result.append(prefixed(line));
    return result;
}

QString TraceLineModel::shortenPaths(const QString& text)
{
    // The lookbehind lets a path start only where a word starts, and a colon ends the file name:
    // "/usr/a.cpp:12" becomes "a.cpp:12".
    static const QRegularExpression path(
        QStringLiteral("(?<!\\S)(?:(?:\\.{1,2})?/(?:[^\\s/:]+/)*|(?:[^\\s/:]+/){2,})([^\\s/:]+)"));
    QString result = text;
    result.replace(path, QStringLiteral("\\1"));
    return result;
}

QString TraceLineModel::prefixed(const Line& line)
{
    return (line.warning ? QStringLiteral("W ") : QStringLiteral("D ")) + line.text;
}
