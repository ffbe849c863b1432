// The module against bare Qt, case by case, in one process. Every case is registered twice,
// "<case>/module" and "<case>/bare"; run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving=true so that the two sides interleave.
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

void registerPair(const BenchCase& module, const BenchCase& bare)
{
    benchmark::RegisterBenchmark((module.name + QStringLiteral("/module")).toLatin1().constData(),
                                 [module](benchmark::State& state) { runIterations(state, module); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((bare.name + QStringLiteral("/bare")).toLatin1().constData(),
                                 [bare](benchmark::State& state) { runIterations(state, bare); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

struct ProcessHosts
{
    QString moduleHost;
    QString bareHost;
    QStringList moduleArguments;
    QStringList bareArguments;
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

void registerProcessPair(const ProcessHosts& hosts)
{
    benchmark::RegisterBenchmark("process_load_init_show/module",
                                 [hosts](benchmark::State& state) {
                                     runProcess(state, hosts.moduleHost, hosts.moduleArguments);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("process_load_init_show/bare",
                                 [hosts](benchmark::State& state) {
                                     runProcess(state, hosts.bareHost, hosts.bareArguments);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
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
        const QList<BenchCase> module = moduleCases(platform);
        const QList<BenchCase> bare = bareCases(platform, policy);
        if (listCases) {
            for (const BenchCase& c : module) {
                std::printf("%s\n", c.name.toLatin1().constData());
            }
            return 0;
        }

        if (callgrind) {
            for (int i = 0; i < module.size(); ++i) {
                if (!onlyCase.isEmpty() && module.at(i).name != onlyCase) {
                    continue;
                }
                countOnce(module.at(i), QStringLiteral("module"));
                countOnce(bare.at(i), QStringLiteral("bare"));
            }
        } else {
            for (int i = 0; i < module.size(); ++i) {
                registerPair(module.at(i), bare.at(i));
            }
            const QString bin = QCoreApplication::applicationDirPath();
            ProcessHosts hosts;
            hosts.moduleHost = QDir(bin).filePath(QStringLiteral("bench_host_module"));
            hosts.bareHost = QDir(bin).filePath(QStringLiteral("bench_host_bare"));
            hosts.moduleArguments << QStringLiteral(CONNECTMGR_PLUGIN_PATH)
                                  << platform.settingsPath() << platform.translationsFolder();
            hosts.bareArguments << platform.translationsFolder() << QString::number(int(policy));
            registerProcessPair(hosts);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            result = s_hostFailed ? 1 : 0;
        }
    }
    return result;
}
