#pragma once

#include "features/cameras/camera_environment_view_model.h"
#include "ui/camera/live_camera_tile.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ElegantToneChip;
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
    // Builds the arrangement after a load, a selection or a change of view;
    // after a live reply only the live parts change in place (the state
    // chip, the caption, the figures and the zones), so that the controls
    // and the keyboard focus stay where they are.
    void render();

private:
    // What the arrangement is built from; the live state is not part of it.
    QString arrangementKey() const;
    void renderLive(const CameraFeed& feed);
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
    // Kept for the page's life and handed to every arrangement; their
    // content follows the live replies.
    ElegantToneChip* _chip = nullptr;
    QWidget* _footerHolder = nullptr;
    QWidget* _inspectorHolder = nullptr;
    QString _shownArrangement;
    bool _compact = true;
};
