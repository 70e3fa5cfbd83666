#pragma once

#include "data/connections/connection_records.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <any>
#include <functional>

class DioClient;
class QWidget;
class SetupClipboard;
class SetupFileSource;

// The connector setup feature's seam: a default-constructed value uses the
// application's client and router; tests replace single members (forPage
// fills the unset ones for a page).
struct ConnectorSetupServices {
    // Unset: DioClient::instance().
    DioClient* client = nullptr;
    // Closes the page with a result; unset: nothing.
    std::function<void(std::any result)> pop;
    // Unset: SetupFileSource::desktop().
    SetupFileSource* files = nullptr;
    // Unset: SetupClipboard::desktop().
    SetupClipboard* clipboard = nullptr;
    // Toasts and confirmations; the page fills the unset members over itself.
    FeaturePresenter presenter;
    // Pushes `page` over `context` and completes with what it closed with;
    // unset: the router's push.
    std::function<QCoro::Task<std::any>(const QWidget* context, QWidget* page)> pushPage;
    // The leader's connections; unset: OAuthConnectionService.
    std::function<QCoro::Task<QList<OAuthConnection>>()> fetchConnections;
    // Removes one connection, true on success; unset: OAuthConnectionService.
    std::function<QCoro::Task<bool>(QString connectionId)> disconnectConnection;

    DioClient* http() const;
    SetupFileSource& fileSource() const;
    SetupClipboard& clipboardAccess() const;
    QCoro::Task<std::any> push(const QWidget* context, QWidget* page) const;
    QCoro::Task<QList<OAuthConnection>> connections() const;
    QCoro::Task<bool> disconnect(QString connectionId) const;
    void close(std::any result) const;

    // A copy whose unset members act on `page`'s router.
    ConnectorSetupServices forPage(QWidget* page) const;
};
