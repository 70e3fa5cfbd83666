#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/contacts/contact_records.h"
#include "features/contacts/contacts_services.h"
#include "net/paged_loader.h"
#include "ui/kit/search_debounce.h"

#include <QStringList>

#include <optional>

struct ContactListPageState {
    std::optional<ContactList> list; // also read again after a membership change
    // The page's load: the list, then its first members page; it fails when
    // either does.
    LoadOnly load;
    QStringList selected; // contact ids in the order they were selected
    bool selecting = false;
    LoadOnly removal; // the removal of the selected members on its way
    bool removing() const { return removal.isLoading(); }
};

// "/contact-lists/:id": the list, its members in numbered pages of 25 with
// a search, a selection mode, and the membership actions.
class ContactListViewModel : public StateViewModel<ContactListPageState> {
    Q_OBJECT
public:
    ContactListViewModel(QString listId, ContactsServices services, QObject* parent = nullptr);

    const QString& listId() const { return _listId; }
    const PagedLoader<ContactListMember>& members() const { return *_members; }
    SearchDebounce& search() { return *_search; }
    const SearchDebounce& search() const { return *_search; }
    // The members of the page, leaving out a contact shown earlier on it.
    QList<ContactListMember> visibleMembers() const;
    bool isSelected(const QString& contactId) const { return _state.selected.contains(contactId); }
    QString title() const;
    // The empty line of the members table.
    QString emptyText() const;

    // The list and page 1 of its members (also the reload action).
    void load();
    void loadMembers(int page);
    void setSearchText(const QString& text);
    void clearSearch();

    void startSelection(const QString& contactId);
    void toggleSelection(const QString& contactId);
    void selectAllOnPage();
    void exitSelection();
    // A back request: in selection mode it only leaves selection mode and
    // answers true (handled); otherwise false (leave the page).
    bool interceptBack();

    void removeMember(const QString& contactId);
    void removeSelected();
    // The picker's chosen contact ids.
    void addMembers(QStringList contactIds);
    void deleteList();
    void openMember(const ContactListMember& member);

    // The assistant's envelope of a list.
    static Json serialize(const ContactList& list);

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doRemoveMember(QString contactId);
    QCoro::Task<> doRemoveSelected();
    QCoro::Task<> doAddMembers(QStringList contactIds);
    QCoro::Task<> doDeleteList();
    QCoro::Task<> doOpenMember(QString location);
    QCoro::Task<> reloadListAndMembers(int page);
    QCoro::Task<> loadListMetadata();
    // Waits until the members loader has no load running.
    QCoro::Task<> membersSettled();

    QString _listId;
    ContactsServices _services;
    SearchDebounce* _search;
    PagedLoader<ContactListMember>* _members;
    bool _initial = false; // the members load of load(): failures show the error view
};
