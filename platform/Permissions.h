#pragma once

#include <QString>

// Whether the key tap may read the keyboards, the stand-in for being trusted for Accessibility.
class Permissions
{
public:
    virtual ~Permissions() = default;
    virtual bool isTrusted() const = 0;
    // What the trust prompt tells the user to do.
    virtual QString howToGrant() const = 0;
    // The command in that text that the user may copy into a terminal; empty when there is none.
    virtual QString grantCommand() const { return {}; }
};
