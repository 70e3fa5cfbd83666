#pragma once

#include "data/contacts/contact_list_service.h"
#include "data/contacts/contact_service.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <any>
#include <exception>
#include <functional>
#include <optional>

class DioClient;
class QWidget;

// The contacts feature's seam: a default-constructed value uses the
// application's client, router and the kit's overlays over the page (see
// forPage); tests replace single members.
struct ContactsServices {
    // Unset: DioClient::instance().
    DioClient* client = nullptr;
    FeaturePresenter presenter;
    // The unsaved-changes question; nothing when dismissed or unset.
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>(QString title, QString message)>
        unsavedChanges;
    // Runs `action` behind the blocking loading dialog; unset: runs it.
    std::function<QCoro::Task<>(QString message, std::function<QCoro::Task<>()> action)> withLoading;
    // Opens an in-app location on top and completes with the value the
    // pushed page closes with.
    std::function<QCoro::Task<std::any>(QString location)> push;
    // Replaces the navigation stack.
    std::function<void(QString location)> go;
    // Closes the page with a result; whether there is a page to go back to.
    std::function<void(std::any result)> pop;
    std::function<bool()> canPop;
    // Leaves the page: back to the page below with the result, else to the
    // fallback location, the page gone from the router's trail either way. Unset:
    // the router's backOr when push, go, pop and canPop are the router's
    // too, else pop or go.
    std::function<void(std::any result, QString fallback)> leavePage;
    // Today's local date; unset: the clock's.
    std::function<QDate()> today;
    // How a deleted contact's cache entries are removed; unset: DataCache.
    std::function<void(const QString& key)> clearCache;

    ContactService contacts() const;
    ContactListService lists() const;
    QDate currentDate() const;
    QCoro::Task<std::optional<UnsavedChangesChoice>> askUnsaved(QString title, QString message) const;
    QCoro::Task<> loading(QString message, std::function<QCoro::Task<>()> action) const;
    QCoro::Task<std::any> open(QString location) const;
    void replaceWith(const QString& location) const;
    // Pops with `result` when a page is below, else goes to `fallback`.
    void leave(std::any result, const QString& fallback) const;

    // These services with the unset members filled in for `page`: the kit's
    // overlays over it and the router that shows it.
    ContactsServices forPage(QWidget* page) const;
};

// A failed load or action said for the person: the server's own message or a
// sentence for the kind of failure, and the service's own refusal of an
// argument as it stands; never a request line or a host (the services log
// those).
QString contactsFailureText(std::exception_ptr error);

// Asks `title` ("This action cannot be undone.", "Delete") and, on yes,
// runs `remove`; its failure is told as "Failed to delete" while `owner`
// lives. True once it is deleted, if `owner` still lives.
QCoro::Task<bool> deleteAfterAsking(QPointer<QObject> owner, FeaturePresenter presenter, QString title,
    std::function<QCoro::Task<>()> remove);

// The location of one contact or list (the id as one encoded segment).
QString contactLocation(const QString& id);
QString contactListLocation(const QString& id);
