#pragma once

#include "features/cameras/camera_environment_view_model.h"
#include "ui/camera/live_camera_tile.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class LiveCameraTile;
class ViewEnvironmentScaffold;
class QStackedLayout;

// "/cameras" and "/cameras/:cameraId": the workspace's cameras on a stage
// with the live state, the figures and the assistant's notes. One stage
// tile per feed, kept for the page's life and moved between layouts.
class CameraEnvironmentPage : public QWidget {
    Q_OBJECT
public:
    explicit CameraEnvironmentPage(std::optional<QString> cameraId,
        CameraEnvironmentViewModel::Hooks hooks = {}, QWidget* parent = nullptr);
    ~CameraEnvironmentPage() override;

    CameraEnvironmentViewModel* viewModel() const { return _model; }
    ViewEnvironmentScaffold* environment() const { return _environment; }
    // The feed's stage tile in the present arrangement.
    LiveCameraTile* stageTile(const QString& feedId) const { return _tiles.value(tileKey(feedId)); }
    // The page builds the compact arrangement; cleared, the header carries
    // the view toggle, the tile its wide-view switch (its controls showing
    // under the pointer) and a wide view splits the inspector in two.
    void setCompact(bool compact);
    bool isCompact() const { return _compact; }
    // Repaints after a live reply: the footer's and inspector's texts.
    void render();

private:
    QWidget* buildFooter(const CameraFeed& feed);
    QWidget* buildInspector(const CameraFeed& feed, bool twoColumns);
    LiveCameraTile* tileFor(const CameraFeed& feed);
    // A feed's tile in the compact arrangement is keyed by its id; the full
    // arrangement's tiles, whose bars differ, by id and view mode.
    QString tileKey(const QString& feedId) const;
    void openFullscreen(const CameraFeed& feed);

    CameraEnvironmentViewModel* _model = nullptr;
    QStackedLayout* _stack = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _noCameras = nullptr;
    ViewEnvironmentScaffold* _environment = nullptr;
    QHash<QString, QPointer<LiveCameraTile>> _tiles;
    bool _compact = true;
};
