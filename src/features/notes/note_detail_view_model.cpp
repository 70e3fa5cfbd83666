#include "features/notes/note_detail_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "data/planning/note_service.h"

#include <QPointer>

NoteDetailViewModel::NoteDetailViewModel(QString noteId, NotesServices services, QObject* parent)
    : StateViewModel(parent)
    , _noteId(std::move(noteId))
    , _services(std::move(services))
{
    if (isNew()) {
        _state.load.set({});
        _state.editing = true;
    }
}

QString NoteDetailViewModel::pageTitle() const
{
    if (isNew())
        return QStringLiteral("New Note");
    return _state.note ? _state.note->title : QStringLiteral("Note");
}

QString NoteDetailViewModel::defaultTitle(const QDateTime& now)
{
    return QStringLiteral("Untitled - ") + now.toLocalTime().toString(QStringLiteral("MM-dd-yy"))
        + QStringLiteral(" - ") + QString::number(now.toMSecsSinceEpoch() / 1000);
}

QStringList NoteDetailViewModel::splitTags(const QString& text)
{
    QStringList tags;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString tag = piece.trimmed();
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags;
}

bool NoteDetailViewModel::isPlaybookNote(const Note& note)
{
    if (note.isPlaybook)
        return true;
    return std::any_of(note.tags.cbegin(), note.tags.cend(),
        [](const QString& tag) { return tag.startsWith(QLatin1String("playbook:")); });
}

std::optional<Json> NoteDetailViewModel::snapshotContent() const
{
    if (!_state.note)
        return std::nullopt;
    const Note& note = *_state.note;
    Json content = Json::object();
    content["id"] = json::toStd(note.id);
    content["title"] = json::toStd(note.title);
    if (!note.tags.isEmpty()) {
        Json tags = Json::array();
        for (const QString& tag : note.tags)
            tags.push_back(json::toStd(tag));
        content["tags"] = tags;
    }
    content["isPrivate"] = note.isPrivate;
    if (!note.content.trimmed().isEmpty())
        content["contentPreview"] = json::toStd(note.contentPreview());
    return content;
}

void NoteDetailViewModel::start()
{
    if (!isNew())
        runDetached(doLoad());
}

void NoteDetailViewModel::store(const Note& note)
{
    _state.note = note;
    _state.title = note.title;
    _state.isPrivate = note.isPrivate;
    _state.tags = note.tags;
}

QCoro::Task<> NoteDetailViewModel::doLoad()
{
    QPointer<NoteDetailViewModel> self(this);
    const bool wasSettled = _state.load.isSettled();
    const LoadState::Ticket ticket = _state.load.begin();
    if (wasSettled)
        Q_EMIT changed();
    const NoteService service(_services.http());
    const QString id = _noteId;
    try {
        const std::optional<Note> note = co_await service.getNote(id);
        if (!self || !self->_state.load.isCurrent(ticket))
            co_return;
        if (note && isPlaybookNote(*note)) {
            if (self->_services.replace)
                self->_services.replace(
                    QStringLiteral("/profile/playbooks/") + url_utils::pathSegment(note->id));
            co_return;
        }
        if (note) {
            self->store(*note);
            self->_state.content = note->content;
        } else {
            self->_state.note.reset();
        }
        self->_state.load.set({});
        Q_EMIT self->changed();
    } catch (...) {
        if (!self || !self->_state.load.isCurrent(ticket))
            co_return;
        // The failure is told in a toast; the page shows no text of its own.
        self->_state.load.fail({});
        Q_EMIT self->changed();
        self->_services.presenter.error(QStringLiteral("Failed to load note"));
    }
}

bool NoteDetailViewModel::hasUnsavedChanges() const
{
    // Content only: the title, the tags and the private flag never count.
    if (isNew())
        return !_state.content.trimmed().isEmpty();
    return _state.note && _state.content.trimmed() != _state.note->content.trimmed();
}

void NoteDetailViewModel::saveNote()
{
    runDetached(save());
}

