#include "ui/Icons.h"

#include "ui/IconDrawings.h"
#include "ui/PaintedIconEngine.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// One row per symbol name the interface uses: a freedesktop icon-theme name, or our own drawing.
struct Symbol
{
    const char* name;
    const char* themeName; // null: drawn by `drawing`
    QPainterPath (*drawing)();
};

constexpr Symbol symbols[] = {
    // The floating bar, the popover, the shell
    {"waveform", nullptr, IconDrawings::waveform},
    {"waveform.circle.fill", nullptr, IconDrawings::waveformCircleFill},
    // Drawn: the floating bar shows it on every dictation, and a theme lookup there keeps the icon
    // theme's cache mapped for one glyph.
    {"xmark", nullptr, IconDrawings::xmark},
    {"mic", "audio-input-microphone-symbolic", nullptr},
    {"mic.fill", "audio-input-microphone-symbolic", nullptr},
    {"ellipsis.circle", nullptr, IconDrawings::ellipsisCircle},
    {"power", "system-shutdown-symbolic", nullptr},
    {"macwindow", nullptr, IconDrawings::macwindow},
    {"arrow.clockwise", "view-refresh-symbolic", nullptr},
    {"arrow.triangle.2.circlepath", "emblem-synchronizing-symbolic", nullptr},
    {"arrow.up.forward", nullptr, IconDrawings::arrowUpForward},
    {"doc.on.doc", "edit-copy-symbolic", nullptr},
    {"trash", "user-trash-symbolic", nullptr},
    // Sidebar
    {"house", "go-home-symbolic", nullptr},
    {"book", nullptr, IconDrawings::book},
    {"text.quote", nullptr, IconDrawings::textQuote},
    {"textformat", nullptr, IconDrawings::textformat},
    {"note.text", "text-x-generic-symbolic", nullptr},
    {"person.circle", "avatar-default-symbolic", nullptr},
    {"gearshape", "emblem-system-symbolic", nullptr},
    // Status and permissions
    {"checkmark", "object-select-symbolic", nullptr},
    {"checkmark.circle.fill", nullptr, IconDrawings::checkmarkCircleFill},
    {"circle", nullptr, IconDrawings::circle},
    {"exclamationmark.circle.fill", nullptr, IconDrawings::exclamationmarkCircleFill},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic", nullptr},
    {"info.circle", nullptr, IconDrawings::infoCircle},
    {"lock.shield", "security-high-symbolic", nullptr},
    {"globe", nullptr, IconDrawings::globe},
    // Lists and editors
    {"plus", "list-add-symbolic", nullptr},
    {"pencil", "document-edit-symbolic", nullptr},
    {"magnifyingglass", "system-search-symbolic", nullptr},
    {"checklist", nullptr, IconDrawings::checklist},
    {"rectangle.portrait.and.arrow.right", "system-log-out-symbolic", nullptr},
    {"apple.logo", nullptr, IconDrawings::appleLogo},
    // Built-in modes
    {"scope", nullptr, IconDrawings::scope},
    {"pencil.line", "document-edit-symbolic", nullptr},
    {"briefcase", nullptr, IconDrawings::briefcase},
    {"face.smiling", "face-smile-symbolic", nullptr},
    {"doc.text", "text-x-generic-symbolic", nullptr},
    {"list.bullet", "view-list-bullet-symbolic", nullptr},
    // The custom mode editor's icons
    {"sparkles", nullptr, IconDrawings::sparkles},
    {"wand.and.stars", nullptr, IconDrawings::wandAndStars},
    {"text.bubble", nullptr, IconDrawings::textBubble},
    {"character.textbox", nullptr, IconDrawings::characterTextbox},
    {"pencil.and.outline", "document-edit-symbolic", nullptr},
    {"brain.head.profile", nullptr, IconDrawings::brainHeadProfile},
    {"envelope", "mail-unread-symbolic", nullptr},
    {"bubble.left", nullptr, IconDrawings::bubbleLeft},
    {"quote.bubble", nullptr, IconDrawings::quoteBubble},
    {"doc.plaintext", "x-office-document-symbolic", nullptr},
    {"lightbulb", nullptr, IconDrawings::lightbulb},
};

