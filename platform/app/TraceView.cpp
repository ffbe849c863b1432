// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "TraceView.h"

#include <QHeaderView>
#include <QMetaObject>
#include <QScrollBar>
#include <QSortFilterProxyModel>

#include <cstdio>
#include <vector>

namespace {

// Collects Qt's message output in a scrolling view. handler() runs on whichever thread logs and
// gives the line to addLine(), which queues it and posts flush() to the view's thread; flush()
// moves the batch into the model, and the filter proxy decides which rows show. The model and the
// scroll state belong to the view's thread, so m_queueMutex guards just the queue and
// m_flushPending. s_instanceMutex guards the pointers here.
std::mutex s_instanceMutex;
TraceView* s_instance = nullptr;
QtMessageHandler s_previous = nullptr;
// Output written while a line is being queued (Qt may warn from inside) goes only to the
// previous handler, so the handler never re-enters itself.
thread_local bool t_inHandler = false;

} // namespace

TraceView::TraceView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new TraceLineModel(Capacity, this))
    , m_filter(new QSortFilterProxyModel(this))
    , m_flushPending(false)
    , m_warningsOnly(false)
    , m_following(true)
    , m_droppedAbove(0)
{
    setObjectName(QStringLiteral("TraceView"));
    m_filter->setSourceModel(m_model);
    // Filtering on the level keeps a "W" inside a message from counting as a warning.
    m_filter->setFilterRole(TraceLineModel::LevelRole);
    setModel(m_filter);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setTextElideMode(Qt::ElideRight);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // One column as wide as the view: long lines are elided, never scrolled sideways.
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    setFont(fixed);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TraceView::followScrollBar);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &TraceView::keepFollowing);
    // Listens to the filter rather than the model, since rows hidden by the filter do not move the
    // scroll position.
    connect(m_filter, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (!m_following)
                    m_droppedAbove += last - first + 1;
            });

    std::lock_guard<std::mutex> locker(s_instanceMutex);
    s_instance = this;
    const QtMessageHandler previous = qInstallMessageHandler(handler);
    // If this handler was already installed by another view, s_previous keeps its value; otherwise
    // the handler would call itself.
    if (previous != handler)
        s_previous = previous;
}

TraceView::~TraceView()
{
    // handler() holds this mutex while it queues a line, so the view cannot go away in the middle
    // of addLine().
    std::lock_guard<std::mutex> locker(s_instanceMutex);
    if (s_instance == this)
        s_instance = nullptr;
    // Put the previous handler back only if nobody installed another one after ours.
    const QtMessageHandler current = qInstallMessageHandler(s_previous);
    if (current != handler)
        qInstallMessageHandler(current);
}

void TraceView::addLine(QtMsgType type, const QString& text)
{
    const bool warning = type != QtDebugMsg && type != QtInfoMsg;
    std::lock_guard<std::mutex> locker(m_queueMutex);
    // Lines beyond the capacity would be dropped at the flush anyway; a busy user-interface
    // thread must not let the queue grow without bound.
    if (m_queue.size() >= static_cast<size_t>(Capacity))
        m_queue.pop_front();
    m_queue.push_back(TraceLineModel::Line{warning, text});
    // One posted flush() takes the whole queue, so a burst of lines costs a single event.
    if (m_flushPending)
        return;
    m_flushPending = true;
    QMetaObject::invokeMethod(this, "flush", Qt::QueuedConnection);
}

QStringList TraceView::lines() const
{
    return m_model->lines();
}

QStringList TraceView::shownLines() const
{
    QStringList result;
    for (int row = 0; row < m_filter->rowCount(); ++row)
        result.append(m_filter->index(row, 0).data().toString());
    return result;
}

int TraceView::heldLineCount() const
{
    std::lock_guard<std::mutex> locker(m_queueMutex);
    return m_model->rowCount() + static_cast<int>(m_queue.size());
}

bool TraceView::warningsOnly() const
{
    return m_warningsOnly;
}

bool TraceView::isFollowing() const
{
    return m_following;
}

int TraceView::rowHeight() const
{
    const int shown = m_filter->rowCount() > 0 ? sizeHintForRow(0) : -1;
    return shown > 0 ? shown : fontMetrics().height() + 2;
}

void TraceView::clearLines()
{
    {
        std::lock_guard<std::mutex> locker(m_queueMutex);
        // Queued lines go too, or the pending flush() would bring them back after the clear.
        m_queue.clear();
    }
    m_model->clear();
    m_following = true;
}

void TraceView::setWarningsOnly(bool warningsOnly)
{
    m_warningsOnly = warningsOnly;
    m_filter->setFilterFixedString(warningsOnly ? QStringLiteral("W") : QString());
    if (m_following)
        scrollToBottom();
}

void TraceView::flush()
{
    std::vector<TraceLineModel::Line> lines;
    {
        std::lock_guard<std::mutex> locker(m_queueMutex);
        lines.assign(m_queue.begin(), m_queue.end());
        m_queue.clear();
        // Reset under the lock that empties the queue: a line added later posts a new flush(), so
        // none is left waiting.
        m_flushPending = false;
    }
    // A filter change also removes rows and is counted; starting from 0 leaves only those dropped
    // by this append().
    m_droppedAbove = 0;
    m_model->append(lines);
    if (m_following) {
        scrollToBottom();
    } else if (m_droppedAbove > 0) {
        // Keep the lines the user reads where they are while older ones go.
        QScrollBar* bar = verticalScrollBar();
        // The bar counts in rows because of ScrollPerItem: at 40 with 3 rows dropped, it moves to
        // 37.
        bar->setValue(qMax(0, bar->value() - m_droppedAbove));
    }
    m_droppedAbove = 0;
}

void TraceView::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> locker(s_instanceMutex);
        previous = s_previous;
        if (s_instance && !t_inHandler) {
            t_inHandler = true;
            s_instance->addLine(type, text);
            t_inHandler = false;
        }
    }
    // Called after the lock is released, so a slow previous handler does not hold up messages from
    // other threads.
    if (previous)
        previous(type, context, text);
    else
        fprintf(stderr, "%s\n", qPrintable(text));
}

void TraceView::followScrollBar(int value)
{
    // Scrolling up by one row stops the following, and a return to the bottom resumes it.
    m_following = value >= verticalScrollBar()->maximum();
}

void TraceView::keepFollowing(int minimum, int maximum)
{
    Q_UNUSED(minimum);
    // m_following still tells whether the view was at the end before the range changed.
    if (m_following)
        verticalScrollBar()->setValue(maximum);
}
