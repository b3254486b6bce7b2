#include "engine/HorizontalTrim.h"

#include <unicode/uchar.h>

bool isHorizontalWhiteSpace(char32_t codePoint)
{
    return codePoint == U'\t' || u_charType(UChar32(codePoint)) == U_SPACE_SEPARATOR;
}

QString horizontallyTrimmed(const QString& text)
{
    // Every such character is in the BMP, so UTF-16 units can be tested one by one.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalWhiteSpace(text.at(start).unicode()))
        ++start;
    while (end > start && isHorizontalWhiteSpace(text.at(end - 1).unicode()))
        --end;
    return text.mid(start, end - start);
}
