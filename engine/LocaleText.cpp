#include "engine/LocaleText.h"

#include "engine/CharacterBoundaries.h"
#include "engine/UnicodeText.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

namespace LocaleText {

namespace {

// Case folded as the locale lower-cases, then composed: both sides of a search go through it.
icu::UnicodeString foldedForSearch(const QString& text, const icu::Locale& locale)
{
    icu::UnicodeString folded = UnicodeText::toIcu(text);
    // Lower-casing first lets the locale decide the dotted and dotless i; folding then joins the rest
    // ("ß" and "ss", final sigma).
    folded.toLower(locale).foldCase();
    return UnicodeText::composed(folded);
}

} // namespace

icu::Locale icuLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale::getRoot();
    return icu::Locale(locale.name().toLatin1().constData());
}

bool caseInsensitiveContains(const QString& text, const QString& search, const QLocale& locale)
{
    return search.isEmpty() || CaseInsensitiveSearch(search, locale).isFoundIn(text);
}

CaseInsensitiveSearch::CaseInsensitiveSearch(const QString& search, const QLocale& locale)
    : m_locale(icuLocale(locale))
    , m_needle(foldedForSearch(search, m_locale))
{ }

bool CaseInsensitiveSearch::isFoundIn(const QString& text) const
{
    if (m_needle.isEmpty())
        return true;
    const icu::UnicodeString haystack = foldedForSearch(text, m_locale);
    int32_t at = haystack.indexOf(m_needle);
    if (at < 0)
        return false; // most rows of a filtered list: no need to find their characters
    CharacterBoundaries characters(haystack);
    for (; at >= 0; at = haystack.indexOf(m_needle, at + 1)) {
        // A hit that splits a character (a base letter of a letter with a mark) is no hit.
        if (characters.isBoundary(at) && characters.isBoundary(at + m_needle.length()))
            return true;
    }
    return false;
}

CaseInsensitiveOrder::CaseInsensitiveOrder(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator.reset(icu::Collator::createInstance(icuLocale(locale), status));
    if (U_FAILURE(status) || !m_collator) {
        m_collator.reset();
        return;
    }
    m_collator->setStrength(icu::Collator::SECONDARY);
    // Canonically equivalent forms (a composed and a decomposed "å") sort as one.
    m_collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
}

CaseInsensitiveOrder::~CaseInsensitiveOrder() = default;

int CaseInsensitiveOrder::compare(const QString& a, const QString& b) const
{
    if (!m_collator)
        return QString::compare(a, b, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = m_collator->compare(UnicodeText::toIcu(a), UnicodeText::toIcu(b), status);
    return U_SUCCESS(status) ? int(result) : QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace LocaleText
