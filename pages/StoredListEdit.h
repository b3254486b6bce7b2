#pragma once

#include "engine/Settings.h"

#include <optional>

// The edit every list page makes: applies `edit` to the list as stored at that moment, read with `read`
// into the page's `copy` (a sync or another writer may have stored a newer list since the page loaded),
// and when `edit` returns true stores the result with `store`. A stored value under `key` that cannot be
// read as a whole is kept aside first (Settings::keepValueAside), and the edit applies to the page's copy.
template <class List, class Read, class Edit, class Store>
bool editStoredList(Settings& settings, const char* key, List& copy, Read read, Edit edit, Store store)
{
    const std::optional<List> stored = read();
    if (stored)
        copy = *stored;
    if (!edit(copy))
        return false;
    if (!stored)
        settings.keepValueAside(QString::fromLatin1(key));
    store();
    return true;
}
