#include "test_environment.h"
#include "ui/style/app_theme.h"
#include "ui/style/font_file_match.h"

#include <QTest>

#include <dlfcn.h>

#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

QByteArray text(FcPattern* pattern)
{
    if (!pattern)
        return QByteArrayLiteral("<none>");
    FcChar8* name = FcNameUnparse(pattern);
    const QByteArray result(reinterpret_cast<const char*>(name));
    FcStrFree(name);
    return result;
}

// The pattern Qt builds to set up the engine of `font` at `pixels`.
Pattern enginePattern(FcPattern* font, double pixels)
{
    Pattern pattern(FcPatternCreate());
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &value) == FcResultMatch)
        FcPatternAddString(pattern.get(), FC_FAMILY, value);
    if (FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch)
        FcPatternAddString(pattern.get(), FC_FILE, value);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
        FcPatternAddInteger(pattern.get(), FC_INDEX, index);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// Both matches of `pattern` in `config` (the current one when null), as
// text with their results.
std::pair<QByteArray, QByteArray> bothMatches(FcPattern* pattern, FcConfig* config = nullptr)
{
    FcResult mine = FcResultNoMatch, theirs = FcResultNoMatch;
    const Pattern a(FcFontMatch(config, pattern, &mine));
    const Pattern b(FontFileMatch::systemWide(config, pattern, &theirs));
    return { text(a.get()) + ' ' + QByteArray::number(int(mine)),
        text(b.get()) + ' ' + QByteArray::number(int(theirs)) };
}

// The file under which the application's set holds a bundled face of
// `family` (the font database names faces it took from memory itself).
QByteArray bundledFile(const char* family)
{
    const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch
            && qstrcmp(reinterpret_cast<const char*>(name), family) == 0
            && FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            return QByteArray(reinterpret_cast<const char*>(file));
    }
    return {};
}

} // namespace

// Font engines are set up by a match of the face's own file against that
// file's fonts: it must answer exactly as fontconfig's match of all fonts.
class TstFontFileMatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The match by file, whatever the environment running the tests says.
        qputenv("VESK_STARTUP_TUNING", "1");
        QVERIFY(AppTheme::loadFonts());
    }

    void theLibrariesReachThisProcessMatch()
    {
        // What Qt's own calls are bound to: the first definition in the
        // process's lookup order.
        QCOMPARE(dlsym(RTLD_DEFAULT, "FcFontMatch"), reinterpret_cast<void*>(&FcFontMatch));
        QVERIFY(reinterpret_cast<void*>(&FontFileMatch::systemWide) != nullptr);
    }

    void everyKnownFaceMatchesAsAcrossAllFonts()
    {
        int compared = 0;
        for (const FcSetName name : { FcSetSystem, FcSetApplication }) {
            FcFontSet* set = FcConfigGetFonts(nullptr, name);
            for (int i = 0; set && i < set->nfont; ++i) {
                for (const double pixels : { 11.0, 22.0 }) {
                    const Pattern pattern = enginePattern(set->fonts[i], pixels);
                    const auto [mine, theirs] = bothMatches(pattern.get());
                    QCOMPARE(mine, theirs);
                    ++compared;
                }
            }
        }
        // The bundled faces at least (the application's set).
        QVERIFY(compared >= 2 * 12);
    }

    void anotherConfigurationIsMatchedAgainstItsOwnFonts()
    {
        // A system font's file, matched once through the current
        // configuration (which indexes its fonts by file).
        FcFontSet* system = FcConfigGetFonts(nullptr, FcSetSystem);
        if (!system || system->nfont == 0)
            QSKIP("this machine's fontconfig knows no system font");
        const Pattern pattern = enginePattern(system->fonts[0], 14.0);
        const auto [mine, theirs] = bothMatches(pattern.get());
        QCOMPARE(mine, theirs);

        // A configuration that knows no system font at all: the same
        // pattern must not be answered from the first one's fonts.
        const Config empty(FcConfigCreate());
        QVERIFY(FcConfigBuildFonts(empty.get()));
        const auto [own, reference] = bothMatches(pattern.get(), empty.get());
        QCOMPARE(own, reference);

        // And the current configuration is answered from its own again.
        const auto [again, expected] = bothMatches(pattern.get());
        QCOMPARE(again, expected);
    }

    void otherPatternsMatchAsAcrossAllFonts_data()
    {
        QTest::addColumn<QByteArray>("family");
        QTest::addColumn<QList<QByteArray>>("files");
        const QByteArray bundled = bundledFile("Inter");
        const QByteArray icons = bundledFile("lucide");
        QVERIFY(!bundled.isEmpty() && !icons.isEmpty());
        QTest::newRow("no file") << QByteArrayLiteral("Inter") << QList<QByteArray> {};
        QTest::newRow("a file no font has")
            << QByteArrayLiteral("Inter") << QList<QByteArray> { QByteArrayLiteral("/nowhere/Inter.otf") };
        QTest::newRow("a known file in other case")
            << QByteArrayLiteral("Inter") << QList<QByteArray> { bundled.toUpper() };
        QTest::newRow("two files, the first known")
            << QByteArrayLiteral("Inter") << QList<QByteArray> { bundled, icons };
        QTest::newRow("a known file under another family")
            << QByteArrayLiteral("Source Serif 4") << QList<QByteArray> { bundled };
        QTest::newRow("a generic family") << QByteArrayLiteral("monospace") << QList<QByteArray> {};
    }

    void otherPatternsMatchAsAcrossAllFonts()
    {
        QFETCH(QByteArray, family);
        QFETCH(QList<QByteArray>, files);
        Pattern pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
        for (const QByteArray& file : files)
            FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.constData()));
        FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, 14.0);
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        const auto [mine, theirs] = bothMatches(pattern.get());
        QCOMPARE(mine, theirs);
    }
};

VESK_TEST_MAIN(TstFontFileMatch)
#include "tst_font_file_match.moc"
