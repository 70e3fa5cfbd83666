#include "ui/markdown/markdown_config.h"

#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <cmath>

namespace {

struct FaceSpec {
    qreal size;
    int weight;
    qreal lineHeight;
    qreal letterSpacing;
};

enum class FaceFamily { sans, serif, mono, paperMono };

QStringList paperMonoFamilies()
{
    return { QStringLiteral("Menlo"), QStringLiteral("Consolas"), AppTheme::monoFontFamily(),
        QStringLiteral("Courier New"), QStringLiteral("monospace") };
}

MarkdownFace face(FaceFamily family, const FaceSpec& spec, qreal zoom)
{
    MarkdownFace f;
    switch (family) {
    case FaceFamily::sans:
        f.font = QFont(AppTheme::fontFamily());
        break;
    case FaceFamily::serif:
        f.font = QFont(AppTheme::serifFontFamily());
        break;
    case FaceFamily::mono:
        f.font = QFont(AppTheme::monoFontFamily());
        f.font.setFamilies(AppTheme::monoFontFamilies());
        f.font.setStyleHint(QFont::Monospace);
        break;
    case FaceFamily::paperMono:
        f.font = QFont(paperMonoFamilies().first());
        f.font.setFamilies(paperMonoFamilies());
        f.font.setStyleHint(QFont::Monospace);
        break;
    }
    f.font.setPixelSize(qMax(1, int(std::lround(spec.size * zoom))));
    f.font.setWeight(QFont::Weight(spec.weight));
    f.font.setLetterSpacing(QFont::AbsoluteSpacing, spec.letterSpacing * zoom);
    f.font.setStyleStrategy(QFont::PreferAntialias);
    f.lineHeight = spec.lineHeight;
    return f;
}

FaceSpec paragraphSpec(MarkdownWidgetVariant variant)
{
    switch (variant) {
    case MarkdownWidgetVariant::standard:
        return { 16, 400, 1.6, 0.2 };
    case MarkdownWidgetVariant::compact:
        return { 14, 400, 1.5, 0.2 };
    case MarkdownWidgetVariant::digest:
        return { 16, 400, 1.65, 0.15 };
    case MarkdownWidgetVariant::conversation:
        return { 15, 400, 1.6, 0.2 };
    case MarkdownWidgetVariant::reasoning:
        return { 12.5, 400, 1.45, 0 };
    }
    return { 16, 400, 1.6, 0.2 };
}

// h1..h6 outside paper mode.
FaceSpec headingSpec(MarkdownWidgetVariant variant, int level)
{
    static constexpr FaceSpec standard[6] = {
        { 22, 700, 1.4, 0.1 },
        { 20, 700, 1.4, 0.15 },
        { 18, 600, 1.4, 0.2 },
        { 17, 600, 1.3, 0.2 },
        { 16, 600, 1.3, 0.2 },
        { 15, 500, 1.3, 0.2 },
    };
    static constexpr FaceSpec digest[3]
        = { { 26, 700, 1.25, -0.3 }, { 20, 600, 1.3, 0 }, { 18, 600, 1.35, 0.2 } };
    static constexpr FaceSpec reasoning[6] = {
        { 13.5, 600, 1.3, -0.1 },
        { 13, 600, 1.3, -0.1 },
        { 12.5, 600, 1.3, -0.1 },
        { 12, 600, 1.3, 0 },
        { 11.5, 600, 1.3, 0 },
        { 11, 500, 1.3, 0 },
    };
    const int i = qBound(0, level - 1, 5);
    switch (variant) {
    case MarkdownWidgetVariant::standard:
    case MarkdownWidgetVariant::conversation:
        return standard[i];
    case MarkdownWidgetVariant::compact: {
        FaceSpec s = standard[i];
        s.size -= 2;
        return s;
    }
    case MarkdownWidgetVariant::digest:
        return i < 3 ? digest[i] : standard[i];
    case MarkdownWidgetVariant::reasoning:
        return reasoning[i];
    }
    return standard[i];
}

} // namespace

