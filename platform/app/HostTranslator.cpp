// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostTranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

// Keeps at most one translator installed on the application: load() drops the old one before it
// tries the new file, and the destructor drops the last.
HostTranslator::HostTranslator() = default;

HostTranslator::~HostTranslator()
{
    remove();
}

bool HostTranslator::load(const QString& language, const QString& qmFolder)
{
    remove();
    if (!QCoreApplication::instance())
        return false;
    std::unique_ptr<QTranslator> translator(new QTranslator);
    if (!translator->load(QDir(qmFolder).filePath(fileName(language)))
        || !QCoreApplication::installTranslator(translator.get()))
        return false;
    // Ownership is taken only after loading and installing both succeed; otherwise the local
    // pointer deletes the translator.
    m_translator = std::move(translator);
    return true;
}

QString HostTranslator::fileName(const QString& language)
{
    return QStringLiteral("ConnectMgrHost_") + language + QStringLiteral(".qm");
}

void HostTranslator::remove()
{
    // The application may be gone before this object, and then there is nothing to uninstall from.
    if (m_translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}
