#include "ui/artifact_viewers/deck_version_history.h"

#include "base/async.h"
#include "data/artifacts/url_artifacts.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/list_item_format.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString historyErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ArtifactIOError& e) {
        return e.message();
    } catch (...) {
        return viewerErrorMessage(error);
    }
}

QString historyFailure(std::exception_ptr error)
{
    const QString text = historyErrorText(error);
    return text.isEmpty() ? QStringLiteral("Couldn't load version history.") : text;
}

// The deck's versions, newest first.
QCoro::Task<QList<DeckVersion>> newestFirst(QString deckId)
{
    QList<DeckVersion> versions = co_await ViewerEnvironment::current().studioIO().listDeckVersions(deckId);
    std::reverse(versions.begin(), versions.end());
    co_return versions;
}

// Opens `request` in the panel after a load was begun, or shows the
// failure there.
QCoro::Task<> openInPanel(QPointer<ArtifactPanelController> controller, ArtifactOpenRequest request)
{
    try {
        co_await controller->openFromUrl(request);
    } catch (...) {
        // The panel shows the failure itself (openFromUrl cancels the load).
    }
}

// A version's line: a faint fill fades in over 80 ms while the pointer is
// over it.
class VersionHistoryRow : public QWidget {
public:
    explicit VersionHistoryRow(QWidget* parent)
        : QWidget(parent)
        , _hover(new KitAnimation(this, 0))
    { }

protected:
    void enterEvent(QEnterEvent*) override { _hover->animateTo(1, versionHoverMs); }
    void leaveEvent(QEvent*) override { _hover->animateTo(0, versionHoverMs); }
    void paintEvent(QPaintEvent*) override
    {
        if (_hover->value() <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(this, 0.05 * _hover->value()));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    static constexpr int versionHoverMs = 80;
    KitAnimation* _hover;
};

} // namespace

