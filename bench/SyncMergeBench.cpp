// The dictionary and snippet merges of a sync at a large size: 10,000 local and 10,000 server words
// (half of them shared, some decomposed) with 1,000 tombstones, and 2,000 snippets on each side (half of
// the triggers shared, in another case). Goal: a median under 20 ms for each.
#include "account/DictionaryMerge.h"
#include "account/SnippetMerge.h"
#include "bench/MedianReporter.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <optional>

namespace {

const QStringList stems{QStringLiteral("fjord"),          QStringLiteral("blåbær"),     QStringLiteral("smørbrød"),
                        QStringLiteral("Tromsø"),         QStringLiteral("kubernetes"), QStringLiteral("Åsane"),
                        QStringLiteral("a\u030Angstrøm"), QStringLiteral("Ærø")};

QString word(int i)
{
    return stems.at(i % stems.size()) + QString::number(i);
}

struct DictionaryInput
{
    QStringList local, server, deleted;
};

DictionaryInput dictionaryInput()
{
    DictionaryInput input;
    for (int i = 0; i < 10000; ++i) {
        input.local.append(word(i));
        input.server.append(word(i + 5000));
    }
    for (int i = 0; i < 1000; ++i)
        input.deleted.append(word(i * 13));
    return input;
}

struct SnippetInput
{
    QList<SnippetEntry> local, server;
};

SnippetInput snippetInput()
{
    SnippetInput input;
    for (int i = 0; i < 2000; ++i) {
        input.local.append({QStringLiteral("ID-%1").arg(i), word(i), QStringLiteral("expansion of ") + word(i)});
        input.server.append({QString(), word(i + 1000).toUpper(), QStringLiteral("server text ") + QString::number(i)});
    }
    return input;
}

void BM_dictionaryMerge(benchmark::State& state, const DictionaryInput& input)
{
    for (auto _ : state) {
        DictionaryMerge merged = DictionaryMerge::merge(input.local, input.server, input.deleted);
        benchmark::DoNotOptimize(merged);
    }
}

void BM_snippetMerge(benchmark::State& state, const SnippetInput& input)
{
    int ids = 0;
    const auto newId = [&ids] { return QStringLiteral("NEW-") + QString::number(++ids); };
    for (auto _ : state) {
        QList<SnippetEntry> merged = SnippetMerge::merge(input.local, input.server, newId);
        benchmark::DoNotOptimize(merged);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const DictionaryInput dictionary = dictionaryInput();
    const SnippetInput snippets = snippetInput();
    benchmark::RegisterBenchmark("dictionary", BM_dictionaryMerge, dictionary)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("snippets", BM_snippetMerge, snippets)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    MedianReporter reporter(&std::cerr);
    if (!reporter.run(argc, argv))
        return 1;

    const DictionaryMerge merged = DictionaryMerge::merge(dictionary.local, dictionary.server, dictionary.deleted);
    std::printf("dictionary: %lld local + %lld server -> %lld union -> %lld after %lld tombstones\n",
                qlonglong(dictionary.local.size()), qlonglong(dictionary.server.size()), qlonglong(merged.unionSize),
                qlonglong(merged.words.size()), qlonglong(merged.tombstoneCount));
    if (const std::optional<double> median = reporter.median("dictionary"))
        std::printf("dictionary merge median: %.2f ms\n", *median);
    if (const std::optional<double> median = reporter.median("snippets"))
        std::printf("snippet merge median: %.2f ms\n", *median);
    return 0;
}
