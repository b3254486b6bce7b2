#include "shell/TrayMark.h"

#include "ui/Icons.h"
#include "ui/PaintedIconEngine.h"

#include <QPainter>

namespace {

class TrayMarkEngine final : public PaintedIconEngine
{
public:
    TrayMarkEngine(QString symbol, QColor disc)
        : m_symbol(std::move(symbol))
        , m_disc(disc)
    { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const double side = std::min(rect.width(), rect.height());
        const QRectF square(rect.center().x() + 0.5 - side / 2, rect.center().y() + 0.5 - side / 2, side, side);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // A shade darker than the state's colour, so the disc stands out 3:1 on a light panel too; the
        // white symbol is what reads on a dark one.
        painter->setBrush(m_disc.darker(120));
        painter->drawEllipse(square.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
        const double inset = side * 0.2;
        Icons::paint(*painter, square.adjusted(inset, inset, -inset, -inset), m_symbol, Qt::white);
        painter->restore();
    }

    QIconEngine* clone() const override { return new TrayMarkEngine(m_symbol, m_disc); }
    QString key() const override { return QStringLiteral("VumoTrayMark"); }

private:
    QString m_symbol;
    QColor m_disc;
};

} // namespace

namespace TrayMark {

QIcon icon(const QString& symbol, const QColor& disc)
{
    return QIcon(new TrayMarkEngine(symbol, disc));
}

} // namespace TrayMark
