#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/markdown/markdown_widget_variant.h"
#include "ui/style/fixed_colours.h"

class MarkdownBlocksView;
class MarkdownLinkHandler;

struct MarkdownInfoBoxStyle {
    KitInsets margin = KitInsets::symmetric(0, 8);
    KitInsets padding = KitInsets::symmetric(16, 10);
    qreal radius = 8;
    qreal borderWidth = 0.5;
    QRgb fill = 0;
    QRgb border = 0;
};

namespace MarkdownInfoBoxStyles {
// Relevance ratings and source lines.
inline constexpr MarkdownInfoBoxStyle rating { KitInsets::symmetric(0, 8), KitInsets::symmetric(16, 10), 8,
    0.5, AppTheme::withAlpha8(AppTheme::noticeBlue, AppTheme::noticeFillAlpha),
    AppTheme::withAlpha8(AppTheme::noticeBlue, AppTheme::noticeBorderAlpha) };
// "Why This Matters" blocks.
inline constexpr MarkdownInfoBoxStyle why { KitInsets::symmetric(0, 8), KitInsets::symmetric(16, 10), 8, 0.5,
    AppTheme::withAlpha8(AppTheme::successGreen, AppTheme::noticeFillAlpha),
    AppTheme::withAlpha8(AppTheme::successGreen, AppTheme::noticeBorderAlpha) };
} // namespace MarkdownInfoBoxStyles

// A full-width tinted box around markdown lifted out of a reply (a rating
// line or a "Why This Matters" block). The text keeps its markdown and is
// rendered in the theme's text colour, whatever colour the widget around it
// uses.
class MarkdownInfoBox : public KitWidget {
    Q_OBJECT
public:
    MarkdownInfoBox(const QString& markdown, const MarkdownInfoBoxStyle& style, MarkdownWidgetVariant variant,
        bool paper, MarkdownLinkHandler* handler, QWidget* parent = nullptr);

    QString markdown() const { return _markdown; }
    const MarkdownInfoBoxStyle& style() const { return _style; }
    MarkdownBlocksView* view() const { return _view; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void zoomChanged() override;

private:
    QRect viewGeometry(int width) const;

    QString _markdown;
    MarkdownInfoBoxStyle _style;
    MarkdownBlocksView* _view;
};