const Symbol* findSymbol(const QString& name)
{
    for (const Symbol& symbol : symbols)
        if (name == QLatin1String(symbol.name))
            return &symbol;
    return nullptr;
}

QIcon themeIcon(const Symbol& symbol)
{
    const QString name = QLatin1String(symbol.themeName);
    // hasThemeIcon first: fromTheme alone would fall back to a shorter name ("dialog-warning" -> "dialog").
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

void fillPath(QPainter& painter, const QRectF& square, const QPainterPath& path, const QColor& colour)
{
    const double scale = square.width() / IconDrawings::grid;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    painter.scale(scale, scale);
    painter.fillPath(path, colour);
    painter.restore();
}

QRectF centredSquare(const QRectF& rect)
{
    const double side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

QPixmap renderPixmap(const QString& name, int pixelSize, const QColor& colour, qreal ratio)
{
    const int side = std::max(1, qRound(pixelSize * ratio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    const Symbol* symbol = findSymbol(name);
    const QIcon theme = symbol && symbol->themeName ? themeIcon(*symbol) : QIcon();
    QPainter painter(&pixmap);
    if (!theme.isNull()) {
        // Symbolic theme icons are one colour: keep their coverage, replace the colour.
        painter.drawPixmap(0, 0, theme.pixmap(QSize(side, side)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
    } else {
        const QPainterPath path = symbol && symbol->drawing ? symbol->drawing() : IconDrawings::neutralGlyph();
        fillPath(painter, QRectF(0, 0, side, side), path, colour);
    }
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

class TintedIconEngine final : public PaintedIconEngine
{
public:
    TintedIconEngine(QString symbol, QColor colour)
        : m_symbol(std::move(symbol))
        , m_colour(colour)
    { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.4);
        Icons::paint(*painter, rect, m_symbol, m_colour);
        painter->restore();
    }

    QIconEngine* clone() const override { return new TintedIconEngine(m_symbol, m_colour); }
    QString key() const override { return u"VumoTintedIcon"_s; }

private:
    QString m_symbol;
    QColor m_colour;
};

} // namespace

QStringList Icons::names()
{
    QStringList all;
    for (const Symbol& symbol : symbols)
        all.append(QLatin1String(symbol.name));
    return all;
}

Icons::Source Icons::source(const QString& name)
{
    const Symbol* symbol = findSymbol(name);
    if (!symbol)
        return Source::neutralGlyph;
    if (symbol->drawing)
        return Source::drawing;
    return themeIcon(*symbol).isNull() ? Source::neutralGlyph : Source::themeIcon;
}

QPixmap Icons::pixmap(const QString& symbol, int pixelSize, const QColor& colour, qreal devicePixelRatio)
{
    const QString key = u"vumo-icon:"_s + symbol + u':' + QString::number(pixelSize) + u':'
        + QString::number(colour.rgba(), 16) + u':' + QString::number(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QPixmap rendered = renderPixmap(symbol, pixelSize, colour, devicePixelRatio);
    QPixmapCache::insert(key, rendered);
    return rendered;
}

QIcon Icons::icon(const QString& symbol, const QColor& colour)
{
    return QIcon(new TintedIconEngine(symbol, colour));
}

void Icons::paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& colour)
{
    const QRectF square = centredSquare(rect);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap tinted = pixmap(symbol, qRound(square.width()), colour, ratio);
    painter.drawPixmap(square, tinted, tinted.rect());
}

void Icons::setUpThemes()
{
    // Platforms without a desktop theme (offscreen) search only the resources: add the XDG icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (const QString icons = data + u"/icons"_s; !paths.contains(icons))
            paths.append(icons);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(u"Adwaita"_s);
    // Without a desktop (offscreen, a bare X session) the platform names no theme, or only the base one.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor"_s)
        QIcon::setThemeName(u"Adwaita"_s);
}
