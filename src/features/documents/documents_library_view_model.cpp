#include "features/documents/documents_library_view_model.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "base/debug_print.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/chat_payloads/document_repository.h"
#include "data/chat_payloads/document_service.h"
#include "net/error_translator.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QPointer>
#include <QTimer>

DocumentsLibraryViewModel::DocumentsLibraryViewModel(
    bool recentOnly, DocumentsServices services, Hooks hooks, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _hooks(std::move(hooks))
{
    _state.list.recentOnly = recentOnly;
    _debounce = _hooks.debounce ? _hooks.debounce : new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(searchDebounceMs);
    connect(_debounce, &QTimer::timeout, this, &DocumentsLibraryViewModel::applySearchNow);
}

DocumentsLibraryViewModel::~DocumentsLibraryViewModel() = default;

void DocumentsLibraryViewModel::set(DocumentsLibraryState next)
{
    _state = std::move(next);
    Q_EMIT changed();
}

std::optional<QString> DocumentsLibraryViewModel::ownerId() const
{
    if (_hooks.ownerId)
        return _hooks.ownerId();
    const auto& team = TeamContextViewModel::instance().currentTeam();
    if (team && !team->leaderId.isEmpty())
        return team->leaderId;
    const auto& session = AuthService::instance().sessionContext();
    if (session && !session->userId.isEmpty())
        return session->userId;
    return std::nullopt;
}

std::optional<QString> DocumentsLibraryViewModel::leaderName() const
{
    if (_hooks.leaderName)
        return _hooks.leaderName();
    const auto& team = TeamContextViewModel::instance().currentTeam();
    if (team)
        return team->leaderName;
    return std::nullopt;
}

void DocumentsLibraryViewModel::setSearchText(const QString& text)
{
    _state.searchText = text;
    _debounce->start();
}

void DocumentsLibraryViewModel::applySearchNow()
{
    const QString trimmed = _state.searchText.trimmed();
    if (trimmed == _state.list.query)
        return;
    DocumentsLibraryState next = _state;
    next.list.query = trimmed;
    beginQuery(next);
    set(next);
}

void DocumentsLibraryViewModel::toggleFormat(const QString& key)
{
    DocumentsLibraryState next = _state;
    next.list.formats = document_rules::toggledFormat(next.list.formats, key);
    beginQuery(next);
    set(next);
}

void DocumentsLibraryViewModel::setOrigin(const std::optional<QString>& origin)
{
    DocumentsLibraryState next = _state;
    next.list.origin = origin;
    beginQuery(next);
    set(next);
}

void DocumentsLibraryViewModel::toggleNeedsAttention()
{
    DocumentsLibraryState next = _state;
    next.list.needsAttention = !next.list.needsAttention;
    beginQuery(next);
    set(next);
}

void DocumentsLibraryViewModel::clearFilters()
{
    _debounce->stop();
    DocumentsLibraryState next = _state;
    next.list.formats.clear();
    next.list.needsAttention = false;
    next.list.origin.reset();
    next.list.query.clear();
    next.searchText.clear();
    beginQuery(next);
    set(next);
}

bool DocumentsLibraryViewModel::showsNeedsAttention() const
{
    return _state.counts && (_state.counts->needsAttention > 0 || _state.list.needsAttention);
}

QCoro::Task<PaginatedResponse<Document>> DocumentsLibraryViewModel::fetchPage(int page, int limit)
{
    QPointer<DocumentsLibraryViewModel> self(this);
    const LoadState::Ticket ticket = _query;
    const document_rules::ListQuery query = _state.list;
    const DocumentService service { DocumentRepository(&_services.http()) };
    PaginationParams params;
    params.page = page;
    params.limit = limit;
    const std::optional<QStringList> formats
        = query.formats.isEmpty() ? std::nullopt : std::optional<QStringList>(query.formats);
    const std::optional<QString> search
        = query.query.isEmpty() ? std::nullopt : std::optional<QString>(query.query);
    const std::optional<DocumentStatus> status
        = query.needsAttention ? std::optional<DocumentStatus>(DocumentStatus::failed) : std::nullopt;
    PaginatedResponse<Document> reply
        = co_await service.getAvailableDocumentsPage(formats, query.origin, params, search, status);
    std::optional<DocumentCounts> counts;
    if (reply.metadata && reply.metadata->is_object()) {
        const auto it = reply.metadata->find("counts");
        if (it != reply.metadata->end())
            counts = DocumentCounts::fromJson(*it);
    }
    if (self && _state.pages.isCurrent(ticket) && (counts || page == 1)) {
        DocumentsLibraryState next = _state;
        if (counts)
            next.counts = counts;
        if (page == 1) {
            next.pages.set({});
            next.statusOverrides.clear();
        }
        set(next);
    }
    if (query.recentOnly) {
        const QDateTime now = _hooks.now ? _hooks.now() : QDateTime::currentDateTime();
        co_return document_rules::recentOnly(std::move(reply), now);
    }
    co_return reply;
}

void DocumentsLibraryViewModel::setLoaded(const QList<Document>& documents)
{
    _state.loaded = documents;
    Q_EMIT changed();
}

Document DocumentsLibraryViewModel::shown(const Document& document) const
{
    const auto it = _state.statusOverrides.constFind(document.id);
    return it == _state.statusOverrides.constEnd() ? document : document.withStatus(*it);
}

QCoro::Task<> DocumentsLibraryViewModel::openDocument(Document document)
{
    const std::optional<DocumentFormat> format = document_rules::formatFor(document);
    if (!format) {
        _services.dialogs.presenter.info(QStringLiteral("Document: ") + document.fileName);
        co_return;
    }
    QPointer<ArtifactPanelController> panel = _services.panel();
    if (!panel)
        co_return;
    QPointer<DocumentsLibraryViewModel> self(this);
    panel->beginLoad(document.fileName);
    const int generation = panel->generation();
    try {
        const std::optional<Document> record = co_await _services.document(document.id);
        if (!self || !panel)
            co_return;
        if (!record || !record->documentUrl || record->documentUrl->isEmpty()) {
            panel->failLoad(
                generation, QStringLiteral("This document is still processing. Try again in a moment."));
            co_return;
        }
        const QString id = record->id.isEmpty() ? document.id : record->id;
        const std::optional<QString> rawKind = document_rules::rawTextKindFor(document);
        ArtifactOpenRequest request;
        request.url = *record->documentUrl;
        request.title = record->fileName.isEmpty() ? document.fileName : record->fileName;
        request.formatHint = format;
        request.backendArtifactId = id;
        request.saveUrl = document_rules::saveUrlFor(id, *record, rawKind.has_value());
        request.contentHash = record->contentHash;
        request.prettyPrintJson = rawKind == u"json";
        request.sourceLanguage = rawKind;
        co_await panel->openFromUrl(request);
        if (!panel)
            co_return;
        const std::optional<OpenArtifact>& current = panel->current();
        if (current && current->backendArtifactId == id) {
            if (auto* buffer = qobject_cast<MarkdownBuffer*>(current->artifact.data())) {
                bool manuscript = false;
                if (record->metadata && record->metadata->is_object()) {
                    const auto it = record->metadata->find("manuscript");
                    manuscript = it != record->metadata->end() && *it == true;
                }
                buffer->markManuscript(manuscript);
            }
        }
    } catch (...) {
        const QString message = friendlyErrorMessage(std::current_exception());
        if (self && panel && panel->isLoading())
            panel->failLoad(panel->generation(), message);
    }
}

QCoro::Task<> DocumentsLibraryViewModel::retryDocument(Document document)
{
    QPointer<DocumentsLibraryViewModel> self(this);
    DocumentsLibraryState next = _state;
    next.statusOverrides.insert(document.id, DocumentStatus::processing);
    set(next);
    const DocumentService service { DocumentRepository(&_services.http()) };
    try {
        co_await service.reprocessDocument(document.id);
        if (self)
            _services.dialogs.presenter.success(QStringLiteral("I'm on it"),
                QStringLiteral("I'm preparing \"%1\" again.").arg(document.fileName));
    } catch (...) {
        const QString message = friendlyErrorMessage(std::current_exception());
        if (!self)
            co_return;
        DocumentsLibraryState back = _state;
        back.statusOverrides.remove(document.id);
        set(back);
        _services.dialogs.presenter.error(QStringLiteral("I couldn't retry that"), message);
    }
}

QCoro::Task<> DocumentsLibraryViewModel::deleteDocument(Document document)
{
    QPointer<DocumentsLibraryViewModel> self(this);
    FeaturePresenter::Confirm confirm;
    confirm.title = QStringLiteral("Delete \"%1\"?").arg(document.fileName);
    confirm.body = QStringLiteral("This removes the file and all its versions for good. It can't be undone.");
    confirm.confirmLabel = QStringLiteral("Delete");
    confirm.destructive = true;
    confirm.cancelLabel = QStringLiteral("Keep it");
    const FeaturePresenter presenter = _services.dialogs.presenter;
    const std::optional<bool> answer = co_await presenter.ask(confirm);
    if (!self || answer != true)
        co_return;
    const DocumentService service { DocumentRepository(&_services.http()) };
    try {
        co_await service.deleteDocument(document.id);
        if (!self)
            co_return;
        _services.dialogs.presenter.success(
            QStringLiteral("Deleted"), QStringLiteral("Deleted \"%1\".").arg(document.fileName));
        DocumentsLibraryState next = _state;
        ++next.list.reloadNonce;
        beginQuery(next);
        set(next);
    } catch (...) {
        const QString message = friendlyErrorMessage(std::current_exception());
        if (self)
            _services.dialogs.presenter.error(QStringLiteral("I couldn't delete that"), message);
    }
}

QCoro::Task<> DocumentsLibraryViewModel::loadAccess()
{
    QPointer<DocumentsLibraryViewModel> self(this);
    const LoadState::Ticket ticket = _state.roster.begin(LoadRun::quiet);
    try {
        QList<TeamMemberAccess> roster = co_await access_roster::load(_services.roster());
        if (!self || !_state.roster.isCurrent(ticket))
            co_return;
        _state.roster.set(std::move(roster));
        Q_EMIT changed();
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[DocumentsPage] Failed to load access roster: ")
            + QString::fromUtf8(error.what()));
        if (!self || !_state.roster.isCurrent(ticket))
            co_return;
        // The sheet says so in its own words.
        _state.roster.fail(QString());
        Q_EMIT changed();
    }
}

Json DocumentsLibraryViewModel::screenEnvelope() const
{
    if (_state.loaded.isEmpty())
        return Json::object();
    Json documents = Json::array();
    for (const Document& document : _state.loaded) {
        Json entry { { "id", document.id.toStdString() }, { "fileName", document.fileName.toStdString() } };
        if (document.status) {
            static const char* names[] = { "queued", "processing", "ready", "failed" };
            entry["status"] = names[int(*document.status)];
        } else {
            entry["status"] = nullptr;
        }
        entry["origin"] = document.origin == DocumentOrigin::agent ? "agent" : "upload";
        documents.push_back(entry);
    }
    return Json { { "documents", documents } };
}
