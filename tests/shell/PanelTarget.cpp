// Another X client for the floating panel's tests: a window at a given place with a focused text
// field. It reports on standard output: "ready" once the field has the keyboard focus, "text <base64>"
// on every edit, "click <x> <y>" (global) on every mouse press it receives, "focus-lost" whenever its
// window loses the focus.
#include "tests/support/ReportLine.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

class ClickReporter final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            say("click " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Vumo panel target"));
    field.setGeometry(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    QObject::connect(&field, &QLineEdit::textChanged,
                     [](const QString& text) { say("text " + text.toUtf8().toBase64()); });
    ClickReporter clicks;
    app.installEventFilter(&clicks);
    field.show();
    field.activateWindow();
    field.setFocus();

    bool ready = false;
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&](QWindow* window) {
        if (ready && !window)
            say("focus-lost");
    });
    QTimer focusCheck;
    QObject::connect(&focusCheck, &QTimer::timeout, [&] {
        if (field.hasFocus() && field.isActiveWindow()) {
            focusCheck.stop();
            ready = true;
            say("ready");
        }
    });
    focusCheck.start(10);
    return app.exec();
}
