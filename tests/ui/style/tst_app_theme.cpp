#include "test_environment.h"

#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/strip_palette.h"
#include "ui/style/theme_components.h"
#include "ui/style/window_zoom.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <array>

namespace {

using Accessor = QColor (*)(const QWidget*);

struct AccessorCase {
    const char* name;
    Accessor fn;
    QRgb dark;
    QRgb light;
    bool token;
};

QColor subtleOverlayDefault(const QWidget* c)
{
    return AppTheme::subtleOverlay(c);
}

const std::array kAccessors = {
    AccessorCase { "bg", AppTheme::bg, 0xFF191713, 0xFFE9E4D8, true },
    AccessorCase { "bgSecondary", AppTheme::bgSecondary, 0xFF221F18, 0xFFF2EEE5, true },
    AccessorCase { "bgCard", AppTheme::bgCard, 0xFF2B2720, 0xFFFAF7F0, true },
    AccessorCase { "documentCanvas", AppTheme::documentCanvas, 0xFF363027, 0xFFFFFEFA, true },
    AccessorCase { "txtPrimary", AppTheme::txtPrimary, 0xFFEFEAE0, 0xFF201C16, true },
    AccessorCase { "txtSecondary", AppTheme::txtSecondary, 0xFFAEABA2, 0xFF5C5850, true },
    AccessorCase { "txtTertiary", AppTheme::txtTertiary, 0xFF7B7871, 0xFF8C887F, true },
    AccessorCase { "bgTertiary", AppTheme::bgTertiary, 0xFF332E25, 0xFFEEE9DE, false },
    AccessorCase { "bgLight1", AppTheme::bgLight1, 0xFF191713, 0xFFE9E4D8, false },
    AccessorCase { "chatBubbleUser", AppTheme::chatBubbleUser, 0xFF2B2720, 0xFFFAF7F0, false },
    AccessorCase { "warmSurfaceMutedClr", AppTheme::warmSurfaceMutedClr, 0xFF221F18, 0xFFF7F4EC, false },
    AccessorCase { "sidebarBackground", AppTheme::sidebarBackground, 0xFF221F18, 0xFFF0ECE3, false },
    AccessorCase { "sidebarBorderColor", AppTheme::sidebarBorderColor, 0xFF3C3C3C, 0xFFE4DFD5, false },
    AccessorCase { "bdrLight", AppTheme::bdrLight, 0xFF3C3C3C, 0xFFEAE7E2, false },
    AccessorCase { "bdrMedium", AppTheme::bdrMedium, 0xFF4A4A4A, 0xFFDCD8D0, false },
    AccessorCase { "bdrNeutral", AppTheme::bdrNeutral, 0x30FFFFFF, 0x20000000, false },
    AccessorCase { "bdrHairline", AppTheme::bdrHairline, 0x4DFFFFFF, 0x4D000000, false },
    AccessorCase { "bdrStrong", AppTheme::bdrStrong, 0xFF505050, 0xFFB8B0A4, false },
    AccessorCase { "warmBorderSubtleClr", AppTheme::warmBorderSubtleClr, 0xFF3C3C3C, 0xFFE8E2DA, false },
    AccessorCase { "documentGridLine", AppTheme::documentGridLine, 0xFF4A443A, 0xFFE8E3D9, false },
    AccessorCase { "warmTextNearBlackClr", AppTheme::warmTextNearBlackClr, 0xFFEFEAE0, 0xFF2D2923, false },
    AccessorCase { "warmTextBodyClr", AppTheme::warmTextBodyClr, 0xFFAEABA2, 0xFF5C564E, false },
    AccessorCase { "warmTextMutedClr", AppTheme::warmTextMutedClr, 0xFF7B7871, 0xFF8C837A, false },
    AccessorCase { "successClr", AppTheme::successClr, 0xFF34A853, 0xFF0F7B0F, false },
    AccessorCase { "successBg", AppTheme::successBg, 0xFF1A2E1A, 0xFFE1F5E1, false },
    AccessorCase { "warningClr", AppTheme::warningClr, 0xFFE8A33D, 0xFFCA5D00, false },
    AccessorCase { "warningBg", AppTheme::warningBg, 0xFF2E2518, 0xFFFFF4E1, false },
    AccessorCase { "infoClr", AppTheme::infoClr, 0xFF4DA3E8, 0xFF0078D4, false },
    AccessorCase { "errorBg", AppTheme::errorBg, 0xFF2E1A1A, 0xFFFFE7E8, false },
    AccessorCase { "dividerClr", AppTheme::dividerClr, 0xFF333333, 0x1A111827, false },
    AccessorCase { "txtMuted", AppTheme::txtMuted, 0xFF5A5A5A, 0xFFD1D5DB, false },
    AccessorCase { "shimmerBg", AppTheme::shimmerBg, 0xFF222222, 0xFFF5F5F2, false },
    AccessorCase { "shimmerHl", AppTheme::shimmerHl, 0xFF363636, 0xFFFFFFFF, false },
    AccessorCase { "hitlCardBg", AppTheme::hitlCardBg, 0xFF2A2420, 0xFFFDF6F0, false },
    AccessorCase { "hitlBorderColor", AppTheme::hitlBorderColor, 0x40D97548, 0x59D97548, false },
    AccessorCase { "hitlHeaderColor", AppTheme::hitlHeaderColor, 0xD9D97548, 0xFFBF5A28, false },
    AccessorCase { "hitlSeparatorColor", AppTheme::hitlSeparatorColor, 0x1FD97548, 0x2ED97548, false },
    AccessorCase { "avatarBg", AppTheme::avatarBg, 0x1FFFFFFF, 0x1FD97548, false },
    AccessorCase { "avatarFg", AppTheme::avatarFg, 0xFFFFFFFF, 0xFFD97548, false },
    AccessorCase { "subtleOverlay", subtleOverlayDefault, 0x14FFFFFF, 0x0D000000, false },
};

QString hex(const QColor& c)
{
    return QStringLiteral("0x%1").arg(c.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

#define COMPARE_ARGB(actual, expected) QCOMPARE(hex(actual), hex(QColor::fromRgba(expected)))

// A root with a theme of its own and a grandchild that asks.
struct Subtree {
    QWidget root;
    QWidget* child = new QWidget(&root);
    QWidget* leaf = new QWidget(child);
    explicit Subtree(const ThemeData& theme) { AppTheme::setThemeOverride(&root, theme); }
};

} // namespace

class TestAppTheme : public QObject {
    Q_OBJECT

private slots:
    void init() { ThemeController::instance().setDark(false, false); }

    void accessorsGiveThePairOfTheThemeInForce_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("variant"); // 0 app theme, 1 theme override, 2 override without tokens
        QTest::addColumn<bool>("dark");
        const char* variants[] = { "application", "override", "override without tokens" };
        for (int i = 0; i < int(kAccessors.size()); ++i)
            for (int v = 0; v < 3; ++v)
                for (bool dark : { false, true })
                    QTest::addRow(
                        "%s %s %s", kAccessors[size_t(i)].name, variants[v], dark ? "dark" : "light")
                        << i << v << dark;
    }

    void accessorsGiveThePairOfTheThemeInForce()
    {
        QFETCH(int, index);
        QFETCH(int, variant);
        QFETCH(bool, dark);
        const AccessorCase& a = kAccessors[size_t(index)];
        const QRgb expected = dark ? a.dark : a.light;
        if (variant == 0) {
            ThemeController::instance().setDark(dark, false);
            COMPARE_ARGB(a.fn(nullptr), expected);
            QWidget plain;
            COMPARE_ARGB(a.fn(&plain), expected);
            return;
        }
        const ThemeData theme = variant == 1 ? (dark ? ThemeData::darkTheme() : ThemeData::lightTheme())
                                             : ThemeData { dark, std::nullopt };
        // The application theme is the other one, so a leak from it would show.
        ThemeController::instance().setDark(!dark, false);
        Subtree tree(theme);
        COMPARE_ARGB(a.fn(tree.leaf), expected);
        QCOMPARE(AppTheme::isDark(tree.leaf), dark);
    }

    // The roles widgets ask for directly: each gives its colour in both
    // brightnesses, with or without tokens, and a token role follows the
    // tokens when brightness and tokens disagree.
    void rolesResolvePerThemeMode_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QRgb>("dark");
        QTest::addColumn<QRgb>("light");
        QTest::addColumn<bool>("followsTokens");
        QTest::newRow("caption hover") << 0 << 0x0FFFFFFFu << 0x0A000000u << false;
        QTest::newRow("caption pressed") << 1 << 0x0BFFFFFFu << 0x06000000u << false;
        QTest::newRow("caption glyph") << 2 << 0xE4FFFFFFu << 0xE4000000u << false;
        QTest::newRow("caption glyph active") << 3 << 0xFFFFFFFFu << 0xE4000000u << false;
        QTest::newRow("selection accent") << 4 << 0xFFD97548u << 0xFF3D4A94u << false;
        QTest::newRow("backdrop glow top") << 5 << 0x263A3530u << 0x40D4C4A8u << false;
        QTest::newRow("backdrop dots") << 6 << 0x0DFFFFFFu << 0x2ECCC0A8u << false;
        QTest::newRow("paper code") << 7 << 0xFF2B2720u << 0xFFF2EEE5u << true;
        QTest::newRow("picker border") << 8 << 0x66FFFFFFu << 0x4D000000u << false;
        QTest::newRow("chip border") << 9 << 0xFF3C3C3Cu << 0x0A000000u << false;
    }
    void rolesResolvePerThemeMode()
    {
        QFETCH(int, which);
        QFETCH(QRgb, dark);
        QFETCH(QRgb, light);
        QFETCH(bool, followsTokens);
        const ThemeRole roles[] = { ThemeRoles::captionHover, ThemeRoles::captionPressed,
            ThemeRoles::captionGlyph, ThemeRoles::captionGlyphActive, ThemeRoles::selectionAccent,
            ThemeRoles::backdropGlowTop, ThemeRoles::backdropDots, ThemeRoles::paperCode,
            ThemeRoles::pickerBorder, ThemeRoles::chipBorder };
        const ThemeRole& role = roles[which];
        COMPARE_ARGB(AppTheme::resolve(ThemeData::darkTheme(), role), dark);
        COMPARE_ARGB(AppTheme::resolve(ThemeData::lightTheme(), role), light);
        COMPARE_ARGB(AppTheme::resolve(ThemeData { true, std::nullopt }, role), dark);
        COMPARE_ARGB(AppTheme::resolve(ThemeData { false, std::nullopt }, role), light);
        COMPARE_ARGB(AppTheme::role(true, role), dark);
        COMPARE_ARGB(AppTheme::role(false, role), light);

        ThemeController::instance().setDark(true, false);
        COMPARE_ARGB(AppTheme::role(static_cast<const QWidget*>(nullptr), role), dark);
        Subtree tree(ThemeData::lightTheme());
        COMPARE_ARGB(AppTheme::role(tree.leaf, role), light);

        // Light brightness carrying the dark tokens.
        const QColor mixed = AppTheme::resolve(ThemeData { false, VeskTokens::dark() }, role);
        if (followsTokens)
            COMPARE_ARGB(mixed, VeskTokens::dark().surface.rgba());
        else
            COMPARE_ARGB(mixed, light);
    }

