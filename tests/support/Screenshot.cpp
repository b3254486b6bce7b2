#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

QString screenshotDirectory()
{
    const QString directory = QStringLiteral(VUMO_SCREENSHOT_DIR);
    QDir().mkpath(directory);
    return directory;
}

QString saveScreenshot(QWidget& widget, const QString& name)
{
    widget.ensurePolished();
    if (!widget.testAttribute(Qt::WA_WState_Created))
        widget.adjustSize();
    QCoreApplication::processEvents(); // pending layouts and deferred updates first
    const QString path = screenshotDirectory() + QLatin1Char('/') + name + QStringLiteral(".png");
    return widget.grab().save(path) ? path : QString();
}

QString saveScreenGrab(const QRect& area, const QString& name)
{
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect local = area.translated(-screen->geometry().topLeft());
    const QPixmap grab = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    const QString path = screenshotDirectory() + QLatin1Char('/') + name + QStringLiteral(".png");
    return grab.save(path) ? path : QString();
}
