#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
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
