#pragma once

#include <QString>

// The trim of the pages and editors: horizontal white space only, so line breaks stay. Horizontal white
// space is the character tabulation (U+0009) and every Unicode space separator (general category Zs:
// U+0020, U+00A0, U+2000-U+200A, U+3000, ...). The engine's own trims remove line breaks too.
bool isHorizontalWhiteSpace(char32_t codePoint);
QString horizontallyTrimmed(const QString& text);
