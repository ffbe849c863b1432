// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "HostEnvironment.h"
#include "ReferenceModel.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <random>

class HostDriver;
class ISettingUIPlugin;
class QWidget;

// One seeded random sequence of host calls, simulator changes, user clicks and device events,
// each followed by a comparison of the real module with the reference model.
class ModelRun
{
public:
    ModelRun(HostDriver& host, quint32 seed);
    ~ModelRun();
    ModelRun(const ModelRun&) = delete;
    ModelRun& operator=(const ModelRun&) = delete;

    // Runs up to the given number of steps; false at the first difference.
    bool run(int steps);
    // The first difference, the steps that led to it and the model's state.
    QString failure() const;
    // The step at which the run failed (0-based), or -1.
    int failedStep() const;

private:
    struct Action {
        const char* name;
        int weight;
        void (ModelRun::*perform)();
    };
    static const Action s_actions[];

    quint32 pick(quint32 n);
    template <typename T, int N>
    T pickFrom(const T (&values)[N])
    {
        return values[pick(N)];
    }
    const Action& pickAction();
    void drainEvents();
    void note(const QString& what);
    void mismatch(const QString& what);
    void expect(const char* call, qlonglong actual, qlonglong expected);
    void check();
    void checkStore(const char* group, const char* key);
    void checkNotifications();
    void checkPage();
    QWidget* newContainer();
    QRect randomRect();
    bool settingUI();

    // Host calls.
    void init();
    void queryInterface();
    void notify();
    void unSDKRegisterEvent();
    void destroy();
    void show();
    void save();
    void cancel();
    void close();
    void settingName();
    void deleteContainer();
    // Simulator changes.
    void cardStatus();
    void dialMode();
    void dialType();
    void cardFault();
    void dialupState();
    void profiles();
    void defaultProfile();
    void profileFault();
    void siblingPresence();
    void containerAvailability();
    void storedLoad();
    void storedType();
    void storedIpType();
    void language();
    // The user.
    void clickRas();
    void clickNdis();
    void chooseIpType();
    void chooseProfile();
    // The card.
    void deviceEvent();

    HostDriver& m_host;
    quint32 m_seed;
    std::mt19937 m_rng;
    HostEnvironment m_env;
    ReferenceModel m_model;
    QWidget* m_container;
    QPointer<QWidget> m_top;
    ISettingUIPlugin* m_settingUI;
    int m_step;
    QStringList m_history;
    QStringList m_mismatches;
    QString m_failure;
};
