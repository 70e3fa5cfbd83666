#include "ui/style/app_theme.h"
#include "ui/style/bundled_fonts.h"

#include "base/ahead.h"
#include "base/debug_print.h"
#include "ui/style/zoom_scope.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QStringList>

#if defined(VESK_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// Resources of a static library are registered by hand (outside any namespace).
static void initFontResources()
{
    Q_INIT_RESOURCE(theme_fonts);
}

namespace {

enum class Ink { primary, secondary, tertiary };

struct RampEntry {
    qreal size;
    int weight;
    qreal letterSpacing;
    qreal lineHeight;
    Ink ink;
};

// Indexed by TextRole.
constexpr std::array<RampEntry, 12> kRamp = { {
    { 38, 700, -0.2, 1.2, Ink::primary }, // displayLarge
    { 30, 700, 0.0, 1.25, Ink::primary }, // displayMedium
    { 26, 600, 0.1, 1.3, Ink::primary }, // displaySmall
    { 22, 600, 0.1, 1.4, Ink::primary }, // headlineLarge
    { 20, 600, 0.15, 1.4, Ink::primary }, // headlineMedium
    { 18, 600, 0.2, 1.4, Ink::primary }, // headlineSmall
    { 17, 400, 0.2, 1.6, Ink::primary }, // bodyLarge
    { 16, 400, 0.2, 1.55, Ink::primary }, // bodyMedium
    { 14, 300, 0.25, 1.4, Ink::secondary }, // bodySmall
    { 16, 500, 0.2, 1.4, Ink::secondary }, // labelLarge
    { 14, 400, 0.2, 1.4, Ink::secondary }, // labelMedium
    { 12, 300, 0.6, 1.4, Ink::tertiary }, // labelSmall
} };

// Bundled faces (see assets/fonts/) and the families they register.
const QString kSansFamily = QStringLiteral("Inter");
const QString kSerifFamily = QStringLiteral("Source Serif 4");
const QString kMonoFamily = QStringLiteral("DejaVu Sans Mono");
const QString kIconFamily = QStringLiteral("lucide");

// The faces of the interface, registered before the first window paints.
constexpr const char* kInterfaceFontFiles[] = {
    ":/vesk/fonts/Inter-Light.otf",
    ":/vesk/fonts/Inter-Regular.otf",
    ":/vesk/fonts/Inter-Medium.otf",
    ":/vesk/fonts/Inter-SemiBold.otf",
    ":/vesk/fonts/Inter-Bold.otf",
    ":/vesk/fonts/lucide.ttf",
};

// The faces of documents and code, registered once the first page is on
// screen, or by the first caller that asks for their family.
constexpr const char* kReadingFontFiles[] = {
    ":/vesk/fonts/SourceSerif4-Regular.ttf",
    ":/vesk/fonts/SourceSerif4-Italic.ttf",
    ":/vesk/fonts/SourceSerif4-SemiBold.ttf",
    ":/vesk/fonts/SourceSerif4-Bold.ttf",
    ":/vesk/fonts/DejaVuSansMono.ttf",
    ":/vesk/fonts/DejaVuSansMono-Bold.ttf",
};

// The work that reads the font configuration and registers the interface
// faces ahead of the first page (readInterfaceFontsAhead()), on the pool of
// work done ahead; once the faces are in, the database fills from the
// system's fonts beside the first page. loadInterfaceFonts() waits for the
// faces, endFontReadAhead() for all of it.
struct ReadAhead {
    std::mutex lock;
    // The paths of the faces that did not load, once the faces are in;
    // started once the application object exists, taken by the first
    // loadInterfaceFonts().
    QFuture<QStringList> faces;
    // The font database filled, after the faces.
    QFuture<void> filled;
    // Whether the faces were started, or loaded without the read-ahead.
    bool facesBegun = false;
};
ReadAhead readAhead;

// Adds the face of `path` to the font database. A face the resources hold
// as it is (not compressed) goes in from its bytes in place, so that neither
// the database nor an engine of it reads a copy into memory of its own.
int addFace(const QString& path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
        && resource.size() > 0)
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size()));
    return QFontDatabase::addApplicationFont(path);
}

// Adds `files` to the font database; the paths that did not load.
template<size_t N> QStringList addFaces(const char* const (&files)[N])
{
    initFontResources();
    QStringList failed;
    for (const char* file : files) {
        const QString path = QString::fromLatin1(file);
        if (addFace(path) < 0)
            failed << path;
    }
    return failed;
}

// Notes what addFaces() answered for `files`; true when every one loaded.
template<size_t N> bool noteFaces(const char* const (&files)[N], int& loaded, const QStringList& failed)
{
    for (const QString& path : failed)
        debugPrint(QStringLiteral("[AppTheme] Could not load font ") + path);
    loaded = int(N) - int(failed.size());
    return failed.isEmpty();
}

