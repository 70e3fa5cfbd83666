#include "ui/artifact_viewers/pdf_artifact_view.h"

#include "base/async.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/pdf_pages.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString pdfExpiredMessage = QStringLiteral("This preview timed out. Refresh to reload it.");
const QString pdfFailedMessage = QStringLiteral("Couldn't load this PDF. Try again.");

// The strip above the document, with a rule under it.
class PdfActionStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bgCard(this));
        p.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrLight(this));
    }
};

} // namespace

PdfArtifactView::PdfArtifactView(PdfArtifact* artifact, ArtifactPanelController* controller,
    std::optional<QString> title, std::optional<QString> backendArtifactId, std::optional<QString> refreshUrl,
    QWidget* parent)
    : QWidget(parent)
    , _controller(controller)
    , _title(std::move(title))
    , _backendArtifactId(std::move(backendArtifactId))
    , _refreshUrl(std::move(refreshUrl))
    , _currentUrl(artifact ? artifact->url() : QString())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new PdfActionStrip(this);
    auto* buttons = new QHBoxLayout(strip);
    Zoom::setMargins(strip, buttons, 8, 4, 8, 4);
    Zoom::setSpacing(strip, buttons, 2);
    _download = new TextActionButton(QStringLiteral("Download"), strip);
    _download->setIcon(KitIcon::download);
    connect(_download, &TextActionButton::activated, this, &PdfArtifactView::download);
    _open = new TextActionButton(QStringLiteral("Open in browser"), strip);
    _open->setIcon(KitIcon::externalLink);
    connect(_open, &TextActionButton::activated, this,
        [this] { ViewerEnvironment::current().openExternal(QUrl(_currentUrl, QUrl::StrictMode)); });
    _copy = new TextActionButton(QStringLiteral("Copy link"), strip);
    _copy->setIcon(KitIcon::copy);
    connect(_copy, &TextActionButton::activated, this, [this] {
        ViewerEnvironment::current().copyToClipboard(_currentUrl);
        showSuccess(this, QStringLiteral("Link copied"));
    });
    buttons->addWidget(_download);
    buttons->addWidget(_open);
    buttons->addWidget(_copy);
    buttons->addStretch(1);
    column->addWidget(strip);

    _faces = new LoadFaces(nullptr, this);
    _faces->setLoadingFace(new ViewerLoading(QStringLiteral("Loading PDF…")));
    // The strip above carries the document's actions; the retry stays quiet.
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, this, &PdfArtifactView::retry);
    _pages = PdfPagesLoader::create(_faces);
    if (_pages)
        _faces->setContent(_pages->widget());
    column->addWidget(_faces, 1);

    if (_pages) {
        _pages->setStatusChanged([this](PdfPages::Status status) {
            if (!_load.isLoading())
                return;
            if (status == PdfPages::Status::ready) {
                _healAttempted = false;
                settle(State::shown);
            } else if (status == PdfPages::Status::failed) {
                settle(State::failed);
            }
        });
    }
    load();
}

PdfArtifactView::~PdfArtifactView()
{
    // The pages call back into this view; they go first.
    if (_pages)
        delete _pages->widget();
}

int PdfArtifactView::pageCount() const
{
    return _pages ? _pages->pageCount() : 0;
}

PdfArtifactView::State PdfArtifactView::state() const
{
    if (_load.isLoaded())
        return State::shown;
    if (_load.hasFailed())
        return _expired ? State::expired : State::failed;
    return State::loading;
}

QString PdfArtifactView::message() const
{
    switch (state()) {
    case State::failed:
        return pdfFailedMessage;
    case State::expired:
        return pdfExpiredMessage;
    case State::loading:
    case State::shown:
        break;
    }
    return QString();
}

TextActionButton* PdfArtifactView::retryButton() const
{
    QWidget* face = _faces->phase() == LoadFaces::Phase::failed ? _faces->currentFace() : nullptr;
    return face ? face->findChild<TextActionButton*>() : nullptr;
}

bool PdfArtifactView::canHeal() const
{
    return (_refreshUrl && !_refreshUrl->isEmpty()) || (_backendArtifactId && !_backendArtifactId->isEmpty());
}

