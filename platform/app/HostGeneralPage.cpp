// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostGeneralPage.h"

#include "HostPlatform.h"
#include "HostText.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

// Shows three facts of the running host, each as a caption and a value: the module path, the
// settings file and the language. The constructor builds the rows without text, and setInfo stores
// the two paths. Both end in retranslate, which writes every text anew, so a change of language
// needs nothing but that call. The language is not stored here but read from HostPlatform each
// time.
HostGeneralPage::HostGeneralPage(QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_moduleCaption(nullptr)
    , m_module(nullptr)
    , m_settingsCaption(nullptr)
    , m_settings(nullptr)
    , m_languageCaption(nullptr)
    , m_language(nullptr)
{
    setObjectName(QStringLiteral("HostGeneralPage"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    QFormLayout* form = new QFormLayout;
    // addRow must run before the form's addRow: it creates the caption label and hands it back
    // through the pointer, which is null until then.
    m_module = addRow(&m_moduleCaption);
    m_settings = addRow(&m_settingsCaption);
    m_language = addRow(&m_languageCaption);
    form->addRow(m_moduleCaption, m_module);
    form->addRow(m_settingsCaption, m_settings);
    form->addRow(m_languageCaption, m_language);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(form);
    layout->addStretch(1);
    retranslate();
}

void HostGeneralPage::setInfo(const QString& modulePath, const QString& settingsPath)
{
    m_modulePath = modulePath;
    m_settingsPath = settingsPath;
    retranslate();
}

void HostGeneralPage::retranslate()
{
    m_title->setText(HostText::tr("Connection manager (reference host)"));
    m_moduleCaption->setText(HostText::tr("Module:"));
    m_settingsCaption->setText(HostText::tr("Settings file:"));
    m_languageCaption->setText(HostText::tr("Language:"));
    setElided(m_module, m_modulePath);
    setElided(m_settings, m_settingsPath);
    m_language->setText(HostPlatform::language());
}

QLabel* HostGeneralPage::addRow(QLabel** caption)
{
    *caption = new QLabel(this);
    QLabel* value = new QLabel(this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return value;
}

// Paths rarely have blanks to wrap at; the full text stays in the tool tip.
void HostGeneralPage::setElided(QLabel* label, const QString& text)
{
    if (!label)
        return;
    // 140 pixels are kept back from the page's width, but the text gets at least 80: a width of
    // 640 leaves 500, a width of 200 would leave 60 and gets 80.
    const int room = qMax(80, width() - 140);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    label->setToolTip(text);
}
