#pragma once

#include <QString>

// The reference host's own texts, translated in the context "ConnectMgrHost" (the module's texts
// live in the context "ConnectMgrUIPlugin" of the same translation files).
class HostText
{
public:
    static QString tr(const char* sourceText);
};
