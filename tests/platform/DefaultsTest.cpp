#include "platform/Defaults.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

// The type bits of what `path` itself is (a link is not followed); 0 when nothing is there.
mode_t fileType(const QString& path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

QStringList entriesOf(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

// A tmpfs of a few pages on a fresh directory, for as long as the object lives. Mounting needs root
// (or CAP_SYS_ADMIN); `error()` says why it failed elsewhere.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(qint64 bytes)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0)
            m_mounted = true;
        else
            m_error = std::strerror(errno);
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    std::string error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    TempDir m_dir;
    bool m_mounted = false;
    std::string m_error;
};

// Holds the advisory lock that every writer of a domain file takes, as another writer in the middle of a
// save would.
class HeldLock
{
public:
    explicit HeldLock(const QString& lockFile)
        : m_fd(::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0) << std::strerror(errno);
    }
    ~HeldLock() { release(); }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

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
    ASSERT_TRUE(standard.flush());
    ASSERT_TRUE(keyboard.flush());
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
        ASSERT_TRUE(defaults.flush());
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

TEST(Defaults, aValueOfAnUnknownShapeIsPresentAndCopiesAsFound)
{
    TempDir dir;
    const QString path = dir.filePath(domain + ".json");
    writeFile(path, R"({"later": {"array": [1]}, "known": {"string": "x"}, "target": {"integer": 4}})");
    {
        Defaults defaults(domain, dir.path());
        EXPECT_TRUE(defaults.contains("later"));
        EXPECT_FALSE(defaults.contains("absent"));
        EXPECT_FALSE(defaults.copy("absent", "target"));
        EXPECT_EQ(defaults.integer("target"), 4);
        EXPECT_TRUE(defaults.copy("later", "target")); // over a value of a known type
        EXPECT_TRUE(defaults.copy("known", "knownCopy"));
        EXPECT_EQ(defaults.integer("target"), std::nullopt);
        EXPECT_TRUE(defaults.contains("target"));
        EXPECT_EQ(defaults.string("knownCopy"), QStringLiteral("x"));

        // A writer in between: the copies are this store's changes, and stay.
        Defaults other(domain, dir.path());
        other.setString("theirs", QStringLiteral("y"));
        ASSERT_TRUE(other.flush());
        EXPECT_TRUE(QTest::qWaitFor([&] { return defaults.contains("theirs"); }, 5000));
        EXPECT_TRUE(defaults.contains("target"));
        EXPECT_EQ(defaults.string("knownCopy"), QStringLiteral("x"));
    }
    const QJsonObject saved = QJsonDocument::fromJson(readFile(path)).object();
    const QJsonObject later{{"array", QJsonArray{1}}};
    EXPECT_EQ(saved.value("later").toObject(), later);
    EXPECT_EQ(saved.value("target").toObject(), later);
    EXPECT_EQ(saved.value("knownCopy").toObject(), QJsonObject({{"string", "x"}}));
    EXPECT_EQ(saved.value("theirs").toObject(), QJsonObject({{"string", "y"}}));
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
    ASSERT_TRUE(defaults.flush());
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

TEST(Defaults, aWriteThatDoesNotFitOnTheDiskKeepsThePreviousFile)
{
    struct Case
    {
        const char* name;
        bool fillTheDisk; // else the new file is only larger than the room left
    };
    for (const Case& c : {Case{"cutOff", false}, Case{"full", true}}) {
        SCOPED_TRACE(c.name);
        SmallTmpfs disk(256 * 1024);
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs to fill (needs root or CAP_SYS_ADMIN): " << disk.error();
        const QString path = disk.filePath(domain + ".json");
        {
            Defaults defaults(domain, disk.path());
            defaults.setString("kept", QStringLiteral("yes"));
            ASSERT_TRUE(defaults.flush());
            const QByteArray before = readFile(path);
            const QStringList entriesBefore = entriesOf(disk.path());

            QFile filler(disk.filePath("filler"));
            if (c.fillTheDisk) {
                ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
                while (filler.write(QByteArray(4096, 'f')) == 4096) { }
            }
            const QByteArray big(c.fillTheDisk ? 10 : 1024 * 1024, 'x');
            testing::internal::CaptureStderr();
            defaults.setData("big", big);
            EXPECT_FALSE(defaults.flush());
            EXPECT_THAT(testing::internal::GetCapturedStderr(),
                        testing::HasSubstr("Defaults: cannot write " + path.toStdString()));
            EXPECT_EQ(readFile(path), before);
            QStringList entriesAfter = entriesOf(disk.path());
            entriesAfter.removeOne("filler");
            EXPECT_EQ(entriesAfter, entriesBefore); // no temporary file left behind
            EXPECT_EQ(defaults.data("big"), big);   // still there for the next write

            // Once there is room, the next write stores what the failed one could not.
            filler.remove();
            if (!c.fillTheDisk)
                defaults.remove("big"); // never fits
            EXPECT_TRUE(defaults.flush());
        }
        Defaults reopened(domain, disk.path());
        EXPECT_EQ(reopened.string("kept"), QStringLiteral("yes"));
        EXPECT_EQ(reopened.data("big"), c.fillTheDisk ? std::optional(QByteArray(10, 'x')) : std::nullopt);
        EXPECT_TRUE(QDir(disk.path()).entryList({"*.unreadable-*"}, QDir::Files).isEmpty());
    }
}

TEST(Defaults, writersInSeveralProcessesLoseNoKey)
{
    TempDir dir;
    const int keysEach = 40;
    const QStringList prefixes{"first", "second", "third", "fourth"};
    Defaults own(QStringLiteral("writer"), dir.path());
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString& prefix : prefixes) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writers.back()->start(QStringLiteral(VUMO_DEFAULTS_WRITER),
                              {dir.path(), prefix, QString::number(keysEach)});
    }
    for (int i = 0; i < keysEach; ++i) {
        own.setInteger(QStringLiteral("own") + QString::number(i), i);
        ASSERT_TRUE(own.flush());
    }
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->waitForFinished(60000));
        EXPECT_EQ(writer->exitCode(), 0);
    }

    const QStringList everyPrefix = QStringList(prefixes) << "own";
    const auto missingIn = [&](const Defaults& defaults) {
        QStringList missing;
        for (const QString& prefix : everyPrefix) {
            for (int i = 0; i < keysEach; ++i) {
                if (defaults.integer(prefix + QString::number(i)) != i)
                    missing.append(prefix + QString::number(i));
            }
        }
        return missing;
    };
    EXPECT_EQ(missingIn(Defaults(QStringLiteral("writer"), dir.path())), QStringList());
    EXPECT_TRUE(QTest::qWaitFor([&] { return missingIn(own).isEmpty(); }, 5000))
        << "the running store does not see " << missingIn(own).join(", ").toStdString();
}

