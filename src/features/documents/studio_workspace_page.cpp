#include "features/documents/studio_workspace_page.h"

#include "base/async.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/publish_request.h"
#include "features/documents/manuscript_editor_session.h"
#include "features/documents/studio_workspace_tools.h"
#include "features/documents/studio_workspace_view_model.h"
#include "net/error_translator.h"
#include "shell/page_top_bar.h"
#include "studio/studio_missing_artifact_page.h"
#include "studio/studio_scaffold.h"
#include "ui/artifact_panel/document_outline_rail.h"
#include "ui/artifact_panel/header_actions.h"
#include "ui/artifact_panel/markdown_views.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_viewers/publish_convert_actions.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace {

constexpr qreal kToolIcon = 20;

enum class DownloadTarget { native, pdf, docx };
enum class KebabAction { saveAsNew, discard };

} // namespace

StudioWorkspacePage::StudioWorkspacePage(
    QString fileId, ManuscriptOpenPayload payload, DocumentsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services.dialogs = _services.dialogs.orKitOver(this);
    // The chat view this studio covers lets the composer go once it is off
    // the screen: its engine stays the one the ask dock talks to.
    _chatAtOpening = _services.chat();
    _model = new StudioWorkspaceViewModel(std::move(fileId), std::move(payload), _services, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _frame = new StudioScaffold(
        QStringLiteral("Document"), nullptr, _services.dialogs, QStringLiteral("Save"), this);
    _frame->setOnReload([model = QPointer(_model)]() -> QCoro::Task<> {
        if (model)
            co_await model->reload();
    });
    _frame->setLeave([this] { _services.popPage(this); });
    column->addWidget(_frame);
    connect(_model, &StudioWorkspaceViewModel::changed, this, &StudioWorkspacePage::render);
    connect(_model, &StudioWorkspaceViewModel::leaveRequested, this, [this] { _services.popPage(this); });
    if (ArtifactPanelController* panel = _model->controller())
        connect(panel, &ArtifactPanelController::changed, this, &StudioWorkspacePage::onPanelChanged);
    render();
}

StudioWorkspacePage::~StudioWorkspacePage()
{
    _model->leave();
}

void StudioWorkspacePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    runDetached(_model->bootstrap());
}

QString StudioWorkspacePage::face() const
{
    switch (_frame->faces()->phase()) {
    case LoadFaces::Phase::content:
        return QStringLiteral("studio");
    case LoadFaces::Phase::failed:
        return QStringLiteral("missing");
    case LoadFaces::Phase::loading:
    case LoadFaces::Phase::empty:
        break;
    }
    return QStringLiteral("loading");
}

void StudioWorkspacePage::showOpening()
{
    _frame->setTitle(QStringLiteral("Studio"));
    _frame->setPhase(LoadFaces::Phase::loading, QStringLiteral("Opening…"));
}

void StudioWorkspacePage::onPanelChanged()
{
    if (!_model->session() || _model->panelShowsSession()) {
        render();
        return;
    }
    // Never during a build: right after the frame, then render.
    showOpening();
    QPointer<StudioWorkspaceViewModel> model = _model;
    _services.later(this, [model] {
        if (model)
            model->resync();
    });
}

void StudioWorkspacePage::render()
{
    const StudioWorkspaceState& state = _model->state();
    if (state.document.hasFailed()) {
        auto* shown = qobject_cast<StudioMissingArtifactFace*>(_frame->faces()->currentFace());
        if (!shown || shown->message() != state.document.error()) {
            auto* missing = new StudioMissingArtifactFace(KitIcon::fileText, state.document.error());
            if (state.retryable) {
                QPointer<StudioWorkspaceViewModel> model = _model;
                missing->setRetry([model] {
                    if (model)
                        model->retry();
                });
            }
            _frame->faces()->setFailedFace(missing);
        }
        _frame->setSession(nullptr);
        _frame->setTitle(QStringLiteral("Document"));
        _frame->setPhase(LoadFaces::Phase::failed);
        return;
    }
    if (!state.document.isLoaded() || !_model->session() || !_model->panelShowsSession()) {
        showOpening();
        return;
    }
    _frame->setTitle(state.title);
    _frame->setSession(_model->session());
    if (_builtFor != _model->buffer() || _builtEditing != state.editing
        || _builtManuscript != state.isManuscript)
        rebuildFrameParts();
    _frame->setPhase(LoadFaces::Phase::content);
}

void StudioWorkspacePage::rebuildFrameParts()
{
    MarkdownBuffer* buffer = _model->buffer();
    _builtFor = buffer;
    _builtEditing = _model->state().editing;
    _builtManuscript = _model->state().isManuscript;
    StudioScaffoldParts parts;
    parts.body = buildBody(buffer);
    parts.actions = buildActions(buffer);
    if (!_model->payload().projectId.isEmpty()) {
        const DocumentsServices services = _services;
        parts.rightRail = new AboutThisWorkRail(
            _model->payload().projectId, [services](QString id) { return services.project(std::move(id)); });
    }
    parts.askDock = buildAskDock();
    _frame->setParts(std::move(parts));
}

QWidget* StudioWorkspacePage::buildBody(MarkdownBuffer* buffer)
{
    const bool editing = _model->state().editing;
    if (_model->state().isManuscript)
        return new DocumentOutlineRail(buffer, editing);
    if (editing)
        return new MarkdownEditorView(buffer, 0, false);
    return new MarkdownView(buffer, nullptr, 0, false);
}

