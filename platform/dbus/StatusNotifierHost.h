#pragma once

// Whether the desktop's tray speaks StatusNotifierItem over the session bus (KDE's, GNOME's
// AppIndicator extension and the like), as Qt checks before it picks that tray over XEmbed. Such a
// host takes the icon by its theme name and draws it in its panel's own colours. Asks the bus at
// each call; main thread.
bool statusNotifierHostRegistered();
