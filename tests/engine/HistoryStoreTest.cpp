#include "engine/HistoryStore.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Failures show the entry, not its bytes.
void PrintTo(const HistoryStore::Entry& entry, std::ostream* out)
{
    *out << entry.id.toStdString() << " \"" << entry.text.toStdString() << "\" "
         << entry.timestamp.toString(Qt::ISODateWithMs).toStdString() << " "
         << (entry.durationSeconds ? std::to_string(*entry.durationSeconds) : std::string("-"));
}

namespace {

class HistoryStoreTest : public testing::Test, protected TestSettings
{
protected:
    QJsonArray stored() const { return QJsonDocument::fromJson(settings.historyData().value()).array(); }
};

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

} // namespace

TEST_F(HistoryStoreTest, addStoresTheEntryInTheStoredForm)
{
    HistoryStore store(settings);
    QSignalSpy changed(&store, &HistoryStore::entriesChanged);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    store.add(QStringLiteral("Hei på deg"), 2.5);
    store.add(QStringLiteral("uten varighet"), std::nullopt);
    const QDateTime after = QDateTime::currentDateTimeUtc();

    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(store.entries().size(), 2);
    const HistoryStore::Entry newest = store.entries().first();
    EXPECT_EQ(newest.text, "uten varighet");
    EXPECT_EQ(newest.durationSeconds, std::nullopt);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")
                    .match(newest.id)
                    .hasMatch())
        << newest.id.toStdString();
    EXPECT_NE(newest.id, store.entries().last().id);
    EXPECT_LE(before, newest.timestamp);
    EXPECT_LE(newest.timestamp, after);

    const QJsonArray json = stored();
    ASSERT_EQ(json.size(), 2);
    EXPECT_FALSE(json[0].toObject().contains("durationSeconds"));
    const QJsonObject oldest = json[1].toObject();
    EXPECT_EQ(oldest.keys(), (QStringList{"durationSeconds", "id", "text", "timestamp"}));
    EXPECT_EQ(oldest["durationSeconds"].toDouble(), 2.5);
    EXPECT_EQ(oldest["text"].toString(), "Hei på deg");
    const double seconds = oldest["timestamp"].toDouble();
    EXPECT_NEAR(seconds, double(before.toSecsSinceEpoch() - 978307200), 2.0);
    EXPECT_EQ(utc("2001-01-01T00:00:00.000Z").addMSecs(qint64(std::llround(seconds * 1000))),
              store.entries().last().timestamp);
}

TEST_F(HistoryStoreTest, the101stAddDropsTheOldest)
{
    HistoryStore store(settings);
    for (int i = 1; i <= 101; ++i)
        store.add(QString::number(i), std::nullopt);

    const QList<HistoryStore::Entry> entries = store.entries();
    ASSERT_EQ(entries.size(), 100);
    EXPECT_EQ(entries.first().text, "101");
    EXPECT_EQ(entries.last().text, "2");
    EXPECT_EQ(stored().size(), 100);
}

TEST_F(HistoryStoreTest, theFirstAddSetsTheFirstUseDateOnce)
{
    HistoryStore store(settings);
    EXPECT_EQ(store.firstUseDate(), std::nullopt);
    store.add(QStringLiteral("one"), std::nullopt);
    const std::optional<QDateTime> first = store.firstUseDate();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, store.entries().first().timestamp);

    store.add(QStringLiteral("two"), std::nullopt);
    QList<HistoryStore::Entry> entries = store.entries();
    removeHistoryEntries(entries, entries.last().id);
    store.setEntries(entries);
    store.save();
    EXPECT_EQ(store.firstUseDate(), first);
}

TEST_F(HistoryStoreTest, loadReadsTheStoredFormAndDatesTheFirstUseFromTheOldestEntry)
{
    settings.setHistoryData(R"([
        {"id":"B","text":"newer","timestamp":700000000.25,"durationSeconds":1.5,"extra":true},
        {"id":"A","text":"older","timestamp":-0.5}
    ])");
    HistoryStore store(settings);

    const QList<HistoryStore::Entry> expected{
        {"B", "newer", utc("2023-03-08T20:26:40.250Z"), 1.5},
        {"A", "older", utc("2000-12-31T23:59:59.500Z"), std::nullopt},
    };
    EXPECT_EQ(store.entries(), expected);
    EXPECT_EQ(store.firstUseDate(), utc("2000-12-31T23:59:59.500Z"));
}

TEST_F(HistoryStoreTest, loadKeepsAStoredFirstUseDateAndSetsNoneForAnEmptyList)
{
    const QDateTime kept = utc("2024-05-01T08:00:00.000Z");
    settings.setFirstUseDate(kept);
    settings.setHistoryData(R"([{"id":"A","text":"t","timestamp":0}])");
    EXPECT_EQ(HistoryStore(settings).firstUseDate(), kept);

    standard.remove(Settings::firstUseDateKey);
    settings.setHistoryData("[]");
    EXPECT_EQ(HistoryStore(settings).firstUseDate(), std::nullopt);
}

