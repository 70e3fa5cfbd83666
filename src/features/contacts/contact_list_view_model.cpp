#include "features/contacts/contact_list_view_model.h"

#include "account_state/change_feed.h"
#include "base/debug_print.h"
#include "net/error_translator.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QSet>

namespace {

QCoro::Task<PaginatedResponse<ContactListMember>> fetchMembers(
    ContactListService service, QString listId, PaginationParams params, std::optional<QString> search)
{
    co_return co_await service.getContactListMembers(std::move(listId), params, std::move(search));
}

} // namespace

ContactListViewModel::ContactListViewModel(QString listId, ContactsServices services, QObject* parent)
    : StateViewModel(parent)
    , _listId(std::move(listId))
    , _services(std::move(services))
    , _search(new SearchDebounce(this))
{
    _members = new PagedLoader<ContactListMember>(
        [this](PaginationParams params) {
            return fetchMembers(_services.lists(), _listId, params, _search->query());
        },
        this);
    connect(_members, &PagedLoaderSignals::changed, this, &ViewModel::changed);
    // A contact or a list changed on another page: the list and its members
    // are read again, one page back when every row shown was deleted. A
    // deleted list is closed by the page that deleted it.
    ChangeFeed::current().subscribe(
        this, { ChangeKind::contact, ChangeKind::contactList }, [this](const ChangeBatch& batch) {
            if (batch.deleted(ChangeKind::contactList, _listId))
                return;
            const QStringList gone = batch.ids(ChangeKind::contact, ChangeWhat::deleted);
            qsizetype shownGone = 0;
            for (const ContactListMember& member : _members->items())
                shownGone += gone.contains(member.effectiveContactId()) ? 1 : 0;
            const int current = _members->page();
            const bool emptied = shownGone > 0 && shownGone >= _members->items().size();
            runDetached(reloadListAndMembers(emptied && current > 1 ? current - 1 : current));
        });
    connect(_members, &PagedLoaderSignals::failed, this, [this](std::exception_ptr error, bool) {
        if (_initial) {
            _state.load.fail(contactsFailureText(error));
            Q_EMIT changed();
            return;
        }
        _services.presenter.error(QStringLiteral("Failed to load members"), friendlyErrorMessage(error));
    });
    connect(_search, &SearchDebounce::searchApplied, this, [this] { _members->loadPage(1); });
}

QList<ContactListMember> ContactListViewModel::visibleMembers() const
{
    QList<ContactListMember> shown;
    QSet<QString> seen;
    for (const ContactListMember& member : _members->items()) {
        const QString id = member.effectiveContactId();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        shown.append(member);
    }
    return shown;
}

QString ContactListViewModel::title() const
{
    if (_state.selecting)
        return QString::number(_state.selected.size()) + QStringLiteral(" selected");
    return QStringLiteral("List");
}

QString ContactListViewModel::emptyText() const
{
    return _search->applied().isEmpty() ? QStringLiteral("No members yet")
                                        : QStringLiteral("No matching members");
}

void ContactListViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> ContactListViewModel::membersSettled()
{
    QPointer<ContactListViewModel> self(this);
    while (self && _members->isLoading())
        co_await qCoro(_members, &PagedLoaderSignals::changed);
}

