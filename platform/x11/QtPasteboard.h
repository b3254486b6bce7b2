#pragma once

#include "platform/Pasteboard.h"
#include "platform/x11/X11SelectionReader.h"

#include <QClipboard>
#include <QObject>

// An X11 selection through QClipboard: the CLIPBOARD (QClipboard::Clipboard), or the PRIMARY selection
// (QClipboard::Selection) that xterm-like terminals paste on Shift+Insert. Needs a QGuiApplication on
// the xcb platform.
class QtPasteboard final : public QObject, public Pasteboard
{
    Q_OBJECT

public:
    explicit QtPasteboard(QClipboard::Mode mode = QClipboard::Clipboard, QObject* parent = nullptr);

    qint64 changeCount() const override { return m_changeCount; }
    QList<Item> items() const override;
    void setItems(const QList<Item>& items) override;

private:
    bool ownsContent() const;

    QClipboard::Mode m_mode;
    X11SelectionReader m_reader; // another application's content
    qint64 m_changeCount = 0;
};
