// Another X client for the clipboard and paste tests: a window with a focused text field that reports
// every edit, and copies to the clipboard or the primary selection on command; or, with --dump (or
// --dump-selection), prints the clipboard (or the primary selection) (see tests/support/PasteTargetProcess.h).
#include "tests/support/PasteTargetProcess.h"
#include "tests/support/ReportLine.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

namespace {

void copy(const QList<Pasteboard::Item>& items, QClipboard::Mode mode = QClipboard::Clipboard)
{
    auto* content = new QMimeData;
    for (const Pasteboard::Item& item : items)
        content->setData(item.type, item.data);
    QGuiApplication::clipboard()->setMimeData(content, mode);
    say("copied");
}

void dump(QClipboard::Mode mode)
{
    const QMimeData* content = QGuiApplication::clipboard()->mimeData(mode);
    for (const QString& type : content ? content->formats() : QStringList())
        say("item " + type.toUtf8() + ' ' + content->data(type).toBase64());
}

void obey(const QByteArray& line, QLineEdit& field)
{
    const QByteArrayList words = line.split(' ');
    if (words.value(0) == "copy-rich")
        copy(PasteTargetProcess::richItems());
    else if (words.value(0) == "copy-text")
        copy({{QStringLiteral("text/plain"), QByteArray::fromBase64(words.value(1))}});
    else if (words.value(0) == "select-text")
        copy({{QStringLiteral("text/plain"), QByteArray::fromBase64(words.value(1))}}, QClipboard::Selection);
    else if (words.value(0) == "clear")
        field.clear();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--dump"))) {
        dump(QClipboard::Clipboard);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--dump-selection"))) {
        dump(QClipboard::Selection);
        return 0;
    }
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Vumo paste target"));
    field.resize(400, 40);
    QObject::connect(&field, &QLineEdit::textChanged,
                     [](const QString& text) { say("text " + text.toUtf8().toBase64()); });
    field.show();
    field.activateWindow();
    field.setFocus();

    QTimer focusCheck;
    QObject::connect(&focusCheck, &QTimer::timeout, [&] {
        if (field.hasFocus() && field.isActiveWindow()) {
            focusCheck.stop();
            say("ready");
        }
    });
    focusCheck.start(10);

    QByteArray input;
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            app.quit();
            return;
        }
        input.append(buffer, got);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0; input.remove(0, end + 1))
            obey(input.left(end), field);
    });
    return app.exec();
}
