#pragma once

#include <QList>
#include <QPair>
#include <QPlainTextEdit>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// A live view of Qt's debug and warning output, which is where the module writes its traces.
// Lines may come from any thread (the device library calls the module on its own); they are
// queued and shown on the view's thread. Debug lines read "D ...", warnings "W ..." in red.
class TraceView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TraceView(QWidget* parent = nullptr);
    ~TraceView() override;

    // The lines shown so far, with their "D "/"W " prefix.
    QStringList lines() const;

public slots:
    void clearLines();

private slots:
    void flush();

private:
    typedef QPair<QtMsgType, QString> Line;
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void enqueue(QtMsgType type, const QString& text);
    void show(const Line& line);

    // std::mutex rather than QMutex: the thread sanitizer sees its locking.
    std::mutex m_queueMutex;
    QList<Line> m_queue;
    bool m_flushPending;
    QStringList m_lines;
};
