#include "account/SyncText.h"

#include "engine/UnicodeText.h"

#include <unicode/normalizer2.h>
#include <unicode/ustring.h>

namespace SyncText {

QString nfc(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString source = UnicodeText::toIcu(text);
    // Most words are composed already; the quick check spares the copy.
    if (normalizer->quickCheck(source, status) == UNORM_YES && U_SUCCESS(status))
        return text;
    status = U_ZERO_ERROR;
    const icu::UnicodeString composed = normalizer->normalize(source, status);
    return U_SUCCESS(status) ? UnicodeText::fromIcu(composed) : text;
}

bool codePointLess(const QString& a, const QString& b)
{
    // Same order as comparing toUcs4(), without building the code-point arrays.
    return u_strCompare(reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()), true)
        < 0;
}

} // namespace SyncText