    void opacitiesFollowTheBrightness()
    {
        const ThemeOpacity o { 0.3, 0.22 };
        QCOMPARE(AppTheme::opacity(ThemeData::darkTheme(), o), 0.3);
        QCOMPARE(AppTheme::opacity(ThemeData { false, VeskTokens::dark() }, o), 0.22);
        Subtree tree(ThemeData { true, std::nullopt });
        QCOMPARE(AppTheme::opacity(tree.leaf, o), 0.3);
    }

    // Margins, spacing and gaps set through Zoom:: follow the scope the owner
    // sits in: at once, when the factor changes, and when the owner moves
    // under another scope.
    void zoomSpacingFollowsTheScope()
    {
        ZoomScope scope;
        scope.setFactor(1.25);
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* row = new QHBoxLayout;
        column->addLayout(row);
        Zoom::setMargins(&page, column, 16, 8, 16, 8);
        Zoom::setSpacing(&page, row, 12);
        Zoom::addSpacing(&page, column, 24);
        auto gap = [column] { return column->itemAt(column->count() - 1)->sizeHint().height(); };

        // Outside any scope: the logical values.
        QCOMPARE(column->contentsMargins(), QMargins(16, 8, 16, 8));
        QCOMPARE(row->spacing(), 12);
        QCOMPARE(gap(), 24);

        page.setParent(&scope);
        QCOMPARE(column->contentsMargins(), QMargins(20, 10, 20, 10));
        QCOMPARE(row->spacing(), 15);
        QCOMPARE(gap(), 30);

        scope.setFactor(1.5);
        QCOMPARE(column->contentsMargins(), QMargins(24, 12, 24, 12));
        QCOMPARE(row->spacing(), 18);
        QCOMPARE(gap(), 36);

        // A layout that is gone is simply forgotten.
        delete row;
        scope.setFactor(1.0);
        QCOMPARE(column->contentsMargins(), QMargins(16, 8, 16, 8));
        QCOMPARE(gap(), 24);
    }

