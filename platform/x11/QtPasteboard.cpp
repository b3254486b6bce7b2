#include "platform/x11/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtPasteboard::QtPasteboard(QClipboard::Mode mode, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
    , m_reader(mode == QClipboard::Selection ? QStringLiteral("PRIMARY") : QStringLiteral("CLIPBOARD"))
{
    // Our own writes are told at once, other owners' when the XFixes notification arrives.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode changed) {
        if (changed == m_mode)
            ++m_changeCount;
    });
}

bool QtPasteboard::ownsContent() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return m_mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}

QList<Pasteboard::Item> QtPasteboard::items() const
{
    // Off X (the offscreen platform) the clipboard lives in this process, like our own content.
    if (!ownsContent() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (std::optional<QList<Item>> read = m_reader.items())
            return *read;
    }
    QList<Item> items;
    const QMimeData* content = QGuiApplication::clipboard()->mimeData(m_mode);
    if (!content)
        return items;
    // Qt may think it still owns content another application has just taken (it hears of that later),
    // and then reads theirs here, Qt's own image type among it.
    for (const QString& type : content->formats()) {
        if (X11SelectionReader::isContent(type.toLatin1()))
            items.append({type, content->data(type)});
    }
    return items;
}

void QtPasteboard::setItems(const QList<Item>& items)
{
    // Empty content stands for a cleared clipboard: QClipboard::clear() gives up the selection, and
    // the XFixes notice of that arrives later as a second change.
    auto* content = new QMimeData;
    for (const Item& item : items)
        content->setData(item.type, item.data);
    QGuiApplication::clipboard()->setMimeData(content, m_mode); // the clipboard owns it now
}
