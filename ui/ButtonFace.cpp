#include "ui/ButtonFace.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>

namespace ButtonFace {

QSize contentSize(const QFont& font, const QString& text, const QString& symbol, int symbolSize, int spacing)
{
    const QFontMetrics metrics(font);
    QSize size(metrics.horizontalAdvance(text), metrics.height());
    if (!symbol.isEmpty())
        size = {size.width() + symbolSize + spacing, std::max(size.height(), symbolSize)};
    return size;
}

} // namespace ButtonFace
