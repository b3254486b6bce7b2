#include "platform/x11/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Targets that describe the selection rather than hold content, and Qt's own in-process image type
// (it reads back as a QImage, not as bytes, and the real image types are listed beside it).
bool isMetaType(const QString& type)
{
    static const QStringList meta{QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"), QStringLiteral("TIMESTAMP"),
                                  QStringLiteral("SAVE_TARGETS"), QStringLiteral("application/x-qt-image")};
    return meta.contains(type);
}

} // namespace

QtPasteboard::QtPasteboard(QClipboard::Mode mode, QObject* parent)
    : QObject(parent)
    , m_mode(mode)
{
    // Our own writes are told at once, other owners' when the XFixes notification arrives.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode changed) {
        if (changed == m_mode)
            ++m_changeCount;
    });
}

QList<Pasteboard::Item> QtPasteboard::items() const
{
    QList<Item> items;
    const QMimeData* content = QGuiApplication::clipboard()->mimeData(m_mode);
    if (!content)
        return items;
    for (const QString& type : content->formats()) {
        if (!isMetaType(type))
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