    // Fixed sizes, limits and a widget's own margins set through Zoom::
    // follow the scope too, each kept beside the others on the same widget.
    void zoomSizesFollowTheScope()
    {
        ZoomScope scope;
        scope.setFactor(1.5);
        QWidget box;
        Zoom::setFixedHeight(&box, 20);
        Zoom::setMinimumWidth(&box, 40);
        Zoom::setMaximumWidth(&box, 200);
        QWidget other;
        Zoom::setMinimumSize(&other, 10, 30);
        Zoom::setMaximumHeight(&other, 100);
        Zoom::setContentsMargins(&other, 6, 0, 2, 8);
        const auto sizes = [&] {
            return QList<int> { box.minimumHeight(), box.maximumHeight(), box.minimumWidth(),
                box.maximumWidth(), other.minimumWidth(), other.minimumHeight(), other.maximumHeight() };
        };
        QCOMPARE(sizes(), (QList<int> { 20, 20, 40, 200, 10, 30, 100 }));
        QCOMPARE(other.contentsMargins(), QMargins(6, 0, 2, 8));
        box.setParent(&scope);
        other.setParent(&scope);
        QCOMPARE(sizes(), (QList<int> { 30, 30, 60, 300, 15, 45, 150 }));
        QCOMPARE(other.contentsMargins(), QMargins(9, 0, 3, 12));
        scope.setFactor(2.0);
        QCOMPARE(sizes(), (QList<int> { 40, 40, 80, 400, 20, 60, 200 }));
        QCOMPARE(other.contentsMargins(), QMargins(12, 0, 4, 16));
        Zoom::setMaximumHeight(&other, QWIDGETSIZE_MAX);
        QCOMPARE(other.maximumHeight(), QWIDGETSIZE_MAX);
        box.setParent(nullptr);
        other.setParent(nullptr);
    }

    // A plain label's face set through Zoom::setFont keeps its weight and
    // follows the scope like the margins do; setting it again replaces it.
    void zoomFontFollowsTheScope()
    {
        ZoomScope scope;
        scope.setFactor(1.5);
        auto* label = new QLabel(QStringLiteral("Dashboard"));
        QFont face;
        face.setWeight(QFont::DemiBold);
        Zoom::setFont(label, face, 24);
        QCOMPARE(label->font().pixelSize(), 24);
        QCOMPARE(label->font().weight(), QFont::DemiBold);
        label->setParent(&scope);
        QCOMPARE(label->font().pixelSize(), 36);
        scope.setFactor(1.25);
        QCOMPARE(label->font().pixelSize(), 30);
        Zoom::setFont(label, QFont(), 12);
        QCOMPARE(label->font().pixelSize(), 15);
        QCOMPARE(label->font().weight(), QFont::Normal);
    }

    void tokenAccessorsReadTheTokensBeforeTheBrightness()
    {
        // Light brightness carrying the dark tokens: the seven token accessors
        // follow the tokens, the pairs follow the brightness.
        Subtree tree(ThemeData { false, VeskTokens::dark() });
        COMPARE_ARGB(AppTheme::bg(tree.leaf), 0xFF191713);
        COMPARE_ARGB(AppTheme::txtPrimary(tree.leaf), 0xFFEFEAE0);
        COMPARE_ARGB(AppTheme::bgLight1(tree.leaf), 0xFFE9E4D8);
    }

