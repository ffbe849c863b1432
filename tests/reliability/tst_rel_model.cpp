// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "HostDriver.h"
#include "ModelRun.h"

#include <QCoreApplication>
#include <QtTest>

#include <cstdio>

// Random sequences of every host call, simulator change, user click and device event, each
// step compared with the reference model. REL_SEED runs one seed (to reproduce a failure),
// REL_SEEDS the number of seeds otherwise, REL_STEPS the steps of each.
class tst_rel_model : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSequence_data();
    void randomSequence();

private:
    static int envNumber(const char* name, int fallback);

    HostDriver m_host;
};

namespace {

QtMessageHandler g_previous = nullptr;

// The module traces every operation; only what is worse than a warning is shown.
void quiet(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        g_previous(type, context, text);
}

} // namespace

int tst_rel_model::envNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

void tst_rel_model::initTestCase()
{
    QVERIFY2(m_host.load(QStringLiteral(REL_MODULE_PATH)), qPrintable(m_host.errorString()));
    g_previous = qInstallMessageHandler(quiet);
}

void tst_rel_model::randomSequence_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    const int steps = envNumber("REL_STEPS", 5000);
    if (qEnvironmentVariableIsSet("REL_SEED")) {
        const quint32 seed = quint32(envNumber("REL_SEED", 1));
        QTest::addRow("seed %u", seed) << seed << steps;
        return;
    }
    const int seeds = envNumber("REL_SEEDS", 20);
    for (int i = 0; i < seeds; ++i) {
        const quint32 seed = 1000u + quint32(i) * 7919u;
        QTest::addRow("seed %u", seed) << seed << steps;
    }
}

void tst_rel_model::randomSequence()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    ModelRun run(m_host, seed);
    const bool passed = run.run(steps);
    std::printf("seed %u: %d steps %s\n", seed, passed ? steps : run.failedStep() + 1,
                passed ? "passed" : "FAILED");
    if (!passed)
        std::printf("reproduce: REL_SEED=%u REL_STEPS=%d %s\n", seed, run.failedStep() + 1,
                    qPrintable(QCoreApplication::applicationFilePath()));
    std::fflush(stdout);
    QVERIFY2(passed, qPrintable(run.failure()));
}

QTEST_MAIN(tst_rel_model)
#include "tst_rel_model.moc"
