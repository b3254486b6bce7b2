#include "engine/TextProcessor.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StandInService.h"
#include "tests/support/TestSettings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

const QByteArray normalizePath = "/api/normalize-bokmal";
const QByteArray processPath = "/api/process";

QByteArray textReply(const QString& text)
{
    return QJsonDocument(QJsonObject{{"text", text}}).toJson(QJsonDocument::Compact);
}

class Pipeline : public testing::Test, protected TestSettings
{
protected:
    TextProcessor& processor(std::chrono::milliseconds normalizeTimeout = 3s,
                             std::chrono::milliseconds processTimeout = 15s)
    {
        m_processor = std::make_unique<TextProcessor>(
            settings,
            std::make_unique<ServiceRewriter>(
                ServiceRewriter::Collaborators{settings, [this]() -> QNetworkAccessManager& { return network; },
                                               [this] { return token; }, baseUrl, normalizeTimeout, processTimeout}));
        return *m_processor;
    }

    struct Outcome
    {
        int calls = 0;
        QString text;
        bool beforeReturn = false;
        Qt::HANDLE thread = nullptr;
    };

    // Runs the pipeline and waits for its completion; counts the calls.
    Outcome run(TextProcessor& processor, const QString& text, std::optional<QString> language)
    {
        auto outcome = std::make_shared<Outcome>();
        bool returned = false;
        processor.process(text, language, [outcome, &returned](const QString& result) {
            ++outcome->calls;
            outcome->text = result;
            outcome->beforeReturn = !returned;
            outcome->thread = QThread::currentThreadId();
        });
        returned = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->calls > 0; }, 5000));
        QCoreApplication::processEvents(); // a second call would show up here
        return *outcome;
    }

    QNetworkAccessManager network;
    StandInService service;
    QString baseUrl = service.baseUrl();
    std::optional<QString> token;

private:
    std::unique_ptr<TextProcessor> m_processor;
};

} // namespace

TEST_F(Pipeline, defaultSettingsNormalizeNorwegianAndSkipRewriting)
{
    service.script("POST", normalizePath, {.body = textReply("Jeg tror det, ikke sant")});
    token = "t0k3n";
    settings.setDeviceId("0f8fad5b-d9cb-469f-a165-70867728950e");
    LogCapture log;
    const Outcome outcome = run(processor(), "eh jeg tror det ikkje sant", QString("no"));

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.beforeReturn);
    EXPECT_EQ(outcome.text, "Jeg tror det, ikke sant");
    ASSERT_EQ(service.requests().size(), 1);
    const auto request = service.requests().first();
    EXPECT_EQ(request.path, normalizePath);
    EXPECT_EQ(request.body, R"({"text":"Jeg tror det ikke sant"})");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer t0k3n");
    EXPECT_EQ(request.header("X-Device-Id"), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(request.header("X-Source"), "mac");
    EXPECT_TRUE(request.header("X-App-Version").has_value());
    EXPECT_EQ(request.header("X-Mode"), std::nullopt);
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("🇳🇴 [Normalize] Success in "));
    EXPECT_TRUE(lines.first().endsWith("ms (22 → 23 chars)")) << lines.first().toStdString();
}

TEST_F(Pipeline, noRequestCompletesBeforeReturning)
{
    struct Case
    {
        const char* name;
        const char* primary;
        std::optional<QString> detected;
        bool smartFormatting;
        const char* mode;
    };
    const Case cases[] = {
        {"swedishPrimary", "sv", QString("no"), true, "accurate"},
        {"noDetectedLanguage", "no", std::nullopt, true, "accurate"},
        {"englishDetected", "no", QString("en"), true, "accurate"},
        {"smartFormattingOff", "no", QString("en"), false, "professional"},
        {"unknownMode", "no", QString("en"), true, "no-such-mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setPrimaryLanguage(c.primary);
        settings.setSmartFormatting(c.smartFormatting);
        settings.setSelectedMode(c.mode);
        const Outcome outcome = run(processor(), "jeg tror det går bra", c.detected);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.beforeReturn);
        EXPECT_EQ(outcome.text, "Jeg tror det går bra");
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(Pipeline, swedishDetectedWithNorwegianPrimaryIsNormalized)
{
    service.script("POST", normalizePath, {.body = textReply("Hvordan går det")});
    const Outcome outcome = run(processor(), "hur mår du", QString("sv"));
    EXPECT_EQ(outcome.text, "Hvordan går det");
    EXPECT_EQ(service.requests(QByteArrayLiteral("POST"), normalizePath).size(), 1);
    EXPECT_EQ(service.requests().first().header("Authorization"), std::nullopt); // no token stored
    EXPECT_EQ(service.requests().first().header("X-Device-Id"), std::nullopt); // never created here
}

TEST_F(Pipeline, twoRequestsThenDictionaryAndSnippetsLast)
{
    settings.setSelectedMode("professional");
    settings.setDictionaryWords({"Kubernetes"});
    settings.setSnippets({{"A", "mvh", "Med vennlig hilsen"}});
    service.script("POST", normalizePath, {.body = textReply("Jeg bruker kubernetis")});
    service.script("POST", processPath, {.body = textReply("Jeg bruker kubernetis. mvh")});
    LogCapture log;
    const Outcome outcome = run(processor(), "jeg bruker kubernetis", QString("nb"));

    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.text, "Jeg bruker Kubernetes. Med vennlig hilsen");
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().at(0).path, normalizePath);
    const auto rewrite = service.requests().at(1);
    EXPECT_EQ(rewrite.path, processPath);
    EXPECT_EQ(bodyOf(rewrite).value("text").toString(), "Jeg bruker kubernetis");
    const QString instruction = bodyOf(rewrite).value("systemPrompt").toString();
    EXPECT_TRUE(instruction.contains("Rewrite the following text in a professional tone."));
    EXPECT_TRUE(instruction.contains("The user's primary language is nb. Keep"));
    EXPECT_TRUE(instruction.contains("(do not correct, rephrase, or alter their spelling): Kubernetes\n\nIf the text"));
    EXPECT_TRUE(log.contains("⏱️ [Latency] /api/process request starting"));
    EXPECT_TRUE(log.contains("🔧 [TextProcessor] Mode processing complete"));
}

