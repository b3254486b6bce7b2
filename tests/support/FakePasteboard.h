#pragma once

#include "platform/Pasteboard.h"

// An in-memory clipboard: stores exactly what is set and counts every change.
class FakePasteboard final : public Pasteboard
{
public:
    qint64 changeCount() const override { return m_changeCount; }
    QList<Item> items() const override { return m_items; }
    void setItems(const QList<Item>& items) override
    {
        m_items = items;
        ++m_changeCount;
        ++setItemsCalls;
    }

    // Another application takes the clipboard.
    void copyFromOtherApp(const QString& text)
    {
        m_items = {{QStringLiteral("text/plain"), text.toUtf8()}};
        ++m_changeCount;
    }

    int setItemsCalls = 0;

private:
    QList<Item> m_items;
    qint64 m_changeCount = 0;
};
