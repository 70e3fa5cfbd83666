#pragma once

#include "data/artifacts/video_edit.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>

class CropOverlay;
class EditableVideoArtifact;
class MediaArtifactView;
class TextActionButton;

namespace video_crop {

// The edit's crop (fractions of the turned and mirrored picture) as
// fractions of the picture as the source shows it, and back.
std::array<double, 4> cropOnSource(const VideoEditParams& params);
VideoEditParams withCropFromSource(VideoEditParams params, const std::array<double, 4>& onSource);
// The picture of `aspect` (width over height) fitted, centred, in `area`.
QRect shownPicture(const QRect& area, double aspect);

} // namespace video_crop

// The editor's crop mode over its preview: "Crop" lays the crop overlay on
// the shown picture of the playing copy (which plays unturned), translating
// between the picture on screen and the edit's crop of the turned picture.
class VideoCropMode : public QObject {
    Q_OBJECT
public:
    VideoCropMode(EditableVideoArtifact* video, MediaArtifactView* player, QWidget* parent);

    TextActionButton* toggle() const { return _toggle; }
    CropOverlay* overlay() const { return _overlay; }
    bool isOn() const { return _on; }
    void setOn(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void sync();

    QPointer<EditableVideoArtifact> _video;
    QPointer<MediaArtifactView> _player;
    TextActionButton* _toggle = nullptr;
    CropOverlay* _overlay = nullptr;
    bool _on = false;
};
