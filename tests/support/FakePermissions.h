#pragma once

#include "platform/Permissions.h"

class FakePermissions final : public Permissions
{
public:
    bool isTrusted() const override { return trusted; }
    QString howToGrant() const override { return QStringLiteral("Grant it."); }

    bool trusted = true;
};
