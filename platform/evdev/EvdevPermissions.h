#pragma once

#include "platform/Permissions.h"

// Trusted when this process can open an input device read-only, which Linux allows to root and to
// members of the "input" group.
class EvdevPermissions final : public Permissions
{
public:
    explicit EvdevPermissions(QString directory = QStringLiteral("/dev/input"));
    bool isTrusted() const override;
    QString howToGrant() const override;
    QString grantCommand() const override;

private:
    QString m_directory;
};
