#include "app/SystemFnKey.h"

#include "engine/Log.h"
#include "engine/Settings.h"

void disableSystemFnKey(Settings& settings)
{
    const bool opened = settings.keyboardDomainOpened();
    const qint64 current = settings.fnUsageType(); // 2 when the domain did not open
    if (!settings.hasPreviousFnUsage() || (opened && current != 0))
        settings.setPreviousFnUsage(current);
    if (opened)
        settings.setFnUsageType(0);
    logLine(QStringLiteral("🎙️ [Vumo Mac] Emoji picker disabled (was: ") + QString::number(current)
            + QStringLiteral(", now: 0)"));
}

void restoreSystemFnKey(Settings& settings)
{
    const qint64 previous = settings.previousFnUsage();
    if (settings.keyboardDomainOpened()) {
        settings.setFnUsageType(previous);
        settings.removePreviousFnUsage();
    }
    logLine(QStringLiteral("🎙️ [Vumo Mac] Emoji picker restored (value: ") + QString::number(previous)
            + QStringLiteral(")"));
    settings.flush();
}
