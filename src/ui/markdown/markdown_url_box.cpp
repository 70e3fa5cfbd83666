#include "ui/markdown/markdown_url_box.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/markdown/markdown_pre_pass.h"
#include "ui/style/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr KitIcon kIconLink = KitIcon(0xE102);
constexpr KitIcon kIconExternal = KitIcon(0xE0B9);
} // namespace

MarkdownUrlBox::MarkdownUrlBox(const QString& url, QWidget* parent, const MarkdownUrlBoxStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _url(url)
    , _display(MarkdownPrePass::formatDisplayUrl(url))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(url);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal MarkdownUrlBox::textWidth(qreal width) const
{
    return qMax<qreal>(1,
        width - pxf(_style.margin.horizontal()) - pxf(_style.padding.horizontal()) - pxf(_style.linkIcon)
            - pxf(_style.openIcon) - 2 * pxf(_style.gap));
}

QStringList MarkdownUrlBox::lines(qreal width) const
{
    QFont font = KitPaint::font(this, _style.url);
    QFontMetricsF fm(font);
    QTextLayout layout(_display, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList out;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (out.size() == _style.maxLines - 1 && line.textStart() + line.textLength() < _display.size()) {
            out.append(fm.elidedText(_display.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        out.append(_display.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return out;
}

int MarkdownUrlBox::heightForWidth(int width) const
{
    const qreal lineH = KitPaint::lineHeight(this, _style.url);
    const qreal text = lines(textWidth(width)).size() * lineH;
    const qreal inner = std::max({ text, pxf(_style.linkIcon), pxf(_style.openIcon) });
    return int(std::ceil(inner + pxf(_style.padding.vertical()) + pxf(_style.margin.vertical())));
}

QSize MarkdownUrlBox::sizeHint() const
{
    const int w = width() > 1 ? width() : px(360);
    return { w, heightForWidth(w) };
}

QSize MarkdownUrlBox::minimumSizeHint() const
{
    return { px(120), heightForWidth(px(120)) };
}

void MarkdownUrlBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(pxf(_style.margin.left), pxf(_style.margin.top),
        -pxf(_style.margin.right), -pxf(_style.margin.bottom));
    const QColor secondary = AppTheme::txtSecondary(this);
    BoxDecoration d;
    d.fill = AppTheme::withAlpha(secondary, _style.fillAlpha);
    d.border = AppTheme::withAlpha(secondary, _style.borderAlpha);
    d.borderWidth = pxf(_style.borderWidth);
    d.setRadius(pxf(_style.radius));
    paintDecoration(p, box, d);
    if (isPressed() || isHovered()) {
        BoxDecoration o;
        o.fill = KitPaint::interactionOverlay(this, isHovered(), isPressed(), _style.overlay);
        o.setRadius(pxf(_style.radius));
        paintDecoration(p, box, o);
    }
    const QRectF inner = box.adjusted(pxf(_style.padding.left), pxf(_style.padding.top),
        -pxf(_style.padding.right), -pxf(_style.padding.bottom));
    const qreal li = pxf(_style.linkIcon);
    KitIcons::paint(p, QRectF(inner.left(), inner.center().y() - li / 2, li, li), kIconLink,
        AppTheme::withAlpha(secondary, _style.linkIconAlpha));
    const qreal oi = pxf(_style.openIcon);
    KitIcons::paint(p, QRectF(inner.right() - oi, inner.center().y() - oi / 2, oi, oi), kIconExternal,
        AppTheme::withAlpha(secondary, _style.openIconAlpha));

    QFont font = KitPaint::font(this, _style.url);
    font.setUnderline(true);
    p.setFont(font);
    p.setPen(QColor::fromRgba(AppTheme::accent));
    const qreal x = inner.left() + li + pxf(_style.gap);
    const qreal w = textWidth(width());
    const QStringList shown = lines(w);
    const qreal lineH = KitPaint::lineHeight(this, _style.url);
    qreal y = inner.center().y() - shown.size() * lineH / 2;
    for (const QString& line : shown) {
        p.drawText(QRectF(x, y, w, lineH), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineH;
    }
}
