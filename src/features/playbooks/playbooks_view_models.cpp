#include "features/playbooks/playbooks_view_models.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/planning/text_search.h"
#include "features/playbooks/playbook_presentation.h"

#include <QPointer>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;
namespace pp = playbook_presentation;

// ---- the setup page ----

PlaybooksSetupViewModel::PlaybooksSetupViewModel(PlaybooksServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _repository(_services.http())
{ }

void PlaybooksSetupViewModel::start()
{
    // The playbooks follow the goals they serve, and a playbook written
    // elsewhere (taken from the library): read again behind the rows.
    ChangeFeed::current().subscribe(
        this, { ChangeKind::goal, ChangeKind::playbook }, [this](const ChangeBatch&) { load(true); });
    load();
}

void PlaybooksSetupViewModel::load(bool silent)
{
    runDetached(doLoad(silent));
}

namespace {

// The playbooks by bucket, newest first in each.
QCoro::Task<QMap<QString, QList<PlaybookNoteEntry>>> sectionsOf(NoteRepository repository)
{
    const QList<PlaybookNoteEntry> entries = co_await repository.listPlaybookNotes();
    QMap<QString, QList<PlaybookNoteEntry>> sections;
    for (const PlaybookNoteEntry& entry : entries)
        sections[pp::bucketFor(entry)].append(entry);
    for (QList<PlaybookNoteEntry>& list : sections) {
        std::stable_sort(
            list.begin(), list.end(), [](const PlaybookNoteEntry& a, const PlaybookNoteEntry& b) {
                return a.note.updatedAt > b.note.updatedAt;
            });
    }
    co_return sections;
}

// One library playbook; none found is a failure.
QCoro::Task<LibraryPlaybookDetail> libraryPlaybook(NoteRepository repository, QString tag)
{
    std::optional<LibraryPlaybookDetail> detail = co_await repository.getLibraryPlaybook(tag);
    if (!detail)
        throw std::runtime_error("no such library playbook");
    co_return *detail;
}

} // namespace

QCoro::Task<> PlaybooksSetupViewModel::doLoad(bool silent)
{
    QCoro::Task<QMap<QString, QList<PlaybookNoteEntry>>> task = sectionsOf(_repository);
    const Loadable<QMap<QString, QList<PlaybookNoteEntry>>>::Describe describe
        = [](std::exception_ptr) { return u"Failed to load. Pull to retry."_s; };
    const Loadable<QMap<QString, QList<PlaybookNoteEntry>>>::Changed changed = changedCallback([this] {
        if (_state.sections.isLoaded())
            ++_state.version;
    });
    co_await _state.sections.run(
        this, std::move(task), describe, changed, silent ? LoadRun::quiet : LoadRun::marked);
}

bool PlaybooksSetupViewModel::isVisible(const QString& bucket, const PlaybookNoteEntry& entry) const
{
    if (_state.category && *_state.category != bucket)
        return false;
    return text_search::matches(
        text_search::queryOf(_state.searchText), { entry.note.title, entry.note.content });
}

QList<PlaybookNoteEntry> PlaybooksSetupViewModel::visibleEntries(const QString& bucket) const
{
    if (_state.category && *_state.category != bucket)
        return {};
    const QString query = text_search::queryOf(_state.searchText);
    QList<PlaybookNoteEntry> out;
    const QList<PlaybookNoteEntry> entries = _state.sections.valueOr().value(bucket);
    for (const PlaybookNoteEntry& entry : entries) {
        if (text_search::matches(query, { entry.note.title, entry.note.content }))
            out << entry;
    }
    return out;
}

QStringList PlaybooksSetupViewModel::visibleSections() const
{
    QStringList out;
    for (const QString& key : pp::bucketKeys()) {
        if (!visibleEntries(key).isEmpty())
            out << key;
    }
    return out;
}

bool PlaybooksSetupViewModel::isEmpty() const
{
    const QMap<QString, QList<PlaybookNoteEntry>> sections = _state.sections.valueOr();
    for (const QList<PlaybookNoteEntry>& list : sections) {
        if (!list.isEmpty())
            return false;
    }
    return true;
}

QString PlaybooksSetupViewModel::categoryLabel() const
{
    return _state.category ? pp::sectionTitle(*_state.category) : u"All categories"_s;
}

void PlaybooksSetupViewModel::openReader(const PlaybookNoteEntry& entry)
{
    runDetached(_services.open(
        u"/profile/playbooks/"_s + url_utils::pathSegment(entry.note.id), RouteExtra::of(entry)));
}

void PlaybooksSetupViewModel::openLibrary()
{
    runDetached(_services.open(u"/profile/playbooks/library"_s));
}

void PlaybooksSetupViewModel::summonAdd()
{
    _services.summonComposer(u"I have a playbook: "_s);
}

void PlaybooksSetupViewModel::deleteEntry(const PlaybookNoteEntry& entry)
{
    runDetached(doDelete(entry));
}

QCoro::Task<> PlaybooksSetupViewModel::doDelete(PlaybookNoteEntry entry)
{
    QPointer<PlaybooksSetupViewModel> self(this);
    const PlaybooksServices services = _services;
    FeaturePresenter::Confirm question;
    question.title = u"Remove this playbook?"_s;
    question.body = u"I won't honor this anymore. You can teach me again later."_s;
    question.confirmLabel = u"Remove"_s;
    question.destructive = true;
    const std::optional<bool> answer = co_await services.presenter.ask(question);
    if (!self || answer != true)
        co_return;
    try {
        const NoteRepository repository = _repository;
        const QString id = entry.note.id;
        const bool deleted = co_await repository.deleteNote(id);
        if (!self)
            co_return;
        if (!deleted) {
            services.presenter.error(u"Could not remove the playbook. Try again."_s);
            co_return;
        }
        const QString bucket = pp::bucketFor(entry);
        if (auto& sections = self->_state.sections.value()) {
            auto it = sections->find(bucket);
            if (it != sections->end()) {
                it->removeIf([&](const PlaybookNoteEntry& e) { return e.note.id == id; });
                if (it->isEmpty())
                    sections->erase(it);
            }
        }
        ++self->_state.version;
        Q_EMIT self->changed();
        // The library shows it as not taken again; the menu's counts follow.
        ChangeFeed::current().publish(ChangeKind::playbook, id, ChangeWhat::deleted, self);
        services.presenter.success(u"Playbook removed."_s);
    } catch (const std::exception&) {
        if (self)
            services.presenter.error(u"Could not remove the playbook. Try again."_s);
    }
}

void PlaybooksSetupViewModel::editEntry(const PlaybookNoteEntry& entry)
{
    runDetached(doEdit(entry));
}

QCoro::Task<> PlaybooksSetupViewModel::doEdit(PlaybookNoteEntry entry)
{
    QPointer<PlaybooksSetupViewModel> self(this);
    const PlaybooksServices services = _services;
    const Note note = entry.note;
    const std::optional<Note> saved = co_await services.edit(note, &_repository);
    if (!self || !saved)
        co_return;
    if (auto& sections = self->_state.sections.value()) {
        auto it = sections->find(pp::bucketFor(entry));
        if (it != sections->end()) {
            for (PlaybookNoteEntry& e : *it) {
                if (e.note.id == entry.note.id) {
                    PlaybookNoteEntry updated = entry;
                    updated.note = *saved;
                    e = updated;
                    break;
                }
            }
        }
    }
    ++self->_state.version;
    Q_EMIT self->changed();
    ChangeFeed::current().publish(ChangeKind::playbook, saved->id, ChangeWhat::updated, self);
    services.presenter.success(u"Playbook updated."_s);
}

// ---- the reader ----

PlaybookReaderViewModel::PlaybookReaderViewModel(
    QString id, std::optional<PlaybookNoteEntry> given, PlaybooksServices services, QObject* parent)
    : StateViewModel(parent)
    , _id(std::move(id))
    , _services(std::move(services))
    , _repository(_services.http())
{
    _state.entry = std::move(given);
    if (_state.entry)
        _state.load.set({});
}

QString PlaybookReaderViewModel::title() const
{
    const QString title = _state.entry ? _state.entry->note.title.trimmed() : QString();
    return title.isEmpty() ? u"Playbook"_s : title;
}

QStringList PlaybookReaderViewModel::metaChips() const
{
    return _state.entry ? pp::metaChips(*_state.entry) : QStringList();
}

void PlaybookReaderViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> PlaybookReaderViewModel::doLoad()
{
    QPointer<PlaybookReaderViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin(_state.entry ? LoadRun::quiet : LoadRun::marked);
    if (!_state.entry)
        Q_EMIT changed();
    std::optional<PlaybookNoteEntry> fetched;
    try {
        const NoteRepository repository = _repository;
        const QString id = _id;
        fetched = co_await repository.getPlaybookNote(id);
    } catch (const std::exception& e) {
        debugPrint(u"[PlaybookReader] load failed: "_s + QString::fromUtf8(e.what()));
    }
    if (!self || !self->_state.load.isCurrent(ticket))
        co_return;
    if (!fetched || !fetched->isPlaybookEntry()) {
        if (!self->_state.entry)
            self->_state.load.fail(
                fetched ? u"This isn't a playbook."_s : u"Couldn't load this playbook. Try again."_s);
    } else {
        self->_state.entry = std::move(fetched);
        self->_state.load.set({});
    }
    Q_EMIT self->changed();
}

void PlaybookReaderViewModel::edit()
{
    if (_state.entry)
        runDetached(doEdit());
}

QCoro::Task<> PlaybookReaderViewModel::doEdit()
{
    QPointer<PlaybookReaderViewModel> self(this);
    const PlaybooksServices services = _services;
    const PlaybookNoteEntry entry = *_state.entry;
    const Note note = entry.note;
    const std::optional<Note> saved = co_await services.edit(note, &_repository);
    if (!self || !saved)
        co_return;
    PlaybookNoteEntry updated = entry;
    updated.note = *saved;
    self->_state.entry = updated;
    Q_EMIT self->changed();
    // The playbooks page under this one shows the new text.
    ChangeFeed::current().publish(ChangeKind::playbook, saved->id, ChangeWhat::updated, self);
    services.presenter.success(u"Playbook updated."_s);
}

// ---- the library ----

PlaybookLibraryViewModel::PlaybookLibraryViewModel(PlaybooksServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _repository(_services.http())
{
    // A playbook taken from its read page: the library reads itself again
    // behind its rows, so that entry shows as added.
    ChangeFeed::current().subscribe(
        this, { ChangeKind::playbook }, [this](const ChangeBatch&) { load(true); });
}

void PlaybookLibraryViewModel::load(bool silent)
{
    runDetached(doLoad(silent));
}

QCoro::Task<> PlaybookLibraryViewModel::doLoad(bool silent)
{
    const NoteRepository repository = _repository;
    QCoro::Task<QList<PlaybookLibraryEntry>> task = repository.listPlaybookLibrary();
    const Loadable<QList<PlaybookLibraryEntry>>::Describe describe
        = [](std::exception_ptr) { return u"Could not load the playbook library. Tap to retry."_s; };
    const Loadable<QList<PlaybookLibraryEntry>>::Changed changed = changedCallback();
    co_await _state.entries.run(
        this, std::move(task), describe, changed, silent ? LoadRun::quiet : LoadRun::marked);
}

QStringList PlaybookLibraryViewModel::verticalOrder() const
{
    QStringList out;
    bool anyWithout = false;
    const QList<PlaybookLibraryEntry> all = entries();
    for (const PlaybookLibraryEntry& entry : all) {
        if (entry.vertical.isEmpty())
            anyWithout = true;
        else if (!out.contains(entry.vertical))
            out << entry.vertical;
    }
    if (anyWithout)
        out << QString();
    return out;
}

QList<int> PlaybookLibraryViewModel::filteredIndexes() const
{
    const QString query = text_search::queryOf(_state.searchText);
    QList<int> out;
    const QList<PlaybookLibraryEntry> all = entries();
    for (int i = 0; i < all.size(); ++i) {
        const PlaybookLibraryEntry& entry = all.at(i);
        if (_state.vertical && entry.vertical != *_state.vertical)
            continue;
        if (text_search::matches(query, { entry.title, entry.vertical }))
            out << i;
    }
    return out;
}

QString PlaybookLibraryViewModel::verticalFilterLabel() const
{
    return _state.vertical ? pp::verticalLabel(*_state.vertical) : u"All lines of work"_s;
}

void PlaybookLibraryViewModel::importEntry(const QString& tag)
{
    const QList<PlaybookLibraryEntry> all = entries();
    for (const PlaybookLibraryEntry& entry : all) {
        if (entry.tag == tag && canImport(entry)) {
            _state.importing = tag; // set before the request: a second click finds it taken
            Q_EMIT changed();
            runDetached(doImport(tag));
            return;
        }
    }
}

QCoro::Task<> PlaybookLibraryViewModel::doImport(QString tag)
{
    QPointer<PlaybookLibraryViewModel> self(this);
    const PlaybooksServices services = _services;
    try {
        const NoteRepository repository = _repository;
        co_await repository.importPlaybook(tag);
        if (!self)
            co_return;
        if (std::optional<QList<PlaybookLibraryEntry>>& entries = self->_state.entries.value()) {
            for (PlaybookLibraryEntry& entry : *entries) {
                if (entry.tag == tag)
                    entry = entry.copyWith();
            }
        }
        self->_state.importing.reset();
        Q_EMIT self->changed();
        ChangeFeed::current().publish(ChangeKind::playbook, tag, ChangeWhat::created, self);
        services.presenter.success(u"Added to your playbooks."_s);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        self->_state.importing.reset();
        Q_EMIT self->changed();
        services.presenter.error(u"Couldn't add this playbook. Please try again."_s);
    }
}

void PlaybookLibraryViewModel::openRead(const PlaybookLibraryEntry& entry)
{
    runDetached(doOpen(entry));
}

QCoro::Task<> PlaybookLibraryViewModel::doOpen(PlaybookLibraryEntry entry)
{
    // An import there reaches this page through the change feed.
    const PlaybooksServices services = _services;
    const QString location = u"/profile/playbooks/library/"_s + url_utils::pathSegment(entry.tag);
    const RouteExtra extra = RouteExtra::of(entry);
    co_await services.open(location, extra);
}

// ---- the library read page ----

PlaybookReadViewModel::PlaybookReadViewModel(
    QString tag, std::optional<PlaybookLibraryEntry> given, PlaybooksServices services, QObject* parent)
    : StateViewModel(parent)
    , _tag(std::move(tag))
    , _given(std::move(given))
    , _services(std::move(services))
    , _repository(_services.http())
{
    _state.imported = _given && _given->imported;
}

QString PlaybookReadViewModel::title() const
{
    const std::optional<LibraryPlaybookDetail>& detail = _state.detail.value();
    QString title = detail ? detail->title.trimmed() : QString();
    if (title.isEmpty() && _given)
        title = _given->title.trimmed();
    return title.isEmpty() ? u"Playbook"_s : title;
}

QString PlaybookReadViewModel::verticalLabel() const
{
    return _given ? pp::verticalLabel(_given->vertical) : u"Other"_s;
}

void PlaybookReadViewModel::load(bool silent)
{
    runDetached(doLoad(silent));
}

QCoro::Task<> PlaybookReadViewModel::doLoad(bool silent)
{
    QCoro::Task<LibraryPlaybookDetail> task = libraryPlaybook(_repository, _tag);
    const Loadable<LibraryPlaybookDetail>::Describe describe
        = [](std::exception_ptr) { return u"Couldn't load this playbook. Try again."_s; };
    const Loadable<LibraryPlaybookDetail>::Changed changed = changedCallback();
    co_await _state.detail.run(
        this, std::move(task), describe, changed, silent ? LoadRun::quiet : LoadRun::marked);
}

void PlaybookReadViewModel::importPlaybook()
{
    if (_state.imported || _state.importing)
        return;
    update(&PlaybookReadState::importing, true);
    runDetached(doImport());
}

QCoro::Task<> PlaybookReadViewModel::doImport()
{
    QPointer<PlaybookReadViewModel> self(this);
    const PlaybooksServices services = _services;
    try {
        const NoteRepository repository = _repository;
        const QString tag = _tag;
        co_await repository.importPlaybook(tag);
        if (!self)
            co_return;
        self->_state.imported = true;
        self->_state.importing = false;
        Q_EMIT self->changed();
        ChangeFeed::current().publish(ChangeKind::playbook, tag, ChangeWhat::created, self);
        services.presenter.success(u"Added to your playbooks."_s);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        self->update(&PlaybookReadState::importing, false);
        services.presenter.error(u"Couldn't add this playbook. Please try again."_s);
    }
}

void PlaybookReadViewModel::leave()
{
    _services.leave(std::any());
}
