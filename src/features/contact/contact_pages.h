#pragma once

#include "features/contact/contact_services.h"

#include <QWidget>

class AuthLayout;
class ContactFormContent;

// "/contact": the form framed like the signed-out pages, open to everyone.
// Leaving it goes back to the page below, else to the home of the window's
// width for a user who was signed in when it opened, else to "/login".
class ContactUsPage : public QWidget {
    Q_OBJECT
public:
    explicit ContactUsPage(ContactServices services = {}, QWidget* parent = nullptr);

    ContactFormContent* form() const { return _form; }
    AuthLayout* frame() const { return _layout; }
    // Where leaving goes when no page is below.
    QString fallbackLocation() const;
    void leave();

private:
    ContactServices _services;
    NavigationContext _navigation;
    bool _signedInAtOpen = false;
    AuthLayout* _layout = nullptr;
    ContactFormContent* _form = nullptr;
};

// "/settings/contact": the same form in the settings area, at most 600 px wide.
class SettingsContactPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsContactPage(ContactServices services = {}, QWidget* parent = nullptr);
    ContactFormContent* form() const { return _form; }

private:
    ContactFormContent* _form = nullptr;
};
