// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostEnvironment.h"
#include "PageSnapshot.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class HostDriver;
class ISettingUIPlugin;

// One host session for a table row: a fresh environment, Init and QueryInterface as the host
// does them, a shown container to show the page in, and shut-down at the end.
class PageSession
{
public:
    explicit PageSession(HostDriver& host);
    ~PageSession();
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    HostEnvironment& env();
    // Init, then QueryInterface(0x1002); the result of Init.
    bool init();
    ISettingUIPlugin* settingUI() const;
    bool show(const QRect& rect = QRect(0, 0, 400, 210));
    bool save();
    // The host deletes its container, with whatever it holds, and makes a new one.
    void replaceContainer();

    QWidget* container() const;
    QWidget* top() const;
    PageSnapshot page() const;

    template <typename T>
    T* widget(const char* name) const
    {
        return m_top ? m_top->findChild<T*>(QLatin1String(name)) : nullptr;
    }

private:
    HostDriver& m_host;
    HostEnvironment m_env;
    QWidget* m_container;
    QPointer<QWidget> m_top;
    ISettingUIPlugin* m_settingUI;
};
