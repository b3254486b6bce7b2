#include "shell/StatusItem.h"

#include "shell/TrayMark.h"
#include "ui/Palette.h"

using namespace Qt::StringLiterals;
using State = RecordingManager::State;

StatusItem::Look StatusItem::look(State state)
{
    switch (state) {
    case State::recording:
        return {u"waveform.circle.fill"_s, u"Recording"_s, u"vumo-recording-symbolic"_s, Palette::error()};
    case State::transcribing:
        return {u"ellipsis.circle"_s, u"Transcribing"_s, u"vumo-transcribing-symbolic"_s, Palette::working()};
    case State::idle:
        break;
    }
    return {u"waveform"_s, u"Vumo"_s, u"vumo-symbolic"_s, Palette::accent()};
}

StatusItem::StatusItem(bool byThemeName, QObject* parent)
    : QObject(parent)
    , m_byThemeName(byThemeName)
{
    updateIcon(State::idle);
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A click that follows the last within the double-click time arrives as a double click.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit clicked();
    });
    m_trayIcon.show();
}

void StatusItem::updateIcon(State state)
{
    m_look = look(state);
    // Inside the disc the recording state shows the plain waveform: the disc's red already says it.
    const QString glyph = state == State::recording ? u"waveform"_s : m_look.symbol;
    const QIcon mark = TrayMark::icon(glyph, m_look.colour);
    m_trayIcon.setIcon(m_byThemeName ? QIcon::fromTheme(m_look.themeName, mark) : mark);
    m_trayIcon.setToolTip(m_look.description);
}
