#pragma once

#include "base/loadable.h"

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
    State state() const;
    const QString& currentUrl() const { return _currentUrl; }
    int pageCount() const;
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
    // Ends the newest load as shown, failed or expired.
    void settle(State state);
    bool canHeal() const;

    QPointer<ArtifactPanelController> _controller;
    std::optional<QString> _title;
    std::optional<QString> _backendArtifactId;
    std::optional<QString> _refreshUrl;
    QString _currentUrl;
    // The newest load of the document (a renewed link or a retry starts
    // one); a failed load whose link could not be renewed is expired.
    LoadOnly _load;
    bool _expired = false;
    bool _downloading = false;
    bool _healAttempted = false;
    // The renewal of an expired link; one at a time.
    LoadOnly _linkRenewal;

    // Null when the PDF module cannot be loaded (the view then says it failed).
    PdfPages* _pages = nullptr;
    LoadFaces* _faces = nullptr;
    TextActionButton* _download = nullptr;
    TextActionButton* _open = nullptr;
    TextActionButton* _copy = nullptr;
};
