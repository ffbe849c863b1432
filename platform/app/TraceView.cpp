#include "TraceView.h"

#include <QMetaObject>

#include <cstdio>

namespace {

std::mutex s_instanceMutex;
TraceView* s_instance = nullptr;
QtMessageHandler s_previous = nullptr;
// Output written while a line is being queued (Qt may warn from inside) goes only to the
// previous handler, so the handler never re-enters itself.
thread_local bool t_inHandler = false;

} // namespace

TraceView::TraceView(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_flushPending(false)
{
    setObjectName(QStringLiteral("TraceView"));
    setReadOnly(true);
    setMaximumBlockCount(5000);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    setFont(fixed);

    std::lock_guard<std::mutex> locker(s_instanceMutex);
    s_instance = this;
    const QtMessageHandler previous = qInstallMessageHandler(handler);
    if (previous != handler)
        s_previous = previous;
}

TraceView::~TraceView()
{
    std::lock_guard<std::mutex> locker(s_instanceMutex);
    if (s_instance == this)
        s_instance = nullptr;
    // Put the previous handler back only if nobody installed another one after ours.
    const QtMessageHandler current = qInstallMessageHandler(s_previous);
    if (current != handler)
        qInstallMessageHandler(current);
}

QStringList TraceView::lines() const
{
    return m_lines;
}

void TraceView::clearLines()
{
    m_lines.clear();
    clear();
}

void TraceView::flush()
{
    QList<Line> lines;
    {
        std::lock_guard<std::mutex> locker(m_queueMutex);
        lines.swap(m_queue);
        m_flushPending = false;
    }
    for (const Line& line : lines)
        show(line);
}

void TraceView::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> locker(s_instanceMutex);
        previous = s_previous;
        if (s_instance && !t_inHandler) {
            t_inHandler = true;
            s_instance->enqueue(type, text);
            t_inHandler = false;
        }
    }
    if (previous)
        previous(type, context, text);
    else
        fprintf(stderr, "%s\n", qPrintable(text));
}

void TraceView::enqueue(QtMsgType type, const QString& text)
{
    std::lock_guard<std::mutex> locker(m_queueMutex);
    m_queue.append(Line(type, text));
    if (m_flushPending)
        return;
    m_flushPending = true;
    QMetaObject::invokeMethod(this, "flush", Qt::QueuedConnection);
}

void TraceView::show(const Line& line)
{
    const bool debug = line.first == QtDebugMsg || line.first == QtInfoMsg;
    const QString prefixed = (debug ? QStringLiteral("D ") : QStringLiteral("W ")) + line.second;
    m_lines.append(prefixed);
    const QString colour = debug ? QStringLiteral("#202020") : QStringLiteral("#c00000");
    appendHtml(QStringLiteral("<span style=\"color:%1; white-space:pre;\">%2</span>")
                   .arg(colour, prefixed.toHtmlEscaped()));
}
