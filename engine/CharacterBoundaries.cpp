#include "engine/CharacterBoundaries.h"

CharacterBoundaries::CharacterBoundaries(const char16_t* units, int32_t length)
    : m_finder(QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar*>(units), length)
    , m_length(length)
{ }

CharacterBoundaries::CharacterBoundaries(const icu::UnicodeString& text)
    : CharacterBoundaries(text.getBuffer(), text.length())
{ }

int32_t CharacterBoundaries::following(int32_t offset)
{
    m_finder.setPosition(offset);
    const qsizetype next = m_finder.toNextBoundary();
    return next < 0 ? m_length : int32_t(next);
}

bool CharacterBoundaries::isBoundary(int32_t offset)
{
    m_finder.setPosition(offset);
    return m_finder.isAtBoundary();
}
