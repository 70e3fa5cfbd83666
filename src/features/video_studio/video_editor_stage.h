#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QWidget>

class CircularLoader;
class CropOverlay;
class EditableVideoArtifact;
class KitLabel;

namespace video_stage {

// The box the picture takes in `area`: of the picture's aspect (width over
// height), or its inverse when the picture is turned an odd number of
// quarters, fitted and centred.
QRectF shownPicture(const QRectF& area, double aspect, int quarterTurns);
// Maps a frame of `frame` size onto `shown`: turned clockwise by the
// quarters first, then mirrored across (flipH) and down (flipV).
QTransform pictureTransform(
    const QRectF& shown, const QSizeF& frame, int quarterTurns, bool flipH, bool flipV);

} // namespace video_stage

// The editor's stage: the preview player's frames drawn turned and mirrored
// as the edit says, "Couldn't play this video" when the player failed, a
// spinner until it is ready. In crop mode the crop overlay lies on the
// picture as shown, so the crop is chosen on the turned, mirrored picture.
// Crop, size and music are not shown here: the build applies them.
class VideoEditorStage : public QWidget {
    Q_OBJECT
public:
    explicit VideoEditorStage(EditableVideoArtifact* video, QWidget* parent = nullptr);
    ~VideoEditorStage() override;

    enum class State { waiting, failed, picture };
    State state() const { return _state; }
    // Where the picture is drawn (empty unless showing it).
    QRectF pictureRect() const;
    CropOverlay* overlay() const { return _overlay; }
    const QImage& lastFrame() const { return _frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void place();
    double aspect() const;

    QPointer<EditableVideoArtifact> _video;
    State _state = State::waiting;
    QImage _frame;
    KitLabel* _failed = nullptr;
    CircularLoader* _spinner = nullptr;
    CropOverlay* _overlay = nullptr;
    bool _listening = false;
};