// Registers `files` once; true when every one of them loaded.
template<size_t N> bool registerFaces(const char* const (&files)[N], int& loaded)
{
    if (loaded >= 0)
        return loaded == int(N);
    // The font database needs the application; a caller before it (or
    // without one) finds the faces unregistered and a later call loads them.
    if (!qGuiApp)
        return false;
    return noteFaces(files, loaded, addFaces(files));
}

// Plain toolkit widgets (labels, menus, tooltips, text fields) take the
// ramp's face too, at the small body size, instead of the system face.
void useInterfaceFaceForTheApplication()
{
    QFont base(kSansFamily);
    base.setPixelSize(14);
    base.setStyleStrategy(QFont::PreferAntialias);
    QGuiApplication::setFont(base);
}

int interfaceFacesLoaded = -1;
int readingFacesLoaded = -1;

} // namespace

TextStyle TextStyle::withWeight(int cssWeight) const
{
    TextStyle s = *this;
    s.font.setWeight(QFont::Weight(std::clamp(cssWeight, 1, 1000)));
    return s;
}

TextStyle TextStyle::withSize(qreal px) const
{
    TextStyle s = *this;
    s.font.setPixelSize(std::max(1, int(std::lround(px))));
    return s;
}

namespace AppTheme {

TextStyle text(const QWidget* context, TextRole role)
{
    const auto index = static_cast<size_t>(role);
    const RampEntry& entry = kRamp[index < kRamp.size() ? index : static_cast<size_t>(TextRole::bodyMedium)];
    const qreal zoom = ZoomScope::factorAt(context);

    TextStyle style;
    style.font = QFont(kSansFamily);
    style.font.setPixelSize(std::max(1, int(std::lround(entry.size * zoom))));
    style.font.setWeight(QFont::Weight(entry.weight));
    style.font.setLetterSpacing(QFont::AbsoluteSpacing, entry.letterSpacing * zoom);
    style.font.setStyleStrategy(QFont::PreferAntialias);
    style.lineHeight = entry.lineHeight;
    switch (entry.ink) {
    case Ink::primary:
        style.color = txtPrimary(context);
        break;
    case Ink::secondary:
        style.color = txtSecondary(context);
        break;
    case Ink::tertiary:
        style.color = txtTertiary(context);
        break;
    }
    return style;
}

QString fontFamily()
{
    return kSansFamily;
}
QString serifFontFamily()
{
    loadReadingFonts();
    return kSerifFamily;
}
QString monoFontFamily()
{
    loadReadingFonts();
    return kMonoFamily;
}
QString iconFontFamily()
{
    return kIconFamily;
}

QStringList monoFontFamilies()
{
    loadReadingFonts();
    return { kMonoFamily, QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("Courier New"),
        QStringLiteral("monospace") };
}

bool loadInterfaceFonts()
{
    if (interfaceFacesLoaded >= 0)
        return interfaceFacesLoaded == int(std::size(kInterfaceFontFiles));
    QFuture<QStringList> ahead;
    {
        const std::lock_guard lock(readAhead.lock);
        ahead = std::exchange(readAhead.faces, {});
        readAhead.facesBegun = qGuiApp != nullptr;
    }
    const bool all = ahead.isValid() ? noteFaces(kInterfaceFontFiles, interfaceFacesLoaded, ahead.result())
                                     : registerFaces(kInterfaceFontFiles, interfaceFacesLoaded);
    useInterfaceFaceForTheApplication();
    return all;
}

void endFontReadAhead()
{
    loadInterfaceFonts();
    QFuture<void> filled;
    {
        const std::lock_guard lock(readAhead.lock);
        filled = readAhead.filled;
    }
    filled.waitForFinished();
}

void readInterfaceFontsAhead()
{
    if (!qGuiApp || interfaceFacesLoaded >= 0)
        return;
    const std::lock_guard lock(readAhead.lock);
    if (readAhead.facesBegun)
        return;
    readAhead.facesBegun = true;
    useInterfaceFaceForTheApplication();
    // The font database's functions may be called from any thread, one at a
    // time. The system's font configuration is read first, then the faces go
    // in. The first lookup then fills the database from the system's fonts,
    // which the first page's first text would otherwise do; the faces go in
    // before, so that they do not make it fill again. The first page is
    // built once the faces are in, while the database fills: its first text
    // waits for the database's lock instead of the page for the whole of it.
    readAhead.faces = runAhead([] {
#if defined(VESK_FONTCONFIG)
        FcInit();
#endif
        return addFaces(kInterfaceFontFiles);
    });
    readAhead.filled = readAhead.faces.then(
        &aheadPool(), [](const QStringList&) { QFontDatabase::hasFamily(kSansFamily); });
}

bool loadReadingFonts()
{
    return registerFaces(kReadingFontFiles, readingFacesLoaded);
}

bool loadFonts()
{
    const bool interface = loadInterfaceFonts();
    return loadReadingFonts() && interface;
}

} // namespace AppTheme