TEST_F(Pipeline, rewritingNamesThePrimaryLanguageWithoutDetection)
{
    settings.setSelectedMode("casual");
    settings.setPrimaryLanguage("fi");
    service.script("POST", processPath, {.body = textReply("Moi!")});
    const Outcome outcome = run(processor(), "moi", std::nullopt);
    EXPECT_EQ(outcome.text, "Moi!");
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(bodyOf(service.requests().first())
                    .value("systemPrompt")
                    .toString()
                    .contains("The user's primary language is Finnish. Keep"));
}

TEST_F(Pipeline, failedRepliesFallBackToTheTextAsSent)
{
    settings.setSelectedMode("fix-grammar");
    settings.setDictionaryWords({"Kubernetes"});
    struct Case
    {
        const char* name;
        StandInService::Answer answer;
        const char* logStart;
    };
    const Case cases[] = {
        {"status500",
         {.status = 500, .body = textReply("ignored")},
         "🔧 [TextProcessor] Mode processing returned invalid response after "},
        {"jsonArray", {.body = R"(["text"])"}, "🔧 [TextProcessor] Mode processing returned invalid response after "},
        {"notJson",
         {.body = "text: hello", .contentType = "text/plain"},
         "🔧 [TextProcessor] Mode processing returned invalid response after "},
        {"emptyText", {.body = R"({"text":""})"}, "🔧 [TextProcessor] Mode processing returned invalid response after "},
        {"textNotString",
         {.body = R"({"text":5})"},
         "🔧 [TextProcessor] Mode processing returned invalid response after "},
        {"hugeBody",
         {.bodyBytes = 10 * 1024 * 1024},
         "🔧 [TextProcessor] Mode processing returned invalid response after "},
        {"dropped", {.dropConnection = true}, "🔧 [TextProcessor] Mode processing failed after "},
        {"timeout", {.holdUntilReleased = true}, "🔧 [TextProcessor] Mode processing failed after "},
        {"endless", {.endlessBody = true}, "🔧 [TextProcessor] Mode processing failed after "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.script("POST", processPath, c.answer);
        LogCapture log;
        const Outcome outcome = run(processor(3s, 300ms), "i use kubernetis", QString("en"));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.text, "I use Kubernetes");
        const QStringList lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(c.logStart); }),
                  1)
            << lines.join('\n').toStdString();
    }
    service.release();
}

TEST_F(Pipeline, normalizationTimeoutKeepsTheTextAndRewritingStillRuns)
{
    settings.setSelectedMode("summarize");
    service.script("POST", normalizePath, {.holdUntilReleased = true});
    service.script("POST", processPath, {.body = textReply("Kort.")});
    LogCapture log;
    const Outcome outcome = run(processor(200ms), "det er en lang tekst", QString("no"));
    service.release();
    EXPECT_EQ(outcome.text, "Kort.");
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(bodyOf(service.requests().at(1)).value("text").toString(), "Det er en lang tekst");
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().first().startsWith("🇳🇴 [Normalize] Failed after "));
    EXPECT_TRUE(log.lines().first().endsWith("ms: The request timed out.")) << log.lines().first().toStdString();
}

TEST_F(Pipeline, invalidNormalizeReplyIsLogged)
{
    service.script("POST", normalizePath, {.body = R"({"text":""})"});
    LogCapture log;
    const Outcome outcome = run(processor(), "det er bra", QString("no"));
    EXPECT_EQ(outcome.text, "Det er bra");
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith("🇳🇴 [Normalize] Invalid response after "));
    EXPECT_TRUE(log.lines().first().endsWith("ms, falling back"));
}

TEST_F(Pipeline, anInvalidServiceUrlSkipsEveryRequest)
{
    settings.setSelectedMode("professional");
    for (const QString& url : {QString("http://example.com"), QString("not a url"), QString()}) {
        SCOPED_TRACE(url.toStdString());
        baseUrl = url;
        const Outcome outcome = run(processor(), "jeg tror det", QString("no"));
        EXPECT_TRUE(outcome.beforeReturn);
        EXPECT_EQ(outcome.text, "Jeg tror det");
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(Pipeline, aPhantomPhraseBecomesEmptyOrIsSentEmptyToRewriting)
{
    EXPECT_EQ(run(processor(), " Thanks for watching. ", QString("en")).text, "");
    settings.setSelectedMode("fix-grammar");
    service.script("POST", processPath, {.body = R"({"text":""})"});
    EXPECT_EQ(run(processor(), " Thanks for watching. ", QString("en")).text, "");
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(bodyOf(service.requests().first()).value("text").toString(), "");
}