QList<QWidget*> StudioWorkspacePage::buildActions(MarkdownBuffer* buffer)
{
    QList<QWidget*> actions;
    ArtifactPanelController* controller = _model->controller();
    QPointer<MarkdownBuffer> guarded(buffer);
    const FeaturePresenter presenter = _services.dialogs.presenter;
    const bool editing = _model->state().editing;

    auto* toggle = new PanelIconButton(editing ? KitIcon::fileText : KitIcon::pencil,
        editing ? QStringLiteral("Preview") : QStringLiteral("Edit"), kToolIcon);
    toggle->setObjectName(QStringLiteral("studioViewToggle"));
    toggle->setAction([model = QPointer(_model)] {
        if (model)
            model->toggleViewMode();
    });
    actions << toggle << new PanelChromeDivider;

    auto* copy = new PanelIconButton(KitIcon::copy, QStringLiteral("Copy"), kToolIcon);
    copy->setAction([guarded, presenter] {
        if (!guarded)
            return;
        QGuiApplication::clipboard()->setText(guarded->rawMarkdown());
        presenter.success(QStringLiteral("Copied"));
    });
    actions << copy;

    auto* download = new PanelIconButton(KitIcon::download, QStringLiteral("Download"), kToolIcon);
    auto menu = std::make_shared<ElegantPopupHandle>();
    QPointer<ArtifactPanelController> panel(controller);
    download->setAction([download, menu, panel, presenter] {
        if (!menu->isClosed()) {
            menu->dismiss();
            return;
        }
        if (!panel || panel->isConverting())
            return;
        const QList<ElegantPopupItem<DownloadTarget>> items {
            { DownloadTarget::native, QStringLiteral("Markdown (.md)"), KitIcon::fileText },
            { DownloadTarget::pdf, QStringLiteral("PDF (.pdf)"), KitIcon::fileText },
            { DownloadTarget::docx, QStringLiteral("Word (.docx)"), KitIcon::fileText },
        };
        ElegantPopupOptions options;
        options.align = PopupAlign::end;
        options.menuWidth = 200;
        *menu = showElegantPopup<DownloadTarget>(
            download, items,
            [panel, presenter](const DownloadTarget& target) {
                runDetached([](QPointer<ArtifactPanelController> panel, DownloadTarget target,
                                FeaturePresenter presenter) -> QCoro::Task<> {
                    if (!panel)
                        co_return;
                    try {
                        if (target == DownloadTarget::native)
                            co_await panel->exportAs();
                        else {
                            const QString format = target == DownloadTarget::pdf ? QStringLiteral("pdf")
                                                                                 : QStringLiteral("docx");
                            co_await panel->exportMarkdownConverted(format);
                        }
                    } catch (...) {
                        presenter.error(QStringLiteral("Could not export"),
                            friendlyErrorMessage(std::current_exception()));
                    }
                }(panel, target, presenter));
            },
            options);
    });
    actions << download;

    if (controller) {
        auto* versions = new PreviousVersionsButton(*controller, ArtifactPanelServices {}, kToolIcon);
        versions->setDocument(_model->backendArtifactId(), _model->conversationId());
        actions << versions;
    }

    auto* more = new PanelIconButton(KitIcon::ellipsis, QStringLiteral("More"), kToolIcon);
    more->setAction([more, panel, guarded, presenter] {
        if (!panel)
            return;
        QList<ElegantPopupItem<KebabAction>> items {
            { KebabAction::saveAsNew, QStringLiteral("Save as new document"), KitIcon::files },
        };
        if (guarded && guarded->isDirty()) {
            ElegantPopupItem<KebabAction> discard { KebabAction::discard, QStringLiteral("Discard changes"),
                KitIcon::trash };
            discard.destructive = true;
            items << discard;
        }
        showElegantPopup<KebabAction>(more, items, [panel, presenter](const KebabAction& action) {
            runDetached([](QPointer<ArtifactPanelController> panel, KebabAction action,
                            FeaturePresenter presenter) -> QCoro::Task<> {
                if (!panel)
                    co_return;
                if (action == KebabAction::discard) {
                    co_await panel->discardChanges();
                    co_return;
                }
                try {
                    const QString name = co_await panel->saveAsNewDocument();
                    presenter.success(QStringLiteral("Saved as new document"),
                        name + QStringLiteral(" was added to your library."));
                } catch (...) {
                    presenter.error(QStringLiteral("Could not save a copy"),
                        friendlyErrorMessage(std::current_exception()));
                }
            }(panel, action, presenter));
        });
    });
    actions << more;

    const std::optional<QString> conversation = _model->conversationId();
    if (conversation) {
        const auto fingerprint = [guarded]() { return guarded ? guarded->fingerprint() : QString(); };
        const auto markdown = [guarded]() { return guarded ? guarded->rawMarkdown() : QString(); };
        actions << new PanelChromeDivider;
        actions << new ConvertHeaderAction(
            _model->backendArtifactId(), conversation, markdown, fingerprint, kToolIcon);
        actions << new PublishHeaderAction(
            _model->backendArtifactId(), conversation, PublishArtifactKind::markdown, fingerprint, kToolIcon);
    }
    return actions;
}

QWidget* StudioWorkspacePage::buildAskDock()
{
    const std::optional<QString> id = _model->backendArtifactId();
    QPointer<QObject> chat = _chatAtOpening ? _chatAtOpening : QPointer<QObject>(_services.chat());
    if (!id || !chat)
        return nullptr;
    const DocumentsServices services = _services;
    QPointer<MarkdownBuffer> buffer = _model->buffer();
    const QString artifactId = *id;
    return new StudioAskDock(
        [services, buffer, artifactId, chat](
            QString text, QList<Attachment> attachments) -> QCoro::Task<bool> {
            const QString fingerprint = buffer ? buffer->fingerprint() : QString();
            QPointer<QObject> to = chat ? chat : QPointer<QObject>(services.chat());
            co_return co_await services.ask(
                std::move(to), std::move(text), std::move(attachments), artifactId, fingerprint);
        },
        _services.dialogs.presenter);
}
