#pragma once

#include "base/json.h"
#include "navigation/route_extra.h"
#include "shell/conversation_summon.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class DioClient;
class QWidget;

// The planning feature's seam. A default-constructed value uses the
// application's client, router, acting-team permissions, authoring service,
// summon function and clock; tests replace single members.
struct PlanningServices {
    DioClient* client = nullptr; // null: the shared client
    FeaturePresenter presenter; // unset members: set by the page (kitOver)
    // Opens an in-app location on top of the current page.
    std::function<void(const QString& location)> push;
    // Opens an in-app location with an extra and completes with the result
    // the page closes with; unset: the application's router.
    std::function<QCoro::Task<std::any>(QString location, RouteExtra extra)> pushForResult;
    // Closes the current page with a result; unset: the application's router.
    std::function<void(std::any result)> close;
    // Whether the acting member holds a permission key; unset: PermissionUtils.
    std::function<bool(const QString& key)> permission;
    // Opens "/conversation/new" with a page's snapshot and a prompt; unset:
    // summonConversation.
    std::function<void(const QString& prompt, SnapshotBuilder snapshot)> summon;
    // Opens a strategy setup session; the new conversation's id. Unset: the
    // authoring service.
    std::function<QCoro::Task<QString>(Json context, QString originHint)> openSession;
    // The page the dialogs stand over; set by the page that owns the view model.
    QPointer<QWidget> dialogHost;
    // Runs the restrategize dialog for a goal over `page`; unset: the strategist's.
    std::function<void(QWidget* page, const QString& goalId, std::optional<QString> goalLabel,
        std::optional<QString> existingStrategyId)>
        restrategize;
    // The current time; unset: the clock.
    std::function<QDateTime()> clock;

    DioClient* http() const;
    void open(const QString& location) const;
    QCoro::Task<std::any> openForResult(QString location, RouteExtra extra) const;
    void closeWith(std::any result) const;
    bool may(const QString& key) const;
    void summonChat(const QString& prompt, const SnapshotBuilder& snapshot) const;
    QCoro::Task<QString> startSession(Json context, QString originHint) const;
    // The restrategize dialog over the dialog host.
    void runRestrategize(const QString& goalId, std::optional<QString> goalLabel = std::nullopt,
        std::optional<QString> existingStrategyId = std::nullopt) const;
    QDateTime now() const;
};
