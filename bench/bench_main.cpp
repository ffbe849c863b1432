// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The module against its hand-written twins, case by case, in one process. Every case is
// registered four times: "<case>/module", "<case>/bare" (the same widget work only), "<case>/like"
// (also the same host calls) and "<case>/traced" (also the same trace lines); run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving=true so that they interleave.
//   connectmgr_bench [Google Benchmark flags]
//   connectmgr_bench --callgrind   one counted run per case, for valgrind --collect-atstart=no
//   connectmgr_bench --callgrind --case=<name>   the same for one case
//   connectmgr_bench --list-cases   the names of the cases
//   connectmgr_bench --print-profile-policy   the module's profile combo box size policy
#include "BareCases.h"
#include "BenchData.h"
#include "BenchPlatform.h"
#include "ChildProcess.h"
#include "MeasuredRegion.h"
#include "ModuleCases.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstring>

#include <unistd.h>

bool MeasuredRegion::s_collect = false;

namespace {

// Trace lines are formatted by the module and then dropped, as by a host that discards them;
// what a host does with them is not the module's cost.
std::atomic<qint64> s_traceCharacters(0);

void countTrace(QtMsgType, const QMessageLogContext&, const QString& text)
{
    s_traceCharacters += text.size();
}

void runIterations(benchmark::State& state, const BenchCase& c)
{
    if (c.setUp) {
        c.setUp();
    }
    for (auto _ : state) {
        if (c.before) {
            c.before();
        }
        {
            MeasuredRegion region;
            c.region();
            state.SetIterationTime(region.seconds());
        }
        if (c.after) {
            c.after();
        }
    }
    if (c.tearDown) {
        c.tearDown();
    }
}

// The four sides of a case, in the order of their names.
const char* const Sides[] = {"module", "bare", "like", "traced"};
const int SideCount = 4;

void registerCase(const BenchCase& c, const char* side)
{
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
        (c.name + QLatin1Char('/') + QLatin1String(side)).toLatin1().constData(),
        [c](benchmark::State& state) { runIterations(state, c); });
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
    if (c.iterations > 0) {
        b->Iterations(c.iterations);
    }
}

struct ProcessHost
{
    QString program;
    QStringList arguments;
};

// A host that fails makes the whole run fail, so that the smoke test notices.
bool s_hostFailed = false;

void runProcess(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    double peak = 0;
    for (auto _ : state) {
        const ChildProcess::Result result = ChildProcess::run(program, arguments);
        if (!result.ok) {
            s_hostFailed = true;
            state.SkipWithError("the host process failed");
            break;
        }
        state.SetIterationTime(result.seconds);
        peak += double(result.maxRssKiB);
    }
    state.counters["maxrss_kib"] =
        benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
}

void registerProcess(const ProcessHost& host, const char* side)
{
    const QByteArray name = QByteArray("process_load_init_show/") + side;
    benchmark::RegisterBenchmark(name.constData(),
                                 [host](benchmark::State& state) {
                                     runProcess(state, host.program, host.arguments);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The four hosts, in the order of Sides.
QList<ProcessHost> processHosts(const BenchPlatform& platform, QComboBox::SizeAdjustPolicy policy)
{
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString policyText = QString::number(int(policy));
    const QString settings = platform.settingsPath();
    const QString translations = platform.translationsFolder();
    const QString like = bin.filePath(QStringLiteral("bench_host_like"));
    return QList<ProcessHost>()
        << ProcessHost{bin.filePath(QStringLiteral("bench_host_module")),
                       QStringList() << QStringLiteral(CONNECTMGR_PLUGIN_PATH) << settings
                                     << translations}
        << ProcessHost{bin.filePath(QStringLiteral("bench_host_bare")),
                       QStringList() << translations << policyText}
        << ProcessHost{like, QStringList() << settings << translations << policyText}
        << ProcessHost{like, QStringList() << settings << translations << policyText
                                           << QStringLiteral("--traced")};
}

void countOnce(const BenchCase& c, const QString& side)
{
    if (c.setUp) {
        c.setUp();
    }
    // Two rounds to warm caches and lazily built Qt state, then the counted one.
    for (int round = 0; round < 3; ++round) {
        if (c.before) {
            c.before();
        }
        MeasuredRegion::s_collect = round == 2;
        {
            MeasuredRegion region;
            c.region();
        }
        MeasuredRegion::s_collect = false;
        if (round == 2) {
            const QByteArray label = (c.name + QLatin1Char('/') + side).toLatin1();
            CALLGRIND_DUMP_STATS_AT(label.constData());
            std::printf("counted %s\n", label.constData());
        }
        if (c.after) {
            c.after();
        }
    }
    if (c.tearDown) {
        c.tearDown();
    }
}

// The value of "--name=value", removed from the arguments; empty when absent.
QString takeOption(int& argc, char** argv, const char* name)
{
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            const QString value = QString::fromLocal8Bit(argv[i] + length + 1);
            for (int j = i; j < argc - 1; ++j) {
                argv[j] = argv[j + 1];
            }
            --argc;
            return value;
        }
    }
    return QString();
}

bool takeFlag(int& argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            for (int j = i; j < argc - 1; ++j) {
                argv[j] = argv[j + 1];
            }
            --argc;
            return true;
        }
    }
    return false;
}

