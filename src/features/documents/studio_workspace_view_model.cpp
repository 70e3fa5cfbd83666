#include "features/documents/studio_workspace_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/artifacts/markdown_buffer.h"
#include "features/documents/document_rules.h"
#include "features/documents/manuscript_editor_session.h"
#include "net/error_translator.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

namespace {

bool manuscriptStamp(const std::optional<Document>& record)
{
    if (!record || !record->metadata || !record->metadata->is_object())
        return false;
    const auto it = record->metadata->find("manuscript");
    return it != record->metadata->end() && *it == true;
}

MarkdownBuffer* markdownOf(const std::optional<OpenArtifact>& item)
{
    if (!item || item->formatHint != DocumentFormat::markdown)
        return nullptr;
    return qobject_cast<MarkdownBuffer*>(item->artifact.data());
}

} // namespace

StudioWorkspaceViewModel::StudioWorkspaceViewModel(
    QString fileId, ManuscriptOpenPayload payload, DocumentsServices services, QObject* parent)
    : StateViewModel(parent)
    , _fileId(std::move(fileId))
    , _payload(std::move(payload))
    , _services(std::move(services))
    , _controller(_services.panel())
{ }

StudioWorkspaceViewModel::~StudioWorkspaceViewModel() = default;

void StudioWorkspaceViewModel::set(StudioWorkspaceState state)
{
    if (state == _state)
        return;
    _state = std::move(state);
    Q_EMIT changed();
}

MarkdownBuffer* StudioWorkspaceViewModel::buffer() const
{
    return _session ? _session->buffer() : nullptr;
}

std::optional<QString> StudioWorkspaceViewModel::backendArtifactId() const
{
    if (!_controller || !_controller->current())
        return std::nullopt;
    return _controller->current()->backendArtifactId;
}

std::optional<QString> StudioWorkspaceViewModel::conversationId() const
{
    if (!_controller)
        return std::nullopt;
    if (_controller->current() && _controller->current()->openedFromConversationId)
        return _controller->current()->openedFromConversationId;
    return _controller->activeConversationId();
}

QCoro::Task<> StudioWorkspaceViewModel::bootstrap()
{
    QPointer<StudioWorkspaceViewModel> self(this);
    if (!_controller) {
        StudioWorkspaceState next = _state;
        next.document.fail(notAStudioDocument);
        set(next);
        co_return;
    }
    // The panel's own item, handed over by its open-in-studio action: the
    // same item id and a markdown buffer; nothing is fetched but the stamp.
    const std::optional<OpenArtifact>& current = _controller->current();
    MarkdownBuffer* panelBuffer = markdownOf(current);
    if (!_payload.openItemId.isEmpty() && current && current->id == _payload.openItemId && panelBuffer) {
        StudioWorkspaceState next = _state;
        next.title = current->title;
        next.isManuscript = panelBuffer->isManuscript().value_or(false);
        _state = next;
        if (!panelBuffer->isManuscript())
            runDetached(checkManuscriptStamp(current->backendArtifactId));
        finishBootstrap();
        co_return;
    }
    const bool mayReplace = co_await guardAgainstClobberingDirtyDoc();
    if (!self)
        co_return;
    if (!mayReplace) {
        Q_EMIT leaveRequested();
        co_return;
    }
    co_await coldStart();
}

QCoro::Task<bool> StudioWorkspaceViewModel::guardAgainstClobberingDirtyDoc()
{
    QPointer<StudioWorkspaceViewModel> self(this);
    QPointer<ArtifactPanelController> controller = _controller;
    const std::optional<OpenArtifact>& current = controller->current();
    EditableArtifact* editable = current ? current->editable() : nullptr;
    if (!editable || !editable->isDirty())
        co_return true;
    const QString question
        = QStringLiteral("You have unsaved changes to \"%1\". Save them before opening this "
                         "document in Studio?")
              .arg(current->title);
    const StudioDialogs dialogs = _services.dialogs;
    if (!dialogs.askUnsaved)
        co_return false;
    const std::optional<UnsavedChangesChoice> choice = co_await dialogs.askUnsaved(question);
    if (!self || !controller)
        co_return false;
    if (choice == UnsavedChangesChoice::discard)
        co_return true;
    if (choice != UnsavedChangesChoice::save)
        co_return false;
    try {
        co_await controller->saveToSource();
        co_return true;
    } catch (...) {
        const QString message = friendlyErrorMessage(std::current_exception());
        if (self)
            _services.dialogs.presenter.error(QStringLiteral("Could not save"), message);
    }
    co_return false;
}

