#pragma once

#include "base/view_model.h"
#include "data/contacts/contact_records.h"
#include "features/contacts/contacts_services.h"
#include "net/paged_loader.h"
#include "ui/kit/search_debounce.h"

#include <QSet>
#include <QStringList>

struct MemberPickerState {
    QString error; // the first page failed; empty: none
    QStringList selected; // in the order first chosen

    friend bool operator==(const MemberPickerState&, const MemberPickerState&) = default;
};

// The add-members sheet: every contact (own and public) in growing pages of
// 25 with a search; ticks survive searches and further pages.
class MemberPickerViewModel : public StateViewModel<MemberPickerState> {
    Q_OBJECT
public:
    explicit MemberPickerViewModel(ContactsServices services, QObject* parent = nullptr);

    const PagedLoader<Contact>& contacts() const { return *_contacts; }
    SearchDebounce& search() { return *_search; }

    void start();
    void setSearchText(const QString& text);
    void clearSearch();
    // The scroll moved (offset and maximum of the list's scroll range).
    void scrolled(int offset, int maximum);
    void toggle(const QString& contactId);
    bool isSelected(const QString& contactId) const { return _selected.contains(contactId); }

    // "Add" (disabled) or "Add (N)".
    QString addLabel() const;
    bool canAdd() const { return !_state.selected.isEmpty(); }
    // "No matching people" or "No contacts".
    QString emptyText() const;
    // A row's second line: the display title, else the contact info.
    static QString subtitle(const Contact& contact);

private:
    ContactsServices _services;
    SearchDebounce* _search;
    PagedLoader<Contact>* _contacts;
    QSet<QString> _selected;
};
