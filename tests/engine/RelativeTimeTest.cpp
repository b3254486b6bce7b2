#include "engine/RelativeTime.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

TEST(RelativeTime, largestUnitThatIsNotZero)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0, 0));
    struct Case
    {
        const char* name;
        QDateTime date;
        const char* english;
    };
    const QList<Case> cases{
        {"sameMoment", now, "0 sec. ago"}, // "Synced 0 sec. ago" right after a sync
        {"underASecond", now.addMSecs(-400), "0 sec. ago"}, // a past moment never reads "in ..."
        {"seconds", now.addSecs(-30), "30 sec. ago"},
        {"minutes", now.addSecs(-5 * 60 - 59), "5 min. ago"},
        {"hours", now.addSecs(-3 * 3600 - 120), "3 hr. ago"},
        {"oneDay", now.addDays(-1), "1 day ago"},
        {"sixDays", now.addDays(-6).addSecs(-3600), "6 days ago"},
        {"tenDaysIsAWeek", now.addDays(-10), "1 wk. ago"},
        {"months", now.addMonths(-3).addDays(-2), "3 mo. ago"},
        {"years", now.addYears(-2).addMonths(-5), "2 yr. ago"},
        {"future", now.addSecs(2 * 60), "in 2 min."},
        {"underASecondAhead", now.addMSecs(400), "in 0 sec."},
        // Far out, told at once rather than counted year by year.
        {"aMillionYearsAgo", QDateTime(QDate(-1000000, 3, 15), QTime(12, 0, 0)), "1,002,025 yr. ago"},
        {"acrossTheMissingYearZero", QDateTime(QDate(-1, 3, 15), QTime(12, 0, 0)), "2,026 yr. ago"},
        {"inFiveMillionYears", QDateTime(QDate(5002026, 3, 15), QTime(12, 0, 0)), "in 5,000,000 yr."},
        {"invalid", QDateTime(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(abbreviatedRelativeTime(c.date, now, QLocale(QLocale::English, QLocale::UnitedStates)),
                  QString::fromUtf8(c.english));
    }
}

TEST(RelativeTime, inTheLocaleAsked)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0, 0));
    EXPECT_EQ(abbreviatedRelativeTime(now.addSecs(-300), now, QLocale(QLocale::NorwegianBokmal, QLocale::Norway)),
              QStringLiteral("for 5 min siden"));
    EXPECT_EQ(abbreviatedRelativeTime(now.addSecs(-3 * 3600), now, QLocale(QLocale::Swedish, QLocale::Sweden)),
              QStringLiteral("för 3 tim sedan"));
}

TEST(RelativeTime, theEdgesOfTheDateRangeAreToldToo)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0, 0));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const qint64 msecs : {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}) {
        const QDateTime edge = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        SCOPED_TRACE(edge.toString(Qt::ISODate).toStdString());
        const QString text = abbreviatedRelativeTime(edge, now, english);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" yr. ago")) || text.startsWith(QStringLiteral("in ")))
            << text.toStdString();
    }
}
