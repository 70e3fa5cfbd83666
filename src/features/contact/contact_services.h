#pragma once

#include "auth/navigation_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;
struct User;

// The contact feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct ContactServices {
    // The signed-in user, if any; unset: the authentication service's.
    std::function<std::optional<User>()> currentUser;
    // Sends the lead; unset: LeadService. Throws on failure.
    std::function<QCoro::Task<>(QString email, QString message, QString name, QString phone)> submit;
    // Opens an address outside the application; false when nothing can
    // open it. Unset: the desktop's handler.
    std::function<bool(const QUrl& url)> openExternal;
    // Unset: NavigationContext::forWidget.
    std::function<NavigationContext(QWidget* page)> navigation;

    std::optional<User> user() const;
    QCoro::Task<> submitContact(QString email, QString message, QString name, QString phone) const;
    bool open(const QUrl& url) const;
    NavigationContext navigationFor(QWidget* page) const;
};
