#pragma once

#include "ui/artifact_viewers/artifact_web_view.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ArtifactPanelController;
class LoadFaces;
class StudioDocumentArtifact;

// A deck or magazine page in a web view: loading overlay, a message with
// "Try again" when the page failed, and one renewal of an expired link
// (401, 403 or 410 on the main document) per load cycle. Errors of the
// page's own resources change nothing.
class StudioPageView : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, ready, failed, expired };
    State state() const { return _state; }
    QString currentUrl() const;
    // How many web views were made (each load cycle makes a fresh one).
    int reloadCounter() const { return _reloadCounter; }
    QString message() const;
    // A fresh web view; one more renewal is allowed.
    virtual void retry();
    ArtifactWebView* webView() const { return _web; }

protected:
    struct Texts {
        QString loading;
        QString failed;
        QString expired;
    };
    StudioPageView(
        StudioDocumentArtifact* artifact, ArtifactPanelController* controller, Texts texts, QWidget* parent);
    // What the page is loaded from (the deck adds its presentation mode).
    virtual ArtifactPageSource pageSource() const;
    // A load of the main document ended well.
    virtual void pageReady() { }
    // Above the page while it is ready (the deck's tap zones).
    void setOverlay(QWidget* overlay);
    void start();
    void setState(State state);

private:
    void settle(const ArtifactPageOutcome& outcome, int counter);
    void handleExpiry();
    void rebuildWebView();
    void layoutOverlay();
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    QPointer<StudioDocumentArtifact> _artifact;
    QPointer<ArtifactPanelController> _controller;

private:
    Texts _texts;
    State _state = State::loading;
    int _reloadCounter = 0;
    bool _expiryHandled = false;
    std::optional<QString> _urlOverride;
    QWidget* _page = nullptr;
    LoadFaces* _faces = nullptr;
    ArtifactWebView* _web = nullptr;
    QWidget* _overlay = nullptr;
};