QCoro::Task<> ContactListViewModel::doLoad()
{
    _search->flush();
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    QPointer<ContactListViewModel> self(this);
    std::optional<ContactList> list;
    std::exception_ptr failure;
    try {
        const ContactListService service = _services.lists();
        const QString id = _listId;
        list = co_await service.getContactList(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (failure) {
        _state.load.fail(contactsFailureText(failure));
        Q_EMIT changed();
        co_return;
    }
    _state.list = std::move(list);
    _initial = true;
    _members->loadPage(1);
    co_await membersSettled();
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    _initial = false;
    // A failed first members page has settled the load already.
    if (!_state.load.hasFailed())
        _state.load.set({});
    Q_EMIT changed();
}

void ContactListViewModel::loadMembers(int page)
{
    // A search typed just before the choice is taken first (page 1 of it).
    _members->loadPage(_search->flush() ? 1 : page);
}

void ContactListViewModel::setSearchText(const QString& text)
{
    _search->setText(text);
}

void ContactListViewModel::clearSearch()
{
    _search->clearNow();
}

void ContactListViewModel::startSelection(const QString& contactId)
{
    _state.selecting = true;
    if (!_state.selected.contains(contactId))
        _state.selected.append(contactId);
    Q_EMIT changed();
}

void ContactListViewModel::toggleSelection(const QString& contactId)
{
    if (_state.selected.removeAll(contactId) == 0) {
        _state.selected.append(contactId);
    } else if (_state.selected.isEmpty()) {
        _state.selecting = false;
    }
    Q_EMIT changed();
}

void ContactListViewModel::selectAllOnPage()
{
    // As written: the page's contacts replace the whole selection.
    QStringList ids;
    for (const ContactListMember& member : _members->items()) {
        const QString id = member.effectiveContactId();
        if (!ids.contains(id))
            ids.append(id);
    }
    _state.selecting = true;
    _state.selected = ids;
    Q_EMIT changed();
}

void ContactListViewModel::exitSelection()
{
    _state.selecting = false;
    _state.selected.clear();
    Q_EMIT changed();
}

bool ContactListViewModel::interceptBack()
{
    if (!_state.selecting)
        return false;
    exitSelection();
    return true;
}

void ContactListViewModel::removeMember(const QString& contactId)
{
    runDetached(doRemoveMember(contactId));
}

void ContactListViewModel::removeSelected()
{
    runDetached(doRemoveSelected());
}

void ContactListViewModel::addMembers(QStringList contactIds)
{
    if (contactIds.isEmpty())
        return;
    runDetached(doAddMembers(std::move(contactIds)));
}

void ContactListViewModel::deleteList()
{
    runDetached(doDeleteList());
}

void ContactListViewModel::openMember(const ContactListMember& member)
{
    runDetached(doOpenMember(contactLocation(member.effectiveContactId())));
}

QCoro::Task<> ContactListViewModel::doOpenMember(QString location)
{
    // An edit or a deletion there reaches this page through the change feed.
    co_await _services.open(location);
}

QCoro::Task<> ContactListViewModel::loadListMetadata()
{
    QPointer<ContactListViewModel> self(this);
    try {
        const ContactListService service = _services.lists();
        const QString id = _listId;
        ContactList list = co_await service.getContactList(id);
        if (!self)
            co_return;
        _state.list = std::move(list);
        Q_EMIT changed();
    } catch (...) {
        debugPrint(
            QStringLiteral("Error reloading list metadata: ") + describeException(std::current_exception()));
    }
}

QCoro::Task<> ContactListViewModel::reloadListAndMembers(int page)
{
    QPointer<ContactListViewModel> self(this);
    QCoro::Task<> metadata = loadListMetadata();
    _members->loadPage(page);
    co_await std::move(metadata);
    if (!self)
        co_return;
    co_await membersSettled();
}

QCoro::Task<> ContactListViewModel::doRemoveMember(QString contactId)
{
    QPointer<ContactListViewModel> self(this);
    try {
        const ContactListService service = _services.lists();
        const QString listId = _listId;
        co_await service.removeContactFromList(listId, contactId);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            _services.presenter.error(QStringLiteral("Failed to remove"), friendlyErrorMessage(error));
        co_return;
    }
    if (!self)
        co_return;
    ChangeFeed::current().publish(ChangeKind::contactList, _listId, ChangeWhat::updated, this);
    const int current = _members->page();
    const int page = _members->items().size() <= 1 && current > 1 ? current - 1 : current;
    co_await reloadListAndMembers(page);
    if (!self)
        co_return;
    _services.presenter.success(QStringLiteral("Removed"));
}

QCoro::Task<> ContactListViewModel::doRemoveSelected()
{
    if (_state.selected.isEmpty() || _state.removing())
        co_return;
    QPointer<ContactListViewModel> self(this);
    const int count = int(_state.selected.size());
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Remove Members");
    question.body = QStringLiteral("Remove ") + QString::number(count)
        + QStringLiteral(" selected member(s) from this list?");
    question.confirmLabel = QStringLiteral("Remove");
    question.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(question);
    if (!self || answer != true)
        co_return;
    _state.removal.begin();
    Q_EMIT changed();
    const QStringList ids = _state.selected;
    bool ok = true;
    try {
        const ContactListService service = _services.lists();
        const QString listId = _listId;
        co_await service.removeContactsFromListBulk(listId, ids);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (!ok) {
        _services.presenter.error(QStringLiteral("Failed to remove selected members"));
        _state.removal.fail(QStringLiteral("Failed to remove selected members"));
        Q_EMIT changed();
        co_return;
    }
    _state.selecting = false;
    _state.selected.clear();
    Q_EMIT changed();
    ChangeFeed::current().publish(ChangeKind::contactList, _listId, ChangeWhat::updated, this);
    const int current = _members->page();
    const int page = ids.size() >= _members->items().size() && current > 1 ? current - 1 : current;
    co_await reloadListAndMembers(page);
    if (!self)
        co_return;
    _services.presenter.success(
        QStringLiteral("Removed ") + QString::number(ids.size()) + QStringLiteral(" member(s)"));
    _state.removal.set({});
    Q_EMIT changed();
}

QCoro::Task<> ContactListViewModel::doAddMembers(QStringList contactIds)
{
    QPointer<ContactListViewModel> self(this);
    try {
        const ContactListService service = _services.lists();
        const QString listId = _listId;
        co_await service.addContactsToListBulk(listId, contactIds);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            _services.presenter.error(QStringLiteral("Failed to add"), friendlyErrorMessage(error));
        co_return;
    }
    if (!self)
        co_return;
    ChangeFeed::current().publish(ChangeKind::contactList, _listId, ChangeWhat::updated, this);
    co_await loadListMetadata();
    if (!self)
        co_return;
    _members->loadPage(_members->page());
    co_await membersSettled();
    if (!self)
        co_return;
    // As written: every chosen contact counts, members already in the list too.
    const qsizetype n = contactIds.size();
    _services.presenter.success(QStringLiteral("Added ") + QString::number(n) + QStringLiteral(" member")
        + (n == 1 ? QString() : QStringLiteral("s")));
}

QCoro::Task<> ContactListViewModel::doDeleteList()
{
    QPointer<ContactListViewModel> self(this);
    const ContactListService service = _services.lists();
    const QString listId = _listId;
    const std::function<QCoro::Task<>()> remove
        = [service, listId]() -> QCoro::Task<> { co_await service.deleteContactList(listId); };
    const bool deleted
        = co_await deleteAfterAsking(this, _services.presenter, QStringLiteral("Delete List?"), remove);
    if (!self || !deleted)
        co_return;
    ChangeFeed::current().publish(ChangeKind::contactList, listId, ChangeWhat::deleted, this);
    _services.leave(std::any(), QStringLiteral("/contacts"));
}

Json ContactListViewModel::serialize(const ContactList& list)
{
    Json envelope = Json::object();
    envelope["id"] = json::toStd(list.id);
    envelope["name"] = json::toStd(list.name);
    envelope["type"] = json::toStd(toWire(list.type));
    envelope["memberCount"] = list.memberCount;
    if (list.description && !list.description->trimmed().isEmpty())
        envelope["description"] = json::toStd(*list.description);
    if (!list.tags.isEmpty()) {
        Json tags = Json::array();
        for (const QString& tag : list.tags)
            tags.push_back(json::toStd(tag));
        envelope["tags"] = std::move(tags);
    }
    return envelope;
}
