#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

class PluginContainer;
class SiblingSet;

// A fresh simulated host for one test: its own settings file in a temporary folder, the
// container available, the card reset, and the three sibling stand-ins registered.
class HostEnvironment
{
public:
    enum Sibling { Dialup, NetConnect, NotifyService, SiblingCount };
    // Present: the stand-in is registered. Missing: nothing is. Foreign: an object without the
    // sibling's interface is registered under its id.
    enum Presence { Present, Missing, Foreign };

    HostEnvironment();
    ~HostEnvironment();
    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;

    bool isValid() const;
    QString settingsPath() const;
    QString path(const QString& name) const;
    PluginContainer* container() const;
    SiblingSet& siblings() const;

    void setPresence(Sibling sibling, Presence presence);
    Presence presence(Sibling sibling) const;

    static const char* pluginId(Sibling sibling);
    static int interfaceNo(Sibling sibling);

private:
    QObject* standIn(Sibling sibling) const;

    QTemporaryDir m_dir;
    bool m_valid;
    SiblingSet* m_siblings;
    QObject m_foreign;
    Presence m_presence[SiblingCount];
};
