#pragma once

#include <QString>

class QObject;

// The host's registry of loaded plug-ins.
class IPluginContainer
{
public:
    virtual ~IPluginContainer() {}

    // The plug-in object registered under the id and interface number, or null.
    virtual QObject* GetPlugin(QString pluginId, int interfaceNo) = 0;
};
