// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

class QApplication;

// Starts the widget application with Qt's own options alone (the host has read its own). When
// no display can be opened Qt ends the program with a fatal message; the host says why in one
// line of its own instead, and ends with exit code 1.
class WindowSystemStart
{
public:
    WindowSystemStart(char* program, const QStringList& qtArguments);

    std::unique_ptr<QApplication> start();

private:
    std::vector<QByteArray> m_words;
    // QApplication keeps these for its whole life.
    std::vector<char*> m_arguments;
    int m_count;
};
