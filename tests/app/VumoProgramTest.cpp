// The real `vumo` program on the test display, audio server and keyring, against the stand-in service,
// driven only from outside as a user would: Ctrl+Shift+A twice dictates into another application.

#include "shell/FloatingBarFigures.h"
#include "shell/RecordingOverlayController.h"
#include "tests/support/PasteTargetProcess.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RequiredService.h"
#include "tests/support/StandInService.h"
#include "tests/support/TempDir.h"
#include "tests/support/VumoProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString display = QString::fromLocal8Bit(qgetenv("VUMO_TEST_DISPLAY"));
const QString pulseServer = QString::fromLocal8Bit(qgetenv("VUMO_TEST_PULSE_SERVER"));

// The output of an xdotool command, nullopt when it failed.
std::optional<QString> xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Where the floating panel is on the screen, once it has `size` (it grows and shrinks with the state).
std::optional<QRect> panelFrame(const QSize& size)
{
    std::optional<QRect> frame;
    const bool found = QTest::qWaitFor(
        [&] {
            const auto windows = xdotool({"search", "--onlyvisible", "--class", "vumo"});
            for (const QString& window : windows.value_or(QString()).split('\n', Qt::SkipEmptyParts)) {
                const auto shell = xdotool({"getwindowgeometry", "--shell", window});
                QHash<QString, int> values;
                for (const QString& line : shell.value_or(QString()).split('\n'))
                    values.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
                const QRect rect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
                if (rect.size() == size) {
                    frame = rect;
                    return true;
                }
            }
            return false;
        },
        5000);
    return found ? frame : std::nullopt;
}

bool clickAt(const QPointF& point)
{
    return xdotool({"mousemove", QString::number(qRound(point.x())), QString::number(qRound(point.y())), "click", "1"})
        .has_value();
}

// The stand-in's answers, the paste target with the focus and the running program.
class VumoProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        VUMO_REQUIRE_SERVICE(!display.isEmpty() && !pulseServer.isEmpty(),
                             "VUMO_TEST_DISPLAY and VUMO_TEST_PULSE_SERVER are not set");
        qputenv("DISPLAY", display.toLocal8Bit()); // for xdotool
        StandInService::Answer transcript;
        transcript.body = R"({"text":"dette er en prøve på diktering","detectedLanguage":"no"})";
        service.script("POST", "/api/transcribe", transcript);
        StandInService::Answer normalised;
        normalised.body = R"({"text":"Dette er en prøve på diktering"})";
        service.script("POST", "/api/normalize-bokmal", normalised);
        vumo = std::make_unique<VumoProcess>(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl());
        ASSERT_TRUE(vumo->waitForLine("🎙️ [Hotkey] Fallback hotkey registered: Ctrl+Shift+A (toggle)"))
            << vumo->output().toStdString();
        // After the program's own windows (its onboarding window comes up at launch here, as the
        // keyboards cannot be read): the target is the window the user works in.
        vumo->waitForLaunchWindows();
        ASSERT_TRUE(target.start(QStringLiteral(VUMO_PASTE_TARGET), display));
    }

    // The dictation went through the service and landed in the target.
    void expectDictationPasted()
    {
        EXPECT_TRUE(target.waitForText(pasted, 15000)) << vumo->output().toStdString();
        const QList<StandInService::Request> uploads = service.requests("POST", "/api/transcribe");
        ASSERT_EQ(uploads.size(), 1);
        const StandInService::FormPart* audio = uploads.at(0).formPart("audio");
        ASSERT_NE(audio, nullptr);
        EXPECT_GT(audio->content.size(), 32000) << "a second of 16 kHz 16-bit speech";
    }

    const QString pasted = QStringLiteral("Dette er en prøve på diktering");
    StandInService service;
    PasteTargetProcess target;
    TempDir dir;
    std::unique_ptr<VumoProcess> vumo;
};

} // namespace

TEST_F(VumoProgram, theHotkeyDictatesIntoTheFocusedApplicationAndSigtermLeavesNoRecording)
{
    ASSERT_TRUE(pressHotkey());
    ASSERT_TRUE(vumo->waitForLine("🎙️ [Flow] Recording started")) << vumo->output().toStdString();
    QTest::qWait(1500); // the user speaks
    ASSERT_TRUE(pressHotkey());
    expectDictationPasted();

    // A second dictation is still recording when the program is told to end.
    ASSERT_TRUE(pressHotkey());
    ASSERT_TRUE(vumo->waitForLine("🎙️ [Flow] Recording started", 5000)) << vumo->output().toStdString();
    EXPECT_EQ(vumo->terminate(), 0);
    EXPECT_TRUE(vumo->output().contains("🎙️ [Flow] Recording cancelled by user")) << vumo->output().toStdString();
    EXPECT_EQ(QDir(VumoProcess::runtimeDirectory(dir)).entryList({"vumo-recording-*"}, QDir::Files), QStringList());
    QFile settings(dir.filePath("config/vumo.json"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("vumoTranscriptionHistory"));
}

TEST_F(VumoProgram, aRecordingThatAKillLeftIsRemovedByTheNextStart)
{
    ASSERT_TRUE(pressHotkey());
    ASSERT_TRUE(vumo->waitForLine("🎙️ [Flow] Recording started")) << vumo->output().toStdString();
    QTest::qWait(500); // the user speaks
    vumo->terminate(SIGKILL);
    const QDir runtime(VumoProcess::runtimeDirectory(dir));
    const QStringList left = runtime.entryList({"vumo-recording-*"}, QDir::Files);
    ASSERT_EQ(left.size(), 1) << "what the kill leaves";

    vumo = std::make_unique<VumoProcess>(QStringLiteral(VUMO_PROGRAM), dir, service.baseUrl());
    EXPECT_TRUE(vumo->waitForLine("🎙️ [Recorder] Removed a recording left by an earlier run: " + left.at(0)))
        << vumo->output().toStdString();
    EXPECT_EQ(runtime.entryList({"vumo-recording-*"}, QDir::Files), QStringList());
}

TEST_F(VumoProgram, aClickOnThePillStartsAndTheStopButtonEndsADictation)
{
    const std::optional<QRect> idle = panelFrame(RecordingOverlayController::idleSize);
    ASSERT_TRUE(idle) << "the floating panel is shown at start";
    ASSERT_TRUE(clickAt(QRectF(*idle).center()));
    ASSERT_TRUE(vumo->waitForLine("🎙️ [Flow] Recording started")) << vumo->output().toStdString();

    const std::optional<QRect> active = panelFrame(RecordingOverlayController::activeSize);
    ASSERT_TRUE(active) << "the panel grows for the recording";
    QTest::qWait(1500); // the user speaks
    const QRectF stop = FloatingBarFigures::activeLayout(QSizeF(active->size())).stop;
    ASSERT_TRUE(clickAt(stop.center() + active->topLeft()));
    expectDictationPasted();
    EXPECT_TRUE(panelFrame(RecordingOverlayController::idleSize)) << "and shrinks back";
}
