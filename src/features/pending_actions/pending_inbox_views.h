#pragma once

#include "data/pending_actions/pending_queue_scope.h"

#include <QList>
#include <QString>

#include <optional>

// The views of the two inbox pages over the pending queue: what each one
// asks the server for and what it says when nothing is there.
struct PendingInboxView {
    QString label;
    PendingQueueScope scope;
    QString emptyTitle;
    QString emptyBody;
};

// "Awaiting your approval": every kind but broadcast posts, by family, plus
// what was already decided.
enum class ApprovalsView { all, comments, messages, calendar, email, done };

namespace approvals_views {
// In the order the filter lists them.
QList<ApprovalsView> all();
PendingInboxView spec(ApprovalsView view);
// The view a `vesk` query word names, lower-cased first; All for any other
// word or none.
ApprovalsView fromWord(const std::optional<QString>& word);
} // namespace approvals_views

// "Requests to amplify": broadcast posts only, open or handled.
enum class AmplifyView { open, handled };

namespace amplify_views {
QList<AmplifyView> all();
PendingInboxView spec(AmplifyView view);
} // namespace amplify_views
