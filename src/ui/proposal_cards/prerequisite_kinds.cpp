#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "data/connections/oauth_connect_target.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/card_links.h"
#include "ui/proposal_cards/connection_prerequisite.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/proposal_cards/source_adapter_prerequisite.h"
#include "ui/proposal_cards/subject_create_prerequisite.h"
#include "ui/style/app_theme.h"

#include <QPointer>

namespace {

struct ConnectionPrerequisiteState {
    QPointer<ConnectionPrerequisiteCard> handle;
};
struct SourceAdapterPrerequisiteState {
    QPointer<SourceAdapterPrerequisiteCard> handle;
};
struct SubjectCreatePrerequisiteState {
    QPointer<SubjectCreatePrerequisiteCard> handle;
};

// The prerequisite payload: a map, or nothing.
const Json* prerequisitePayload(const Message& message)
{
    const Json* payload = json::find(message.metadataOrEmpty(), "payload");
    return payload && payload->is_object() ? payload : nullptr;
}

QWidget* prerequisiteApology(const QString& text, QWidget* parent)
{
    auto* label = new KitLabel(text, KitText::body.withSize(15), ink(&AppTheme::txtSecondary), parent);
    label->setObjectName(QStringLiteral("proposalApology"));
    return label;
}

template<typename State>
ResumeEventPtr composePrerequisiteConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<State>(&controller.slot);
    if (state && state->handle)
        return std::make_shared<ConfirmPrerequisiteEventV1>(
            resume_events::confirmPrerequisite(message, state->handle->composeEditedPayload()));
    return std::make_shared<ConfirmPrerequisiteEventV1>(resume_events::confirmPrerequisite(message));
}

ResumeEventPtr composePrerequisiteCancel(const Message& message, HitlPayloadController&)
{
    return std::make_shared<CancelPrerequisiteEventV1>(resume_events::cancelPrerequisite(message));
}

// "Connect now" of the approval card: the in-place connect of the account
// the payload names, or the accounts page when it names none we know.
QCoro::Task<ConnectNowOutcome> connectNamedAccount(QWidget* context, QString identifier)
{
    const std::optional<OAuthConnectTarget> target = resolveOAuthConnectTarget(identifier);
    if (!target) {
        card_links::pushPage(card_links::accountsPage);
        co_return ConnectNowOutcome::sentToAccounts;
    }
    switch (co_await card_links::connectInPlace(context, *target)) {
    case InPlaceConnectResult::success:
        co_return ConnectNowOutcome::success;
    case InPlaceConnectResult::cancelled:
        co_return ConnectNowOutcome::cancelled;
    case InPlaceConnectResult::failed:
        break;
    }
    co_return ConnectNowOutcome::failed;
}

QString payloadText(const Message& message, const char* key)
{
    const Json* payload = prerequisitePayload(message);
    return payload ? proposal_payload::text(*payload, key).value_or(QString()) : QString();
}

bool isConnectingSourceAdapter(const Message& message)
{
    const Json* payload = prerequisitePayload(message);
    return payload
        && source_adapter_prerequisite::isConnectionKind(
            proposal_payload::text(*payload, "adapterKind").value_or(QString()));
}

} // namespace

namespace proposal_cards {

void registerPrerequisites(PayloadKindRegistry& registry)
{
    PayloadKindEntry connection;
    connection.render
        = [](QWidget* parent, const Message& message, HitlPayloadController& controller) -> QWidget* {
        const Json* payload = prerequisitePayload(message);
        if (!payload)
            return prerequisiteApology(
                QStringLiteral("A connection setup is needed — but the prerequisite payload was empty."),
                parent);
        auto* card = new ConnectionPrerequisiteCard(*payload, parent);
        controller.slot = ConnectionPrerequisiteState { card };
        return card;
    };
    connection.confirmEvent = composePrerequisiteConfirm<ConnectionPrerequisiteState>;
    connection.cancelEvent = composePrerequisiteCancel;
    connection.actionRow = [](const Message&) { return ApprovalActionRow::connect; };
    connection.connectNow = [](QWidget* context, const Message& message) {
        return connectNamedAccount(context, payloadText(message, "provider"));
    };
    // A draft holds the edited prerequisite: laid back over the payload map.
    connection.restoreEdits = card_controls::mergeEntries;
    registry.registerKind(ChatPayloadKind::connectionPrerequisiteV1, std::move(connection));

    PayloadKindEntry source;
    source.render
        = [](QWidget* parent, const Message& message, HitlPayloadController& controller) -> QWidget* {
        const Json* payload = prerequisitePayload(message);
        if (!payload)
            return prerequisiteApology(
                QStringLiteral(
                    "I wanted to discover a source but the payload looks empty — please try again."),
                parent);
        auto* card = new SourceAdapterPrerequisiteCard(*payload, parent);
        controller.slot = SourceAdapterPrerequisiteState { card };
        return card;
    };
    source.confirmEvent = composePrerequisiteConfirm<SourceAdapterPrerequisiteState>;
    source.cancelEvent = composePrerequisiteCancel;
    source.actionRow = [](const Message& message) {
        return isConnectingSourceAdapter(message) ? ApprovalActionRow::connect : ApprovalActionRow::standard;
    };
    source.connectNow = [](QWidget* context, const Message& message) {
        return connectNamedAccount(context, payloadText(message, "channelLabel"));
    };
    source.restoreEdits = card_controls::mergeEntries;
    registry.registerKind(ChatPayloadKind::sourceAdapterPrerequisiteV1, std::move(source));

    PayloadKindEntry subject;
    subject.render
        = [](QWidget* parent, const Message& message, HitlPayloadController& controller) -> QWidget* {
        const Json* payload = prerequisitePayload(message);
        if (!payload)
            return prerequisiteApology(
                QStringLiteral("I wanted to add this but couldn't read the details. Please try again."),
                parent);
        auto* card = new SubjectCreatePrerequisiteCard(*payload, parent);
        controller.slot = SubjectCreatePrerequisiteState { card };
        return card;
    };
    subject.confirmEvent = composePrerequisiteConfirm<SubjectCreatePrerequisiteState>;
    subject.cancelEvent = composePrerequisiteCancel;
    subject.restoreEdits = card_controls::mergeEntries;
    registry.registerKind(ChatPayloadKind::subjectCreatePrerequisiteV1, std::move(subject));
}

} // namespace proposal_cards