TEST_F(HistoryStoreTest, aStoredListLongerThanTheLimitLoadsItsNewestEntriesAndDatesTheFirstUseFromAll)
{
    QJsonArray many;
    for (int i = 0; i < 5000; ++i)
        many.append(QJsonObject{{"id", QString::number(i)}, {"text", "t"}, {"timestamp", 5000 - i}});
    settings.setHistoryData(QJsonDocument(many).toJson());

    HistoryStore store(settings);
    EXPECT_EQ(store.entries().size(), HistoryStore::maxEntries);
    EXPECT_EQ(store.entries().first().id, "0");
    EXPECT_EQ(store.entries().last().id, "99");
    EXPECT_EQ(store.firstUseDate(), utc("2001-01-01T00:00:01.000Z"));
    store.add(QStringLiteral("new"), std::nullopt);
    EXPECT_EQ(store.entries().size(), 100);
    EXPECT_EQ(store.entries().last().id, "98");
}

TEST_F(HistoryStoreTest, anUnreadableStoredValueIsLoggedAndOverwrittenByTheNextAdd)
{
    const char* unreadable[] = {
        "not json",
        R"({"id":"A","text":"t","timestamp":0})",
        R"([{"id":"A","text":"t"}])",
        R"([{"id":"A","text":"t","timestamp":"2024-01-01"}])",
        R"([{"id":7,"text":"t","timestamp":0}])",
        R"([{"id":"A","text":"t","timestamp":0,"durationSeconds":"2"}])",
        R"([{"id":"A","text":"t","timestamp":0}, 3])",
    };
    for (const char* json : unreadable) {
        SCOPED_TRACE(json);
        standard.remove(Settings::firstUseDateKey);
        settings.setHistoryData(json);
        LogCapture log;
        HistoryStore store(settings);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("🎙️ [History] Failed to load: ")));
        EXPECT_TRUE(store.entries().isEmpty());
        EXPECT_EQ(store.firstUseDate(), std::nullopt);

        store.add(QStringLiteral("fresh"), std::nullopt);
        EXPECT_EQ(stored().size(), 1);
    }
}

TEST_F(HistoryStoreTest, anEntryDatedOutsideTheYears1To9999IsLeftOutAndKeptInTheStoredValue)
{
    // 0001-01-01 and 10000-01-01 00:00:00 UTC, in seconds since 2001-01-01.
    const double firstMoment = -63113904000.0;
    const double pastTheEnd = 252423993600.0;
    const QList<double> impossible{1e14, -1e15, 1e300, -1e300, firstMoment - 0.001, pastTheEnd};
    QJsonArray stored{QJsonObject{{"id", "OK"}, {"text", "kept"}, {"timestamp", 0}}};
    for (const double seconds : impossible)
        stored.append(QJsonObject{{"id", QString::number(seconds)}, {"text", "t"}, {"timestamp", seconds}});
    stored.append(QJsonObject{{"id", "FIRST"}, {"text", "year one"}, {"timestamp", firstMoment}});
    stored.append(QJsonObject{{"id", "LAST"}, {"text", "year 9999"}, {"timestamp", pastTheEnd - 0.001}});
    settings.setHistoryData(QJsonDocument(stored).toJson(QJsonDocument::Compact));

    LogCapture log;
    HistoryStore store(settings);
    EXPECT_TRUE(log.lines().isEmpty());
    QStringList ids;
    for (const HistoryStore::Entry& entry : store.entries())
        ids.append(entry.id);
    EXPECT_EQ(ids, QStringList({"OK", "FIRST", "LAST"}));
    EXPECT_EQ(store.firstUseDate(), utc("9999-12-31T23:59:59.999Z")); // the last readable one

    // A deletion and an add save the readable list, and the others after it as they were.
    QList<HistoryStore::Entry> entries = store.entries();
    removeHistoryEntries(entries, QStringLiteral("FIRST"));
    store.setEntries(entries);
    store.save();
    store.add(QStringLiteral("new"), std::nullopt);
    const QJsonArray saved = this->stored();
    ASSERT_EQ(saved.size(), 3 + impossible.size());
    EXPECT_EQ(saved.at(0).toObject().value("text"), "new");
    EXPECT_EQ(saved.at(1).toObject().value("id"), "OK");
    EXPECT_EQ(saved.at(2).toObject().value("id"), "LAST");
    for (qsizetype i = 0; i < impossible.size(); ++i)
        EXPECT_EQ(saved.at(3 + i), stored.at(1 + i));
}

TEST_F(HistoryStoreTest, loadWithNothingStoredLeavesTheListAsItIs)
{
    HistoryStore store(settings);
    store.setEntries({{"A", "kept", utc("2024-01-01T00:00:00.000Z"), std::nullopt}});
    store.load();
    EXPECT_EQ(store.entries().size(), 1);
}

TEST_F(HistoryStoreTest, aDurationJsonCannotHoldIsLoggedAndTheStoredValueKept)
{
    HistoryStore store(settings);
    store.add(QStringLiteral("good"), 1.0);
    const QByteArray before = settings.historyData().value();

    LogCapture log;
    store.add(QStringLiteral("bad"), std::numeric_limits<double>::quiet_NaN());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("🎙️ [History] Failed to save: ")));
    EXPECT_EQ(settings.historyData(), before);
}

TEST(RemoveHistoryEntries, removesEveryMatchAndKeepsTheOrder)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QList<HistoryStore::Entry> entries{{"A", "1", t, {}}, {"B", "2", t, {}}, {"A", "3", t, {}}, {"C", "4", t, {}}};
    removeHistoryEntries(entries, "A");
    EXPECT_EQ(entries, (QList<HistoryStore::Entry>{{"B", "2", t, {}}, {"C", "4", t, {}}}));
    removeHistoryEntries(entries, "missing");
    EXPECT_EQ(entries.size(), 2);
}
