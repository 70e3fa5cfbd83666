#include "ui/artifact_viewers/studio_page_view.h"

#include "base/async.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/load_faces.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QEvent>
#include <QVBoxLayout>

StudioPageView::StudioPageView(
    StudioDocumentArtifact* artifact, ArtifactPanelController* controller, Texts texts, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _controller(controller)
    , _texts(std::move(texts))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _page = new QWidget;
    _page->installEventFilter(this);
    _faces = new LoadFaces(_page, this);
    // The page loads only while its view shows: the loading face covers it.
    _faces->setContentUnderLoading(true);
    _faces->setLoadingFace(new ViewerLoading(_texts.loading));
    // The panel's header carries the document's actions; the retry stays quiet.
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, this, &StudioPageView::retry);
    column->addWidget(_faces);
}

QString StudioPageView::currentUrl() const
{
    if (_urlOverride)
        return *_urlOverride;
    return _artifact ? _artifact->downloadUrl() : QString();
}

QString StudioPageView::message() const
{
    switch (_state) {
    case State::failed:
        return _texts.failed;
    case State::expired:
        return _texts.expired;
    case State::loading:
    case State::ready:
        break;
    }
    return QString();
}

ArtifactPageSource StudioPageView::pageSource() const
{
    ArtifactPageSource source;
    source.address = QUrl(currentUrl());
    return source;
}

void StudioPageView::setOverlay(QWidget* overlay)
{
    _overlay = overlay;
    _overlay->setParent(_page);
    layoutOverlay();
}

void StudioPageView::start()
{
    rebuildWebView();
}

void StudioPageView::setState(State state)
{
    _state = state;
    switch (state) {
    case State::loading:
        _faces->setLoading();
        break;
    case State::ready:
        _faces->showContent();
        break;
    case State::failed:
    case State::expired:
        _faces->setFailed(message());
        break;
    }
    if (_overlay)
        _overlay->setVisible(state == State::ready);
    layoutOverlay();
}

void StudioPageView::rebuildWebView()
{
    if (_web) {
        delete _web->widget();
        _web = nullptr;
    }
    const int counter = ++_reloadCounter;
    setState(State::loading);
    _web = ArtifactWebViewLoader::create(_page);
    if (!_web) {
        setState(State::failed);
        return;
    }
    _web->widget()->setGeometry(_page->rect());
    _web->widget()->show();
    QPointer<StudioPageView> self(this);
    _web->open(
        pageSource(),
        [self, counter](const ArtifactPageOutcome& outcome) {
            if (self)
                self->settle(outcome, counter);
        },
        [](const QUrl& url) { ViewerEnvironment::current().openExternal(url); });
    layoutOverlay();
}

void StudioPageView::settle(const ArtifactPageOutcome& outcome, int counter)
{
    if (counter != _reloadCounter || _state == State::failed || _state == State::expired)
        return;
    if (outcome.loaded) {
        setState(State::ready);
        pageReady();
        return;
    }
    if (outcome.httpStatus == 401 || outcome.httpStatus == 403 || outcome.httpStatus == 410) {
        handleExpiry();
        return;
    }
    setState(State::failed);
}

void StudioPageView::handleExpiry()
{
    if (_expiryHandled) {
        setState(State::expired);
        return;
    }
    _expiryHandled = true;
    const QString backendId = _artifact ? _artifact->backendArtifactId() : QString();
    runDetached([](QPointer<StudioPageView> self, QString backendId) -> QCoro::Task<> {
        std::optional<QString> fresh;
        if (self->_controller && !backendId.isEmpty())
            fresh = co_await self->_controller->refreshSignedUrl(backendId);
        if (!self)
            co_return;
        if (!fresh || fresh->isEmpty()) {
            self->setState(State::expired);
            co_return;
        }
        self->_urlOverride = *fresh;
        self->rebuildWebView();
    }(this, backendId));
}

void StudioPageView::retry()
{
    _expiryHandled = false;
    rebuildWebView();
}

void StudioPageView::layoutOverlay()
{
    const QRect area = _page->rect();
    if (_web)
        _web->widget()->setGeometry(area);
    if (_overlay) {
        _overlay->setGeometry(area);
        _overlay->raise();
    }
}

bool StudioPageView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _page && event->type() == QEvent::Resize)
        layoutOverlay();
    return QWidget::eventFilter(watched, event);
}
