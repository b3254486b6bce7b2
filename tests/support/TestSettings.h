#pragma once

#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "tests/support/TempDir.h"

// A settings store of its own, in a temporary directory that goes with it.
struct TestSettings
{
    TempDir dir;
    Defaults standard{Defaults::standardDomain, dir.path()};
    Defaults keyboard{Defaults::hiToolboxDomain, dir.path()};
    Settings settings{standard, keyboard};
};
