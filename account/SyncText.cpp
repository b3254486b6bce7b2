#include "account/SyncText.h"

#include "engine/UnicodeText.h"

#include <unicode/normalizer2.h>

#include <algorithm>

namespace SyncText {

QString nfc(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    // A read-only alias of the text: most words are composed already, and the quick check then spares
    // every copy.
    const icu::UnicodeString source(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    if (normalizer->quickCheck(source, status) == UNORM_YES && U_SUCCESS(status))
        return text;
    status = U_ZERO_ERROR;
    const icu::UnicodeString composed = normalizer->normalize(source, status);
    return U_SUCCESS(status) ? UnicodeText::fromIcu(composed) : text;
}

bool codePointLess(const QString& a, const QString& b)
{
    // Same order as comparing toUcs4(): UTF-16 units order code points, except that surrogates
    // (U+10000 and up) must sort after U+E000..U+FFFF. Shifting both ranges at the first difference
    // fixes that without decoding.
    const auto* left = reinterpret_cast<const char16_t*>(a.constData());
    const auto* right = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype common = std::min(a.size(), b.size());
    const auto [l, r] = std::mismatch(left, left + common, right);
    if (l == left + common)
        return a.size() < b.size();
    const auto weight = [](char16_t unit) {
        if (unit < 0xD800)
            return int(unit);
        return unit >= 0xE000 ? int(unit) - 0x800 : int(unit) + 0x2000;
    };
    return weight(*l) < weight(*r);
}

} // namespace SyncText
