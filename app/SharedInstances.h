#pragma once

class LinuxPlatform;
class Settings;

// The program's settings over the real backends' settings files; created on first use.
Settings& sharedSettings();
// The real backends, with the key tap chosen for the key the settings name as Fn.
LinuxPlatform& sharedPlatform();
