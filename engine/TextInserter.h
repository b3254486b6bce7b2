#pragma once

#include "platform/Pasteboard.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class KeystrokeSender;

// Puts text at the cursor of the focused application: the text goes on the clipboard, Ctrl+V is
// synthesised, and 0.4 s later the previous clipboard comes back unless someone wrote to it meanwhile.
// Main thread only; the event loop must keep running so that the target can fetch the text from us.
class TextInserter : public QObject
{
    Q_OBJECT

public:
    static constexpr int restoreDelayMs = 400;

    TextInserter(Pasteboard& pasteboard, KeystrokeSender& keystrokes, QObject* parent = nullptr);

    // Returns at once; the restore is scheduled on the event loop.
    void insertText(const QString& text);
    void postPasteKeystroke();
    // The representation worth keeping, or nothing when it carries no data.
    std::optional<Pasteboard::Item> snapshotPasteboardItem(const Pasteboard::Item& item) const;
    // Writes the snapshot back (a later pair of a type replaces the earlier one) when the change count
    // is still `changeCount`; otherwise leaves the clipboard alone.
    void restorePasteboard(const QList<Pasteboard::Item>& snapshot, qint64 changeCount);

private:
    Pasteboard& m_pasteboard;
    KeystrokeSender& m_keystrokes;
};
