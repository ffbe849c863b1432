// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

// Loads a language's .qm file and swaps it in as the application's one translator. load() and
// language() share a mutex, which load() holds across the whole swap.
Translations& Translations::instance()
{
    static Translations translations;
    return translations;
}

Translations::Translations() = default;

Translations::~Translations()
{
    removeInstalled();
}

bool Translations::load(const QString& language, const QString& qmFolder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old translator goes first, so a load that fails below leaves no translator installed,
    // while language() already returns the new name.
    removeInstalled();
    m_language = language;
    if (!QCoreApplication::instance())
        return false;
    std::unique_ptr<QTranslator> translator(new QTranslator);
    const QString file = QDir(qmFolder).filePath(
        QStringLiteral("ConnectMgrUIPlugin_") + language + QStringLiteral(".qm"));
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    m_translator = std::move(translator);
    return true;
}

QString Translations::language()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_language;
}

void Translations::removeInstalled()
{
    // Without an application object there is nothing to remove it from, as can happen when this
    // static is destroyed at exit.
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}
