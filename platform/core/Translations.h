// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

#include <memory>
#include <mutex>

class QTranslator;

// The one translator of the module's texts that the host installs on the application.
class Translations
{
public:
    static Translations& instance();

    bool load(const QString& language, const QString& qmFolder);
    QString language();

private:
    Translations();
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    void removeInstalled();

    std::mutex m_mutex;
    std::unique_ptr<QTranslator> m_translator;
    QString m_language;
};
