#include "ui/markdown/markdown_info_box.h"

#include "ui/markdown/markdown_blocks_view.h"
#include "ui/style/app_theme.h"

#include <QPainter>

MarkdownInfoBox::MarkdownInfoBox(const QString& markdown, const MarkdownInfoBoxStyle& style,
    MarkdownWidgetVariant variant, bool paper, MarkdownLinkHandler* handler, QWidget* parent)
    : KitWidget(parent)
    , _markdown(markdown)
    , _style(style)
    , _view(new MarkdownBlocksView(this))
{
    _view->setStyle(variant, paper, std::nullopt);
    _view->setLinkHandler(handler);
    _view->setMarkdown(markdown);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(_view, &MarkdownBlocksView::layoutCompleted, this, [this] { updateGeometry(); });
}

QRect MarkdownInfoBox::viewGeometry(int width) const
{
    const int x = px(_style.margin.left + _style.padding.left);
    const int y = px(_style.margin.top + _style.padding.top);
    const int w = qMax(1, width - x - px(_style.margin.right + _style.padding.right));
    return { x, y, w, _view->heightForWidth(w) };
}

int MarkdownInfoBox::heightForWidth(int width) const
{
    const QRect r = viewGeometry(width);
    return r.bottom() + 1 + px(_style.padding.bottom + _style.margin.bottom);
}

QSize MarkdownInfoBox::sizeHint() const
{
    const int w = width() > 1 ? width() : px(360);
    return { w, heightForWidth(w) };
}

void MarkdownInfoBox::resizeEvent(QResizeEvent* event)
{
    KitWidget::resizeEvent(event);
    _view->setGeometry(viewGeometry(width()));
}

void MarkdownInfoBox::zoomChanged()
{
    KitWidget::zoomChanged();
    _view->setGeometry(viewGeometry(width()));
}

void MarkdownInfoBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(pxf(_style.margin.left), pxf(_style.margin.top),
        -pxf(_style.margin.right), -pxf(_style.margin.bottom));
    BoxDecoration d;
    d.fill = QColor::fromRgba(_style.fill);
    d.border = QColor::fromRgba(_style.border);
    d.borderWidth = pxf(_style.borderWidth);
    d.setRadius(pxf(_style.radius));
    paintDecoration(p, box, d);
}