QString toString(MarkdownWidgetVariant variant)
{
    switch (variant) {
    case MarkdownWidgetVariant::standard:
        return QStringLiteral("MarkdownWidgetVariant.standard");
    case MarkdownWidgetVariant::compact:
        return QStringLiteral("MarkdownWidgetVariant.compact");
    case MarkdownWidgetVariant::digest:
        return QStringLiteral("MarkdownWidgetVariant.digest");
    case MarkdownWidgetVariant::conversation:
        return QStringLiteral("MarkdownWidgetVariant.conversation");
    case MarkdownWidgetVariant::reasoning:
        return QStringLiteral("MarkdownWidgetVariant.reasoning");
    }
    return {};
}

qreal MarkdownFace::lineBox() const
{
    return std::ceil(font.pixelSize() * lineHeight);
}

MarkdownConfig MarkdownConfig::build(
    const QWidget* context, MarkdownWidgetVariant variant, bool paper, std::optional<QColor> textColor)
{
    MarkdownConfig c;
    const qreal z = ZoomScope::factorAt(context);
    c.variant = variant;
    c.paper = paper;
    c.textColor = textColor;
    c.zoom = z;
    c.dark = AppTheme::isDark(context);

    c.paragraph = paper ? face(FaceFamily::serif, { 15.5, 400, 1.65, 0 }, z)
                        : face(FaceFamily::sans, paragraphSpec(variant), z);

    if (paper) {
        c.headings[0] = face(FaceFamily::serif, { 26, 700, 1.22, -0.1 }, z);
        c.headings[1] = face(FaceFamily::sans, { 12, 700, 1.3, 1.1 }, z);
        c.headings[2] = face(FaceFamily::sans, { 11.5, 600, 1.3, 1.1 }, z);
        for (int i = 3; i < 6; ++i)
            c.headings[size_t(i)] = face(FaceFamily::sans, { 11, 600, 1.3, 0 }, z);
        c.headings[1].upperCase = true;
        c.headings[2].upperCase = true;
        c.headingRule = { 0.5 * z, 0, 0, 0, 0, 0 };
        c.headingRuleHairline = true;
    } else {
        for (int i = 0; i < 6; ++i)
            c.headings[size_t(i)] = face(FaceFamily::sans, headingSpec(variant, i + 1), z);
        c.headingRule = { 1 * z, 1 * z, 1 * z, 0, 0, 0 };
        c.headingRuleHairline = false;
    }
    c.headingRuleGap = 4 * z;

    c.blockSpacing = 8 * z;
    const bool tight
        = variant == MarkdownWidgetVariant::compact || variant == MarkdownWidgetVariant::reasoning;
    c.listIndent = (tight ? 26 : 30) * z;
    c.listItemSpacing = (tight ? 8 : 12) * z;
    c.listMarkerGap = 6 * z;

    c.ruleThickness = 0.5 * z;
    c.ruleSpace = (paper ? 24 : 8) * z;

    c.link = face(FaceFamily::sans, { 16, 500, 1.55, 0.2 }, z);
    c.link.font.setUnderline(true);

    c.inlineCode = paper ? face(FaceFamily::paperMono, { 13.5, 500, 1.4, 0 }, z)
                         : face(FaceFamily::mono, { 14, 500, 1.4, 0 }, z);

    if (paper) {
        c.code = face(FaceFamily::paperMono, { 13.5, 400, 1.6, 0 }, z);
        c.codeRadius = 6 * z;
        c.highlight = c.dark ? CodeHighlightTheme::a11yDark() : CodeHighlightTheme::a11yLight();
    } else {
        c.code = face(FaceFamily::mono, { 13, 400, 1.4, 0 }, z);
        c.codeRadius = 12 * z;
        c.highlight = CodeHighlightTheme::a11yLight();
    }
    c.codePadding = 16 * z;
    c.codeMargin = 8 * z;
    c.codeBorder = 1 * z;

    const bool digest = variant == MarkdownWidgetVariant::digest;
    c.cellPaddingH = (digest ? 16 : 12) * z;
    c.cellPaddingV = 12 * z;
    c.tableRule = 1 * z;
    c.tableHeaderRule = 0.5 * z;

    if (paper) {
        c.quoteLine = 2 * z;
        c.quotePaddingLeft = 20 * z;
        c.quotePaddingV = 2 * z;
        c.quoteMargin = 12 * z;
    } else {
        c.quoteLine = 3 * z;
        c.quotePaddingLeft = 12 * z;
        c.quotePaddingV = 4 * z;
        c.quoteMargin = 4 * z;
    }
    c.boxPadding = 16 * z;
    c.boxRadius = 6 * z;
    c.boxMargin = 12 * z;
    c.admonitionTitle = face(FaceFamily::sans, { 12, 700, 1.3, 1.1 }, z);
    c.admonitionIcon = 15 * z;
    c.admonitionIconGap = 8 * z;
    c.admonitionGap = 8 * z;

    c.checkboxSize = 16 * z;
    c.checkboxRadius = 4 * z;
    c.checkboxInset = 2 * z;
    c.checkmarkSize = 12 * z;
    c.checkboxBorder = 1.3 * z;

    c.imageRadius = 6 * z;
    c.imageCaptionGap = 8 * z;
    c.imageCaption = face(FaceFamily::sans, { 12, 400, 1.4, 0 }, z);
    c.failureText = face(FaceFamily::sans, { 12, 400, 1.4, 0 }, z);
    c.failureIcon = 26 * z;
    c.minContentWidth = 48 * z;
    return c;
}

