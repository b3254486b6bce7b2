#pragma once

#include "shell/PanelPlacement.h"
#include "shell/RecordingOverlayController.h"
#include "tests/engine/RecordingManagerTestRig.h"
#include "tests/support/FakeAudioInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeCompositor.h"
#include "tests/support/FakeMouseMonitor.h"

#include <QGuiApplication>
#include <QScreen>

// The floating panel's controller over a recording manager on fakes, with a fake mouse monitor and
// compositor; the pointer is wherever `pointer` says.
struct OverlayRig
{
    explicit OverlayRig(QPoint pointerAtStart)
        : pointer(pointerAtStart)
    { }

    // Where a panel of `size` is placed on the screen listed at `screen`.
    static QRect placed(const QSize& size, int screen = 0)
    {
        return PanelPlacement::frame(size, QGuiApplication::screens().at(screen)->availableGeometry());
    }

    // What the controller is built with; each read of the manager is counted.
    RecordingOverlayController::Collaborators collaborators()
    {
        return {[this]() -> RecordingManager& {
                    ++managerReads;
                    return rig.manager;
                },
                [this]() -> AudioLevelProvider& { return rig.levels; }, mouse, compositor, [this] { return pointer; }};
    }

    FakeAudioInput input;
    FakeClock clock;
    RecordingRig rig{input, clock};
    FakeMouseMonitor mouse;
    FakeCompositor compositor;
    QPoint pointer;
    int managerReads = 0;
    RecordingOverlayController controller{collaborators()};
};
