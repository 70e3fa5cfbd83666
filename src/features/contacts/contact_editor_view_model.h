#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/contacts/contact_records.h"
#include "features/contacts/contacts_services.h"

#include <optional>

// What the form holds, as typed.
struct ContactEditorFields {
    QString name;
    QString description;
    QString email;
    QString phone;
    QString organization;
    QString title;
    QString tags;
    bool isPrivate = false;
    QList<SpecialDay> specialDays;

    friend bool operator==(const ContactEditorFields&, const ContactEditorFields&) = default;
};

struct ContactEditorState {
    bool editing = false;
    LoadOnly load; // editing: the contact's load, which fills the fields
    LoadOnly submission; // the save on its way
    bool saving() const { return submission.isLoading(); }
    bool fieldFocused = false;
    ContactEditorFields fields;
    QString nameError;
    QString descriptionError;
    QString emailError;
};

// The one contact form: "/contacts/new" (no id) creates a contact,
// "/contacts/:id/edit" loads one and saves its changes. Leaving with
// unsaved entries asks Save, Discard or Cancel.
class ContactEditorViewModel : public StateViewModel<ContactEditorState> {
    Q_OBJECT
public:
    // An empty id: the new-contact form.
    ContactEditorViewModel(QString contactId, ContactsServices services, QObject* parent = nullptr);

    bool isEditing() const { return _state.editing; }
    // Whether the form stands: a new contact, or the contact loaded.
    bool formOpen() const { return !_state.editing || _state.load.isLoaded(); }
    QString pageTitle() const;
    QString saveLabel() const;

    // Editing: loads the contact and fills the form.
    void start();

    void setName(const QString& text) { setField(&ContactEditorFields::name, text); }
    void setDescription(const QString& text) { setField(&ContactEditorFields::description, text); }
    void setEmail(const QString& text) { setField(&ContactEditorFields::email, text); }
    void setPhone(const QString& text) { setField(&ContactEditorFields::phone, text); }
    void setOrganization(const QString& text) { setField(&ContactEditorFields::organization, text); }
    void setTitle(const QString& text) { setField(&ContactEditorFields::title, text); }
    void setTags(const QString& text) { setField(&ContactEditorFields::tags, text); }
    void setPrivate(bool on);
    void addSpecialDay(const SpecialDay& day);
    void removeSpecialDay(int index);
    void setFieldFocused(bool focused);

    // Whether leaving would lose entries: for a new contact, any text in a
    // field (blanks count) or a special day; when editing, any difference
    // from the loaded contact (special days compared as lists).
    bool hasUnsavedChanges() const;
    // Runs the field checks; false when one failed (its message is set).
    bool validate();

    // Validates and saves; true when it saved (the page is then leaving).
    QCoro::Task<bool> save();
    // The back step: asks first when there are unsaved changes.
    QCoro::Task<> back();
    void requestSave();
    void requestBack();

private:
    void setField(QString ContactEditorFields::*field, const QString& text);
    QCoro::Task<> load();
    void leave();

    QString _contactId;
    ContactsServices _services;
    std::optional<Contact> _loaded;
};
