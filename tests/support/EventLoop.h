#pragma once

#include <QCoreApplication>

// Runs what is queued on this thread: posted events (queued calls; deferred deletes stay queued), then
// whatever else is pending. Returns without waiting for anything new.
inline void spinOnce()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
