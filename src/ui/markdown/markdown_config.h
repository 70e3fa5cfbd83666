#pragma once

#include "ui/markdown/code_highlighter.h"
#include "ui/markdown/markdown_widget_variant.h"

#include <QColor>
#include <QFont>

#include <array>
#include <optional>

class QWidget;

// One text face of the markdown renderer: a font (family, pixel size at the
// zoom in force, weight, letter spacing) and a line height as a multiple of
// the pixel size.
struct MarkdownFace {
    QFont font;
    qreal lineHeight = 1.4;
    bool upperCase = false;

    qreal pixelSize() const { return font.pixelSize(); }
    // Height of one line box in device-independent pixels.
    qreal lineBox() const;
};

// The renderer settings for one variant, paper flag and text colour, with
// every size already scaled by the zoom in force at the widget that built
// them. Colours that follow the theme are resolved at paint time through
// the colour methods, so a theme switch needs no new settings; the code
// highlighting palette is the one exception (it depends on the theme's
// brightness, and the settings are rebuilt when that flips).
struct MarkdownConfig {
    MarkdownWidgetVariant variant = MarkdownWidgetVariant::standard;
    bool paper = false;
    std::optional<QColor> textColor;
    qreal zoom = 1.0;
    bool dark = false;

    MarkdownFace paragraph;
    std::array<MarkdownFace, 6> headings; // h1 .. h6
    // Rule below h1..h6: its thickness (0: none) and whether it is the
    // theme's hairline (paper) or the fixed light rule.
    std::array<qreal, 6> headingRule {};
    bool headingRuleHairline = false;
    qreal headingRuleGap = 4;

    qreal blockSpacing = 8;

    qreal listIndent = 30;
    qreal listItemSpacing = 12;
    qreal listMarkerGap = 6;

    qreal ruleThickness = 0.5;
    qreal ruleSpace = 8; // above and below a horizontal rule

    MarkdownFace link;
    MarkdownFace inlineCode;

    MarkdownFace code;
    qreal codePadding = 16;
    qreal codeMargin = 8;
    qreal codeRadius = 12;
    qreal codeBorder = 1;
    CodeHighlightTheme highlight;

    qreal cellPaddingH = 12;
    qreal cellPaddingV = 12;
    qreal tableRule = 1;
    qreal tableHeaderRule = 0.5;

    // Block quotes (paper: the side line form; otherwise a tinted bar).
    qreal quoteLine = 2;
    qreal quotePaddingLeft = 20;
    qreal quotePaddingV = 2;
    qreal quoteMargin = 12;
    // Admonition and emoji boxes (paper only).
    qreal boxPadding = 16;
    qreal boxRadius = 6;
    qreal boxMargin = 12;
    MarkdownFace admonitionTitle;
    qreal admonitionIcon = 15;
    qreal admonitionIconGap = 8;
    qreal admonitionGap = 8;

    // Task-list boxes.
    qreal checkboxSize = 16;
    qreal checkboxRadius = 4;
    qreal checkboxInset = 2;
    qreal checkmarkSize = 12;
    qreal checkboxBorder = 1.3;

    // Images.
    qreal imageRadius = 6;
    qreal imageCaptionGap = 8;
    MarkdownFace imageCaption;
    MarkdownFace failureText;
    qreal failureIcon = 26;
    int imageFadeMs = 220;

    // Block nesting beyond this depth is shown as plain text; indents stop
    // growing after `maxIndentDepth` levels so deep lists keep their width.
    int maxIndentDepth = 6;
    qreal minContentWidth = 48;

    static MarkdownConfig build(
        const QWidget* context, MarkdownWidgetVariant variant, bool paper, std::optional<QColor> textColor);

    const MarkdownFace& heading(int level) const;

    // Colours resolved against the theme in force at `context`.
    QColor textColour(const QWidget* context) const;
    QColor secondaryText(const QWidget* context) const;
    QColor linkColour() const;
    QColor inlineCodeFill(const QWidget* context) const;
    QColor codeFill(const QWidget* context) const;
    QColor codeBorderColour(const QWidget* context) const;
    QColor headingRuleColour(const QWidget* context) const;
    QColor ruleColour(const QWidget* context) const;
    QColor tableRuleColour(const QWidget* context) const;
    QColor tableHeaderRuleColour(const QWidget* context) const;
};
