#include "ui/kit/overlays/side_panel_entry.h"

#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QPainter>
#include <QVBoxLayout>

SidePanelEntry::SidePanelEntry(OverlayHost* host, SidePanelOptions options)
    : OverlayEntry(host)
    , _options(std::move(options))
    , _holder(new QWidget(this))
{
    auto* layout = new QVBoxLayout(_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    _holder->setAutoFillBackground(true);
    setDismissible(true);
    setCountsAsModal(true);
    setTransition(_options.durationMs, _options.curve);
    setBarrierColor(_options.barrierColor.value_or(AppTheme::shade(0x42)));
    if (!_options.barrierLabel.isEmpty())
        setAccessibleName(_options.barrierLabel);
}

void SidePanelEntry::setContent(QWidget* content)
{
    if (content)
        _holder->layout()->addWidget(content);
    layoutContent();
}

void SidePanelEntry::layoutContent()
{
    if (width() <= 0)
        return;
    const int w = std::clamp(_options.width ? _options.width(width()) : 380, 1, width());
    const int x = width() - w + int((1.0 - transitionValue()) * w);
    _holder->setGeometry(x, 0, w, height());
    QPalette palette = _holder->palette();
    palette.setColor(QPalette::Window, AppTheme::bg(this));
    _holder->setPalette(palette);
}

bool SidePanelEntry::isOnSurface(const QPoint& pos) const
{
    return _holder->geometry().contains(pos);
}

void SidePanelEntry::barrierTapped()
{
    if (_options.barrierTapCloses)
        dismiss();
}

void SidePanelEntry::paintEvent(QPaintEvent* event)
{
    OverlayEntry::paintEvent(event);
    // The panel's raised edge: the medium shadow under its rectangle.
    BoxDecoration shadow;
    shadow.shadows = AppTheme::shadowThemedMd(this);
    if (shadow.shadows.isEmpty())
        return;
    QPainter painter(this);
    paintDecoration(painter, QRectF(_holder->geometry()), shadow);
}
