// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QString>

#include <memory>

class QTranslator;

// The reference host's own texts for one language, installed on the application while this
// object holds them. The module's texts have translators of their own (HostPlatform).
class HostTranslator
{
public:
    HostTranslator();
    ~HostTranslator();
    HostTranslator(const HostTranslator&) = delete;
    HostTranslator& operator=(const HostTranslator&) = delete;

    // Loads ConnectMgrHost_<language>.qm from the folder and installs it in place of the
    // previous one. False when there is no such file: the host then shows its English texts.
    bool load(const QString& language, const QString& qmFolder);
    static QString fileName(const QString& language);

private:
    void remove();

    std::unique_ptr<QTranslator> m_translator;
};
