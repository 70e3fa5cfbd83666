#pragma once

#include "data/contacts/contact_records.h"
#include "features/contacts/contacts_services.h"
#include "shell/single_entity_screen_context.h"

#include <QPointer>
#include <QWidget>

class AppScaffold;
class ContactDetailViewModel;
class ContactEditorViewModel;
class ContactListViewModel;
class ContactsPageViewModel;
class ContactsTable;
class ElegantIconButton;
class ElegantSegmentedControl;
class ElegantTextField;
class KitLabel;
class KitTextController;
class LoadFaces;
class NewListViewModel;
class PageSearchField;
class PaginationFooter;
class PrimaryButton;
class QStackedWidget;
class QVBoxLayout;

// Escape on `page` (or inside it) runs `close`: it closes what the page has open (a selection), never the
// page, whose back step its scaffold takes from every back control and key.
void installEscapeClose(QWidget* page, std::function<void()> close);

// "/contacts".
class ContactsPage : public QWidget {
    Q_OBJECT
public:
    explicit ContactsPage(ContactsServices services = {}, QWidget* parent = nullptr);
    ~ContactsPage() override;
    ContactsPageViewModel* viewModel() const { return _vm; }
    ContactsTable* peopleTable() const { return _people; }
    ContactsTable* listsTable() const { return _listsTable; }
    PageSearchField* searchField() const { return _searchField; }
    void showFilterSheet();
    void showCreateSheet();

protected:
    // The top bar shows its actions when placed; bring them in line again.
    void showEvent(QShowEvent* event) override;
    // Down in the search goes to the first row shown; Enter opens it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    ContactsTable* shownTable() const;

    ContactsServices _services;
    ContactsPageViewModel* _vm;
    KitTextController* _search;
    PageSearchField* _searchField;
    ElegantSegmentedControl* _tabs;
    QStackedWidget* _tabStack;
    LoadFaces* _peopleFaces;
    LoadFaces* _listFaces;
    ContactsTable* _people;
    ContactsTable* _listsTable;
    PaginationFooter* _peopleFooter;
    PaginationFooter* _listsFooter;
    // The rows on screen; the tables are built again only when they change.
    std::optional<QList<Contact>> _shownContacts;
    std::optional<QList<ContactList>> _shownLists;
};

// "/contacts/:id".
class ContactDetailPage : public QWidget, public SingleEntityScreenContext<Contact> {
    Q_OBJECT
public:
    ContactDetailPage(QString contactId, ContactsServices services = {}, QWidget* parent = nullptr);
    ContactDetailViewModel* viewModel() const { return _vm; }
    void openAddToLists();

protected:
    QString moduleId() const override { return QStringLiteral("contacts.detail"); }
    const Contact* entity() const override;
    Json serialize(const Contact& contact) const override;

protected:
    // The top bar shows its actions when placed; bring them in line again.
    void showEvent(QShowEvent* event) override;

private:
    void render();

    ContactsServices _services;
    ContactDetailViewModel* _vm;
    LoadFaces* _faces;
    QWidget* _spinner;
    AppScaffold* _scaffold = nullptr;
    QList<ElegantIconButton*> _actions;
    QVBoxLayout* _content;
    QPointer<QWidget> _shown;
};

// "/contacts/new" and "/contacts/:id/edit".
class ContactEditorPage : public QWidget {
    Q_OBJECT
public:
    // An empty id: a new contact.
    explicit ContactEditorPage(QString contactId, ContactsServices services = {}, QWidget* parent = nullptr);
    ~ContactEditorPage() override;
    ContactEditorViewModel* viewModel() const { return _vm; }
    ElegantTextField* field(int index) const { return _fields.value(index); }
    void addSpecialDay();

protected:
    // The top bar shows its actions when placed; bring them in line again.
    void showEvent(QShowEvent* event) override;

private:
    void render();

    ContactsServices _services;
    ContactEditorViewModel* _vm;
    LoadFaces* _faces;
    QList<ElegantTextField*> _fields;
    class ElegantSwitch* _private;
    KitLabel* _privateLabel;
    QVBoxLayout* _days;
    PrimaryButton* _save;
    ElegantIconButton* _saveAction;
    QWidget* _savingSpinner;
    AppScaffold* _scaffold = nullptr;
};

// "/contact-lists/:id".
class ContactListPage : public QWidget, public SingleEntityScreenContext<ContactList> {
    Q_OBJECT
public:
    ContactListPage(QString listId, ContactsServices services = {}, QWidget* parent = nullptr);
    ContactListViewModel* viewModel() const { return _vm; }
    ContactsTable* membersTable() const { return _table; }
    void openPicker();

protected:
    QString moduleId() const override { return QStringLiteral("contact_lists.detail"); }
    const ContactList* entity() const override;
    Json serialize(const ContactList& list) const override;

protected:
    // The top bar shows its actions when placed; bring them in line again.
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void back();

    ContactsServices _services;
    ContactListViewModel* _vm;
    AppScaffold* _scaffold;
    KitTextController* _search;
    LoadFaces* _faces;
    QWidget* _header;
    QVBoxLayout* _headerBox;
    ContactsTable* _table;
    KitLabel* _tableNote;
    PaginationFooter* _footer;
    QList<ElegantIconButton*> _normalActions;
    QList<ElegantIconButton*> _selectionActions;
    QWidget* _removingSpinner;
    PrimaryButton* _add;
};

// "/contact-lists/new".
class NewListPage : public QWidget {
    Q_OBJECT
public:
    explicit NewListPage(ContactsServices services = {}, QWidget* parent = nullptr);
    NewListViewModel* viewModel() const { return _vm; }

protected:
    // The top bar shows its actions when placed; bring them in line again.
    void showEvent(QShowEvent* event) override;

private:
    void render();

    ContactsServices _services;
    NewListViewModel* _vm;
    ElegantTextField* _name;
    ElegantSegmentedControl* _type;
    PrimaryButton* _save;
    ElegantIconButton* _saveAction;
    QWidget* _savingSpinner;
    AppScaffold* _scaffold = nullptr;
};
