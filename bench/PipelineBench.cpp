// The local part of the text pipeline (pre-clean, clean-up, dictionary correction, snippet expansion)
// over the dictation corpus, with 1,000 dictionary words and 100 snippets in the settings.
#include "bench/Corpus.h"
#include "bench/MedianReporter.h"
#include "engine/Settings.h"
#include "engine/TextProcessor.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Names and terms a user would add, some of them misspelt in the corpus, then made-up words of 4 to
// 12 characters (Nordic letters included) up to 1,000, in a fixed order.
QStringList dictionaryWords()
{
    QStringList words{"Kubernetes",   "Tromsø",      "Trondheim",       "Stockholm", "Göteborg",
                      "Roskilde",     "Tampere",     "Jyväskylä",       "Grafana",   "PostgreSQL",
                      "Kristiansand", "Lillehammer", "Helsingør",       "Mikkelsen", "Johansson",
                      "Virtanen",     "Andersen",    "Kvartalsrapport", "Budsjettet"};
    const QStringList syllables{"ka",  "ber", "nor", "vik", "sø",   "strø", "dal", "hei", "mø", "lin",
                                "tor", "gå",  "ræ",  "sen", "holm", "by",   "rik", "ulf", "kä", "ta"};
    std::mt19937 random(1000);
    while (words.size() < 1000) {
        QString word;
        for (int parts = std::uniform_int_distribution(2, 4)(random); parts > 0; --parts)
            word += syllables[std::uniform_int_distribution<int>(0, int(syllables.size()) - 1)(random)];
        if (random() % 2)
            word[0] = word[0].toUpper();
        words.append(word);
    }
    return words;
}

QList<SnippetEntry> snippets()
{
    QList<SnippetEntry> entries{{"", "mvh", "Med vennlig hilsen"},
                                {"", "brb", "be right back"},
                                {"", "min adresse", "Storgata 1, 0155 Oslo"},
                                {"", "ha det bra", "Ha det bra!\nOla"}};
    for (int i = 0; entries.size() < 100; ++i)
        entries.append({"", QStringLiteral("snippet %1").arg(i), QStringLiteral("Expanded text number %1").arg(i)});
    return entries;
}

QString cleaned(const TextProcessor& processor, const Dictation& dictation)
{
    return processor.cleanUp(processor.preClean(dictation.text), defaultLanguages(), dictation.language);
}

QString processed(const TextProcessor& processor, const Dictation& dictation)
{
    return processor.expandSnippets(processor.applyDictionary(cleaned(processor, dictation)));
}

// One iteration is one dictation, so the reported time is per dictation.
void eachDictation(benchmark::State& state, const std::function<QString(size_t)>& step, size_t count)
{
    size_t next = 0;
    for (auto _ : state) {
        QString text = step(next);
        benchmark::DoNotOptimize(text);
        next = (next + 1) % count;
    }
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
    Settings settings(standard, hiToolbox);
    settings.setDictionaryWords(dictionaryWords());
    settings.setSnippets(snippets());
    const TextProcessor processor(settings);

    // The correction logs every change to standard output: keep those lines out of the report.
    std::fflush(stdout);
    const int console = dup(STDOUT_FILENO);
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, STDOUT_FILENO);

    std::vector<QString> cleanedTexts;
    std::vector<QString> correctedTexts;
    for (const Dictation& dictation : corpus) {
        cleanedTexts.push_back(cleaned(processor, dictation));
        correctedTexts.push_back(processor.applyDictionary(cleanedTexts.back()));
    }

    const std::pair<const char*, std::function<QString(size_t)>> steps[] = {
        {"pipeline", [&](size_t i) { return processed(processor, corpus[i]); }},
        {"dictionary", [&](size_t i) { return processor.applyDictionary(cleanedTexts[i]); }},
        {"snippets", [&](size_t i) { return processor.expandSnippets(correctedTexts[i]); }},
        {"readDictionary", [&](size_t) { return settings.dictionaryWords().first(); }},
        {"readSnippets", [&](size_t) { return settings.snippets().first().trigger; }},
    };
    for (const auto& [name, step] : steps) {
        benchmark::RegisterBenchmark(name, eachDictation, step, corpus.size())
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(10)
            ->ReportAggregatesOnly(true);
    }
    MedianReporter reporter(&std::cerr);
    if (!reporter.run(argc, argv))
        return 1;

    std::fflush(stdout);
    dup2(console, STDOUT_FILENO);
    close(console);
    close(sink);

    size_t corrected = 0;
    size_t expanded = 0;
    for (size_t i = 0; i < corpus.size(); ++i) {
        corrected += correctedTexts[i] != cleanedTexts[i];
        expanded += processor.expandSnippets(correctedTexts[i]) != correctedTexts[i];
    }
    std::printf("corpus: %zu dictations, %zu changed by the dictionary, %zu by snippets\n", corpus.size(), corrected,
                expanded);
    for (const char* part : {"dictionary", "snippets"}) {
        if (const std::optional<double> median = reporter.median(part))
            std::printf("%s median: %.1f us per dictation\n", part, *median);
    }
    if (const std::optional<double> median = reporter.median("pipeline"))
        std::printf("pipeline median: %.1f us per dictation\n", *median);
    return 0;
}
