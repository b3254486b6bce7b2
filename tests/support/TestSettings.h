#pragma once

#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTest>

#include <gtest/gtest.h>

// A settings store of its own, in a temporary directory that goes with it.
struct TestSettings
{
    TempDir dir;
    Defaults standard{Defaults::standardDomain, dir.path()};
    Defaults keyboard{Defaults::hiToolboxDomain, dir.path()};
    Settings settings{standard, keyboard};

    // The standard domain file's entry for `key`, as a hand edit or another version sees it.
    QJsonValue storedByHand(const QString& key) const
    {
        QFile file(standard.filePath());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object().value(key)
                                              : QJsonValue();
    }

    // Stores `entry` under `key` by editing the standard domain file (a hand edit, or another version),
    // and waits until the store has read it.
    void storeByHand(const QString& key, const QJsonValue& entry)
    {
        standard.remove(key);
        ASSERT_TRUE(standard.flush());
        QFile file(standard.filePath());
        QJsonObject entries;
        if (file.open(QIODevice::ReadOnly))
            entries = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        entries.insert(key, entry);
        QSaveFile edited(standard.filePath());
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
        edited.write(QJsonDocument(entries).toJson());
        ASSERT_TRUE(edited.commit());
        ASSERT_TRUE(QTest::qWaitFor([&] { return standard.contains(key); }, 5000));
    }
};
