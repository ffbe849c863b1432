// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageFixture.h"

#include "CommonUtils.h"
#include "Change.h"
#include "DevSrvSim.h"
#include "HostPlatform.h"
#include "PluginContainer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

// Gives each page test its own surroundings and takes them down again. The simulated host is a
// member, so it exists before the constructor body zeroes the lookup count and starts the trace
// capture. page() and container() create their objects on first use, and show() joins the two. The
// accessors find widgets by object name below the container, so they return null until the page
// has been shown there. The destructor body removes the page before the host member goes.
PageFixture::PageFixture()
    : m_pageMade(false)
{
    HostPlatform::container()->resetLookupCount();
    m_traces.reset(new TraceCapture);
}

PageFixture::~PageFixture()
{
    // Without this guard GetInstance() would create a page in a test that used none, just to
    // destroy it.
    if (m_pageMade) {
        ConnectSettingDlg::GetInstance()->unSDKRegisterEvent();
        ConnectSettingDlg::Destroy();
    }
    // The pointer is null if the test has already deleted the container, and deleting null does
    // nothing.
    delete m_container.data();
    m_traces.reset();
    DevSrvSim::reset();
}

ConnectSettingDlg* PageFixture::page()
{
    m_pageMade = true;
    return ConnectSettingDlg::GetInstance();
}

QWidget* PageFixture::container()
{
    // The QPointer turns null when the container is deleted, so the next call makes a new one.
    if (!m_container) {
        m_container = new QWidget;
        m_container->resize(640, 480);
        m_container->show();
    }
    return m_container;
}

bool PageFixture::show(const QRect& rect)
{
    return page()->ShowConnectionSettingDialog(container(), rect);
}

void PageFixture::deleteContainer()
{
    delete m_container.data();
}

template <typename T> T* PageFixture::find(const char* name) const
{
    return m_container ? m_container->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

QWidget* PageFixture::top() const
{
    return find<QWidget>("ConnectSettingDlg_WidgetGeneralSetting");
}

QRadioButton* PageFixture::rss() const
{
    return find<QRadioButton>("ConnectSettingDlg_RadioButtonRSS");
}

QRadioButton* PageFixture::ndis() const
{
    return find<QRadioButton>("ConnectSettingDlg_RadioButtonNDIS");
}

QLabel* PageFixture::ipTypeLabel() const
{
    return find<QLabel>("ConnectSettingDlg_LabelIptype");
}

QComboBox* PageFixture::ipTypeCombo() const
{
    return find<QComboBox>("ConnectSettingDlg_ComboBoxIptype");
}

QLabel* PageFixture::profileLabel() const
{
    return find<QLabel>("ConnectSettingDlg_LabelProfile");
}

QComboBox* PageFixture::profileCombo() const
{
    return find<QComboBox>("ConnectSettingDlg_ComboBoxProfile");
}

QGroupBox* PageFixture::connectTypeBox() const
{
    // The group box is reached as the parent of its button, and the cast gives null if the parent
    // is another kind of widget.
    QRadioButton* button = rss();
    return button ? qobject_cast<QGroupBox*>(button->parentWidget()) : nullptr;
}

QGroupBox* PageFixture::ipTypeBox() const
{
    QComboBox* combo = ipTypeCombo();
    return combo ? qobject_cast<QGroupBox*>(combo->parentWidget()) : nullptr;
}

QGroupBox* PageFixture::profileBox() const
{
    QComboBox* combo = profileCombo();
    return combo ? qobject_cast<QGroupBox*>(combo->parentWidget()) : nullptr;
}

void PageFixture::store(const QString& group, const QString& key, const QString& value)
{
    // An empty text that is not null is stored, so a data row can tell "nothing stored" from
    // "stored empty".
    if (!value.isNull())
        CommonUtils::SetSettings(group, key, value);
}

QString PageFixture::stored(const QString& group, const QString& key)
{
    return CommonUtils::GetSettings(group, key);
}

QString PageFixture::text(const char* key)
{
    return Change::tr(QString::fromLatin1(key), QStringLiteral("ConnectMgrUIPlugin"));
}

void PageFixture::chooseWithKeyboard(QComboBox* combo, int index)
{
    // Home goes to entry 0 from wherever the selection was; index 2 then takes two Down presses.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}
