#include "features/contacts/contacts_page_view_model.h"

#include "base/debug_print.h"

#include <QPointer>

namespace {

QCoro::Task<PaginatedResponse<Contact>> fetchContacts(ContactService service,
    std::optional<ContactType> filter, PaginationParams params, std::optional<QString> search)
{
    if (!filter)
        co_return co_await service.getCombinedContacts(params, search);
    if (*filter == ContactType::PUBLIC)
        co_return co_await service.getPublicContacts(params, search);
    co_return co_await service.getMyContacts(params, search);
}

QCoro::Task<PaginatedResponse<ContactList>> fetchLists(ContactListService service,
    std::optional<ContactListType> filter, PaginationParams params, std::optional<QString> search)
{
    if (!filter)
        co_return co_await service.getCombinedContactLists(params, search);
    if (*filter == ContactListType::PUBLIC)
        co_return co_await service.getPublicContactLists(params, search);
    co_return co_await service.getMyContactLists(params, search);
}

} // namespace

ContactsPageViewModel::ContactsPageViewModel(ContactsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _search(new SearchDebounce(this))
{
    _contacts = new PagedLoader<Contact>(
        [this](PaginationParams params) {
            return fetchContacts(_services.contacts(), _state.contactFilter, params, _search->query());
        },
        this);
    _lists = new PagedLoader<ContactList>(
        [this](PaginationParams params) {
            return fetchLists(_services.lists(), _state.listFilter, params, _search->query());
        },
        this);
    connect(_contacts, &PagedLoaderSignals::changed, this, &ViewModel::changed);
    ChangeFeed::current().subscribe(this, { ChangeKind::contact, ChangeKind::contactList },
        [this](const ChangeBatch& batch) { applyChanges(batch); });
    connect(_lists, &PagedLoaderSignals::changed, this, &ViewModel::changed);
    connect(_contacts, &PagedLoaderSignals::failed, this, [](std::exception_ptr error, bool) {
        debugPrint(QStringLiteral("Error loading contacts: ") + describeException(error));
    });
    connect(_lists, &PagedLoaderSignals::failed, this, [](std::exception_ptr error, bool) {
        debugPrint(QStringLiteral("Error loading contact lists: ") + describeException(error));
    });
    connect(_search, &SearchDebounce::searchApplied, this, [this] {
        _contacts->loadPage(1);
        _lists->loadPage(1);
        Q_EMIT changed();
    });
}

void ContactsPageViewModel::start()
{
    _contacts->loadPage(1);
    _lists->loadPage(1);
}

void ContactsPageViewModel::setTab(int tab)
{
    update(&ContactsPageState::tab,
        tab == ContactsPageState::lists ? int(ContactsPageState::lists) : int(ContactsPageState::people));
}

void ContactsPageViewModel::setSearchFocused(bool focused)
{
    update(&ContactsPageState::searchFocused, focused);
}

void ContactsPageViewModel::setSearchText(const QString& text)
{
    _search->setText(text);
}

void ContactsPageViewModel::clearSearch()
{
    _search->clearNow();
}

bool ContactsPageViewModel::restartForPendingSearch()
{
    if (!_search->flush())
        return false;
    _contacts->loadPage(1);
    _lists->loadPage(1);
    Q_EMIT changed();
    return true;
}

void ContactsPageViewModel::loadContacts(int page)
{
    if (!restartForPendingSearch())
        _contacts->loadPage(page);
}

void ContactsPageViewModel::loadLists(int page)
{
    if (!restartForPendingSearch())
        _lists->loadPage(page);
}

void ContactsPageViewModel::refresh()
{
    if (restartForPendingSearch())
        return;
    _contacts->loadPage(_contacts->page());
    _lists->loadPage(_lists->page());
}

void ContactsPageViewModel::applyFilter(bool publicOnly)
{
    if (_state.tab == ContactsPageState::lists) {
        _state.listFilter = publicOnly ? ContactListType::PUBLIC : ContactListType::PRIVATE;
        Q_EMIT changed();
        loadLists(1);
    } else {
        _state.contactFilter = publicOnly ? ContactType::PUBLIC : ContactType::PRIVATE;
        Q_EMIT changed();
        loadContacts(1);
    }
}

void ContactsPageViewModel::clearFilter()
{
    if (_state.tab == ContactsPageState::lists) {
        _state.listFilter.reset();
        Q_EMIT changed();
        loadLists(1);
    } else {
        _state.contactFilter.reset();
        Q_EMIT changed();
        loadContacts(1);
    }
}

bool ContactsPageViewModel::beginSheet()
{
    if (_state.sheetOpen)
        return false;
    update(&ContactsPageState::sheetOpen, true);
    return true;
}

void ContactsPageViewModel::endSheet()
{
    update(&ContactsPageState::sheetOpen, false);
}

void ContactsPageViewModel::create(CreateChoice choice)
{
    switch (choice) {
    case CreateChoice::contact:
        runDetached(_services.open(QStringLiteral("/contacts/new")));
        return;
    case CreateChoice::list:
        runDetached(_services.open(QStringLiteral("/contact-lists/new")));
        return;
    case CreateChoice::importFromPhone:
        _services.presenter.info(QStringLiteral("Not available on desktop"),
            QStringLiteral("Phone contacts import is mobile-only."));
        return;
    }
}

void ContactsPageViewModel::openContact(const Contact& contact)
{
    runDetached(openRecord(contactLocation(contact.id)));
}

void ContactsPageViewModel::openList(const ContactList& list)
{
    runDetached(openRecord(contactListLocation(list.id)));
}

QCoro::Task<> ContactsPageViewModel::openRecord(QString location)
{
    // An edit or a deletion there reaches this page through the change feed.
    co_await _services.open(location);
}

void ContactsPageViewModel::applyChanges(const ChangeBatch& batch)
{
    if (restartForPendingSearch())
        return;
    const auto pageAfter = [](int current, qsizetype rows, qsizetype gone) {
        return gone > 0 && gone >= rows && current > 1 ? current - 1 : current;
    };
    const QStringList contactsGone = batch.ids(ChangeKind::contact, ChangeWhat::deleted);
    qsizetype shownContactsGone = 0;
    for (const Contact& contact : _contacts->items())
        shownContactsGone += contactsGone.contains(contact.id) ? 1 : 0;
    const QStringList listsGone = batch.ids(ChangeKind::contactList, ChangeWhat::deleted);
    qsizetype shownListsGone = 0;
    for (const ContactList& list : _lists->items())
        shownListsGone += listsGone.contains(list.id) ? 1 : 0;
    // Both tabs: a contact's change shows in the lists' members and counts,
    // a list's in the contacts' lists.
    _contacts->loadPage(pageAfter(_contacts->page(), _contacts->items().size(), shownContactsGone));
    _lists->loadPage(pageAfter(_lists->page(), _lists->items().size(), shownListsGone));
}

QString ContactsPageViewModel::searchHint() const
{
    return _state.tab == ContactsPageState::lists ? QStringLiteral("Search lists...")
                                                  : QStringLiteral("Search contacts...");
}

QString ContactsPageViewModel::emptyTitle(int tab) const
{
    const bool searching = !_search->applied().isEmpty();
    if (tab == ContactsPageState::lists)
        return searching ? QStringLiteral("No lists found") : QStringLiteral("No contact lists yet");
    return searching ? QStringLiteral("No contacts found") : QStringLiteral("No contacts yet");
}

QString ContactsPageViewModel::emptyMessage(int tab) const
{
    if (!_search->applied().isEmpty())
        return QStringLiteral("Try adjusting your search terms");
    return tab == ContactsPageState::lists ? QStringLiteral("Create your first contact list to get started")
                                           : QStringLiteral("Create your first contact to get started");
}