QCoro::Task<> StudioWorkspaceViewModel::coldStart()
{
    QPointer<StudioWorkspaceViewModel> self(this);
    QPointer<ArtifactPanelController> controller = _controller;
    if (!controller)
        co_return;
    try {
        controller->beginLoad(QStringLiteral("Document"));
        const int generation = controller->generation();
        _unopenedLoad = generation;
        const std::optional<Document> record = co_await _services.document(_fileId);
        if (!self || !controller)
            co_return;
        if (!record || !record->documentUrl || record->documentUrl->isEmpty()) {
            controller->failLoad(generation, stillProcessing);
            StudioWorkspaceState next = _state;
            next.document.fail(stillProcessing);
            next.retryable = false;
            set(next);
            co_return;
        }
        const QString id = record->id.isEmpty() ? _fileId : record->id;
        _state.isManuscript = manuscriptStamp(record);
        _state.title = record->fileName.isEmpty() ? QStringLiteral("Document") : record->fileName;
        ArtifactOpenRequest request;
        request.url = *record->documentUrl;
        request.title = _state.title;
        request.formatHint = DocumentFormat::markdown;
        request.backendArtifactId = id;
        request.saveUrl = document_rules::saveUrlFor(id, *record, false);
        request.contentHash = record->contentHash;
        co_await controller->openFromUrl(request);
        if (!self || !controller)
            co_return;
        _unopenedLoad.reset();
        _state.openedByColdStart = true;
        finishBootstrap();
    } catch (...) {
        // A failed read of the record (not a 404) or a failed open: the
        // friendly text, and "Try again".
        const QString message
            = friendlyErrorMessage(std::current_exception(), QStringLiteral("open this document"));
        if (!self)
            co_return;
        if (controller && controller->isLoading())
            controller->failLoad(controller->generation(), message);
        StudioWorkspaceState next = _state;
        next.document.fail(message);
        next.retryable = true;
        set(next);
    }
}

void StudioWorkspaceViewModel::finishBootstrap()
{
    MarkdownBuffer* panelBuffer = _controller ? markdownOf(_controller->current()) : nullptr;
    StudioWorkspaceState next = _state;
    if (panelBuffer) {
        replaceSession(panelBuffer);
        next.document.set({});
        next.retryable = false;
    } else {
        next.document.fail(notAStudioDocument);
    }
    // The session changed even when the state did not: always tell the page.
    _state = next;
    Q_EMIT changed();
}

QCoro::Task<> StudioWorkspaceViewModel::checkManuscriptStamp(std::optional<QString> id)
{
    if (!id)
        co_return;
    QPointer<StudioWorkspaceViewModel> self(this);
    try {
        const std::optional<Document> record = co_await _services.document(*id);
        if (!self)
            co_return;
        const bool stamped = manuscriptStamp(record);
        if (stamped != _state.isManuscript)
            update(&StudioWorkspaceState::isManuscript, stamped);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[StudioWorkspace] manuscript-stamp check failed: ")
            + QString::fromUtf8(error.what()));
    }
}

void StudioWorkspaceViewModel::replaceSession(MarkdownBuffer* buffer)
{
    if (_session)
        _session->dispose();
    _session = std::make_unique<ManuscriptEditorSession>(buffer, _controller.data());
}

bool StudioWorkspaceViewModel::panelShowsSession() const
{
    if (!_controller || !_session)
        return false;
    const std::optional<OpenArtifact>& current = _controller->current();
    return current && current->artifact.data() == _session->buffer() && _session->buffer();
}

void StudioWorkspaceViewModel::resync()
{
    if (!_controller || !_session || panelShowsSession())
        return;
    StudioWorkspaceState next = _state;
    next.openedByColdStart = false;
    MarkdownBuffer* panelBuffer = markdownOf(_controller->current());
    if (panelBuffer) {
        next.title = _controller->current()->title;
        next.isManuscript = panelBuffer->isManuscript().value_or(_state.isManuscript);
        replaceSession(panelBuffer);
        // The state may not change while the session does: tell the page.
        _state = next;
        Q_EMIT changed();
        return;
    }
    _session->dispose();
    _session.reset();
    next.document.fail(goneAway);
    next.retryable = false;
    set(next);
}

QCoro::Task<> StudioWorkspaceViewModel::reload()
{
    if (!_controller)
        co_return;
    StudioWorkspaceState next = _state;
    next.document.begin();
    next.retryable = false;
    set(next);
    co_await coldStart();
}

void StudioWorkspaceViewModel::retry()
{
    runDetached(reload());
}

void StudioWorkspaceViewModel::toggleViewMode()
{
    update(&StudioWorkspaceState::editing, !_state.editing);
}

void StudioWorkspaceViewModel::leave()
{
    if (_session) {
        _session->dispose();
        _session.reset();
    }
    if (_unopenedLoad && _controller) {
        // What the studio put in the panel and never opened (its loading
        // face, its failure) goes with it, as an opened document does.
        const int generation = *_unopenedLoad;
        QPointer<ArtifactPanelController> controller = _controller;
        _services.later(controller.data(), [controller, generation] {
            if (controller)
                controller->closeIfStillOnGeneration(generation);
        });
        return;
    }
    if (!_state.openedByColdStart || !_controller || !_controller->current())
        return;
    const QString openedId = _controller->current()->id;
    QPointer<ArtifactPanelController> controller = _controller;
    _services.later(controller.data(), [controller, openedId] {
        if (controller && controller->current() && controller->current()->id == openedId)
            controller->close();
    });
}
