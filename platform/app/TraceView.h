// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "TraceLineModel.h"

#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QtGlobal>

#include <deque>
#include <mutex>

class QSortFilterProxyModel;

// A live view of Qt's debug and warning output, which is where the module writes its traces.
// Lines may come from any thread (the device library calls the module on its own); they are
// queued and shown on the view's thread. Debug lines read "D ...", warnings "W ..." in red,
// with source paths shortened (the tool tip shows the whole line). The view keeps the newest
// Capacity lines, follows new lines unless the user scrolled up, and can show warnings only.
class TraceView final : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int Capacity = 5000;

    explicit TraceView(QWidget* parent = nullptr);
    ~TraceView() override;

    // Queues a line as the message handler does; safe from any thread.
    void addLine(QtMsgType type, const QString& text);
    // The lines kept, as written, with their "D "/"W " prefix, oldest first.
    QStringList lines() const;
    // The rows shown now, as displayed (filter applied, paths shortened).
    QStringList shownLines() const;
    // Lines held in memory: those kept and those queued for the next flush.
    int heldLineCount() const;
    bool warningsOnly() const;
    // True while new lines scroll into view: the user has not scrolled up.
    bool isFollowing() const;
    // The height of one line.
    int rowHeight() const;

public slots:
    void clearLines();
    void setWarningsOnly(bool warningsOnly);

private slots:
    void flush();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void followScrollBar(int value);
    void keepFollowing(int minimum, int maximum);

    TraceLineModel* m_model;
    QSortFilterProxyModel* m_filter;
    // std::mutex rather than QMutex: the thread sanitizer sees its locking.
    mutable std::mutex m_queueMutex;
    std::deque<TraceLineModel::Line> m_queue;
    bool m_flushPending;
    bool m_warningsOnly;
    bool m_following;
    // Rows dropped above the shown ones while the user reads further up.
    int m_droppedAbove;
};
