#pragma once

#include "platform/Pasteboard.h"

#include <ostream>

// Failures show each clipboard item's type and the start of its data.
inline void PrintTo(const Pasteboard::Item& item, std::ostream* out)
{
    *out << item.type.toStdString() << ": " << item.data.size() << " bytes \"" << item.data.left(48).toStdString()
         << "\"";
}
