#include "engine/TextInserter.h"

#include "engine/Log.h"
#include "platform/KeystrokeSender.h"

#include <QTimer>

TextInserter::TextInserter(Pasteboard& pasteboard, KeystrokeSender& keystrokes, QObject* parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
    , m_keystrokes(keystrokes)
{ }

void TextInserter::insertText(const QString& text)
{
    QList<Pasteboard::Item> snapshot;
    for (const Pasteboard::Item& item : m_pasteboard.items()) {
        if (auto kept = snapshotPasteboardItem(item))
            snapshot.append(*kept);
    }

    m_pasteboard.setItems({{QStringLiteral("text/plain"), text.toUtf8()}});
    const qint64 changeCount = m_pasteboard.changeCount();
    postPasteKeystroke();

    QTimer::singleShot(restoreDelayMs, this,
                       [this, snapshot, changeCount] { restorePasteboard(snapshot, changeCount); });
}

void TextInserter::postPasteKeystroke()
{
    if (!m_keystrokes.sendPaste())
        logLine(QStringLiteral("🎙️ [Insert] Failed to create CGEvent"));
}

std::optional<Pasteboard::Item> TextInserter::snapshotPasteboardItem(const Pasteboard::Item& item) const
{
    if (item.data.isEmpty())
        return std::nullopt;
    return item;
}

void TextInserter::restorePasteboard(const QList<Pasteboard::Item>& snapshot, qint64 changeCount)
{
    if (m_pasteboard.changeCount() != changeCount)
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
    m_pasteboard.setItems(merged);
}
