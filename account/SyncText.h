#pragma once

#include <QString>

// Text identity and order of the synced lists: words are the same when canonically equivalent, and
// lists are sorted by the code points of the composed (NFC) form, never by UTF-16 units.
namespace SyncText {

// The canonical composition of `text` (the text itself when it is already composed or ICU fails).
QString nfc(const QString& text);

// Whether `a` comes before `b` in code-point order. Both are expected in NFC already.
bool codePointLess(const QString& a, const QString& b);

} // namespace SyncText
