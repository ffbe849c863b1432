#include "Startup.h"

#include "HostPlatform.h"
#include "PluginContainer.h"

IPluginContainer* Startup::GetPluginContainer()
{
    if (!HostPlatform::containerAvailable())
        return nullptr;
    return HostPlatform::container();
}
