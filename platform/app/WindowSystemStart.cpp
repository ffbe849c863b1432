// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "WindowSystemStart.h"

#include "TerminalText.h"

#include <QApplication>
#include <QFile>
#include <QList>

#include <cstdlib>
#include <mutex>

namespace {

// What Qt said while the window system started, passed on once it has started.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
// The platform may start threads of its own that report too.
std::mutex heldLock;
QList<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        TerminalText::printError(QStringLiteral("cannot show the windows: no display could be "
                                                "opened; --run FILE and --tour FOLDER need none"));
        // Qt's objects are half built: nothing of them may run on the way out.
        std::_Exit(1);
    }
    const std::lock_guard<std::mutex> lock(heldLock);
    heldMessages.append({type, QByteArray(context.category), text});
}

void releaseMessages()
{
    qInstallMessageHandler(previousHandler);
    QList<HeldMessage> messages;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        messages.swap(heldMessages);
    }
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (previousHandler)
            previousHandler(message.type, context, message.text);
    }
}

} // namespace

WindowSystemStart::WindowSystemStart(char* program, const QStringList& qtArguments)
    : m_count(0)
{
    for (const QString& argument : qtArguments)
        m_words.push_back(QFile::encodeName(argument));
    m_arguments.push_back(program);
    for (QByteArray& word : m_words)
        m_arguments.push_back(word.data());
    m_count = int(m_arguments.size());
    m_arguments.push_back(nullptr);
}

std::unique_ptr<QApplication> WindowSystemStart::start()
{
    previousHandler = qInstallMessageHandler(holdMessage);
    std::unique_ptr<QApplication> application(new QApplication(m_count, m_arguments.data()));
    releaseMessages();
    return application;
}
