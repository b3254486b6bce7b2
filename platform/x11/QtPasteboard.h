#pragma once

#include "platform/Pasteboard.h"

#include <QObject>

// The X11 CLIPBOARD selection through QClipboard. Needs a QGuiApplication on the xcb platform.
class QtPasteboard final : public QObject, public Pasteboard
{
    Q_OBJECT

public:
    explicit QtPasteboard(QObject* parent = nullptr);

    qint64 changeCount() const override { return m_changeCount; }
    QList<Item> items() const override;
    void setItems(const QList<Item>& items) override;

private:
    qint64 m_changeCount = 0;
};
