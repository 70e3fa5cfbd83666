#include "ui/content/media_carousel.h"

#include "ui/content/media_tile.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

MediaCarousel::MediaCarousel(
    QList<MediaAsset> items, Actions actions, QSize tileSize, int spacing, QWidget* parent)
    : KitWidget(parent)
    , _items(std::move(items))
    , _actions(std::move(actions))
    , _tileSize(tileSize)
{
    auto outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (_items.isEmpty()) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(0);
        hide();
        return;
    }
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    auto strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(spacing));
    for (int i = 0; i < _items.size(); ++i) {
        auto tile = new MediaTile(
            _items.at(i), tileSize, [this, i] { handleTap(i); }, strip);
        tile->setFixedSize(tile->sizeHint());
        _tiles.append(tile);
        row->addWidget(tile);
    }
    row->addStretch(1);
    _scroll->setWidget(strip);
    outer->addWidget(_scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(px(tileSize.height()) + _scroll->horizontalScrollBar()->sizeHint().height());
}

void MediaCarousel::handleTap(int index)
{
    if (index < 0 || index >= _items.size())
        return;
    const MediaAsset& asset = _items.at(index);
    if (asset.isVideo()) {
        if (_actions.openExternal)
            _actions.openExternal(asset.url);
        return;
    }
    if (_actions.openViewer)
        _actions.openViewer(_items, index);
}

QSize MediaCarousel::sizeHint() const
{
    if (_items.isEmpty())
        return QSize(0, 0);
    return KitWidget::sizeHint().expandedTo(QSize(px(_tileSize.width()), height()));
}

QSize MediaCarousel::minimumSizeHint() const
{
    return _items.isEmpty() ? QSize(0, 0) : KitWidget::minimumSizeHint();
}
