#pragma once

#include <QString>

// Short feedback sounds ("Tink", "Pop", "Funk"). Any thread.
class SystemSound
{
public:
    virtual ~SystemSound() = default;

    // Starts playing the named sound and returns at once. A sound that is not there, or no audio
    // server, plays nothing and is no error.
    virtual void play(const QString& name) = 0;
};
