#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class SiblingSet;

// A fresh simulated host for one test: a settings file of its own, the card reset, the
// container available and the three sibling stand-ins registered in it.
class ShellHost
{
public:
    ShellHost();
    ~ShellHost();
    ShellHost(const ShellHost&) = delete;
    ShellHost& operator=(const ShellHost&) = delete;

    bool isValid() const;
    SiblingSet& siblings() const;

    // Stores the module's "load" value; a null text leaves it unstored.
    static void storeLoadValue(const QString& value);

private:
    QTemporaryDir m_dir;
    bool m_valid;
    std::unique_ptr<SiblingSet> m_siblings;
};
