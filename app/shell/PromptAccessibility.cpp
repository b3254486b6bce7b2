#include "app/shell/PromptAccessibility.h"

#include "app/shell/GuidanceDialog.h"
#include "platform/Permissions.h"

void promptAccessibility(const Permissions& permissions, QWidget* parent)
{
    if (permissions.isTrusted())
        return;
    GuidanceDialog::showGuidance({permissions.howToGrant(), permissions.grantCommand()}, parent);
}