    void overrideIsFoundUpTheParentChainAndForgottenWithItsRoot()
    {
        auto* root = new QWidget;
        auto* leaf = new QWidget(new QWidget(root));
        AppTheme::setThemeOverride(root, ThemeData::darkTheme());
        QVERIFY(AppTheme::isDark(leaf));

        // A nearer override wins.
        AppTheme::setThemeOverride(leaf->parentWidget(), ThemeData::lightTheme());
        QVERIFY(!AppTheme::isDark(leaf));
        AppTheme::setThemeOverride(leaf->parentWidget(), std::nullopt);
        QVERIFY(AppTheme::isDark(leaf));

        delete root;
        auto* other = new QWidget; // may reuse the freed address
        QVERIFY(!AppTheme::isDark(other));
        delete other;
    }

    void overrideSetsTheSubtreePalette()
    {
        Subtree tree(ThemeData::darkTheme());
        COMPARE_ARGB(tree.leaf->palette().color(QPalette::Window), 0xFF191713);
        COMPARE_ARGB(tree.leaf->palette().color(QPalette::Text), 0xFFEFEAE0);
    }

    void withAlphaReplacesTheAlphaRoundingHalvesAway_data()
    {
        QTest::addColumn<QRgb>("input");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("0.3 is 76.5, rounds up") << QRgb(0xFFFFFFFF) << 0.3 << QRgb(0x4DFFFFFF);
        QTest::newRow("0.05 is 12.75") << QRgb(0xFF000000) << 0.05 << QRgb(0x0D000000);
        QTest::newRow("0.12") << QRgb(0xFFD97548) << 0.12 << QRgb(0x1FD97548);
        QTest::newRow("0.15 is 38.25, rounds down") << QRgb(0xFFD97548) << 0.15 << QRgb(0x26D97548);
        QTest::newRow("0.85") << QRgb(0xFFD97548) << 0.85 << QRgb(0xD9D97548);
        QTest::newRow("replaces, not multiplies") << QRgb(0x80D97548) << 0.5 << QRgb(0x80D97548);
        QTest::newRow("raises a low alpha") << QRgb(0x10D97548) << 1.0 << QRgb(0xFFD97548);
        QTest::newRow("zero") << QRgb(0xFF123456) << 0.0 << QRgb(0x00123456);
        QTest::newRow("above one is clamped") << QRgb(0x00123456) << 1.5 << QRgb(0xFF123456);
        QTest::newRow("below zero is clamped") << QRgb(0xFF123456) << -0.5 << QRgb(0x00123456);
    }

    void withAlphaReplacesTheAlphaRoundingHalvesAway()
    {
        QFETCH(QRgb, input);
        QFETCH(double, fraction);
        QFETCH(QRgb, expected);
        COMPARE_ARGB(AppTheme::withAlpha(QColor::fromRgba(input), fraction), expected);
    }

    // The shades and veils stand where QColor(0, 0, 0, a), QColor(255, 255,
    // 255, a) and QColor::fromRgbF(0, 0, 0, f) stood: the same colour to the
    // sixteen bits a QColor keeps, so painting is unchanged.
    void shadesAndVeilsEqualTheColoursTheyReplace_data()
    {
        QTest::addColumn<QColor>("made");
        QTest::addColumn<QColor>("expected");
        for (int alpha : { 0, 4, 64, 110, 190, 255 }) {
            QTest::addRow("shade %d", alpha) << AppTheme::shade(alpha) << QColor(0, 0, 0, alpha);
            QTest::addRow("veil %d", alpha) << AppTheme::veil(alpha) << QColor(255, 255, 255, alpha);
        }
        for (qreal opacity : { 0.0, 0.25, 0.32, 0.54, 1.0 })
            QTest::addRow("shadeF %.2f", opacity)
                << AppTheme::shadeF(opacity) << QColor::fromRgbF(0, 0, 0, opacity);
        QTest::newRow("withAlpha8 replaces the alpha")
            << QColor::fromRgba(AppTheme::withAlpha8(0x80D97548, 0x1F)) << QColor(0xD9, 0x75, 0x48, 0x1F);
        QTest::newRow("withAlpha8 keeps the channels")
            << QColor::fromRgba(AppTheme::withAlpha8(AppTheme::errorRed, AppTheme::noticeFillAlpha))
            << QColor(0xE5, 0x3E, 0x3E, 0x0A);
    }

    void shadesAndVeilsEqualTheColoursTheyReplace()
    {
        QFETCH(QColor, made);
        QFETCH(QColor, expected);
        QCOMPARE(made, expected); // the colour model (QColor::spec) and every 16-bit channel
    }

    void accentAdaptedLightensAndDesaturatesInTheDark_data()
    {
        QTest::addColumn<QRgb>("input");
        QTest::addColumn<QRgb>("dark");
        QTest::newRow("accent") << QRgb(0xFFD97548) << QRgb(0xFFDDA891);
        QTest::newRow("translucent accent keeps its alpha") << QRgb(0x40D97548) << QRgb(0x40DDA891);
        // Grey: saturation 0, lightness 0.5 -> 0.65 (165.75 -> 166).
        QTest::newRow("grey only gains lightness") << QRgb(0xFF808080) << QRgb(0xFFA6A6A6);
        QTest::newRow("black") << QRgb(0xFF000000) << QRgb(0xFF262626);
        // Lightness 0.75 and above end at 0.9: white stays at 0.9 grey.
        QTest::newRow("white is capped at 0.9") << QRgb(0xFFFFFFFF) << QRgb(0xFFE6E6E6);
        QTest::newRow("light pink is capped at 0.9") << QRgb(0xFFFFC0CB) << QRgb(0xFFFAD1D8);
        QTest::newRow("pure blue") << QRgb(0xFF0000FF) << QRgb(0xFF5E5EED);
    }

