#pragma once

#include "data/core/media_asset.h"
#include "ui/kit/kit_widget.h"

#include <QList>

#include <functional>

class MediaTile;
class QScrollArea;

// A horizontal strip of media thumbnails (tileSize each, `spacing` apart).
// An empty list shows nothing and takes no space. A tap on a video hands its
// url to openExternal; a tap on a picture calls openViewer with all items and
// the tapped index (the caller pushes the MediaViewer).
class MediaCarousel : public KitWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& url)> openExternal;
        std::function<void(const QList<MediaAsset>& items, int index)> openViewer;
    };

    MediaCarousel(QList<MediaAsset> items, Actions actions, QSize tileSize = QSize(48, 48), int spacing = 8,
        QWidget* parent = nullptr);

    QList<MediaTile*> tiles() const { return _tiles; }
    void handleTap(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QList<MediaAsset> _items;
    Actions _actions;
    QSize _tileSize;
    QList<MediaTile*> _tiles;
    QScrollArea* _scroll = nullptr;
};
