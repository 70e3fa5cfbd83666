#pragma once

#include "account_state/change_feed.h"
#include "base/view_model.h"
#include "data/contacts/contact_records.h"
#include "features/contacts/contacts_services.h"
#include "net/paged_loader.h"
#include "ui/kit/search_debounce.h"

#include <optional>

struct ContactsPageState {
    enum Tab { people = 0, lists = 1 };
    int tab = people;
    std::optional<ContactType> contactFilter;
    std::optional<ContactListType> listFilter;
    bool searchFocused = false;
    bool sheetOpen = false; // the filter or the create sheet

    friend bool operator==(const ContactsPageState&, const ContactsPageState&) = default;
};

// "/contacts": two tabs (People, Lists) of numbered pages of 25, one search
// for both, a visibility filter per tab, and the create choices.
class ContactsPageViewModel : public StateViewModel<ContactsPageState> {
    Q_OBJECT
public:
    enum class CreateChoice { contact, list, importFromPhone };

    explicit ContactsPageViewModel(ContactsServices services, QObject* parent = nullptr);

    const PagedLoader<Contact>& contacts() const { return *_contacts; }
    const PagedLoader<ContactList>& lists() const { return *_lists; }
    SearchDebounce& search() { return *_search; }
    const SearchDebounce& search() const { return *_search; }

    // Loads page 1 of both tabs.
    void start();
    void setTab(int tab);
    void setSearchFocused(bool focused);
    void setSearchText(const QString& text);
    void clearSearch();
    // A page choice of the footer of one tab.
    void loadContacts(int page);
    void loadLists(int page);
    // Pull to refresh: both tabs at their current pages.
    void refresh();
    // The filter sheet's choices for the current tab; the other tab's stays.
    void applyFilter(bool publicOnly);
    void clearFilter();
    // One sheet at a time: false while one is open.
    bool beginSheet();
    void endSheet();
    void create(CreateChoice choice);
    void openContact(const Contact& contact);
    void openList(const ContactList& list);

    QString searchHint() const;
    // The empty state of a tab: title and message.
    QString emptyTitle(int tab) const;
    QString emptyMessage(int tab) const;

private:
    // Opens a contact or a list on top; one deleted there leaves `tab`.
    QCoro::Task<> openRecord(QString location);
    // Both tabs read again after a write elsewhere, a tab one page back
    // when every row it showed was deleted.
    void applyChanges(const ChangeBatch& batch);
    // Takes a pending search first: when it changed, both tabs start over.
    bool restartForPendingSearch();

    ContactsServices _services;
    SearchDebounce* _search;
    PagedLoader<Contact>* _contacts;
    PagedLoader<ContactList>* _lists;
};
