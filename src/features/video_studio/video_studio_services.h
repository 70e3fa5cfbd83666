#pragma once

#include "ui/studio/studio_dialogs.h"

#include <functional>

class ArtifactPanelController;
class QWidget;

// What the video studio reaches: the artifact panel, the studio dialogs and
// the route pop. A default value uses the application's; tests replace
// single members.
struct VideoStudioServices {
    ArtifactPanelController* artifactPanel = nullptr; // null: the application's
    StudioDialogs dialogs; // unset members: the kit's over the page
    // Leaves the page's route (a direct pop, no leave check); unset: the
    // router's pop when it can.
    std::function<void(QWidget* page)> pop;
    // Whether nothing (a dialog, another page) is open over `page`; unset:
    // no modal window is open and the page is shown.
    std::function<bool(const QWidget* page)> isOnTop;

    ArtifactPanelController* panel() const;
    void popPage(QWidget* page) const;
    bool onTop(const QWidget* page) const;

    static void setApplicationArtifactPanel(ArtifactPanelController* panel);
};
