#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/contacts/contact_records.h"
#include "features/contacts/contacts_services.h"

struct NewListState {
    QString name;
    QString description;
    QString tags;
    ContactListType type = ContactListType::PRIVATE;
    LoadOnly submission; // the save on its way
    bool saving() const { return submission.isLoading(); }
    bool fieldFocused = false;
    QString nameError;

    friend bool operator==(const NewListState&, const NewListState&) = default;
};

// "/contact-lists/new": name, description, tags and visibility; a saved
// list leads to "/contacts".
class NewListViewModel : public StateViewModel<NewListState> {
    Q_OBJECT
public:
    explicit NewListViewModel(ContactsServices services, QObject* parent = nullptr);

    void setName(const QString& text) { update(&NewListState::name, text); }
    void setDescription(const QString& text) { update(&NewListState::description, text); }
    void setTags(const QString& text) { update(&NewListState::tags, text); }
    void setType(ContactListType type) { update(&NewListState::type, type); }
    void setFieldFocused(bool focused) { update(&NewListState::fieldFocused, focused); }

    // Any text in a field, blanks included; the visibility does not count.
    bool hasUnsavedChanges() const;
    bool validate();
    QCoro::Task<bool> save();
    QCoro::Task<> back();
    void requestSave();
    void requestBack();

private:
    ContactsServices _services;
};
