#pragma once

class Settings;

// The system's own action of the Fn key ("AppleFnUsageType" in the keyboard domain), switched off for
// as long as the program runs so that the key is free for push-to-talk, and put back at exit.

// At launch: keeps the value found under "vumo_previous_fn_usage" (2 when the keyboard domain does not
// open) and, once that is on disk, writes 0 to the domain (nothing when it cannot be kept). A value
// still kept from a run that never reached its exit (a crash) is the user's and stays: it is replaced
// only by a value other than 0 read from the domain, since the 0 found after such a run is our own.
void disableSystemFnKey(Settings& settings);

// At exit: writes the kept value (0 when none) back to the domain and forgets it once the domain has it
// on disk; when the domain did not open, writes nothing and keeps it. Both domains are on disk when it
// returns, as it runs after the stores' own flush at quit.
void restoreSystemFnKey(Settings& settings);