void PdfArtifactView::settle(State state)
{
    _expired = state == State::expired;
    switch (state) {
    case State::loading:
        break;
    case State::shown:
        _load.set({});
        if (_pages)
            _faces->showContent();
        break;
    case State::failed:
    case State::expired:
        _load.fail(state == State::expired ? pdfExpiredMessage : pdfFailedMessage);
        _faces->setFailed(message());
        break;
    }
}

void PdfArtifactView::load()
{
    const LoadState::Ticket ticket = _load.begin();
    _expired = false;
    _faces->setLoading();
    runDetached([](QPointer<PdfArtifactView> self, QString url, LoadState::Ticket ticket) -> QCoro::Task<> {
        QByteArray bytes;
        std::exception_ptr failure;
        try {
            bytes = co_await ViewerEnvironment::current().io().fetchUrl(url, false, true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !self->_load.isCurrent(ticket))
            co_return;
        if (failure) {
            if (artifact_viewers::isExpiredLink(failure))
                self->handleExpiry();
            else
                self->settle(State::failed);
            co_return;
        }
        if (!self->_pages) {
            self->settle(State::failed);
            co_return;
        }
        const PdfPages::Status status = self->_pages->load(bytes);
        if (status == PdfPages::Status::ready) {
            self->_healAttempted = false;
            self->settle(State::shown);
        } else if (status == PdfPages::Status::failed) {
            self->settle(State::failed);
        }
    }(this, _currentUrl, ticket));
}

void PdfArtifactView::handleExpiry()
{
    if (_healAttempted || _linkRenewal.isLoading() || !canHeal()) {
        settle(State::expired);
        return;
    }
    _healAttempted = true;
    _linkRenewal.begin();
    runDetached([](QPointer<PdfArtifactView> self) -> QCoro::Task<> {
        const std::optional<QString> fresh = co_await artifact_viewers::refreshArtifactUrl(
            self->_controller, self->_backendArtifactId, self->_refreshUrl);
        if (!self)
            co_return;
        if (!fresh) {
            self->_linkRenewal.fail(pdfExpiredMessage);
            self->settle(State::expired);
            co_return;
        }
        self->_linkRenewal.set({});
        self->_currentUrl = *fresh;
        self->load();
    }(this));
}

void PdfArtifactView::retry()
{
    if (state() != State::expired) {
        _healAttempted = false;
        load();
        return;
    }
    if (_linkRenewal.isLoading())
        return;
    _healAttempted = true;
    _linkRenewal.begin();
    runDetached([](QPointer<PdfArtifactView> self) -> QCoro::Task<> {
        const std::optional<QString> fresh = co_await artifact_viewers::refreshArtifactUrl(
            self->_controller, self->_backendArtifactId, self->_refreshUrl);
        if (!self)
            co_return;
        if (!fresh) {
            self->_linkRenewal.fail(pdfExpiredMessage);
            co_return;
        }
        self->_linkRenewal.set({});
        self->_currentUrl = *fresh;
        self->load();
    }(this));
}

void PdfArtifactView::download()
{
    if (_downloading)
        return;
    artifact_viewers::ViewerDownload job;
    job.link.current = [this] { return _currentUrl; };
    job.link.adopt = [this](const QString& fresh) {
        _currentUrl = fresh;
        load();
    };
    job.link.controller = _controller;
    job.link.backendArtifactId = _backendArtifactId;
    job.link.refreshUrl = _refreshUrl;
    job.fileName = ArtifactIO::documentFilename(_title.value_or(QString()), DocumentFormat::pdf);
    job.format = DocumentFormat::pdf;
    job.savedText = QStringLiteral("PDF saved");
    job.failedTitle = QStringLiteral("Couldn't download this PDF");
    job.failedMessage = QStringLiteral("Please try again.");
    job.expiredTitle = QStringLiteral("This preview timed out");
    job.expiredMessage = QStringLiteral("Refresh to reload it.");
    job.retry = [self = QPointer<PdfArtifactView>(this)] {
        if (self)
            self->download();
    };
    artifact_viewers::startDownload(this, std::move(job), [this](bool busy) {
        _downloading = busy;
        _download->setText(busy ? QStringLiteral("Saving…") : QStringLiteral("Download"));
        _download->setEnabled(!busy);
    });
}
