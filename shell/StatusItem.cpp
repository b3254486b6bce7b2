#include "shell/StatusItem.h"

#include "ui/Icons.h"
#include "ui/Palette.h"

using namespace Qt::StringLiterals;
using State = RecordingManager::State;

StatusItem::Look StatusItem::look(State state)
{
    switch (state) {
    case State::recording:
        return {u"waveform.circle.fill"_s, u"Recording"_s};
    case State::transcribing:
        return {u"ellipsis.circle"_s, u"Transcribing"_s};
    case State::idle:
        break;
    }
    return {u"waveform"_s, u"Vumo"_s};
}

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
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
    m_trayIcon.setIcon(Icons::icon(m_look.symbol, Palette::textPrimary()));
    m_trayIcon.setToolTip(m_look.description);
}
