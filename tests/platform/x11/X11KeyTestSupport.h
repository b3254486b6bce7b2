#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include "tests/platform/x11/X11TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// A second X client that types on the display through XTest.
class X11Typist
{
public:
    explicit X11Typist(const QString& display)
        : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        EXPECT_NE(m_display, nullptr);
    }
    ~X11Typist()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    X11Typist(const X11Typist&) = delete;
    X11Typist& operator=(const X11Typist&) = delete;

    void keycode(int code, bool down)
    {
        XTestFakeKeyEvent(m_display, unsigned(code), down ? True : False, 0);
        XSync(m_display, False);
    }
    void keysym(KeySym sym, bool down) { keycode(XKeysymToKeycode(m_display, sym), down); }
    Display* display() const { return m_display; }

private:
    Display* m_display;
};

// An Xvfb of our own, for tests that take the server away.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        EXPECT_TRUE(m_displayFile.open());
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // -displayfd writes the chosen display number to the file once the server accepts clients.
        m_server.setProgram(QStringLiteral("/bin/sh"));
        m_server.setArguments({QStringLiteral("-c"),
                               QStringLiteral("exec Xvfb -displayfd 3 -nolisten tcp -screen 0 320x240x24 3>'%1'")
                                   .arg(m_displayFile.fileName())});
        m_server.start();
        EXPECT_TRUE(m_server.waitForStarted());
    }
    ~PrivateXServer() { kill(); }

    // Empty when the server did not come up.
    QString waitForDisplay()
    {
        for (int i = 0; i < 200; ++i) {
            QFile file(m_displayFile.fileName());
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray number = file.readAll().trimmed();
                if (!number.isEmpty())
                    return QStringLiteral(":") + QString::fromLatin1(number);
            }
            QProcess::execute(QStringLiteral("sleep"), {QStringLiteral("0.05")});
        }
        return {};
    }
    void kill()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished();
    }

private:
    QTemporaryFile m_displayFile;
    QProcess m_server;
};
