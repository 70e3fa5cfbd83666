#include "ui/style/font_file_match.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace {

using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);

// The file a pattern names, when it names exactly one.
const FcChar8* onlyFile(FcPattern* pattern)
{
    FcChar8* file = nullptr;
    FcChar8* another = nullptr;
    if (!pattern || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch
        || FcPatternGetString(pattern, FC_FILE, 1, &another) != FcResultNoId)
        return nullptr;
    return file;
}

// The fonts of the system's and the application's sets whose file is
// `file`, in the order of the sets.
std::vector<FcPattern*> fontsOfFile(FcConfig* config, const FcChar8* file)
{
    std::vector<FcPattern*> fonts;
    for (const FcSetName name : { FcSetSystem, FcSetApplication }) {
        const FcFontSet* set = FcConfigGetFonts(config, name);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* fontFile = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &fontFile) == FcResultMatch
                && std::strcmp(reinterpret_cast<const char*>(fontFile), reinterpret_cast<const char*>(file))
                    == 0)
                fonts.push_back(set->fonts[i]);
        }
    }
    return fonts;
}

} // namespace

void FontFileMatch::readConfiguration()
{
    FcInit();
}

FcPattern* FontFileMatch::systemWide(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    static const Match next = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    if (!next) {
        *result = FcResultNoMatch;
        return nullptr;
    }
    return next(config, pattern, result);
}

// A font whose file is the one the pattern names scores best on the first
// thing fontconfig compares, so the best match of all fonts is one of that
// file's fonts, picked by the same scores in the same order; fontconfig then
// prepares it for rendering as its own match would.
extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    if (const FcChar8* file = onlyFile(pattern)) {
        // Held for the match, as fontconfig's own match holds it: another
        // thread may make a new current configuration meanwhile.
        if (FcConfig* sets = FcConfigReference(config)) {
            std::vector<FcPattern*> fonts = fontsOfFile(sets, file);
            FcPattern* match = nullptr;
            if (!fonts.empty()) {
                FcFontSet ofFile { int(fonts.size()), int(fonts.size()), fonts.data() };
                FcFontSet* only[] = { &ofFile };
                match = FcFontSetMatch(sets, only, 1, pattern, result);
            }
            FcConfigDestroy(sets);
            if (!fonts.empty())
                return match;
        }
    }
    return FontFileMatch::systemWide(config, pattern, result);
}
