// Latency from TextInserter::insertText to the text showing in another application's focused field,
// on the X display in $VUMO_TEST_DISPLAY (else $DISPLAY). Goal: a median under 30 ms.
#include "bench/BenchDisplay.h"
#include "engine/TextInserter.h"
#include "platform/x11/QtPasteboard.h"
#include "tests/support/PasteTargetProcess.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "platform/x11/X11Workspace.h"
#include "platform/x11/XTestKeystrokeSender.h"

#include <cstdio>

namespace {

void BM_insertTextUntilItArrives(benchmark::State& state)
{
    QtPasteboard pasteboard;
    QtPasteboard primarySelection(QClipboard::Selection);
    XTestKeystrokeSender keystrokes;
    X11Workspace workspace;
    TextInserter inserter(pasteboard, primarySelection, keystrokes, workspace);
    PasteTargetProcess target;
    if (!target.start(QStringLiteral(VUMO_PASTE_TARGET), benchDisplay())) {
        state.SkipWithError("the paste target did not start");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("Dette er en diktert setning, runde ") + QString::number(++round);
        inserter.insertText(text);
        if (!target.waitForText(text)) {
            state.SkipWithError("the text did not arrive");
            return;
        }
        state.PauseTiming();
        target.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_insertTextUntilItArrives)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(50)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    const QString display = benchDisplay();
    if (display.isEmpty()) {
        std::fprintf(stderr, "InsertBench needs an X display: set VUMO_TEST_DISPLAY or DISPLAY\n");
        return 1;
    }
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
