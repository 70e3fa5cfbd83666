#include "ui/style/font_file_match.h"

#include "base/startup_tuning.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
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

const char* fileOf(FcPattern* font)
{
    FcChar8* file = nullptr;
    return FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch ? reinterpret_cast<const char*>(file)
                                                                        : nullptr;
}

// The system's fonts by file. Reading the file of each of the system's fonts
// (hundreds, out of the caches fontconfig maps) for every engine cost more
// than the match itself; the index is made once for a configuration's
// system set, which stays as it was built. It holds a reference to that
// configuration, so that no later configuration can take its address.
class SystemFontsByFile {
public:
    // Appends the system fonts of `file` to `fonts`, in the set's order.
    void append(FcConfig* config, const char* file, std::vector<FcPattern*>& fonts)
    {
        const std::lock_guard lock(_lock);
        if (!update(config))
            return;
        const auto found = _byFile.find(file);
        if (found != _byFile.end())
            fonts.insert(fonts.end(), found->second.begin(), found->second.end());
    }

    void prepare(FcConfig* config)
    {
        const std::lock_guard lock(_lock);
        update(config);
    }

private:
    // Makes the index again when `config` or its system set is not the one
    // indexed; false when the configuration has no system set.
    bool update(FcConfig* config)
    {
        const FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
        if (!set)
            return false;
        if (config != _config || set != _set || set->fonts != _fonts || set->nfont != _count)
            rebuild(config, set);
        return true;
    }

    void rebuild(FcConfig* config, const FcFontSet* set)
    {
        if (config != _config) {
            FcConfigReference(config);
            if (_config)
                FcConfigDestroy(_config);
            _config = config;
        }
        _set = set;
        _fonts = set->fonts;
        _count = set->nfont;
        _byFile.clear();
        for (int i = 0; i < set->nfont; ++i) {
            if (const char* file = fileOf(set->fonts[i]))
                _byFile[file].push_back(set->fonts[i]);
        }
    }

    std::mutex _lock;
    FcConfig* _config = nullptr;
    const FcFontSet* _set = nullptr;
    FcPattern* const* _fonts = nullptr;
    int _count = -1;
    std::unordered_map<std::string, std::vector<FcPattern*>> _byFile;
};

// Kept to the end of the process, with its configuration.
SystemFontsByFile& systemFonts()
{
    static auto* const index = new SystemFontsByFile;
    return *index;
}

// The fonts of the system's and the application's sets whose file is
// `file`, in the order of the sets. The application's set is read as it
// stands: fonts come and go there.
std::vector<FcPattern*> fontsOfFile(FcConfig* config, const FcChar8* file)
{
    const char* name = reinterpret_cast<const char*>(file);
    std::vector<FcPattern*> fonts;
    systemFonts().append(config, name, fonts);
    const FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
    for (int i = 0; set && i < set->nfont; ++i) {
        const char* fontFile = fileOf(set->fonts[i]);
        if (fontFile && std::strcmp(fontFile, name) == 0)
            fonts.push_back(set->fonts[i]);
    }
    return fonts;
}

} // namespace

void FontFileMatch::readConfiguration()
{
    FcInit();
}

void FontFileMatch::indexSystemFonts()
{
    if (FcConfig* config = FcConfigReference(nullptr)) {
        systemFonts().prepare(config);
        FcConfigDestroy(config);
    }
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
// prepares it for rendering as its own match would. With the start-up
// tuning off, every pattern goes to fontconfig's own match.
extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    if (const FcChar8* file = StartupTuning::enabled() ? onlyFile(pattern) : nullptr) {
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
