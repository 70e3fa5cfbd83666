#include "ui/artifact_viewers/studio_page_view.h"

#include "base/async.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QEvent>
#include <QStackedLayout>

StudioPageView::StudioPageView(
    StudioDocumentArtifact* artifact, ArtifactPanelController* controller, Texts texts, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _controller(controller)
    , _texts(std::move(texts))
{
    _stack = new QStackedLayout(this);
    _page = new QWidget(this);
    _page->installEventFilter(this);
    _loading = new ViewerLoading(_texts.loading, _page);
    _message = new ViewerMessage(KitIcon::fileText, this);
    connect(_message, &ViewerMessage::retry, this, &StudioPageView::retry);
    _stack->addWidget(_page);
    _stack->addWidget(_message);
}

QString StudioPageView::currentUrl() const
{
    if (_urlOverride)
        return *_urlOverride;
    return _artifact ? _artifact->downloadUrl() : QString();
}

QString StudioPageView::message() const
{
    return _state == State::failed || _state == State::expired ? _message->message() : QString();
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
    case State::ready:
        _stack->setCurrentWidget(_page);
        break;
    case State::failed:
        _message->setMessage(_texts.failed);
        _stack->setCurrentWidget(_message);
        break;
    case State::expired:
        _message->setMessage(_texts.expired);
        _stack->setCurrentWidget(_message);
        break;
    }
    _loading->setVisible(state == State::loading);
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
    _loading->setGeometry(area);
    _loading->raise();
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
