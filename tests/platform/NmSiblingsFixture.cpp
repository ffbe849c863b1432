// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "NmSiblingsFixture.h"

#include "NetworkManagerSiblings.h"
#include "NmResult.h"
#include "PluginContainer.h"
#include "SiblingSet.h"

#include "IDialupUIService.h"
#include "INetConnectSetting.h"
#include "INotify.h"

#include <QtTest>

namespace {

// Holds a plugin container and a sibling set for one test, and finds the siblings in the container
// by id and interface number, not through the set. The set exists only after start(); until then
// system() is null, and answered() and settled() report false. The typed accessors cast whatever
// object the lookup returns, and profiles() and currentDefault() build on them, with -1 as the
// code when no interface is found.
const char* const kDialupId = "92804312-432E-401F-96BB-1C20D852815D";
const char* const kNetConnectId = "84CC0B43-5AEB-4de3-9FA1-98B97D73E13E";
const int kDialupInterface = 0x4011;
const int kNetConnectInterface = 0x7011;

} // namespace

NmSiblingsFixture::NmSiblingsFixture() : m_container(new PluginContainer) {}

// The siblings leave the container before it goes.
NmSiblingsFixture::~NmSiblingsFixture()
{
    m_set.reset();
    m_container.reset();
}

void NmSiblingsFixture::addIpTypeRows()
{
    QTest::addColumn<QString>("ipType");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("ipv4");
    QTest::addColumn<QString>("ipv6");

    QTest::newRow("IPv4") << "0" << int(NmOk) << "auto" << "ignore";
    QTest::newRow("IPv6") << "2" << int(NmOk) << "disabled" << "auto";
    QTest::newRow("IPv4v6") << "3" << int(NmOk) << "auto" << "auto";
    // A refused type must leave the connection alone, so the expected methods here are the
    // starting values "disabled" and "ignore".
    QTest::newRow("1 is not stored by the page") << "1" << int(NmBadIpType) << "disabled"
                                                 << "ignore";
}

void NmSiblingsFixture::start()
{
    m_set.reset(new SiblingSet(m_container.get(), SiblingSet::System));
}

bool NmSiblingsFixture::answered() const
{
    // Null before start(), which counts as not answered.
    const NetworkManagerSiblings* siblings = system();
    return siblings && siblings->snapshot().serial > 0;
}

bool NmSiblingsFixture::settled() const
{
    const NetworkManagerSiblings* siblings = system();
    if (!siblings)
        return false;
    const NmSnapshot& now = siblings->snapshot();
    // A zero unread count is not enough by itself: a snapshot must have been made and the service
    // state must be known as well.
    return now.serial > 0 && now.service != NmSnapshot::Unknown && now.unread == 0;
}

SiblingSet* NmSiblingsFixture::set() const
{
    return m_set.get();
}

NetworkManagerSiblings* NmSiblingsFixture::system() const
{
    return m_set ? m_set->system() : nullptr;
}

INetConnectSetting* NmSiblingsFixture::netConnect() const
{
    // The cast gives null both for a missing object and for one that does not offer the interface.
    return qobject_cast<INetConnectSetting*>(
        m_container->GetPlugin(QString::fromLatin1(kNetConnectId), kNetConnectInterface));
}

IDialupUIService* NmSiblingsFixture::dialup() const
{
    return qobject_cast<IDialupUIService*>(
        m_container->GetPlugin(QString::fromLatin1(kDialupId), kDialupInterface));
}

INotify* NmSiblingsFixture::dialupReceiver() const
{
    // Same id and number as dialup(): the one registered object is asked for a second interface.
    return qobject_cast<INotify*>(
        m_container->GetPlugin(QString::fromLatin1(kDialupId), kDialupInterface));
}

QStringList NmSiblingsFixture::profiles(int* result) const
{
    QStringList names;
    // The list comes back through the pointer. Without the sibling it stays empty, so only the
    // code tells that case from a service without profiles.
    const int code = netConnect() ? netConnect()->GetProfileList(&names) : -1;
    if (result)
        *result = code;
    return names;
}

QString NmSiblingsFixture::currentDefault(int* result) const
{
    QString name;
    const int code = netConnect() ? netConnect()->GetDefaultProfile(&name) : -1;
    if (result)
        *result = code;
    return name;
}