QCoro::Task<> NoteDetailViewModel::save()
{
    if (_state.saving())
        co_return;
    QPointer<NoteDetailViewModel> self(this);
    if (!isNew() && _state.note && !_state.note->title.isEmpty()) {
        const Note note = *_state.note;
        co_await performSave(note.title, note.tags, note.isPrivate);
        co_return;
    }
    NoteDetails start;
    start.title = _state.title.isEmpty() ? defaultTitle(_services.currentTime()) : _state.title;
    start.tags = _state.tags;
    start.isPrivate = _state.isPrivate;
    const NotesServices services = _services;
    std::optional<NoteDetails> details = co_await services.details(start);
    if (!self || !details)
        co_return;
    QString title = details->title.trimmed();
    if (title.isEmpty())
        title = defaultTitle(services.currentTime());
    co_await self->performSave(title, details->tags, details->isPrivate);
}

QCoro::Task<> NoteDetailViewModel::performSave(QString title, QStringList tags, bool isPrivate)
{
    QPointer<NoteDetailViewModel> self(this);
    const QString content = _state.content.trimmed();
    if (content.isEmpty()) {
        _services.presenter.warning(QStringLiteral("Please enter some content"));
        co_return;
    }
    _state.submission.begin();
    Q_EMIT changed();
    const NotesServices services = _services;
    const NoteService service(services.http());
    const bool creating = isNew();
    const QString id = _noteId;
    try {
        std::optional<Note> saved;
        if (creating)
            saved = co_await service.createNote(title, content, tags, isPrivate);
        else
            saved = co_await service.updateNote(id, title, content, tags, isPrivate);
        if (!self)
            co_return;
        self->_state.submission.set({});
        if (!saved) {
            Q_EMIT self->changed();
            services.presenter.error(QStringLiteral("Failed to save note"));
            co_return;
        }
        self->store(*saved);
        self->_state.editing = false;
        Q_EMIT self->changed();
        ChangeFeed::current().publish(
            ChangeKind::note, saved->id, creating ? ChangeWhat::created : ChangeWhat::updated, self);
        services.presenter.success(creating ? QStringLiteral("Note created") : QStringLiteral("Note saved"));
        if (creating && services.replace)
            services.replace(QStringLiteral("/notes/") + url_utils::pathSegment(saved->id));
    } catch (...) {
        if (self) {
            self->_state.submission.set({});
            Q_EMIT self->changed();
        }
        services.presenter.error(QStringLiteral("Failed to save note"));
    }
}

QCoro::Task<bool> NoteDetailViewModel::mayLeave()
{
    if (!_state.editing || !hasUnsavedChanges())
        co_return true;
    QPointer<NoteDetailViewModel> self(this);
    const NotesServices services = _services;
    const QString title = QStringLiteral("Unsaved Changes");
    const QString message = QStringLiteral("Do you want to save your note before leaving?");
    const std::optional<UnsavedChangesChoice> choice = co_await services.askUnsaved(title, message);
    if (!self || !choice)
        co_return false;
    switch (*choice) {
    case UnsavedChangesChoice::save:
        co_await self->save();
        co_return self && !self->_state.editing;
    case UnsavedChangesChoice::discard:
        co_return true;
    case UnsavedChangesChoice::cancel:
        break;
    }
    co_return false;
}

void NoteDetailViewModel::deleteNote()
{
    if (!isNew())
        runDetached(doDelete());
}

QCoro::Task<> NoteDetailViewModel::doDelete()
{
    QPointer<NoteDetailViewModel> self(this);
    const NotesServices services = _services;
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Delete Note");
    question.confirmLabel = QStringLiteral("Delete");
    question.destructive = true;
    question.body
        = QStringLiteral("Are you sure you want to delete this note? This action cannot be undone.");
    const std::optional<bool> answer = co_await services.presenter.ask(question);
    if (!self || answer != true)
        co_return;
    const NoteService service(services.http());
    const QString id = _noteId;
    bool deleted = false;
    try {
        deleted = co_await service.deleteNote(id);
    } catch (...) {
        deleted = false;
    }
    if (!self)
        co_return;
    if (!deleted) {
        services.presenter.error(QStringLiteral("Failed to delete note"));
        co_return;
    }
    ChangeFeed::current().publish(ChangeKind::note, id, ChangeWhat::deleted, self);
    services.presenter.success(QStringLiteral("Note deleted"));
    if (services.replace)
        services.replace(QStringLiteral("/notes"));
}
