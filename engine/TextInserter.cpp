#include "engine/TextInserter.h"

#include "engine/Log.h"
#include "platform/Workspace.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

using Shortcut = KeystrokeSender::Shortcut;

// Terminals by their window class: none pastes on Ctrl+V (it is a control character there). Those not
// listed as pasting the primary selection on Shift+Insert paste the clipboard on Ctrl+Shift+V.
const std::pair<const char*, Shortcut> terminalClasses[] = {
    {"XTerm", Shortcut::shiftInsert},
    {"UXTerm", Shortcut::shiftInsert},
    {"URxvt", Shortcut::shiftInsert},
    {"Gnome-terminal", Shortcut::controlShiftV},
    {"konsole", Shortcut::controlShiftV},
    {"Xfce4-terminal", Shortcut::controlShiftV},
    {"Tilix", Shortcut::controlShiftV},
    {"Terminator", Shortcut::controlShiftV},
    {"Alacritty", Shortcut::controlShiftV},
    {"kitty", Shortcut::controlShiftV},
    {"org.wezfurlong.wezterm", Shortcut::controlShiftV},
    {"Lxterminal", Shortcut::controlShiftV},
    {"Mate-terminal", Shortcut::controlShiftV},
    {"qterminal", Shortcut::controlShiftV},
    {"Sakura", Shortcut::controlShiftV},
    {"terminology", Shortcut::controlShiftV},
    {"Guake", Shortcut::controlShiftV},
    {"Tilda", Shortcut::controlShiftV},
    {"st-256color", Shortcut::controlShiftV},
};

} // namespace

TextInserter::TextInserter(Pasteboard& pasteboard, Pasteboard& primarySelection, KeystrokeSender& keystrokes,
                           Workspace& workspace, QObject* parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
    , m_primarySelection(primarySelection)
    , m_keystrokes(keystrokes)
    , m_workspace(workspace)
{ }

void TextInserter::insertText(const QString& text)
{
    const Shortcut shortcut = pasteShortcut(m_workspace.frontmostWindowClass());
    QList<Saved> saved{replaceContent(m_pasteboard, text)};
    if (shortcut == Shortcut::shiftInsert)
        saved.append(replaceContent(m_primarySelection, text));
    postPasteKeystroke(shortcut);

    for (const Saved& one : std::as_const(saved)) {
        const quint64 id = ++m_lastPending;
        m_pending.append({id, one});
        QTimer::singleShot(restoreDelayMs, this, [this, id] { restorePending(id); });
    }
}

void TextInserter::restorePending(quint64 id)
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id == id) {
            const Saved saved = m_pending.takeAt(i).saved;
            restore(*saved.pasteboard, saved.snapshot, saved.changeCount);
            return;
        }
    }
}

void TextInserter::restorePendingNow()
{
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending& one : pending)
        restore(*one.saved.pasteboard, one.saved.snapshot, one.saved.changeCount);
}

TextInserter::Saved TextInserter::replaceContent(Pasteboard& pasteboard, const QString& text) const
{
    Saved saved{&pasteboard, {}, 0};
    for (const Pasteboard::Item& item : pasteboard.items()) {
        if (auto kept = snapshotPasteboardItem(item))
            saved.snapshot.append(*kept);
    }
    pasteboard.setItems({{QStringLiteral("text/plain"), text.toUtf8()}});
    saved.changeCount = pasteboard.changeCount();
    return saved;
}

void TextInserter::postPasteKeystroke(Shortcut shortcut)
{
    if (!m_keystrokes.sendPaste(shortcut))
        logLine(QStringLiteral("🎙️ [Insert] Failed to create CGEvent"));
}

std::optional<Pasteboard::Item> TextInserter::snapshotPasteboardItem(const Pasteboard::Item& item) const
{
    if (item.data.isEmpty())
        return std::nullopt;
    return item;
}

void TextInserter::restore(Pasteboard& pasteboard, const QList<Pasteboard::Item>& snapshot, qint64 changeCount)
{
    if (pasteboard.changeCount() != changeCount)
        return; // someone copied something after our paste: theirs wins

    QList<Pasteboard::Item> merged;
    for (const Pasteboard::Item& item : snapshot) {
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const Pasteboard::Item& kept) { return kept.type == item.type; });
        if (same != merged.end())
            same->data = item.data;
        else
            merged.append(item);
    }
    pasteboard.setItems(merged);
}

Shortcut TextInserter::pasteShortcut(const std::optional<QString>& windowClass)
{
    if (!windowClass)
        return Shortcut::controlV;
    for (const auto& [name, shortcut] : terminalClasses) {
        if (windowClass->compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return shortcut;
    }
    return Shortcut::controlV;
}
