#include "features/pending_actions/pending_inbox_views.h"

namespace {

const QString kBroadcastPost = QStringLiteral("BROADCAST_POST");
const QString kPending = QStringLiteral("PENDING");
const QString kDecided = QStringLiteral("APPROVED,REJECTED,EXPIRED");

PendingQueueScope approvalsScope(QStringList actionTypes, const QString& status = kPending)
{
    PendingQueueScope scope;
    scope.actionTypes = std::move(actionTypes);
    scope.excludeActionTypes = { kBroadcastPost };
    scope.status = status;
    return scope;
}

} // namespace

namespace approvals_views {

QList<ApprovalsView> all()
{
    return { ApprovalsView::all, ApprovalsView::comments, ApprovalsView::messages, ApprovalsView::calendar,
        ApprovalsView::email, ApprovalsView::done };
}

PendingInboxView spec(ApprovalsView view)
{
    const QString waitingTitle = QStringLiteral("Nothing is waiting on you");
    const QString waitingBody
        = QStringLiteral("You're all caught up. I'll put anything that needs your call right here.");
    switch (view) {
    case ApprovalsView::comments:
        return { QStringLiteral("Comment replies"), approvalsScope({ QStringLiteral("COMMENT_REPLY") }),
            waitingTitle, waitingBody };
    case ApprovalsView::messages:
        return { QStringLiteral("Messages"), approvalsScope({ QStringLiteral("DM_REPLY") }), waitingTitle,
            waitingBody };
    case ApprovalsView::calendar:
        return { QStringLiteral("Calendar"),
            approvalsScope({ QStringLiteral("CALENDAR_RSVP"), QStringLiteral("CALENDAR_CONFLICT"),
                QStringLiteral("CALENDAR_PROPOSE_NEW_TIME"), QStringLiteral("CALENDAR_CREATE"),
                QStringLiteral("CALENDAR_UPDATE"), QStringLiteral("CALENDAR_DELETE") }),
            waitingTitle, waitingBody };
    case ApprovalsView::email:
        return { QStringLiteral("Email"),
            approvalsScope({ QStringLiteral("EMAIL_REPLY"), QStringLiteral("SEQUENCE_STEP") }), waitingTitle,
            waitingBody };
    case ApprovalsView::done:
        return { QStringLiteral("Done"), approvalsScope({}, kDecided),
            QStringLiteral("You haven't handled anything yet"),
            QStringLiteral("Approved, rejected and expired items collect here once you start working through "
                           "the queue.") };
    case ApprovalsView::all:
        break;
    }
    return { QStringLiteral("All"), approvalsScope({}), waitingTitle, waitingBody };
}

ApprovalsView fromWord(const std::optional<QString>& word)
{
    const QString w = word.value_or(QString()).toLower();
    if (w == QLatin1String("comments") || w == QLatin1String("engagement"))
        return ApprovalsView::comments;
    if (w == QLatin1String("messages") || w == QLatin1String("messaging"))
        return ApprovalsView::messages;
    if (w == QLatin1String("calendar"))
        return ApprovalsView::calendar;
    if (w == QLatin1String("email"))
        return ApprovalsView::email;
    if (w == QLatin1String("done"))
        return ApprovalsView::done;
    return ApprovalsView::all;
}

} // namespace approvals_views

namespace amplify_views {

QList<AmplifyView> all()
{
    return { AmplifyView::open, AmplifyView::handled };
}

PendingInboxView spec(AmplifyView view)
{
    PendingQueueScope scope;
    scope.actionTypes = { kBroadcastPost };
    if (view == AmplifyView::handled) {
        scope.status = kDecided;
        return { QStringLiteral("Handled"), scope, QStringLiteral("You haven't answered any requests yet"),
            QStringLiteral("Requests you approve or decline collect here.") };
    }
    scope.status = kPending;
    return { QStringLiteral("Open"), scope, QStringLiteral("No one has asked you to amplify anything"),
        QStringLiteral(
            "When a teammate wants a post shared from your accounts, I'll bring it here for your call.") };
}

} // namespace amplify_views
