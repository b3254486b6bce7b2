#pragma once

#include "platform/Pasteboard.h"
#include "tests/support/OutputWait.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <optional>

// Drives the paste target (tests/platform/x11/PasteTarget.cpp): another X client with a focused text
// field, which can also copy to and read the clipboard as any other application would.
// Lines to it: "copy-rich", "copy-text <base64>", "select-text <base64>" (the primary selection), "clear".
// Lines from it: "ready", "copied", "text <base64>" on every edit.
// With "--dump" ("--dump-selection") it prints the clipboard (the primary selection) as
// "item <type> <base64>" lines and exits.
class PasteTargetProcess
{
public:
    // What "copy-rich" puts on the clipboard: text, markup, a PNG image and a private binary type.
    static QList<Pasteboard::Item> richItems()
    {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        return {{QStringLiteral("text/plain"), QStringLiteral("før ✓").toUtf8()},
                {QStringLiteral("text/html"), QByteArray("<b>f\xc3\xb8r</b>")},
                {QStringLiteral("image/png"), png.data()},
                {QStringLiteral("application/x-vumo-test"), QByteArray("\x00\x01\xff custom", 10)}};
    }

    ~PasteTargetProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Starts it on `display` and waits until its text field has the keyboard focus.
    bool start(const QString& program, const QString& display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {});
        return m_process.waitForStarted(5000) && waitForLine("ready", 10000);
    }

    void send(const QByteArray& line) { m_process.write(line + '\n'); }

    // Spins the event loop (we may own the clipboard it reads) until it says `line`.
    bool waitForLine(const QByteArray& line, int ms = 5000)
    {
        return waitUntil([&] { return take(line); }, ms);
    }

    // The field's text as last reported.
    QString text() { return take({}), m_text; }
    bool waitForText(const QString& text, int ms = 5000)
    {
        return waitUntil([&] { return take({}), m_text == text; }, ms);
    }

    bool copyRich() { return send("copy-rich"), waitForLine("copied"); }
    bool copyText(const QString& text) { return send("copy-text " + text.toUtf8().toBase64()), waitForLine("copied"); }
    bool selectText(const QString& text)
    {
        return send("select-text " + text.toUtf8().toBase64()), waitForLine("copied");
    }
    bool clear() { return send("clear"), waitForText(QString()); }

    // The clipboard as a freshly started application reads it (a running Qt application keeps a
    // foreign clipboard's list of types until it notices a change, which can lag behind a write).
    std::optional<QList<Pasteboard::Item>> dump() { return dumpWith(QStringLiteral("--dump")); }
    std::optional<QList<Pasteboard::Item>> dumpSelection() { return dumpWith(QStringLiteral("--dump-selection")); }

private:
    std::optional<QList<Pasteboard::Item>> dumpWith(const QString& option)
    {
        QProcess reader;
        reader.setProcessEnvironment(m_process.processEnvironment());
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(m_process.program(), {option});
        // We may be the owner it asks, so the loop keeps running meanwhile.
        const bool done = QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 10000);
        if (!done || reader.exitCode() != 0)
            return std::nullopt;
        QList<Pasteboard::Item> items;
        for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
            const QByteArrayList words = line.split(' ');
            const QString type = QString::fromUtf8(words.value(1));
            if (words.value(0) == "item" && !isMetaType(type))
                items.append({type, QByteArray::fromBase64(words.value(2))});
        }
        return items;
    }

    template <class Done> bool waitUntil(Done done, int ms) { return waitWakingOnOutput(m_process, done, ms, 50); }

    // Qt lists the selection's own targets and its in-process image type beside the content.
    static bool isMetaType(const QString& type)
    {
        return QStringList{"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "application/x-qt-image"}.contains(type);
    }

    // Reads what has arrived; true when `wanted` was among the lines (and removes it).
    bool take(const QByteArray& wanted)
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().chopped(1);
            const QByteArrayList words = line.split(' ');
            if (words.value(0) == "text")
                m_text = QString::fromUtf8(QByteArray::fromBase64(words.value(1)));
            else
                m_pending.append(line);
        }
        return !wanted.isEmpty() && m_pending.removeOne(wanted);
    }

    QProcess m_process;
    QByteArrayList m_pending;
    QString m_text;
};