TEST(Defaults, aHandEditWhileRunningSurvivesTheNextWrite)
{
    TempDir dir;
    const QString path = dir.filePath(domain + ".json");
    Defaults defaults(domain, dir.path());
    defaults.setString("mine", QStringLiteral("one"));
    defaults.setString("dropped", QStringLiteral("by hand"));
    ASSERT_TRUE(defaults.flush());

    QJsonObject edited = QJsonDocument::fromJson(readFile(path)).object();
    edited.insert("hand", QJsonObject{{"string", "edited"}});
    edited.remove("dropped");
    writeFile(path, QJsonDocument(edited).toJson()); // in place, as some editors save

    defaults.setString("mine", QStringLiteral("two"));
    ASSERT_TRUE(defaults.flush());
    Defaults reopened(domain, dir.path());
    EXPECT_EQ(reopened.string("hand"), QStringLiteral("edited"));
    EXPECT_EQ(reopened.string("mine"), QStringLiteral("two"));
    EXPECT_FALSE(reopened.contains("dropped"));
}

TEST(Defaults, aChangeOnDiskByAnotherWriterIsPickedUp)
{
    TempDir dir;
    Defaults first(domain, dir.path());
    first.setString("a", QStringLiteral("1"));
    first.setString("keep", QStringLiteral("k"));
    ASSERT_TRUE(first.flush());

    Defaults second(domain, dir.path());
    second.setString("b", QStringLiteral("2"));
    second.remove("a");
    ASSERT_TRUE(second.flush());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.string("b") == QStringLiteral("2") && !first.contains("a"); },
                                5000));
    EXPECT_EQ(first.string("keep"), QStringLiteral("k"));
}

