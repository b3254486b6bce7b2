#include "ui/Fonts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QFont withFamilies(const QStringList& families, int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

const QString& Fonts::textFamily()
{
    static const QString family = u"Inter"_s;
    return family;
}

const QString& Fonts::emojiFamily()
{
    static const QString family = u"Noto Color Emoji"_s;
    return family;
}

const QString& Fonts::monospaceFamily()
{
    static const QString family = u"DejaVu Sans Mono"_s;
    return family;
}

QFont Fonts::text(int pixelSize, QFont::Weight weight)
{
    return withFamilies({textFamily(), emojiFamily()}, pixelSize, weight);
}

QFont Fonts::rounded(int pixelSize)
{
    return text(pixelSize, QFont::Bold);
}

QFont Fonts::monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = withFamilies({monospaceFamily(), emojiFamily()}, pixelSize, weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}
