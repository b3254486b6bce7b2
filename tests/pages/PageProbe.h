#pragma once

#include "ui/ChipFlow.h"
#include "ui/ClampedText.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// Looks into a page the way a user sees it: only what is visible counts (pages drop rows and sections
// they no longer show later).
namespace PageProbe {

// Lets pending layouts, deferred deletes and the page's queued work run.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

template <class W> QList<W*> visible(QWidget& root)
{
    QList<W*> found;
    for (W* widget : root.findChildren<W*>())
        if (widget->isVisibleTo(&root))
            found.append(widget);
    return found;
}

// The texts of the visible labels, in creation order.
inline QStringList shownTexts(QWidget& root)
{
    QStringList texts;
    for (QWidget* widget : visible<QWidget>(root)) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
            texts.append(label->text());
        else if (auto* text = qobject_cast<ClampedText*>(widget))
            texts.append(text->text());
        else if (auto* chips = qobject_cast<ChipFlow*>(widget))
            texts.append(chips->texts());
    }
    return texts;
}

inline QAbstractButton* button(QWidget& root, const QString& accessibleName)
{
    for (QAbstractButton* candidate : visible<QAbstractButton>(root))
        if (candidate->accessibleName() == accessibleName)
            return candidate;
    return nullptr;
}

inline QList<QWidget*> withProperty(QWidget& root, const char* name, const QString& value)
{
    QList<QWidget*> found;
    for (QWidget* widget : visible<QWidget>(root))
        if (widget->property(name).toString() == value)
            found.append(widget);
    return found;
}

} // namespace PageProbe