TEST(Defaults, aValueIsSeenAtOnceWhileItsFileWaitsForTheLock)
{
    TempDir dir;
    const QString path = dir.filePath(domain + ".json");
    Defaults defaults(domain, dir.path());
    defaults.setString("k", QStringLiteral("old"));
    ASSERT_TRUE(defaults.flush());
    const QByteArray before = readFile(path);

    HeldLock lock(path + ".lock");
    auto set = std::async(std::launch::async, [&] { defaults.setString("k", QStringLiteral("new")); });
    const bool returned = set.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned)
        lock.release(); // lets the write through, so the test ends
    ASSERT_TRUE(returned) << "a set waited for the file";
    EXPECT_EQ(defaults.string("k"), QStringLiteral("new"));
    EXPECT_EQ(readFile(path), before);

    lock.release();
    EXPECT_TRUE(defaults.flush());
    EXPECT_EQ(Defaults(domain, dir.path()).string("k"), QStringLiteral("new"));
}

TEST(Defaults, aDomainFileThatIsNotARegularFileIsSetAside)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& path, const TempDir& dir)> make;
        mode_t asideType;
        const char* linkTarget; // a link must be set aside itself, never what it points to
    };
    const auto fifo = [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); };
    const auto link = [](const QString& target, const QString& path) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    };
    const Case cases[] = {
        {"fifo", [&](const QString& path, const TempDir&) { fifo(path); }, S_IFIFO, nullptr},
        {"linkToDevZero", [&](const QString& path, const TempDir&) { link("/dev/zero", path); }, S_IFLNK,
         "/dev/zero"},
        {"linkToAFifo",
         [&](const QString& path, const TempDir& dir) {
             fifo(dir.filePath("pipe"));
             link(dir.filePath("pipe"), path);
         },
         S_IFLNK, "pipe"},
        {"largerThanTheCap",
         [](const QString& path, const TempDir&) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize((qint64(512) << 20) + 1)); // sparse: takes no room
         },
         S_IFREG, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.filePath(domain + ".json");
        c.make(path, dir);
        auto opening = std::async(std::launch::async, [&] { return std::make_unique<Defaults>(domain, dir.path()); });
        if (opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK)); // lets a FIFO reader go
            FAIL() << "opening the store blocked";
        }
        const std::unique_ptr<Defaults> defaults = opening.get();
        EXPECT_TRUE(defaults->opened());

        const QFileInfoList aside = QDir(dir.path()).entryInfoList(
            {domain + ".json.unreadable-*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(fileType(aside.first().filePath()), c.asideType);
        if (c.linkTarget) {
            const QString target = QDir(dir.path()).absoluteFilePath(c.linkTarget);
            EXPECT_EQ(aside.first().symLinkTarget(), target);
            EXPECT_NE(fileType(target), S_IFREG); // still the device or FIFO it was
            EXPECT_NE(fileType(target), mode_t(0));
        }
        EXPECT_EQ(fileType(path), mode_t(0));

        defaults->setString("k", QStringLiteral("v"));
        ASSERT_TRUE(defaults->flush());
        EXPECT_EQ(fileType(path), S_IFREG);
        EXPECT_EQ(Defaults(domain, dir.path()).string("k"), QStringLiteral("v"));
    }
}
