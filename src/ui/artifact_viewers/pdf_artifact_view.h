#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class ArtifactPanelController;
class LoadFaces;
class PdfArtifact;
class PdfPages;
class TextActionButton;

// The panel body of a PDF artifact: the document rendered by QtPdf (pages,
// scrolling and zoom, from the PDF module loaded on first use), under a strip of "Download", "Open in
// browser" and "Copy link". An expired signed link (401, 403, 410) is renewed once per clean load through the
// refresh address or the backend id; what cannot be renewed says "This preview timed out. Refresh to reload
// it.".
class PdfArtifactView : public QWidget {
    Q_OBJECT
public:
    PdfArtifactView(PdfArtifact* artifact, ArtifactPanelController* controller, std::optional<QString> title,
        std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl,
        QWidget* parent = nullptr);
    ~PdfArtifactView() override;

    enum class State { loading, shown, failed, expired };
    State state() const { return _state; }
    const QString& currentUrl() const { return _currentUrl; }
    int pageCount() const;
    int loads() const { return _reloadGeneration; }
    QString message() const;
    TextActionButton* downloadButton() const { return _download; }
    TextActionButton* openButton() const { return _open; }
    TextActionButton* copyButton() const { return _copy; }
    TextActionButton* retryButton() const;

private:
    void load();
    void handleExpiry();
    void retry();
    void download();
    void setState(State state);
    bool canHeal() const;

    QPointer<ArtifactPanelController> _controller;
    std::optional<QString> _title;
    std::optional<QString> _backendArtifactId;
    std::optional<QString> _refreshUrl;
    QString _currentUrl;
    State _state = State::loading;
    bool _downloading = false;
    bool _healAttempted = false;
    bool _refreshing = false;
    int _reloadGeneration = 0;

    // Null when the PDF module cannot be loaded (the view then says it failed).
    PdfPages* _pages = nullptr;
    LoadFaces* _faces = nullptr;
    TextActionButton* _download = nullptr;
    TextActionButton* _open = nullptr;
    TextActionButton* _copy = nullptr;
};
