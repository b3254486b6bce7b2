#pragma once

#include "pages/PermissionStatus.h"

class LinuxPlatform;
class Settings;

// The program's settings over the real backends' settings files; created on first use.
Settings& sharedSettings();
// The real backends, with the key tap chosen for the key the settings name as Fn.
LinuxPlatform& sharedPlatform();
// What every surface reads to say which keys work and what is missing.
PermissionStatus::Collaborators permissionStatusSources();
// The keys as the surfaces show them now.
KeySetup currentKeySetup();
