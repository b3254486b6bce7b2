#pragma once

#include "platform/Pasteboard.h"

#include <QList>
#include <QString>

#include <memory>

class X11Connection;

// Reads what another application holds in an X selection, over a connection of its own, naming each
// representation as QClipboard does. QClipboard's own reading asks Qt which image formats it could
// decode, which loads every image plugin into the process; a copy of the content needs none of that.
// Main thread only. It blocks while the owner answers; an owner in this process would never answer.
class X11SelectionReader
{
public:
    // `selection`: "CLIPBOARD" or "PRIMARY". `timeoutMs`: how long each answer may take.
    explicit X11SelectionReader(QString selection, int timeoutMs = 5000);
    ~X11SelectionReader();

    // False without an X server to read from.
    bool open();
    // Every representation on offer, in the owner's order, without the targets that only describe the
    // selection or ask the owner to act. Nothing when no one owns it; what came before an answer that
    // never came.
    QList<Pasteboard::Item> items();

private:
    struct Session;
    QString m_selection;
    int m_timeoutMs;
    std::unique_ptr<X11Connection> m_connection;
    unsigned long m_window = 0;
};
