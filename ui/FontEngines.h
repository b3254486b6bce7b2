#pragma once

// The faces drawn so far. Qt keeps a font engine for every face, size and weight it has drawn (the font
// file mapped, its tables and glyphs in the heap) until they pass 4 MB, so the many a closed window drew
// would stay for the life of the process. Main thread.
class FontEngines
{
public:
    // Lets go of every engine; text still on screen loads what it needs again at its next layout or paint.
    static void release();
};