// One case of one side, run the given number of times outside the benchmark library: for
// strace and perf, which watch the whole process. The measured region is framed by two failing
// access() calls on marker names, so that a system-call trace shows where it begins and ends.
int repeat(const QList<BenchCase>* sides, const QString& name, const QString& side, int times)
{
    for (int s = 0; s < SideCount; ++s) {
        if (side != QLatin1String(Sides[s])) {
            continue;
        }
        for (const BenchCase& c : sides[s]) {
            if (c.name != name) {
                continue;
            }
            if (c.setUp) {
                c.setUp();
            }
            for (int i = 0; i < times; ++i) {
                if (c.before) {
                    c.before();
                }
                ::access("connectmgr-bench-region-begin", F_OK);
                c.region();
                ::access("connectmgr-bench-region-end", F_OK);
                if (c.after) {
                    c.after();
                }
            }
            if (c.tearDown) {
                c.tearDown();
            }
            return 0;
        }
    }
    std::fprintf(stderr, "no case %s on side %s\n", qPrintable(name), qPrintable(side));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const bool callgrind = takeFlag(argc, argv, "--callgrind");
    const bool printPolicy = takeFlag(argc, argv, "--print-profile-policy");
    const bool listCases = takeFlag(argc, argv, "--list-cases");
    const QString onlyCase = takeOption(argc, argv, "--case");
    const bool printHosts = takeFlag(argc, argv, "--print-hosts");
    const int repeatCase = takeOption(argc, argv, "--repeat").toInt();
    const QString repeatSide = takeOption(argc, argv, "--side");
    benchmark::Initialize(&argc, argv);
    qInstallMessageHandler(countTrace);
    QApplication app(argc, argv);

    int result = 0;
    {
        BenchPlatform platform;
        const QComboBox::SizeAdjustPolicy policy = moduleProfilePolicy(platform);
        if (printPolicy) {
            std::printf("%d\n", int(policy));
            return 0;
        }
        const QList<BenchCase> sides[SideCount] = {
            moduleCases(platform), bareCases(platform, policy, Baseline::Bare),
            bareCases(platform, policy, Baseline::Like),
            bareCases(platform, policy, Baseline::Traced)};
        const QList<BenchCase>& module = sides[0];
        if (listCases) {
            for (const BenchCase& c : module) {
                std::printf("%s\n", c.name.toLatin1().constData());
            }
            return 0;
        }
        if (printHosts) {
            const QList<ProcessHost> hosts = processHosts(platform, policy);
            for (int side = 0; side < SideCount; ++side) {
                std::printf("%s %s\n", Sides[side],
                            (QStringList(hosts.at(side).program) + hosts.at(side).arguments)
                                .join(QLatin1Char(' ')).toLocal8Bit().constData());
            }
            return 0;
        }
        if (repeatCase > 0) {
            return repeat(sides, onlyCase, repeatSide, repeatCase);
        }

        if (callgrind) {
            for (int i = 0; i < module.size(); ++i) {
                if (!onlyCase.isEmpty() && module.at(i).name != onlyCase) {
                    continue;
                }
                for (int side = 0; side < SideCount; ++side) {
                    countOnce(sides[side].at(i), QLatin1String(Sides[side]));
                }
            }
        } else {
            for (int i = 0; i < module.size(); ++i) {
                for (int side = 0; side < SideCount; ++side) {
                    registerCase(sides[side].at(i), Sides[side]);
                }
            }
            const QList<ProcessHost> hosts = processHosts(platform, policy);
            for (int side = 0; side < SideCount; ++side) {
                registerProcess(hosts.at(side), Sides[side]);
            }
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            result = s_hostFailed ? 1 : 0;
        }
    }
    return result;
}
