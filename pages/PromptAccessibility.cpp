#include "pages/PromptAccessibility.h"

#include "platform/Permissions.h"
#include "ui/GuidanceDialog.h"

void promptAccessibility(const Permissions& permissions, QWidget* parent)
{
    if (permissions.isTrusted())
        return;
    GuidanceDialog::showGuidance({permissions.howToGrant(), permissions.grantCommand()}, parent);
}
