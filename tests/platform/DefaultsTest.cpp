#include "platform/Defaults.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace {

const QString domain = QStringLiteral("test.domain");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Defaults, keepsEveryTypeAcrossARestart)
{
    TempDir dir;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1766098192123, Qt::UTC);
    const QByteArray bytes("\x00\xff\xfe binary", 10);
    {
        Defaults defaults(domain, dir.path());
        defaults.setString("s", QStringLiteral("blåbær 👍"));
        defaults.setBoolean("b", false);
        defaults.setInteger("i", 9007199254740993LL);
        defaults.setInteger("negative", -7);
        defaults.setReal("r", 2.0);
        defaults.setData("d", bytes);
        defaults.setDate("t", date);
    }
    Defaults reopened(domain, dir.path());
    EXPECT_EQ(reopened.string("s"), QStringLiteral("blåbær 👍"));
    EXPECT_EQ(reopened.boolean("b"), false);
    EXPECT_EQ(reopened.integer("i"), 9007199254740993LL);
    EXPECT_EQ(reopened.integer("negative"), -7);
    EXPECT_EQ(reopened.real("r"), 2.0);
    EXPECT_EQ(reopened.data("d"), bytes);
    EXPECT_EQ(reopened.date("t"), date);
}

TEST(Defaults, aValueReadWithAnotherTypeIsAbsent)
{
    TempDir dir;
    Defaults defaults(domain, dir.path());
    defaults.setString("flag", QStringLiteral("false"));
    defaults.setReal("count", 2.0);
    defaults.setInteger("number", 1);
    EXPECT_EQ(defaults.boolean("flag"), std::nullopt);
    EXPECT_EQ(defaults.integer("count"), std::nullopt);
    EXPECT_EQ(defaults.real("number"), std::nullopt);
    EXPECT_EQ(defaults.string("number"), std::nullopt);
    EXPECT_EQ(defaults.data("flag"), std::nullopt);
    EXPECT_EQ(defaults.string("missing"), std::nullopt);
}

TEST(Defaults, removeAndOverwrite)
{
    TempDir dir;
    {
        Defaults defaults(domain, dir.path());
        defaults.setString("key", QStringLiteral("one"));
        defaults.setBoolean("key", true);
        defaults.setString("gone", QStringLiteral("x"));
        defaults.remove("gone");
    }
    Defaults reopened(domain, dir.path());
    EXPECT_EQ(reopened.string("key"), std::nullopt);
    EXPECT_EQ(reopened.boolean("key"), true);
    EXPECT_FALSE(reopened.contains("gone"));
}

TEST(Defaults, domainsAreSeparateFilesInTheConfiguredDirectory)
{
    TempDir dir;
    Defaults standard(Defaults::standardDomain, dir.path());
    Defaults keyboard(Defaults::hiToolboxDomain, dir.path());
    standard.setInteger("AppleFnUsageType", 5);
    keyboard.setInteger("AppleFnUsageType", 0);
    EXPECT_EQ(standard.integer("AppleFnUsageType"), 5);
    EXPECT_EQ(keyboard.integer("AppleFnUsageType"), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("vumo.json")));
    EXPECT_TRUE(QFile::exists(dir.filePath("com.apple.HIToolbox.json")));
}

TEST(Defaults, configDirectoryFollowsTheEnvironment)
{
    const QByteArray savedOverride = qgetenv("VUMO_CONFIG_DIR");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("VUMO_CONFIG_DIR", "/tmp/vumo-elsewhere");
    EXPECT_EQ(Defaults::configDirectory(), QStringLiteral("/tmp/vumo-elsewhere"));
    qunsetenv("VUMO_CONFIG_DIR");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(Defaults::configDirectory(), QStringLiteral("/tmp/xdg/vumo"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Defaults::configDirectory(), QDir::homePath() + QStringLiteral("/.config/vumo"));
    qputenv("VUMO_CONFIG_DIR", savedOverride);
    if (!savedXdg.isNull())
        qputenv("XDG_CONFIG_HOME", savedXdg);
}

TEST(Defaults, anUnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    struct Case
    {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"truncated", R"({"vumoPrimaryLanguage": {"string": "sv"})"},
        {"notAnObject", R"(["vumoPrimaryLanguage"])"},
        {"invalidUtf8", "{\"k\": {\"string\": \"\xff\xfe\"}}"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.filePath(domain + ".json");
        writeFile(path, c.content);
        Defaults defaults(domain, dir.path());
        EXPECT_EQ(defaults.string("vumoPrimaryLanguage"), std::nullopt);
        const QStringList aside = QDir(dir.path()).entryList({domain + ".json.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(dir.filePath(aside.first())), c.content);

        defaults.setString("vumoPrimaryLanguage", QStringLiteral("da"));
        EXPECT_EQ(Defaults(domain, dir.path()).string("vumoPrimaryLanguage"), QStringLiteral("da"));
    }
}

TEST(Defaults, entriesOfAnUnknownShapeSurviveASave)
{
    TempDir dir;
    const QString path = dir.filePath(domain + ".json");
    writeFile(path, R"({"plain": "text", "tagged": {"colour": 3}, "known": {"string": "x"}})");
    {
        Defaults defaults(domain, dir.path());
        EXPECT_EQ(defaults.string("plain"), std::nullopt);
        EXPECT_EQ(defaults.string("known"), QStringLiteral("x"));
        defaults.setString("new", QStringLiteral("y"));
    }
    const QJsonObject saved = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(saved.value("plain").toString(), QStringLiteral("text"));
    EXPECT_EQ(saved.value("tagged").toObject().value("colour").toInt(), 3);
    EXPECT_TRUE(saved.contains("new"));
}

TEST(Defaults, isSafeFromManyThreads)
{
    TempDir dir;
    Defaults defaults(domain, dir.path());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 50; ++i) {
                const QString key = QStringLiteral("key%1").arg(t);
                defaults.setInteger(key, i);
                EXPECT_EQ(defaults.integer(key), i);
                defaults.string(QStringLiteral("key%1").arg((t + 1) % 8));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    Defaults reopened(domain, dir.path());
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(reopened.integer(QStringLiteral("key%1").arg(t)), 49);
}

TEST(Defaults, aWriterKilledInTheMiddleOfASaveLeavesAWholeFile)
{
    TempDir dir;
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE(attempt);
        QProcess writer;
        writer.start(QStringLiteral(VUMO_DEFAULTS_WRITER), {dir.path()});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << "the writer never got going";
        QThread::usleep(std::uniform_int_distribution<int>(0, 30000)(random));
        writer.kill();
        writer.waitForFinished();

        Defaults reopened(QStringLiteral("writer"), dir.path());
        const auto blob = reopened.data("blob");
        const auto round = reopened.integer("round");
        ASSERT_TRUE(blob.has_value());
        ASSERT_EQ(blob->size(), 256 * 1024);
        EXPECT_EQ(blob->count(blob->front()), blob->size());
        if (round) { // the blob of a round is written before its counter
            EXPECT_TRUE(blob->front() == char('a' + *round % 26) || blob->front() == char('a' + (*round + 1) % 26));
        }
        EXPECT_TRUE(QDir(dir.path()).entryList({"*.unreadable-*"}, QDir::Files).isEmpty());
    }
}
