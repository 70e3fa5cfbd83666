#pragma once

#include "base/loadable.h"
#include "data/account/session_context.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;
class LoadFaces;

// What the narrow home needs before it can show; empty members use the
// authentication service and the acting-team context.
struct UnifiedHomeServices {
    std::function<std::optional<SessionContext>()> heldSession;
    std::function<QCoro::Task<std::optional<SessionContext>>()> fetchSession;
    std::function<bool()> hasActingTeam;
    std::function<QCoro::Task<>()> restoreTeam;
    // The narrow home itself, given the loaded session.
    std::function<QWidget*(const SessionContext& session)> buildHome;
};

// The narrow window's home: the session (and, with team memberships, the
// acting team) is made ready first, with a skeleton meanwhile; without a
// session or on an error, "Unable to load home" with a retry.
class UnifiedHomeFrame : public QWidget {
    Q_OBJECT
public:
    explicit UnifiedHomeFrame(UnifiedHomeServices services, QWidget* parent = nullptr);

    // "loading", "failed" or "ready".
    QString stateName() const;
    // The failure's message while it shows.
    KitLabel* errorText() const;
    void retry();

private:
    QCoro::Task<> load(LoadState::Ticket ticket);
    QCoro::Task<> ensureTeam(SessionContext session);
    void render();

    UnifiedHomeServices _services;
    // The session made ready; a failure without a session has no text.
    Loadable<SessionContext> _session;
    LoadFaces* _faces;
    QPointer<QWidget> _home;
};
