#pragma once

// Qt sets up every font engine it makes by asking fontconfig for the
// rendering settings of the face (FcFontMatch with a pattern that names the
// face's own file), and fontconfig scores that pattern against every font of
// the system: a few million instructions for each size and weight a page
// draws. This process defines FcFontMatch itself (font_file_match.cpp; the
// executables export it, see src/ui/style/CMakeLists.txt): a pattern naming
// one file that a known font has is matched against the fonts of that file
// alone, which gives the same answer, since the file is the first thing a
// match compares. Any other pattern goes to fontconfig's own match, and so
// does every pattern with the start-up tuning off (base/startup_tuning.h).

#include <fontconfig/fontconfig.h>

namespace FontFileMatch {

// Reads the system's font configuration and its fonts' cache, as the first
// use of fontconfig would; any thread, no application object needed.
void readConfiguration();

// Indexes the system's fonts by file for the matches to come, as the first
// match would; any thread, once the fonts are read.
void indexSystemFonts();

// Fontconfig's own FcFontMatch, over every font it knows.
FcPattern* systemWide(FcConfig* config, FcPattern* pattern, FcResult* result);

} // namespace FontFileMatch
