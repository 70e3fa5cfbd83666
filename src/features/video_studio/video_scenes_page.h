#pragma once

#include "features/video_studio/video_scenes_view_model.h"
#include "navigation/router_leave_check.h"

#include <QPointer>
#include <QWidget>

class ElegantCard;
class ElegantToneChip;
class LoadFaces;
class PageTopBar;
class PrimaryButton;
class QHBoxLayout;
class QVBoxLayout;
class KitLabel;
class TextActionButton;
class VideoSceneBuildBar;

// "/documents/video/:fileId/scenes": the clips of a recipe's video track as
// rows to drag into a new order and tap to trim, its music named above,
// Save (a derived version with the edited recipe) and Build video (a server
// render) below. Leaving with changes asks first, also when the router
// leaves it from elsewhere.
class VideoScenesPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoScenesPage(
        VideoComposePageArgs args, VideoStudioServices services = {}, QWidget* parent = nullptr);
    ~VideoScenesPage() override;

    VideoScenesViewModel* viewModel() const { return _model; }
    PrimaryButton* buildButton() const { return _build; }
    TextActionButton* saveButton() const { return _save; }
    // The rows' widgets in order (tests drag and tap them).
    QList<QWidget*> rowWidgets() const { return _rowWidgets; }
    // Opens the clip sheet for a row and applies what it returns.
    void editClip(int index);
    // Drops the row dragged from `from` before position `to`.
    void dropRow(int from, int to);
    // The row position a drop at `y` (in the list's coordinates) lands on.
    int dropPositionAt(int y) const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    // The music and the page's notices over the rows.
    void rebuildHead(int kind);
    // One scene's row, kept while its clip stays.
    struct SceneRowParts {
        QString key;
        ElegantCard* card = nullptr;
        KitLabel* title = nullptr;
        KitLabel* length = nullptr;
        QHBoxLayout* meta = nullptr;
        ElegantToneChip* chip = nullptr;
        QWidget* handle = nullptr;
    };
    SceneRowParts makeSceneRow(const QString& key);
    // Brings the kept rows in line with the scenes: moved, updated, added or
    // dropped, never all made again, so focus and scroll stay.
    void syncRows(const QList<VideoSceneRow>& scenes);
    void back();
    void build();
    QWidget* messageCard(const QString& text, int icon, QWidget* button);

    VideoComposePageArgs _args;
    VideoStudioServices _services;
    VideoScenesViewModel* _model = nullptr;
    PageTopBar* _bar = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QWidget* _head = nullptr;
    QVBoxLayout* _headLayout = nullptr;
    QList<SceneRowParts> _rows;
    QWidget* _bottom = nullptr;
    VideoSceneBuildBar* _progress = nullptr;
    KitLabel* _stage = nullptr;
    TextActionButton* _save = nullptr;
    PrimaryButton* _build = nullptr;
    QList<QWidget*> _rowWidgets;
    QList<VideoSceneRow> _shownRows;
    QList<VideoMusicRow> _shownMusic;
    int _shownKind = -1;
    int _dragFrom = -1;
    RouterLeaveCheck _leaveCheck;
};
