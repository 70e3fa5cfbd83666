#pragma once

#include "data/artifacts/video_compose_service.h"
#include "studio/studio_dialogs.h"

#include <functional>

class ArtifactPanelController;
class DioClient;
class QWidget;

// What the video studio reaches: the artifact panel, the compose service
// (the client and its document and upload ports), the studio dialogs and
// the route pop. A default value uses the application's; tests replace
// single members.
struct VideoStudioServices {
    ArtifactPanelController* artifactPanel = nullptr; // null: the application's
    StudioDialogs dialogs; // unset members: the kit's over the page
    DioClient* client = nullptr; // null: the application's
    // Unset members: the document service and the file upload over `client`.
    VideoComposePorts composePorts;
    // Sets the compose service's poll timing (tests).
    std::function<void(VideoComposeService&)> tuneComposer;
    // Leaves the page's route (a direct pop, no leave check); unset: the
    // router's pop when it can.
    std::function<void(QWidget* page)> pop;
    // Whether nothing (a dialog, another page) is open over `page`; unset:
    // no modal window is open and the page is shown.
    std::function<bool(const QWidget* page)> isOnTop;

    ArtifactPanelController* panel() const;
    // What hears a video built from a bound recipe: it goes to the panel as
    // a derived version (nothing once the panel is gone).
    std::function<void(BoundArtifact version, std::optional<QString> conversationId, QString sourceId)>
    derivedVersionApplier() const;
    VideoComposeService composer() const;
    void popPage(QWidget* page) const;
    bool onTop(const QWidget* page) const;

    static void setApplicationArtifactPanel(ArtifactPanelController* panel);
};