DeckVersionHistoryBody::DeckVersionHistoryBody(DeckArtifact* artifact, QPointer<QWidget> host,
    QPointer<ArtifactPanelController> controller, QString title, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , _deckId(artifact ? artifact->backendArtifactId() : QString())
    , _host(std::move(host))
    , _controller(std::move(controller))
    , _title(std::move(title))
    , _close(std::move(close))
{
    Zoom::setMinimumWidth(this, 380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 12);
    column->addWidget(
        new KitLabel(QStringLiteral("Every version stays here — reverting never deletes history, it just "
                                    "makes an older version the latest."),
            KitText::small, ink(&AppTheme::txtSecondary), this));
    auto* rows = new QWidget(this);
    _list = new QVBoxLayout(rows);
    _list->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(rows, _list, 4);
    _faces = new LoadFaces(rows, this);
    auto* placeholders = new QWidget;
    auto* lines = new QVBoxLayout(placeholders);
    lines->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(placeholders, lines, 4);
    for (int i = 0; i < 3; ++i)
        lines->addWidget(new ShimmerLoader(44, placeholders));
    lines->addStretch(1);
    _faces->setLoadingFace(placeholders);
    // A sheet's quiet link, as its rows' actions are.
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    ElegantEmptyState::Content empty;
    empty.title = QStringLiteral("No earlier versions yet.");
    _faces->setEmptyContent(empty);
    connect(_faces, &LoadFaces::retryRequested, this, &DeckVersionHistoryBody::fetch);
    column->addWidget(_faces);
    column->addStretch(1);
    fetch();
}

void DeckVersionHistoryBody::fetch()
{
    runDetached([](QPointer<DeckVersionHistoryBody> self, QString deckId) -> QCoro::Task<> {
        QCoro::Task<QList<DeckVersion>> task = newestFirst(deckId);
        const LoadDescribe describe = historyFailure;
        const std::function<void()> changed = [self] {
            if (self)
                self->rebuild();
        };
        co_await self->_load.run(self, std::move(task), describe, changed);
    }(this, _deckId));
}

const QList<DeckVersion>& DeckVersionHistoryBody::versions() const
{
    return _load.valueOrEmpty();
}

TextActionButton* DeckVersionHistoryBody::openButton(int index) const
{
    return index >= 0 && index < _openButtons.size() ? _openButtons[index] : nullptr;
}

TextActionButton* DeckVersionHistoryBody::revertButton(int index) const
{
    return index >= 0 && index < _revertButtons.size() ? _revertButtons[index] : nullptr;
}

QString DeckVersionHistoryBody::errorText() const
{
    return _load.hasFailed() ? _load.error() : QString();
}

void DeckVersionHistoryBody::rebuild()
{
    if (!_load.isLoaded() || versions().isEmpty()) {
        _faces->show(_load, versions().isEmpty());
        return;
    }
    // The rows are built before the content shows, so they show with it.
    KitLayouts::clear(_list);
    _openButtons.clear();
    _revertButtons.clear();
    const bool busy = _reverting.has_value();
    const QList<DeckVersion>& shown = versions();
    for (int i = 0; i < shown.size(); ++i) {
        const DeckVersion& version = shown[i];
        const bool current = i == 0;
        auto* row = new VersionHistoryRow(this);
        auto* line = new QHBoxLayout(row);
        Zoom::setMargins(row, line, 8, 6, 8, 6);
        Zoom::setSpacing(row, line, 10);
        line->addWidget(new KitIconView(KitIcon::fileText, 18, ink(&AppTheme::txtSecondary), row));
        auto* text = new QVBoxLayout;
        auto* title = new QHBoxLayout;
        title->addWidget(new KitLabel(ListItemFormat::relativeTime(version.boundAt), KitText::subtitle,
            ink(&AppTheme::txtPrimary), row));
        if (current)
            title->addWidget(
                new ElegantToneChip(QStringLiteral("CURRENT"), ElegantTone::success, false, row));
        title->addStretch(1);
        text->addLayout(title);
        if (version.fileName) {
            auto* name = new KitLabel(*version.fileName, KitText::small, ink(&AppTheme::txtTertiary), row);
            name->setMaxLines(1);
            text->addWidget(name);
        }
        line->addLayout(text, 1);
        TextActionButton* open = nullptr;
        TextActionButton* revert = nullptr;
        if (_reverting == version.artifactId) {
            line->addWidget(new CircularLoader(row));
        } else {
            open = new TextActionButton(QStringLiteral("Open"), row);
            open->setEnabled(!busy);
            connect(open, &TextActionButton::activated, this, [this, version] { openVersion(version); });
            line->addWidget(open);
            if (!current) {
                revert = new TextActionButton(
                    QStringLiteral("Revert to this"), row, TextActionButtonStyles::accent);
                revert->setEnabled(!busy);
                connect(revert, &TextActionButton::activated, this, [this, version] { revertTo(version); });
                line->addWidget(revert);
            }
        }
        _openButtons << open;
        _revertButtons << revert;
        _list->addWidget(row);
    }
    _faces->show(_load, false);
}

void DeckVersionHistoryBody::openVersion(const DeckVersion& version)
{
    if (_reverting)
        return;
    if (!version.downloadUrl || version.downloadUrl->isEmpty()) {
        showError(_host, QStringLiteral("Couldn't open this version"),
            QStringLiteral("No link is available for it right now."));
        return;
    }
    QPointer<ArtifactPanelController> controller = _controller;
    const QString title = _title;
    const QString url = *version.downloadUrl;
    const QString id = version.artifactId;
    if (_close)
        _close();
    if (!controller)
        return;
    runDetached(openInPanel(controller,
        ArtifactOpenRequest {
            .url = url, .title = title, .formatHint = DocumentFormat::deck, .backendArtifactId = id }));
}

void DeckVersionHistoryBody::revertTo(const DeckVersion& version)
{
    if (_reverting)
        return;
    _reverting = version.artifactId;
    rebuild();
    runDetached([](QPointer<DeckVersionHistoryBody> self, QPointer<QWidget> host,
                    QPointer<ArtifactPanelController> controller, QString deckId, QString versionId,
                    QString fallbackTitle, std::function<void()> close) -> QCoro::Task<> {
        DeckSaveResult result;
        try {
            result = co_await ViewerEnvironment::current().studioIO().revertDeck(deckId, versionId);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (!self)
                co_return;
            showError(host, QStringLiteral("Could not revert"), historyErrorText(failure));
            self->_reverting.reset();
            self->rebuild();
            co_return;
        }
        if (!self)
            co_return;
        if (close)
            close();
        if (!host || !controller)
            co_return;
        const QString title = result.fileName.isEmpty() ? fallbackTitle : result.fileName;
        bool opened = true;
        ArtifactOpenRequest request;
        request.url = result.downloadUrl;
        request.title = title;
        request.formatHint = DocumentFormat::deck;
        request.backendArtifactId = result.fileId;
        request.contentHash = result.fingerprint;
        try {
            co_await controller->openFromUrl(std::move(request));
        } catch (...) {
            opened = false;
        }
        if (opened && host)
            showSuccess(host, QStringLiteral("Reverted"), QStringLiteral("This is now the latest version."));
    }(this, _host, _controller, _deckId, version.artifactId, _title, _close));
}

namespace DeckVersionHistorySheet {

QCoro::Task<> show(DeckArtifact* artifact, QWidget* host, ArtifactPanelController* controller, QString title)
{
    QPointer<DeckArtifact> deck(artifact);
    QPointer<QWidget> hostGuard(host);
    QPointer<ArtifactPanelController> controllerGuard(controller);
    OverlayContent<bool> content
        = [deck, hostGuard, controllerGuard, title](const OverlayCloser<bool>& closer) -> QWidget* {
        return new DeckVersionHistoryBody(
            deck, hostGuard, controllerGuard, title, [closer] { closer.dismiss(); });
    };
    ElegantSheetOptions options;
    options.title = QStringLiteral("Version history");
    options.scrollable = true;
    co_await showElegantSheet<bool>(host, content, options);
}

} // namespace DeckVersionHistorySheet
