#include "features/notes/notes_list_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "data/planning/note_service.h"
#include "net/pagination_params.h"

#include <QPointer>
#include <QSet>

NotesListViewModel::NotesListViewModel(NotesServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    connect(&_pause, &SearchPause::elapsed, this, &NotesListViewModel::applyQuery);
    // A note written on another page (its own page, under this one): the
    // list is keyed anew and reads page 1 again.
    ChangeFeed::current().subscribe(this, { ChangeKind::note }, [this](const ChangeBatch&) {
        ++_state.generation;
        Q_EMIT changed();
    });
}

QString NotesListViewModel::listKey() const
{
    return QString::number(_state.generation) + QStringLiteral("|q=") + _state.query;
}

QString NotesListViewModel::title() const
{
    return _state.selectionMode ? QString::number(_state.selectedIds.size()) + QStringLiteral(" selected")
                                : QStringLiteral("Notes");
}

QCoro::Task<PaginatedResponse<Note>> NotesListViewModel::fetchPage(int page, int limit) const
{
    const NoteService service(_services.http());
    PaginationParams params;
    params.page = page;
    params.limit = limit;
    const std::optional<QString> search
        = _state.query.isEmpty() ? std::nullopt : std::optional<QString>(_state.query);
    co_return co_await service.getNotes(params, search);
}

void NotesListViewModel::setSearchText(const QString& text)
{
    update(&NotesListState::searchText, text);
    _pause.restart(text);
}

void NotesListViewModel::applyQuery(const QString& text)
{
    update(&NotesListState::query, text.trimmed());
}

void NotesListViewModel::onItemsLoaded(const QList<Note>& notes)
{
    _state.loadedNotes = notes;
    if (!_state.selectedIds.isEmpty()) {
        QSet<QString> listed;
        for (const Note& note : notes)
            listed.insert(note.id);
        const qsizetype before = _state.selectedIds.size();
        _state.selectedIds.removeIf([&listed](const QString& id) { return !listed.contains(id); });
        if (_state.selectedIds.size() != before && _state.selectedIds.isEmpty())
            _state.selectionMode = false;
    }
    Q_EMIT changed();
}

void NotesListViewModel::tap(const Note& note)
{
    if (_state.selectionMode) {
        toggleSelection(note.id);
        return;
    }
    if (_services.push)
        _services.push(QStringLiteral("/notes/") + url_utils::pathSegment(note.id));
}

void NotesListViewModel::longPress(const Note& note)
{
    _state.selectionMode = true;
    if (!_state.selectedIds.contains(note.id))
        _state.selectedIds << note.id;
    Q_EMIT changed();
}

void NotesListViewModel::toggleSelection(const QString& id)
{
    if (_state.selectedIds.contains(id)) {
        _state.selectedIds.removeAll(id);
        if (_state.selectedIds.isEmpty())
            _state.selectionMode = false;
    } else {
        _state.selectedIds << id;
    }
    Q_EMIT changed();
}

void NotesListViewModel::exitSelectionMode()
{
    _state.selectionMode = false;
    _state.selectedIds.clear();
    Q_EMIT changed();
}

bool NotesListViewModel::handleBack()
{
    if (!_state.selectionMode)
        return false;
    exitSelectionMode();
    return true;
}

void NotesListViewModel::createNote()
{
    if (_services.push)
        _services.push(QStringLiteral("/notes/new"));
}

void NotesListViewModel::deleteSelected()
{
    if (_state.selectedIds.isEmpty() || _state.deleting)
        return;
    runDetached(doDelete());
}

QCoro::Task<> NotesListViewModel::doDelete()
{
    QPointer<NotesListViewModel> self(this);
    const QStringList ids = _state.selectedIds;
    const FeaturePresenter presenter = _services.presenter;
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Delete Notes");
    question.confirmLabel = QStringLiteral("Delete");
    question.destructive = true;
    question.body = QStringLiteral("Are you sure you want to delete ") + QString::number(ids.size())
        + QStringLiteral(" note(s)? This action cannot be undone.");
    const std::optional<bool> answer = co_await presenter.ask(question);
    if (!self || answer != true)
        co_return;
    self->update(&NotesListState::deleting, true);
    const NoteService service(_services.http());
    try {
        const Json body = co_await service.performBulkAction(ids);
        if (!self)
            co_return;
        self->_state.deleting = false;
        QString message = QStringLiteral("Notes deleted");
        if (const Json* text = body.is_object() ? json::find(body, "message") : nullptr;
            text && !text->is_null())
            message = text->is_string() ? QString::fromStdString(text->get<std::string>())
                                        : QString::fromStdString(text->dump());
        self->_services.presenter.success(message);
        self->_state.selectionMode = false;
        self->_state.selectedIds.clear();
        ++self->_state.generation;
        Q_EMIT self->changed();
        for (const QString& id : ids)
            ChangeFeed::current().publish(ChangeKind::note, id, ChangeWhat::deleted, self);
    } catch (...) {
        if (!self)
            co_return;
        self->update(&NotesListState::deleting, false);
        self->_services.presenter.error(QStringLiteral("Failed to delete notes"));
    }
}

QString NotesListViewModel::snapshotSummary(int count)
{
    if (count == 0)
        return QStringLiteral("No notes yet.");
    return count == 1 ? QStringLiteral("1 note") : QString::number(count) + QStringLiteral(" notes");
}

Json NotesListViewModel::snapshotContent(const QList<Note>& notes)
{
    if (notes.isEmpty())
        return Json::object();
    Json list = Json::array();
    for (const Note& note : notes) {
        Json entry = Json::object();
        entry["id"] = json::toStd(note.id);
        entry["title"] = json::toStd(note.title);
        if (!note.tags.isEmpty()) {
            Json tags = Json::array();
            for (const QString& tag : note.tags)
                tags.push_back(json::toStd(tag));
            entry["tags"] = tags;
        }
        entry["updatedAt"] = json::toStd(note.updatedAt.toUTC().toString(Qt::ISODateWithMs));
        list.push_back(entry);
    }
    return Json { { "notes", list } };
}