    void accentAdaptedLightensAndDesaturatesInTheDark()
    {
        QFETCH(QRgb, input);
        QFETCH(QRgb, dark);
        const QColor colour = QColor::fromRgba(input);
        Subtree darkTree(ThemeData::darkTheme());
        Subtree lightTree(ThemeData::lightTheme());
        COMPARE_ARGB(AppTheme::accentAdapted(darkTree.leaf, colour), dark);
        COMPARE_ARGB(AppTheme::accentAdapted(lightTree.leaf, colour), input);
    }

    void accentTintAndTextSetTheirOwnAlpha()
    {
        Subtree darkTree(ThemeData::darkTheme());
        Subtree lightTree(ThemeData::lightTheme());
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        COMPARE_ARGB(AppTheme::accentBgTint(darkTree.leaf, accent), 0x26DDA891);
        COMPARE_ARGB(AppTheme::accentBgTint(lightTree.leaf, accent), 0x1FD97548);
        const QColor translucent = QColor::fromRgba(0x33D97548);
        COMPARE_ARGB(AppTheme::accentBgTint(lightTree.leaf, translucent), 0x1FD97548);
        COMPARE_ARGB(AppTheme::accentText(lightTree.leaf, translucent), 0xFFD97548);
        COMPARE_ARGB(AppTheme::accentText(darkTree.leaf, translucent), 0xFFDDA891);
    }

    void subtleOverlayTakesItsOpacity()
    {
        Subtree darkTree(ThemeData::darkTheme());
        Subtree lightTree(ThemeData::lightTheme());
        COMPARE_ARGB(AppTheme::subtleOverlay(darkTree.leaf, 0.08), 0x1CFFFFFF);
        COMPARE_ARGB(AppTheme::subtleOverlay(lightTree.leaf, 0.08), 0x14000000);
    }

    void tokensLerpChannelByChannel()
    {
        const VeskTokens light = VeskTokens::light();
        const VeskTokens dark = VeskTokens::dark();
        QCOMPARE(light.lerp(dark, 0.0), light);
        QCOMPARE(light.lerp(dark, 1.0), dark);
        const VeskTokens mid = light.lerp(dark, 0.5);
        // ground 0xFFE9E4D8 / 0xFF191713: 129, 125.5 and 117.5 round up.
        COMPARE_ARGB(mid.ground, 0xFF817E76);
        // hairline 0x0A000000 / 0x12FFFFFF: alpha 14, colour 127.5 rounds up.
        COMPARE_ARGB(mid.hairline, 0x0E808080);
        // Unchanged tokens stay put.
        COMPARE_ARGB(mid.accent, 0xFFD97548);
        COMPARE_ARGB(mid.accentOn, 0xFFF5F8FA);
        COMPARE_ARGB(light.lerp(dark, 0.25).inkPrimary, 0xFF545049);
    }

