// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "SiblingsExport.h"
#include "INetConnectSetting.h"

#include <QObject>
#include <QStringList>

// Stand-in for the network-connection-settings plug-in: a list of profile names and a default.
class HOSTSIBLINGS_EXPORT NetConnectSettingSim : public QObject, public INetConnectSetting
{
    Q_OBJECT
    Q_INTERFACES(INetConnectSetting)

public:
    static const char* const PluginId;   // "84CC0B43-5AEB-4de3-9FA1-98B97D73E13E"
    static const int InterfaceNo = 0x7011;

    enum Operation { ProfileListOp, GetDefaultOp, SetDefaultOp, OperationCount };

    explicit NetConnectSettingSim(QObject* parent = nullptr);

    // INetConnectSetting
    int NetOp1() override;
    int NetOp2() override;
    int GetProfileList(QStringList* profiles) override;
    int NetOp4() override;
    int NetOp5() override;
    int GetDefaultProfile(QString* profile) override;
    int SetDefaultProfile(QString profile) override;

    void setProfiles(const QStringList& profiles);
    QStringList profiles() const;
    void setDefaultName(const QString& name);
    QString defaultName() const;
    // A non-zero code makes the operation fail with it; a failing operation writes nothing.
    void setFailure(Operation operation, int code);
    int callCount(Operation operation) const;
    // The names handed to SetDefaultProfile, in order.
    QStringList defaultsSet() const;
    void clearRecords();

private:
    QStringList m_profiles;
    QString m_default;
    int m_failures[OperationCount];
    int m_calls[OperationCount];
    QStringList m_defaultsSet;
};
