#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The system clipboard as the engine sees it. Main thread only (the owner of the clipboard serves
// other applications' requests from the main event loop, so that loop must keep running).
class Pasteboard
{
public:
    // One representation of the clipboard's content. `type` is a MIME type, e.g. "text/plain".
    // `data` is empty when the owner gave nothing for that type.
    struct Item
    {
        QString type;
        QByteArray data;
        friend bool operator==(const Item&, const Item&) = default;
    };

    virtual ~Pasteboard() = default;

    // Grows by one on every change of the content, ours included. Another application's change is
    // counted once the event loop has seen it.
    virtual qint64 changeCount() const = 0;
    // Every representation on offer, in the owner's order. Blocks while another application answers.
    virtual QList<Item> items() const = 0;
    // Replaces the content with these representations, in order; an empty list clears the clipboard.
    // "text/plain" is UTF-8 text and is offered to other applications under the usual text targets too.
    virtual void setItems(const QList<Item>& items) = 0;
};
