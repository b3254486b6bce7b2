#include "bench/Corpus.h"
#include "bench/MedianReporter.h"
#include "engine/LocalCleanup.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

QString process(const LocalCleanup& cleanup, const Dictation& dictation)
{
    return cleanup.cleanUp(cleanup.preClean(dictation.text), defaultLanguages(), dictation.language);
}

// One iteration is one dictation, so the reported time is per dictation.
void cleanEachDictation(benchmark::State& state, const LocalCleanup& cleanup, const std::vector<Dictation>& corpus)
{
    size_t next = 0;
    for (auto _ : state) {
        QString cleaned = process(cleanup, corpus[next]);
        benchmark::DoNotOptimize(cleaned);
        next = (next + 1) % corpus.size();
    }
}

// Both forms must give the same text, or the comparison measures different work.
bool sameResults(const LocalCleanup& shipped, const LocalCleanup& literal, const std::vector<Dictation>& corpus)
{
    bool same = true;
    for (const Dictation& dictation : corpus) {
        if (process(shipped, dictation) != process(literal, dictation)) {
            std::fprintf(stderr, "results differ for: %s\n", qPrintable(dictation.text));
            same = false;
        }
    }
    return same;
}

// The first dictation of a process compiles the rules it needs: the slowest first dictation of the
// corpus, each on a fresh clean-up, in milliseconds.
double slowestFirstDictationMs(const Settings& settings, const std::vector<Dictation>& corpus)
{
    double slowest = 0;
    for (const Dictation& dictation : corpus) {
        QElapsedTimer timer;
        timer.start();
        const LocalCleanup fresh(settings);
        QString cleaned = process(fresh, dictation);
        benchmark::DoNotOptimize(cleaned);
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    return slowest;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    const std::vector<Dictation> corpus = loadCorpus(QStringLiteral(VUMO_BENCH_CORPUS));
    if (corpus.empty()) {
        std::fprintf(stderr, "no dictations in %s\n", VUMO_BENCH_CORPUS);
        return 1;
    }
    QTemporaryDir directory;
    Defaults standard(QString::fromLatin1(Defaults::standardDomain), directory.path());
    Defaults hiToolbox(QString::fromLatin1(Defaults::hiToolboxDomain), directory.path());
    const Settings settings(standard, hiToolbox);
    const double firstMs = slowestFirstDictationMs(settings, corpus);
    const LocalCleanup shipped(settings);
    const LocalCleanup literal(settings, LocalCleanup::Patterns::compiledPerCall);
    if (!sameResults(shipped, literal, corpus))
        return 1;

    for (const auto& [name, cleanup] : {std::pair{"shipped", &shipped}, std::pair{"literal", &literal}}) {
        benchmark::RegisterBenchmark(name, cleanEachDictation, std::cref(*cleanup), std::cref(corpus))
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(10)
            ->ReportAggregatesOnly(true);
    }

    MedianReporter reporter;
    if (!reporter.run(argc, argv))
        return 1;

    const std::optional<double> shippedMedian = reporter.median("shipped");
    const std::optional<double> literalMedian = reporter.median("literal");
    if (shippedMedian)
        std::printf("shipped median: %.1f us per dictation\n", *shippedMedian);
    if (literalMedian)
        std::printf("literal median: %.1f us per dictation\n", *literalMedian);
    if (shippedMedian && literalMedian && *shippedMedian > 0)
        std::printf("ratio: %.1f\n", *literalMedian / *shippedMedian);
    std::printf("first dictation, rules compiled as it needs them: slowest %.2f ms of the corpus (goal under 10 ms)\n",
                firstMs);
    return 0;
}
