#pragma once

#include "platform/KeystrokeSender.h"
#include "platform/Pasteboard.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Workspace;

// Puts text at the cursor of the focused application: the text goes on the clipboard, the paste
// shortcut of the focused window is synthesised (Ctrl+V; Ctrl+Shift+V in terminals; Shift+Insert in
// xterm-like terminals, which paste the primary selection, so the text goes there too), and 0.4 s later
// the previous content comes back unless someone wrote to it meanwhile. Main thread only; the event
// loop must keep running so that the target can fetch the text from us.
class TextInserter : public QObject
{
    Q_OBJECT

public:
    static constexpr int restoreDelayMs = 400;

    // `primarySelection`: the selection that Shift+Insert pastes (X11's PRIMARY).
    TextInserter(Pasteboard& pasteboard, Pasteboard& primarySelection, KeystrokeSender& keystrokes,
                 Workspace& workspace, QObject* parent = nullptr);

    // Returns at once; the restore is scheduled on the event loop.
    void insertText(const QString& text);
    void postPasteKeystroke(KeystrokeSender::Shortcut shortcut);
    // The representation worth keeping, or nothing when it carries no data.
    std::optional<Pasteboard::Item> snapshotPasteboardItem(const Pasteboard::Item& item) const;
    // Does every restore still due now instead of at its time (the program is about to end).
    void restorePendingNow();

    // The shortcut that pastes in a window of this class (WM_CLASS, any case); Ctrl+V for one that is
    // not a known terminal or has no class.
    static KeystrokeSender::Shortcut pasteShortcut(const std::optional<QString>& windowClass);

private:
    // What one pasteboard held before the text replaced it.
    struct Saved
    {
        Pasteboard* pasteboard;
        QList<Pasteboard::Item> snapshot;
        qint64 changeCount;
    };

    Saved replaceContent(Pasteboard& pasteboard, const QString& text) const;
    // Writes the snapshot back (a later pair of a type replaces the earlier one) when the change count
    // is still `changeCount`; otherwise leaves the clipboard alone.
    static void restore(Pasteboard& pasteboard, const QList<Pasteboard::Item>& snapshot, qint64 changeCount);

    struct Pending
    {
        quint64 id;
        Saved saved;
    };

    void restorePending(quint64 id);

    Pasteboard& m_pasteboard;
    Pasteboard& m_primarySelection;
    KeystrokeSender& m_keystrokes;
    Workspace& m_workspace;
    QList<Pending> m_pending; // restores not done yet, oldest first
    quint64 m_lastPending = 0;
};
