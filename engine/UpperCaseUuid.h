#pragma once

#include <QString>

// A new random UUID in its 36-character text form with upper-case hexadecimal digits, as the ids of
// stored entries, snippets, modes and sign-in states are written.
QString newUpperCaseUuid();
