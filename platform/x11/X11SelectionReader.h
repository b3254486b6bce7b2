#pragma once

#include "platform/Pasteboard.h"

#include <QList>
#include <QString>

#include <optional>

// Reads what another application holds in an X selection, over a connection of its own, naming each
// representation as QClipboard does. QClipboard's own reading asks Qt which image formats it could
// decode, which loads every image plugin into the process; a copy of the content needs none of that.
// Main thread only. It blocks while the owner answers; an owner in this process would never answer.
class X11SelectionReader
{
public:
    // `selection`: "CLIPBOARD" or "PRIMARY". `timeoutMs`: how long each answer may take.
    explicit X11SelectionReader(QString selection, int timeoutMs = 5000);

    // Every representation on offer, in the owner's order, without the targets that only describe the
    // selection or ask the owner to act. Nothing when no one owns it; what came before an answer that
    // never came. nullopt without an X server to read from. Each read has a connection of its own: reads
    // come once a dictation, and an idle connection would hold its buffers between them.
    std::optional<QList<Pasteboard::Item>> items() const;

    // False for what only describes the selection (TARGETS, TIMESTAMP, ...), asks its owner to act
    // (DELETE, ...), or is Qt's in-process image type: none of them is content to keep.
    static bool isContent(const QByteArray& target);

private:
    struct Session;
    QString m_selection;
    int m_timeoutMs;
};
