#pragma once

#include "engine/RecordingManager.h"

#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>

// The program's icon in the system tray, showing the dictation state (its symbol, and the description
// as the tool tip). A StatusNotifierItem host gets the installed symbolic icon by name and colours it
// for its panel; a tray that shows our pixels gets the mark of TrayMark. Every left click is reported
// as clicked(), quick ones too. Main thread.
class StatusItem final : public QObject
{
    Q_OBJECT

public:
    struct Look
    {
        QString symbol;
        QString description;
        QString themeName; // the symbolic icon installed with the .desktop files
        QColor colour; // the mark's disc
    };
    static Look look(RecordingManager::State state);

    // Shown at once with the idle look. `byThemeName`: whether the tray takes icons by name (a
    // StatusNotifierItem host).
    explicit StatusItem(bool byThemeName, QObject* parent = nullptr);

    void updateIcon(RecordingManager::State state);
    const Look& currentLook() const { return m_look; }
    QSystemTrayIcon& trayIcon() { return m_trayIcon; }
    // Where the icon is on screen (global, logical); empty where the tray does not tell.
    QRect geometry() const { return m_trayIcon.geometry(); }

signals:
    void clicked();

private:
    QSystemTrayIcon m_trayIcon;
    Look m_look;
    bool m_byThemeName;
};
