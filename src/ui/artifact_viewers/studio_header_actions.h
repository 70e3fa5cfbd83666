#pragma once

#include "data/artifacts/document_format.h"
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
class QHBoxLayout;
class StudioDocumentArtifact;
class TextActionButton;

// What "Export" of a deck offers, in menu order.
enum class DeckExportTarget { pptx, pdf, png };

// What the deck's and the magazine's header controls share: "Open in
// editor", an export control and "Download" (the page itself, an expired
// link renewed once), the labels giving way to their icons while the
// header is too narrow for them.
class StudioHeaderActions : public QWidget {
    Q_OBJECT
public:
    TextActionButton* editorButton() const { return _editor; }
    TextActionButton* exportButton() const { return _export; }
    TextActionButton* downloadButton() const { return _download; }
    void download();

protected:
    // `exportLabel` is the export control's resting label; `documentLabel`
    // names the document in the download failure ("presentation").
    StudioHeaderActions(StudioDocumentArtifact* artifact, DocumentFormat format,
        ArtifactPanelController* controller, QString title, QString exportLabel, QString documentLabel,
        QWidget* parent);
    // Pushes the format's editor page for the artifact.
    virtual void openEditor() = 0;
    // Makes the file on the server, fetches and saves it: the saved path,
    // none when the dialog was cancelled or `context` went away.
    using ExportJob = std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget> context)>;
    // Runs `job` while the export control reads "Exporting…" (a second
    // export meanwhile is ignored), then "Saved" or the failure's toast:
    // `unavailableTitle` with the server's sentence when it cannot deliver.
    void runExport(ExportJob job, QString unavailableTitle);
    QHBoxLayout* row() const { return _row; }

    QPointer<StudioDocumentArtifact> _artifact;
    QPointer<ArtifactPanelController> _controller;
    QString _title;
    TextActionButton* _export = nullptr;

private:
    DocumentFormat _format;
    QString _exportLabel;
    QString _documentLabel;
    QString _currentUrl;
    bool _downloading = false;
    bool _exporting = false;
    QHBoxLayout* _row = nullptr;
    TextActionButton* _editor = nullptr;
    TextActionButton* _download = nullptr;
};

// The header controls of an open deck: "Open in editor", "Export"
// (PowerPoint, PDF, images), "Download" and "Version history".
class DeckHeaderActions : public StudioHeaderActions {
    Q_OBJECT
public:
    DeckHeaderActions(DeckArtifact* artifact, ArtifactPanelController* controller, QString title,
        QWidget* parent = nullptr);
    ~DeckHeaderActions() override;

    ElegantIconButton* historyButton() const { return _history; }
    bool isExportMenuOpen() const { return !_menu.isClosed(); }
    // The menu's choice, without the menu (a PNG export asks for its scale).
    void choose(DeckExportTarget target);
    void exportAs(const QString& format, std::optional<int> scale = std::nullopt);

protected:
    void openEditor() override;

private:
    void toggleExportMenu();

    QPointer<DeckArtifact> _deck;
    ElegantPopupHandle _menu;
    ElegantIconButton* _history = nullptr;
};

// The header controls of an open magazine issue: "Open in editor",
// "Export PDF" and "Download".
class MagazineHeaderActions : public StudioHeaderActions {
    Q_OBJECT
public:
    MagazineHeaderActions(MagazineArtifact* artifact, ArtifactPanelController* controller, QString title,
        QWidget* parent = nullptr);
    void exportPdf();

protected:
    void openEditor() override;

private:
    QPointer<MagazineArtifact> _magazine;
};

namespace artifact_viewers {
// "Export as images": the scale (1 to 3) or nothing when cancelled.
QCoro::Task<std::optional<int>> askPngScale(QPointer<QWidget> context);
} // namespace artifact_viewers