    void tokensAreEqualByValueAndHashAlike()
    {
        const VeskTokens a = VeskTokens::light();
        VeskTokens b = VeskTokens::light();
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        // The colour model a value is built in does not matter.
        b.ground = b.ground.toHsl();
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));

        QSet<size_t> hashes { qHash(a) };
        for (QColor VeskTokens::*field :
            { &VeskTokens::ground, &VeskTokens::paper, &VeskTokens::hairline, &VeskTokens::accentOn }) {
            VeskTokens changed = a;
            changed.*field = QColor::fromRgba((a.*field).rgba() ^ 0x00000001);
            QVERIFY(changed != a);
            hashes.insert(qHash(changed));
        }
        QCOMPARE(hashes.size(), 5);
        QVERIFY(VeskTokens::light() != VeskTokens::dark());
    }

    void stripColourIsAStableHashOfCodePoints_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("empty") << QString() << QRgb(0xFF130303);
        QTest::newRow("a: 97 % 12 = 1") << QStringLiteral("a") << QRgb(0xFFE53935);
        QTest::newRow("ab: 3105 % 12 = 9") << QStringLiteral("ab") << QRgb(0xFF3949AB);
        // U+1F600 = 128512; 128512 % 12 = 4. Its two halves would give
        // (56832 + 55357 * 31) % 12 = 7 instead.
        QTest::newRow("non-BMP counts as one code point")
            << QString::fromUcs4(U"\U0001F600") << QRgb(0xFF7CB342);
        // A lone high surrogate counts as itself: 55357 % 12 = 1.
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) << QRgb(0xFFE53935);
        // Long keys overflow 32 bits many times; only the low 31 bits count.
        QTest::newRow("uuid") << QStringLiteral("9f1c2a7e-4b3d-4e8a-a1f0-6c2b9d7e5a13") << QRgb(0xFFE53935);
    }

    void stripColourIsAStableHashOfCodePoints()
    {
        QFETCH(QString, key);
        QFETCH(QRgb, expected);
        COMPARE_ARGB(stripColorFor(key), expected);
        QCOMPARE(stripColorFor(key), stripColorFor(QString(key)));
    }

    void cardDecorationDefaultsFollowTheTheme()
    {
        Subtree darkTree(ThemeData::darkTheme());
        Subtree lightTree(ThemeData::lightTheme());
        const BoxDecoration dark = AppTheme::cleanCardDecorationThemed(darkTree.leaf);
        const BoxDecoration light = AppTheme::cleanCardDecorationThemed(lightTree.leaf);
        COMPARE_ARGB(dark.fill, 0xFF2B2720);
        COMPARE_ARGB(light.fill, 0xFFFAF7F0);
        COMPARE_ARGB(dark.border, 0x4DFFFFFF);
        COMPARE_ARGB(light.border, 0x4D000000);
        for (const BoxDecoration& d : { dark, light }) {
            QCOMPARE(d.borderWidth, 0.5);
            QCOMPARE(d.radiusTopLeft, 16.0);
            QCOMPARE(d.radiusBottomRight, 16.0);
        }
        QVERIFY(dark.shadows.isEmpty());
        QCOMPARE(light.shadows, AppTheme::shadowThemed(lightTree.leaf));
        QCOMPARE(light.shadows.size(), 3);
        QCOMPARE(light.shadows[1], (BoxShadow { QColor::fromRgba(0x04000000), QPointF(0, 4), 16, -2 }));

        AppTheme::CardOptions options;
        options.backgroundColor = QColor(Qt::red);
        options.borderColor = QColor(Qt::blue);
        options.borderRadius = 6;
        options.shadow = QList<BoxShadow> {};
        const BoxDecoration custom = AppTheme::cleanCardDecorationThemed(lightTree.leaf, options);
        QCOMPARE(custom.fill, QColor(Qt::red));
        QCOMPARE(custom.border, QColor(Qt::blue));
        QCOMPARE(custom.radiusTopRight, 6.0);
        QVERIFY(custom.shadows.isEmpty());
    }

    void fixedDecorationsAndThemedShadows()
    {
        const BoxDecoration card = AppTheme::cleanCardDecoration();
        COMPARE_ARGB(card.fill, 0x0A2D8B3D);
        COMPARE_ARGB(card.border, 0x1F2D8B3D);
        QCOMPARE(card.radiusBottomLeft, 16.0);
        Subtree lightTree(ThemeData::lightTheme());
        QCOMPARE(card.shadows, AppTheme::shadowThemed(lightTree.leaf));

        const BoxDecoration chip = AppTheme::chipDecoration();
        COMPARE_ARGB(chip.fill, 0xFFF2EEE5);
        COMPARE_ARGB(chip.border, 0x0A000000);
        QCOMPARE(chip.borderWidth, 0.5);
        QCOMPARE(chip.radiusTopLeft, 8.0);
        QVERIFY(chip.shadows.isEmpty());

        Subtree darkTree(ThemeData::darkTheme());
        const BoxDecoration darkSheet = AppTheme::bottomSheetDecorationThemed(darkTree.leaf);
        const BoxDecoration lightSheet = AppTheme::bottomSheetDecorationThemed(lightTree.leaf);
        COMPARE_ARGB(darkSheet.fill, 0xFF2B2720);
        QCOMPARE(darkSheet.radiusTopLeft, 20.0);
        QCOMPARE(darkSheet.radiusBottomLeft, 0.0);
        QVERIFY(!darkSheet.border.isValid());
        QVERIFY(darkSheet.shadows.isEmpty());
        QCOMPARE(lightSheet.shadows,
            (QList<BoxShadow> { BoxShadow { QColor::fromRgba(0x0A000000), QPointF(0, -4), 16, 0 } }));

        QCOMPARE(AppTheme::shadowThemedMd(darkTree.leaf),
            (QList<BoxShadow> { BoxShadow { QColor::fromRgba(0x20000000), QPointF(0, 2), 8, 0 } }));
        QCOMPARE(AppTheme::shadowThemedMd(lightTree.leaf).size(), 3);
        QCOMPARE(AppTheme::shadowThemedMd(lightTree.leaf).last(),
            (BoxShadow { QColor::fromRgba(0x04000000), QPointF(0, 20), 48, -8 }));
    }

    void componentDefaultsDifferWhereTheThemesDo_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("selection");
        QTest::addColumn<QRgb>("chipSelected");
        QTest::addColumn<QRgb>("chipBorder");
        QTest::addColumn<QRgb>("popupBorder");
        QTest::addColumn<QRgb>("pickerBorder");
        QTest::addColumn<QRgb>("todayFill");
        QTest::addColumn<QRgb>("rangeFill");
        QTest::addColumn<QRgb>("cardBorder");
        QTest::newRow("light") << false << QRgb(0x38D97548) << QRgb(0x143D4A94) << QRgb(0x0A000000)
                               << QRgb(0x20000000) << QRgb(0x4D000000) << QRgb(0x14D97548) << QRgb(0x1FD97548)
                               << QRgb(0xFFEAE7E2);
        QTest::newRow("dark") << true << QRgb(0x4DD97548) << QRgb(0x263D4A94) << QRgb(0xFF3C3C3C)
                              << QRgb(0x30FFFFFF) << QRgb(0x66FFFFFF) << QRgb(0x1FD97548) << QRgb(0x2ED97548)
                              << QRgb(0xFF3C3C3C);
    }

    void componentDefaultsDifferWhereTheThemesDo()
    {
        QFETCH(bool, dark);
        Subtree tree(dark ? ThemeData::darkTheme() : ThemeData::lightTheme());
        const ThemeComponents c = AppTheme::components(tree.leaf);
        QFETCH(QRgb, selection);
        COMPARE_ARGB(c.selection.selection, selection);
        QFETCH(QRgb, chipSelected);
        COMPARE_ARGB(c.chip.selectedFill, chipSelected);
        QFETCH(QRgb, chipBorder);
        COMPARE_ARGB(c.chip.border, chipBorder);
        QFETCH(QRgb, popupBorder);
        COMPARE_ARGB(c.popupMenu.border, popupBorder);
        QFETCH(QRgb, pickerBorder);
        COMPARE_ARGB(c.datePicker.border, pickerBorder);
        QFETCH(QRgb, todayFill);
        COMPARE_ARGB(c.datePicker.todayFill, todayFill);
        QFETCH(QRgb, rangeFill);
        COMPARE_ARGB(c.datePicker.rangeFill, rangeFill);
        QFETCH(QRgb, cardBorder);
        COMPARE_ARGB(c.card.border, cardBorder);
        // The light theme leaves dialogs, page background and dividers to the toolkit.
        QCOMPARE(c.dialog.has_value(), dark);
        QCOMPARE(c.pageBackground.has_value(), dark);
        QCOMPARE(c.dividerColour.has_value(), dark);
        QCOMPARE(c.datePicker.dayColour.has_value(), dark);
        COMPARE_ARGB(c.card.fill, dark ? 0xFF2B2720 : 0xFFFAF7F0);
        COMPARE_ARGB(c.colourScheme.onError, dark ? 0xFF000000 : 0xFFFFFFFF);
        COMPARE_ARGB(c.colourScheme.background, dark ? 0xFF121212 : 0xFFFFFFFF);
    }

    void typeRampScalesWithTheZoomInForce_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<QRgb>("ink"); // light theme
        QTest::newRow("displayLarge")
            << int(TextRole::displayLarge) << 38 << 700 << -0.2 << 1.2 << QRgb(0xFF201C16);
        QTest::newRow("displayMedium")
            << int(TextRole::displayMedium) << 30 << 700 << 0.0 << 1.25 << QRgb(0xFF201C16);
        QTest::newRow("displaySmall")
            << int(TextRole::displaySmall) << 26 << 600 << 0.1 << 1.3 << QRgb(0xFF201C16);
        QTest::newRow("headlineLarge")
            << int(TextRole::headlineLarge) << 22 << 600 << 0.1 << 1.4 << QRgb(0xFF201C16);
        QTest::newRow("headlineMedium")
            << int(TextRole::headlineMedium) << 20 << 600 << 0.15 << 1.4 << QRgb(0xFF201C16);
        QTest::newRow("headlineSmall")
            << int(TextRole::headlineSmall) << 18 << 600 << 0.2 << 1.4 << QRgb(0xFF201C16);
        QTest::newRow("bodyLarge") << int(TextRole::bodyLarge) << 17 << 400 << 0.2 << 1.6 << QRgb(0xFF201C16);
        QTest::newRow("bodyMedium") << int(TextRole::bodyMedium) << 16 << 400 << 0.2 << 1.55
                                    << QRgb(0xFF201C16);
        QTest::newRow("bodySmall") << int(TextRole::bodySmall) << 14 << 300 << 0.25 << 1.4
                                   << QRgb(0xFF5C5850);
        QTest::newRow("labelLarge") << int(TextRole::labelLarge) << 16 << 500 << 0.2 << 1.4
                                    << QRgb(0xFF5C5850);
        QTest::newRow("labelMedium") << int(TextRole::labelMedium) << 14 << 400 << 0.2 << 1.4
                                     << QRgb(0xFF5C5850);
        QTest::newRow("labelSmall") << int(TextRole::labelSmall) << 12 << 300 << 0.6 << 1.4
                                    << QRgb(0xFF8C887F);
    }

    void typeRampScalesWithTheZoomInForce()
    {
        QFETCH(int, role);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(double, spacing);
        QFETCH(double, lineHeight);
        QFETCH(QRgb, ink);

        const TextStyle plain = AppTheme::text(nullptr, TextRole(role));
        QCOMPARE(plain.font.family(), AppTheme::fontFamily());
        QCOMPARE(plain.font.pixelSize(), size);
        QCOMPARE(plain.font.weight(), QFont::Weight(weight));
        QCOMPARE(plain.font.letterSpacingType(), QFont::AbsoluteSpacing);
        // QFont keeps letter spacing in 1/64 pixel steps.
        QVERIFY(qAbs(plain.font.letterSpacing() - spacing) <= 1.0 / 64);
        QCOMPARE(plain.lineHeight, lineHeight);
        COMPARE_ARGB(plain.color, ink);

        ZoomScope scope;
        scope.setFactor(1.5);
        auto* inside = new QWidget(new QWidget(&scope));
        const TextStyle zoomed = AppTheme::text(inside, TextRole(role));
        QCOMPARE(zoomed.font.pixelSize(), int(std::lround(size * 1.5)));
        QVERIFY(qAbs(zoomed.font.letterSpacing() - spacing * 1.5) <= 1.0 / 64);
        QCOMPARE(zoomed.lineHeight, lineHeight);
    }

    // A scope that covers its window gives its factor, and its change
    // events, to the window's widgets outside every scope (overlays); a
    // nested scope keeps its own for the widgets below it. Once the
    // covering scope is gone they read 1.0 again.
    void aScopeCoversItsWindowButNotANestedScope()
    {
        struct Counter : QObject {
            int changes = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == ZoomScope::changeEventType())
                    ++changes;
                return false;
            }
        };
        QWidget window;
        auto* outer = new ZoomScope(&window);
        auto* rail = new QWidget(outer);
        auto* pane = new ZoomScope(outer);
        auto* page = new QWidget(pane);
        auto* overlay = new QWidget(new QWidget(&window));
        Counter railChanges, pageChanges, overlayChanges;
        rail->installEventFilter(&railChanges);
        page->installEventFilter(&pageChanges);
        overlay->installEventFilter(&overlayChanges);

        outer->setFactor(1.5);
        QCOMPARE(ZoomScope::factorAt(rail), 1.5);
        QCOMPARE(ZoomScope::factorAt(page), 1.0);
        QCOMPARE(ZoomScope::factorAt(overlay), 1.0);
        QCOMPARE(railChanges.changes, 1);
        QCOMPARE(pageChanges.changes, 0);
        QCOMPARE(overlayChanges.changes, 0);

        Zoom::coverWindow(outer);
        QCOMPARE(ZoomScope::factorAt(overlay), 1.5);
        QCOMPARE(overlayChanges.changes, 1);
        QCOMPARE(railChanges.changes, 1);

        outer->setFactor(2.0);
        pane->setFactor(1.25);
        QCOMPARE(ZoomScope::factorAt(overlay), 2.0);
        QCOMPARE(ZoomScope::factorAt(page), 1.25);
        QCOMPARE(overlayChanges.changes, 2);
        QCOMPARE(railChanges.changes, 2);
        QCOMPARE(pageChanges.changes, 1);

        delete outer;
        QCOMPARE(ZoomScope::factorAt(overlay), 1.0);
    }

    // The lookup answers from the parents as they are now: a subtree whose
    // top moves to another scope (its inner widgets get no event of their
    // own), a window put inside another window (its own cover no longer
    // applies), a scope of a derived class, a scope that goes.
    void theLookupFollowsEveryReparenting()
    {
        struct ShellScope : ZoomScope {
            using ZoomScope::ZoomScope;
        };
        QWidget windowA, windowB;
        auto* coverA = new ZoomScope(&windowA);
        auto* coverB = new ShellScope(&windowB);
        coverA->setFactor(1.5);
        coverB->setFactor(2.0);
        Zoom::coverWindow(coverA);
        Zoom::coverWindow(coverB);
        auto* nested = new ZoomScope(coverA);
        nested->setFactor(1.25);

        auto* branch = new QWidget(nested);
        auto* leaf = new QLabel(new QWidget(branch));
        QCOMPARE(ZoomScope::factorAt(leaf), 1.25);
        nested->setFactor(3.0);
        QCOMPARE(ZoomScope::factorAt(leaf), 3.0);

        branch->setParent(coverB);
        QCOMPARE(ZoomScope::factorAt(leaf), 2.0);
        branch->setParent(&windowA); // outside every scope, under A's cover
        QCOMPARE(ZoomScope::factorAt(leaf), 1.5);

        auto* floating = new QWidget;
        auto* inFloating = new QWidget(floating);
        QCOMPARE(ZoomScope::factorAt(inFloating), 1.0);
        floating->setParent(&windowB);
        QCOMPARE(ZoomScope::factorAt(inFloating), 2.0);
        // Window A inside window B: B's cover is the one in force.
        auto* aside = new QWidget(&windowA);
        windowA.setParent(&windowB);
        QCOMPARE(ZoomScope::factorAt(aside), 2.0);
        QCOMPARE(ZoomScope::factorAt(leaf), 2.0);
        QCOMPARE(ZoomScope::factorAt(nested), 3.0); // a scope gives its own factor
        windowA.setParent(nullptr);
        QCOMPARE(ZoomScope::factorAt(aside), 1.5);

        branch->setParent(nested);
        delete nested;
        QCOMPARE(ZoomScope::factorAt(aside), 1.5);
        delete coverB;
        QCOMPARE(ZoomScope::factorAt(inFloating), 1.0);
    }

    void textInkFollowsTheThemeAndStylesDerive()
    {
        Subtree darkTree(ThemeData::darkTheme());
        COMPARE_ARGB(AppTheme::text(darkTree.leaf, TextRole::labelSmall).color, 0xFF7B7871);
        const TextStyle base = AppTheme::text(nullptr, TextRole::bodyMedium);
        QCOMPARE(base.withWeight(600).font.weight(), QFont::DemiBold);
        QCOMPARE(base.withSize(11.5).pixelSize(), 12.0);
        QCOMPARE(base.withColor(Qt::red).color, QColor(Qt::red));
        QCOMPARE(base.withColor(Qt::red).font, base.font);
    }

    void bundledFacesLoadAndCoverWhatTheAppAsksFor()
    {
        QVERIFY(AppTheme::loadFonts());
        QVERIFY(AppTheme::loadFonts()); // idempotent
        // Plain toolkit widgets get the ramp's face, not the system's.
        QCOMPARE(QGuiApplication::font().family(), AppTheme::fontFamily());
        QLabel plain(QStringLiteral("Plain label"));
        QCOMPARE(QFontInfo(plain.font()).family(), AppTheme::fontFamily());
        const QStringList families = QFontDatabase::families();
        for (const QString& family : { AppTheme::fontFamily(), AppTheme::serifFontFamily(),
                 AppTheme::monoFontFamily(), AppTheme::iconFontFamily() })
            QVERIFY2(families.contains(family), qPrintable(family));
        for (int weight : { 300, 400, 500, 600, 700 }) {
            QFont font(AppTheme::fontFamily());
            font.setWeight(QFont::Weight(weight));
            QCOMPARE(QFontInfo(font).family(), AppTheme::fontFamily());
            QCOMPARE(QFontInfo(font).weight(), weight);
        }
        // Icons are addressed by code point: inbox, chevron right, close, check.
        QFont icons(AppTheme::iconFontFamily());
        icons.setPixelSize(24);
        const QFontMetricsF metrics(icons);
        for (char32_t codePoint : { 0xE0F7u, 0xE06Fu, 0xE1B2u, 0xE07Cu })
            QVERIFY2(metrics.inFontUcs4(codePoint), qPrintable(QString::number(codePoint, 16)));
        QVERIFY(AppTheme::monoFontFamilies().startsWith(AppTheme::monoFontFamily()));
    }
};

VESK_TEST_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
