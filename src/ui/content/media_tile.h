#pragma once

#include "data/core/media_asset.h"
#include "ui/kit/kit_widget.h"

#include <QImage>

#include <functional>

// One thumbnail of a media item, clipped to radius 4: the picture (a
// video's thumbnail, else the url) covering the box, the placeholder while
// it loads, when it fails or when the url is empty, and for a video a play
// badge in the centre. A click calls onTap.
class MediaTile : public KitWidget {
    Q_OBJECT
public:
    MediaTile(MediaAsset asset, QSize size, std::function<void()> onTap = {}, QWidget* parent = nullptr);

    const MediaAsset& asset() const { return _asset; }
    enum class PictureState { loading, loaded, failed };
    PictureState pictureState() const { return _state; }
    bool showsPlaceholder() const { return _state != PictureState::loaded; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void pictureSettled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override;

private:
    MediaAsset _asset;
    QSize _size;
    std::function<void()> _onTap;
    QImage _image;
    PictureState _state = PictureState::loading;
};
