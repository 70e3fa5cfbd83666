#pragma once

#include "ui/artifact_panel/artifact_panel_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Artifact;
class ArtifactPanelController;
class ArtifactPanelHeader;
class ArtifactViewModeController;
class LoadFaces;
class QLabel;
class QVBoxLayout;

// The right-hand artifact panel: the header, at most two banner rows (the
// write lease held by someone else, or changes that cannot be saved in
// place; and an error above an open artifact) and the body: the viewer of
// the open artifact, or the loading or error placeholder as the faces
// (LoadFaces) over it.
//
// The panel reads the controller and never writes it. A notification
// rebuilds it after the current frame. The viewer is chosen by the exact
// class of the open artifact object (factories added with
// artifact_panel::addBodyFactory first) and kept for as long as that object
// is open, so a new object always gets a fresh viewer. The panel's own view
// mode (read or edit of a markdown document) is set afresh for each newly
// opened document: edit for an empty text, preview otherwise.
class ArtifactPanel : public QWidget {
    Q_OBJECT
public:
    enum class State { hidden, loading, failed, showing };

    explicit ArtifactPanel(
        ArtifactPanelController& controller, ArtifactPanelServices services = {}, QWidget* parent = nullptr);

    State state() const;
    ArtifactViewModeController* viewMode() const { return _viewMode; }
    ArtifactPanelHeader* header() const { return _header; }
    // The viewer or placeholder shown, null when hidden.
    QWidget* body() const;
    // The banner texts shown, top to bottom.
    QStringList bannerTexts() const;
    // Applies what a notification would after the frame (tests).
    void syncNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncViewModeForDoc();
    void rebuild();
    // Puts `viewer` (or none) on the faces' content; the one before goes.
    void setViewer(QWidget* viewer);
    QWidget* createViewer(Artifact* artifact);
    bool viewerIsBehind(Artifact* artifact) const;
    void noteViewerSource(Artifact* artifact);

    ArtifactPanelController& _controller;
    ArtifactPanelServices _services;
    ArtifactViewModeController* _viewMode;
    std::optional<QString> _syncedDocId;
    ArtifactPanelHeader* _header;
    QWidget* _leaseBanner;
    QLabel* _leaseText;
    QWidget* _readOnlyBanner;
    QWidget* _errorBanner;
    QLabel* _errorText;
    QVBoxLayout* _column;
    LoadFaces* _faces;
    QVBoxLayout* _viewerColumn;
    QPointer<QWidget> _viewer;
    QPointer<Artifact> _bodyFor;
    QString _bodyKind;
    // What a deck or magazine viewer was built from: a save that gives the
    // page another address or content hash builds it again.
    QString _bodyUrl;
    std::optional<QString> _bodyHash;
    bool _syncPending = false;
};

namespace artifact_panel {
// Saves go through the platform's file-save dialog (window-modal, one
// extension in the filter).
void installSaveFilePicker();
} // namespace artifact_panel
