#pragma once

#include "SiblingsExport.h"

#include "DialupUIServiceSim.h"
#include "NetConnectSettingSim.h"
#include "NotifyServiceSim.h"

class PluginContainer;

// The three sibling stand-ins, registered in a container under their ids and interface numbers
// while the set exists.
class HOSTSIBLINGS_EXPORT SiblingSet
{
public:
    explicit SiblingSet(PluginContainer* container);
    ~SiblingSet();
    SiblingSet(const SiblingSet&) = delete;
    SiblingSet& operator=(const SiblingSet&) = delete;

    DialupUIServiceSim dialup;
    NetConnectSettingSim netConnect;
    NotifyServiceSim notify;

private:
    PluginContainer* m_container;
};
