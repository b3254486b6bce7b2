#include "app/SystemFnKey.h"

#include "engine/Log.h"
#include "engine/Settings.h"

void disableSystemFnKey(Settings& settings)
{
    const bool opened = settings.keyboardDomainOpened();
    const qint64 current = settings.fnUsageType(); // 2 when the domain did not open
    bool kept = true;
    if (!settings.hasPreviousFnUsage() || (opened && current != 0)) {
        settings.setPreviousFnUsage(current);
        kept = settings.flushStandard();
    }
    // The 0 goes out only once the user's value is on disk: killed in between, the next launch would
    // find our 0 and nothing kept, and take the 0 for the user's.
    const bool switchedOff = opened && kept;
    if (switchedOff)
        settings.setFnUsageType(0);
    const qint64 now = opened && !switchedOff ? current : 0;
    logLine(QStringLiteral("🎙️ [Vumo Mac] Emoji picker disabled (was: ") + QString::number(current)
            + QStringLiteral(", now: ") + QString::number(now) + QStringLiteral(")"));
}

void restoreSystemFnKey(Settings& settings)
{
    const qint64 previous = settings.previousFnUsage();
    if (settings.keyboardDomainOpened()) {
        settings.setFnUsageType(previous);
        // Forgotten only once the system domain holds it on disk: killed in between, the next run
        // still has it.
        if (settings.flushKeyboardDomain())
            settings.removePreviousFnUsage();
    }
    logLine(QStringLiteral("🎙️ [Vumo Mac] Emoji picker restored (value: ") + QString::number(previous)
            + QStringLiteral(")"));
    settings.flush();
}
