// The settings store holding a large value (a history of long dictations): the time a caller spends in a
// set() of another key, and the time until such a set is on disk (flush), with 100 MB stored.
#include "bench/MedianReporter.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <optional>

namespace {

constexpr qsizetype storedBytes = 100 * 1024 * 1024;

void BM_set(benchmark::State& state, Defaults* defaults)
{
    qint64 counter = 0;
    for (auto _ : state)
        defaults->setInteger(QStringLiteral("vumo_previous_fn_usage"), ++counter);
    defaults->flush();
}

void BM_setAndFlush(benchmark::State& state, Defaults* defaults)
{
    qint64 counter = 0;
    for (auto _ : state) {
        defaults->setInteger(QStringLiteral("vumo_previous_fn_usage"), ++counter);
        defaults->flush();
    }
}

void printMedian(const MedianReporter& reporter, const char* name, const char* what)
{
    if (const std::optional<double> median = reporter.median(name))
        std::printf("%s: %.3f ms median\n", what, *median);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir directory;
    Defaults defaults(QString::fromLatin1(Defaults::standardDomain), directory.path());
    defaults.setData(QStringLiteral("vumoTranscriptionHistory"), QByteArray(storedBytes, 'h'));
    // Figures of a store that never held the value would say nothing about one that does.
    if (!defaults.flush()) {
        std::fprintf(stderr, "could not store the 100 MB value in %s\n", qPrintable(directory.path()));
        return 1;
    }

    benchmark::RegisterBenchmark("set", BM_set, &defaults)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1000)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("setAndFlush", BM_setAndFlush, &defaults)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    MedianReporter reporter(&std::cerr);
    if (!reporter.run(argc, argv))
        return 1;
    printMedian(reporter, "set", "set() of a small key on the calling thread, 100 MB stored");
    printMedian(reporter, "setAndFlush", "set() and flush() until on disk, 100 MB stored");
    return 0;
}
