#include "engine/LocalCleanup.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Dictation
{
    QString text;
    QString language; // the language the dictation is written in, as the service would detect it
};

// Corpus format: one dictation per line, "<language code>\t<text>", where the two characters "\n"
// in the text stand for a line feed; empty lines are skipped.
std::vector<Dictation> loadCorpus(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Dictation> corpus;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        QString text = line.mid(tab + 1);
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        corpus.push_back({text, line.left(tab)});
    }
    return corpus;
}

const QStringList& defaultLanguages()
{
    static const QStringList languages = QString::fromLatin1(Settings::defaultSelectedLanguages).split(u',');
    return languages;
}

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

// The console report, plus the median real time per benchmark for the summary lines.
class MedianReporter final : public benchmark::ConsoleReporter
{
public:
    MedianReporter()
        : ConsoleReporter(OO_Tabular)
    { }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    std::optional<double> median(const std::string& name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, double> m_medians;
};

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

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::optional<double> shippedMedian = reporter.median("shipped");
    const std::optional<double> literalMedian = reporter.median("literal");
    if (shippedMedian)
        std::printf("shipped median: %.1f us per dictation\n", *shippedMedian);
    if (literalMedian)
        std::printf("literal median: %.1f us per dictation\n", *literalMedian);
    if (shippedMedian && literalMedian && *shippedMedian > 0)
        std::printf("ratio: %.1f\n", *literalMedian / *shippedMedian);
    return 0;
}
