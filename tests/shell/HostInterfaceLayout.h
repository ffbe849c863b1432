// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The host's interfaces as a host compiled on its own would see them: written apart from the
// module's headers, with operations named only by their position. Calling the module's objects
// through these declarations is what a host does; an operation that moved in the module's
// headers then answers at the wrong position.
namespace hostlayout {

class BaseInterface
{
public:
    virtual ~BaseInterface() {}
    virtual void base1() = 0;
    virtual int base2() = 0;
};

class DestroyEvent
{
public:
    virtual ~DestroyEvent() {}
    virtual void destroy1() = 0;
    virtual void destroy2() = 0;
};

class BasePlugin : public BaseInterface, public DestroyEvent
{
public:
    virtual bool plugin1() = 0;
    virtual int plugin2() = 0;
    virtual QString plugin3() = 0;
    virtual int plugin4() = 0;
    virtual QString plugin5() = 0;
    virtual int plugin6() = 0;
    virtual bool plugin7(int number, void** out) = 0;
};

class UIPlugin : public BasePlugin
{
public:
    virtual bool ui1(void* p1, void* p2) = 0;
    virtual int ui2() = 0;
    virtual void ui3() = 0;
    virtual void ui4() = 0;
    virtual bool ui5() = 0;
    virtual bool ui6(const QString& text) = 0;
};

class Notify
{
public:
    virtual ~Notify() {}
    virtual int notify1(int code, void* p1, void* p2) = 0;
};

class SettingUIPlugin
{
public:
    virtual ~SettingUIPlugin() {}
    virtual bool setting1() = 0;
    virtual bool setting2() = 0;
    virtual bool setting3(QWidget* parent, const QRect& rect) = 0;
    virtual QString setting4() = 0;
    virtual bool setting5() = 0;
    virtual bool setting6() = 0;
};

} // namespace hostlayout
