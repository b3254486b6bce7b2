#pragma once

#include <QLocale>
#include <QString>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

// Comparisons in a user's locale, on ICU. Case never counts; diacritics always do ("a" is not "å").
namespace LocaleText {

// The ICU locale of a Qt locale ("nb_NO", "sv_SE"); the C locale gives ICU's root.
icu::Locale icuLocale(const QLocale& locale);

// Whether `text` contains `search`, ignoring case as `locale` maps it (full case folding, so "ß"
// finds "SS") and comparing canonically equivalent forms as equal. A match starts and ends on
// user-perceived characters: "a" is not found in a decomposed "å". The empty search is found in
// every text. Nothing is trimmed.
bool caseInsensitiveContains(const QString& text, const QString& search, const QLocale& locale);

// The same search, folded once, to look for in many texts (a list filtered at each keystroke).
class CaseInsensitiveSearch
{
public:
    CaseInsensitiveSearch(const QString& search, const QLocale& locale);

    bool isFoundIn(const QString& text) const;

private:
    icu::Locale m_locale;
    icu::UnicodeString m_needle;
};

// The order of `locale`'s collation at secondary strength: letters in the locale's order (in Norwegian
// Å after Z, in English with A), accents count, case does not (so "Alpha" and "alpha" are equal).
// Not thread-safe: one per thread.
class CaseInsensitiveOrder
{
public:
    explicit CaseInsensitiveOrder(const QLocale& locale);
    ~CaseInsensitiveOrder();
    CaseInsensitiveOrder(const CaseInsensitiveOrder&) = delete;
    CaseInsensitiveOrder& operator=(const CaseInsensitiveOrder&) = delete;

    // Negative, zero or positive as `a` sorts before, with or after `b`.
    int compare(const QString& a, const QString& b) const;
    bool operator()(const QString& a, const QString& b) const { return compare(a, b) < 0; }

private:
    std::unique_ptr<icu::Collator> m_collator; // null when ICU has none: then Qt's caseless compare
};

} // namespace LocaleText
