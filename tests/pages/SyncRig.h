#pragma once

#include "account/SyncManager.h"
#include "engine/HistoryStore.h"
#include "pages/ListParts.h"
#include "tests/pages/PageProbe.h"
#include "tests/support/StandInService.h"
#include "tests/support/TestSettings.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

// What the tests of the pages that follow the sync share: a settings store of their own, the history and
// the sync against the stand-in service, signed in when `loggedIn` says so.
struct SyncRig : TestSettings
{
    HistoryStore history{settings};
    StandInService service;
    QNetworkAccessManager network;
    std::optional<QString> token = QStringLiteral("t1");
    bool loggedIn = false;
    SyncManager sync{{settings, history, [this]() -> QNetworkAccessManager& { return network; },
                      [this] { return token; }, [this] { return loggedIn; }, service.baseUrl()}};

    // What the Dictionary and Snippets pages are built with here: this rig's store and sync, Norwegian.
    ListParts::PageCollaborators listPage()
    {
        return {settings, sync, [this] { return loggedIn; }, QLocale(QLocale::NorwegianBokmal, QLocale::Norway)};
    }

    // The visible rows (widgets with `property`), top to bottom on screen.
    static QList<QWidget*> rowsTopToBottom(QWidget& page, const char* property)
    {
        QList<QWidget*> rows;
        for (QWidget* widget : PageProbe::visible<QWidget>(page))
            if (widget->property(property).isValid())
                rows.append(widget);
        std::sort(rows.begin(), rows.end(), [&](QWidget* a, QWidget* b) {
            return a->mapTo(&page, QPoint()).y() < b->mapTo(&page, QPoint()).y();
        });
        return rows;
    }

    // The row whose `property` is `value`, once shown: a reload may have just rebuilt the list, and its
    // rows show on the next turn of the loop.
    static QWidget* waitForRow(QWidget& page, const char* property, const QString& value)
    {
        if (!QTest::qWaitFor([&] { return !PageProbe::withProperty(page, property, value).isEmpty(); }, 2000))
            return nullptr;
        return PageProbe::withProperty(page, property, value).value(0);
    }

    // Clicks the button named `name` in the row whose `property` is `value`.
    static void clickInRow(QWidget& page, const char* property, const QString& value, const QString& name)
    {
        QWidget* row = waitForRow(page, property, value);
        ASSERT_TRUE(row) << value.toStdString();
        QAbstractButton* found = PageProbe::button(*row, name);
        ASSERT_TRUE(found) << name.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
        PageProbe::settle();
    }
};
