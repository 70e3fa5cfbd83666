#pragma once

#include "ui/kit/overlays/elegant_popup.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ArtifactPanelController;
class DeckArtifact;
class ElegantIconButton;
class MagazineArtifact;
class StudioDocumentArtifact;
class TextActionButton;

// What "Export" of a deck offers, in menu order.
enum class DeckExportTarget { pptx, pdf, png };

// The header controls of an open deck: "Open in editor", "Export"
// (PowerPoint, PDF, images), "Download" and "Version history".
class DeckHeaderActions : public QWidget {
    Q_OBJECT
public:
    DeckHeaderActions(DeckArtifact* artifact, ArtifactPanelController* controller, QString title,
        QWidget* parent = nullptr);
    ~DeckHeaderActions() override;

    TextActionButton* editorButton() const { return _editor; }
    TextActionButton* exportButton() const { return _export; }
    TextActionButton* downloadButton() const { return _download; }
    ElegantIconButton* historyButton() const { return _history; }
    bool isExportMenuOpen() const { return !_menu.isClosed(); }
    // The menu's choice, without the menu (a PNG export asks for its scale).
    void choose(DeckExportTarget target);
    void exportAs(const QString& format, std::optional<int> scale = std::nullopt);
    void download();

private:
    void toggleExportMenu();

    QPointer<DeckArtifact> _artifact;
    QPointer<ArtifactPanelController> _controller;
    QString _title;
    QString _currentUrl;
    bool _downloading = false;
    bool _exporting = false;
    ElegantPopupHandle _menu;
    TextActionButton* _editor = nullptr;
    TextActionButton* _export = nullptr;
    TextActionButton* _download = nullptr;
    ElegantIconButton* _history = nullptr;
};

// The header controls of an open magazine issue: "Open in editor",
// "Export PDF" and "Download".
class MagazineHeaderActions : public QWidget {
    Q_OBJECT
public:
    MagazineHeaderActions(MagazineArtifact* artifact, ArtifactPanelController* controller, QString title,
        QWidget* parent = nullptr);

    TextActionButton* editorButton() const { return _editor; }
    TextActionButton* exportButton() const { return _export; }
    TextActionButton* downloadButton() const { return _download; }
    void exportPdf();
    void download();

private:
    QPointer<MagazineArtifact> _artifact;
    QPointer<ArtifactPanelController> _controller;
    QString _title;
    QString _currentUrl;
    bool _downloading = false;
    bool _exporting = false;
    TextActionButton* _editor = nullptr;
    TextActionButton* _export = nullptr;
    TextActionButton* _download = nullptr;
};

namespace artifact_viewers {
// "Export as images": the scale (1 to 3) or nothing when cancelled.
QCoro::Task<std::optional<int>> askPngScale(QPointer<QWidget> context);
// Downloads a studio page through its link, renewing an expired link once;
// `label` names the document in the failure toast ("presentation").
QCoro::Task<> downloadStudioPage(QPointer<QWidget> context, QPointer<ArtifactPanelController> controller,
    QString* currentUrl, QString backendId, QString title, int format, QString label,
    std::function<void()> retry);
} // namespace artifact_viewers
