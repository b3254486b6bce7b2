#include "ui/FontEngines.h"

#include <QtGui/private/qfont_p.h>

void FontEngines::release()
{
    // Qt has no public call for this; its font database does the same when the installed fonts change.
    // Fonts still in use keep their settings and find their engines again.
    QFontCache::instance()->clear();
}
