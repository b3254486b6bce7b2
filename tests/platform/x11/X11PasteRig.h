#pragma once

// Qt and gtest before Xlib, whose macros (Status, None, Bool) break their headers.
#include "engine/TextInserter.h"
#include "platform/x11/QtPasteboard.h"
#include "tests/platform/x11/X11TestDisplay.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/x11/X11Workspace.h"
#include "platform/x11/XTestKeystrokeSender.h"

// The paste path wired as the program wires it, on the test display: both selections, XTest key
// strokes and the active window. Needs the QGuiApplication of X11TestMain.
struct X11PasteRig
{
    // Timers of the same length fire in the order they were started: this one right after the restore.
    static void waitPastRestore()
    {
        bool due = false;
        QTimer::singleShot(TextInserter::restoreDelayMs, [&] { due = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return due; }, 5000));
    }

    QtPasteboard clipboard;
    QtPasteboard primarySelection{QClipboard::Selection};
    XTestKeystrokeSender keystrokes{x11TestDisplay().toLocal8Bit()};
    X11Workspace workspace{x11TestDisplay().toLocal8Bit()};
    TextInserter inserter{clipboard, primarySelection, keystrokes, workspace};
};
