#include "engine/TranscriptionRequest.h"

#include "tests/support/QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(TranscriptionRequest, bodyIsLaidOutByteForByte)
{
    TranscriptionOptions options;
    options.language = "nb";
    options.languages = "nb,en";
    options.prompt = "Grafana, Vumo, blåbær";
    const QByteArray audio("RIFF\0\r\n--x", 10);
    const QByteArray expected
        = QByteArray("--B\r\n"
                     "Content-Disposition: form-data; name=\"audio\"; filename=\"recording.wav\"\r\n"
                     "Content-Type: audio/wav\r\n"
                     "\r\n")
        + audio
        + "\r\n"
          "--B\r\n"
          "Content-Disposition: form-data; name=\"prompt\"\r\n"
          "\r\n"
          "Grafana, Vumo, bl\xC3\xA5\x62\xC3\xA6r\r\n"
          "--B\r\n"
          "Content-Disposition: form-data; name=\"language\"\r\n"
          "\r\n"
          "nb\r\n"
          "--B\r\n"
          "Content-Disposition: form-data; name=\"languages\"\r\n"
          "\r\n"
          "[\"nb\",\"en\"]\r\n"
          "--B\r\n"
          "Content-Disposition: form-data; name=\"source\"\r\n"
          "\r\n"
          "mac\r\n"
          "--B--\r\n";
    EXPECT_EQ(TranscriptionRequest::multipartBody("B", "wav", audio, options), expected);
}

TEST(TranscriptionRequest, anAbsentOrEmptyPromptAddsNoPart)
{
    for (const std::optional<QString>& prompt : {std::optional<QString>(), std::optional<QString>("")}) {
        SCOPED_TRACE(prompt ? "empty" : "absent");
        TranscriptionOptions options;
        options.prompt = prompt;
        const QByteArray body = TranscriptionRequest::multipartBody("B", "m4a", "abc", options);
        EXPECT_FALSE(body.contains("name=\"prompt\""));
        EXPECT_EQ(body.count("--B\r\n"), 4);
        EXPECT_TRUE(body.startsWith("--B\r\nContent-Disposition: form-data; name=\"audio\"; "
                                    "filename=\"recording.m4a\"\r\nContent-Type: audio/m4a\r\n\r\nabc\r\n--B\r\n"));
        EXPECT_TRUE(body.endsWith("\r\n\r\n[\"no\",\"sv\",\"da\",\"fi\",\"en\"]\r\n--B\r\n"
                                  "Content-Disposition: form-data; name=\"source\"\r\n\r\nmac\r\n--B--\r\n"));
    }
}

TEST(TranscriptionRequest, languageListKeepsEmptyCodes)
{
    const struct
    {
        const char* stored;
        const char* json;
    } cases[] = {
        {"no, sv,,en", R"(["no","sv","","en"])"},
        {"", R"([""])"},
        {"sv", R"(["sv"])"},
        {" is ,\tda", R"(["is","da"])"},
        {"no,\"x", R"(["no","\"x"])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TranscriptionOptions options;
        options.languages = c.stored;
        EXPECT_EQ(TranscriptionRequest::languageListJson(options), QByteArray(c.json));
    }
}

TEST(TranscriptionRequest, extensionDecidesTheFileNameAndType)
{
    const struct
    {
        const char* file;
        const char* extension;
        const char* mime;
    } cases[] = {
        {"/tmp/a/rec-1.wav", "wav", "audio/wav"}, {"rec.WAV", "wav", "audio/wav"}, {"rec.m4a", "m4a", "audio/m4a"},
        {"rec.tar.CAF", "caf", "audio/m4a"},      {"recording", "", "audio/m4a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString extension = TranscriptionRequest::extensionOf(c.file);
        EXPECT_EQ(extension, c.extension);
        EXPECT_EQ(TranscriptionRequest::mimeType(extension), QByteArray(c.mime));
    }
}

TEST(TranscriptionRequest, boundaryIsNewEachTimeWithAnUpperCaseUuid)
{
    const QByteArray first = TranscriptionRequest::newBoundary();
    const QRegularExpression shape("^Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(shape.match(QString::fromLatin1(first)).hasMatch()) << first.toStdString();
    EXPECT_NE(first, TranscriptionRequest::newBoundary());
}
