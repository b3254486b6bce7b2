#pragma once

class Permissions;
class QWidget;

// Linux has no Accessibility trust prompt: while this process may not read the keyboards, this shows
// how to grant that (joining the input group, effective at the next login) in a dialog over `parent`;
// otherwise it does nothing. The caller learns the outcome from its next permission refresh.
void promptAccessibility(const Permissions& permissions, QWidget* parent = nullptr);
