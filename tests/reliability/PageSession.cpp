// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageSession.h"

#include "HostDriver.h"
#include "ISettingUIPlugin.h"
#include "IUIPlugin.h"

#include <QCoreApplication>

// Runs one host session around a container widget that it owns, with the plug-in shut down at both
// ends. init fetches the settings interface and must come before show or save, which return false
// while that pointer is null. show also looks up the page's top widget and keeps it in a guarded
// pointer, which reads as null once the widget is deleted.
PageSession::PageSession(HostDriver& host)
    : m_host(host)
    , m_container(new QWidget)
    , m_settingUI(nullptr)
{
    m_host.shutDown();
    m_container->resize(800, 600);
    m_container->show();
}

PageSession::~PageSession()
{
    m_host.shutDown();
    delete m_container;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

HostEnvironment& PageSession::env()
{
    return m_env;
}

bool PageSession::init()
{
    const bool loaded = m_host.plugin()->Init();
    m_settingUI = m_host.querySettingUI();
    return loaded;
}

ISettingUIPlugin* PageSession::settingUI() const
{
    return m_settingUI;
}

bool PageSession::show(const QRect& rect)
{
    if (!m_settingUI)
        return false;
    const bool shown = m_settingUI->ShowSettingDialog(m_container, rect);
    // A failed lookup leaves the earlier pointer in place, so page() can still read a top widget
    // that is no longer a direct child of the container.
    if (QWidget* top = m_container->findChild<QWidget*>(
            QStringLiteral("ConnectSettingDlg_WidgetGeneralSetting"), Qt::FindDirectChildrenOnly))
        m_top = top;
    QCoreApplication::sendPostedEvents();
    return shown;
}

bool PageSession::save()
{
    return m_settingUI && m_settingUI->SaveSetting();
}

void PageSession::replaceContainer()
{
    delete m_container;
    m_container = new QWidget;
    m_container->resize(800, 600);
    m_container->show();
}

QWidget* PageSession::container() const
{
    return m_container;
}

QWidget* PageSession::top() const
{
    return m_top;
}

PageSnapshot PageSession::page() const
{
    return PageSnapshot::read(m_top, m_container);
}