const MarkdownFace& MarkdownConfig::heading(int level) const
{
    return headings[size_t(qBound(1, level, 6) - 1)];
}

QColor MarkdownConfig::textColour(const QWidget* context) const
{
    return textColor ? *textColor : AppTheme::txtPrimary(context);
}

QColor MarkdownConfig::secondaryText(const QWidget* context) const
{
    return AppTheme::txtSecondary(context);
}

QColor MarkdownConfig::linkColour() const
{
    return QColor::fromRgba(AppTheme::accent);
}

QColor MarkdownConfig::inlineCodeFill(const QWidget* context) const
{
    if (textColor)
        return AppTheme::withAlpha(QColor(AppTheme::veilInk), 0.20);
    if (paper)
        return AppTheme::withAlpha(
            QColor::fromRgba(AppTheme::accent), AppTheme::opacity(context, ThemeOpacities::paperInlineCode));
    return AppTheme::withAlpha(AppTheme::txtSecondary(context), 0.10);
}

QColor MarkdownConfig::codeFill(const QWidget* context) const
{
    if (paper)
        return AppTheme::role(context, ThemeRoles::paperCode);
    return AppTheme::withAlpha(AppTheme::txtSecondary(context), 0.08);
}

QColor MarkdownConfig::codeBorderColour(const QWidget* context) const
{
    if (paper)
        return AppTheme::bdrHairline(context);
    return AppTheme::withAlpha(AppTheme::txtSecondary(context), 0.15);
}

QColor MarkdownConfig::headingRuleColour(const QWidget* context) const
{
    return headingRuleHairline ? AppTheme::bdrHairline(context) : QColor::fromRgba(AppTheme::headingRule);
}

QColor MarkdownConfig::ruleColour(const QWidget* context) const
{
    return AppTheme::bdrLight(context);
}

QColor MarkdownConfig::tableRuleColour(const QWidget* context) const
{
    return AppTheme::bdrStrong(context);
}

QColor MarkdownConfig::tableHeaderRuleColour(const QWidget* context) const
{
    return AppTheme::bdrHairline(context);
}
