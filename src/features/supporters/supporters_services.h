#pragma once

#include "data/supporters/supporter_repository.h"
#include "data/supporters/supporter_service.h"
#include "platform/image_share.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <any>
#include <functional>
#include <memory>

class DioClient;
class QWidget;

// What the edit page is opened with, from one leader of "my leaders".
struct EditSupportTarget {
    QString leaderId;
    QString leaderName;
    QString category;
};

// The supporters feature's seam: a default-constructed value uses the
// application's client, router, clipboard and session; tests replace single
// members (forPage fills the unset ones for a page).
struct SupportersServices {
    // Unset: DioClient::instance().
    DioClient* client = nullptr;
    FeaturePresenter presenter;
    // Opens an in-app location on top; completes with the pushed page's result.
    std::function<QCoro::Task<std::any>(QString location)> push;
    // Replaces the navigation stack.
    std::function<void(QString location)> go;
    // Closes the page with a result.
    std::function<void(std::any result)> pop;
    // Opens the edit page for one leader; completes with its result.
    std::function<QCoro::Task<std::any>(EditSupportTarget target)> editSupport;
    // Reloads the session context (AuthService::fetchSessionContext).
    std::function<QCoro::Task<>()> refreshSession;
    // Puts plain text on the clipboard.
    std::function<void(QString text)> copyText;
    // Passes the QR image on; unset: nothing can take it.
    std::shared_ptr<ImageShare> share;
    // The clock; unset: the current time.
    std::function<QDateTime()> now;
    // Waits; unset: a timer.
    std::function<QCoro::Task<>(int ms)> wait;

    SupporterRepository repository() const;
    SupporterService service() const;
    QDateTime currentTime() const;
    QCoro::Task<std::any> open(QString location) const;
    void replaceWith(const QString& location) const;
    void close(std::any result) const;
    QCoro::Task<std::any> openEditSupport(EditSupportTarget target) const;
    QCoro::Task<> reloadSession() const;
    void copy(const QString& text) const;
    QCoro::Task<> pause(int ms) const;

    SupportersServices forPage(QWidget* page) const;
};

// "/support-join/<id>" with the id as one encoded segment.
QString supportJoinLocation(const QString& cardId);
