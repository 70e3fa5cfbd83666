#include "data/pending_actions/decision_draft_reading.h"

#include "data/core/contact_validators.h"
#include "data/pending_actions/pending_action_fields.h"

#include <cmath>

namespace {

std::optional<QString> draftString(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

QString draftTrimmed(const Json& object, const char* key)
{
    return draftString(object, key).value_or(QString()).trimmed();
}

const Json* draftMap(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value && value->is_object() ? value : nullptr;
}

} // namespace

DecisionDraftView DecisionDraftView::fromPayload(const Json& payload)
{
    DecisionDraftView view;
    const std::optional<QString> phase = draftString(payload, "phase");
    view.optionsPhase = phase && *phase == u"options";
    view.draftedPhaseExplicit = phase && *phase == u"drafted";
    view.situation = draftTrimmed(payload, "situation");
    if (const Json* options = json::find(payload, "options"); options && options->is_array()) {
        for (const Json& item : *options) {
            if (!item.is_object())
                continue;
            view.options << DecisionDraftChannelOption { draftString(item, "channel").value_or(QString()),
                draftString(item, "artifactKind").value_or(QString()),
                draftString(item, "label").value_or(QString()) };
        }
    }
    if (const Json* hint = draftMap(payload, "connectHint")) {
        view.hasConnectHint = true;
        view.connectRoute = draftTrimmed(*hint, "connectRoute");
    }
    view.draftBody = draftString(payload, "draftBody").value_or(QString());
    view.channel = draftTrimmed(payload, "channel");
    view.chosenChannel = draftTrimmed(payload, "chosenChannel");
    view.artifactKind = draftTrimmed(payload, "artifactKind");
    if (const Json* ambiguity = draftMap(payload, "ambiguity")) {
        view.hasAmbiguity = true;
        view.ambiguityQuestion = draftTrimmed(*ambiguity, "question");
        if (const Json* options = json::find(*ambiguity, "options"); options && options->is_array()) {
            for (const Json& item : *options) {
                if (item.is_string())
                    view.ambiguityOptions << json::toQString(item.get<std::string>());
            }
        }
    }
    if (const Json* call = draftMap(payload, "call")) {
        DecisionDraftCall read;
        read.status = draftTrimmed(*call, "status");
        read.dispatchedAt = draftString(*call, "dispatchedAt").value_or(QString());
        read.requestedAt = draftString(*call, "requestedAt").value_or(QString());
        read.callOutcome = draftTrimmed(*call, "callOutcome");
        if (const Json* talk = json::find(*call, "talkMs"); talk && talk->is_number())
            read.talkMs = talk->get<double>();
        read.failureReason = draftTrimmed(*call, "failureReason");
        read.blockedReason = draftTrimmed(*call, "blockedReason");
        read.transcriptSnippet = draftTrimmed(*call, "transcriptSnippet");
        view.call = read;
    }
    if (const Json* recipient = draftMap(payload, "recipient")) {
        view.recipientContactId = draftString(*recipient, "contactId").value_or(QString());
        view.recipientName = draftString(*recipient, "name").value_or(QString());
        view.recipientPhone = draftString(*recipient, "phone");
        view.recipientEmail = draftString(*recipient, "email");
        if (const Json* list = json::find(*recipient, "suggestions"); list && list->is_array()) {
            for (const Json& item : *list) {
                if (!item.is_object())
                    continue;
                if (view.suggestions.size() == 3)
                    break;
                DecisionDraftSuggestion suggestion;
                suggestion.source = draftString(item, "source").value_or(QString());
                suggestion.label = draftString(item, "label").value_or(QString());
                suggestion.confidence = draftString(item, "confidence").value_or(QStringLiteral("low"));
                suggestion.email = draftString(item, "email");
                suggestion.phone = draftString(item, "phone");
                view.suggestions << suggestion;
            }
        }
    }
    view.missingInfo = draftString(payload, "missingInfo").value_or(QString());
    if (const std::optional<QString> primary = draftString(payload, "decisionId");
        primary && !primary->trimmed().isEmpty())
        view.decisionIds << *primary;
    if (const Json* more = json::find(payload, "contributingDecisionIds"); more && more->is_array()) {
        for (const Json& item : *more) {
            if (!item.is_string())
                continue;
            const QString id = json::toQString(item.get<std::string>());
            if (!view.decisionIds.contains(id))
                view.decisionIds << id;
        }
    }
    return view;
}

QString DecisionDraftView::resolvedChannel() const
{
    return !chosenChannel.isEmpty() ? chosenChannel : channel;
}

QString DecisionDraftView::missingRecipientField() const
{
    if (!draftedPhaseExplicit || recipientContactId.isEmpty())
        return {};
    if (missingInfo == u"phone" || missingInfo == u"email")
        return missingInfo;
    const QString resolved = resolvedChannel();
    if (resolved == u"voice")
        return contact_validators::isDialablePhone(recipientPhone) ? QString() : QStringLiteral("phone");
    if (resolved == u"whatsapp")
        return recipientPhone.value_or(QString()).isEmpty() ? QStringLiteral("phone") : QString();
    if (resolved == u"email")
        return recipientEmail.value_or(QString()).isEmpty() ? QStringLiteral("email") : QString();
    return {};
}

namespace pending_fields {

DecisionDraftReviewValues readDecisionDraft(const Json& record)
{
    return DecisionDraftReviewValues { DecisionDraftView::fromPayload(payloadOf(record)),
        decision_draft_wording::decisionLabelsFrom(json::find(record, "decisionLabels")),
        text(record, "status"), isProcessed(record) };
}

} // namespace pending_fields

namespace decision_draft_wording {

QString shortId(const QString& id)
{
    return id.size() > 8 ? id.left(8) + QStringLiteral("…") : id;
}

QString decisionLinkLabel(const QString& id, const QHash<QString, QString>& labels)
{
    const QString label = labels.value(id).trimmed();
    return label.isEmpty() ? shortId(id) : label;
}

QHash<QString, QString> decisionLabelsFrom(const Json* value)
{
    QHash<QString, QString> out;
    if (!value || !value->is_object())
        return out;
    for (auto it = value->begin(); it != value->end(); ++it) {
        const Json& v = it.value();
        out.insert(json::toQString(it.key()),
            v.is_string()     ? json::toQString(v.get<std::string>())
                : v.is_null() ? QString()
                              : json::printed(v));
    }
    return out;
}

bool isStaleDialing(const DecisionDraftCall& call, const QDateTime& nowUtc)
{
    if (call.status != u"dialing")
        return false;
    const QString stamp = !call.dispatchedAt.isEmpty() ? call.dispatchedAt : call.requestedAt;
    if (stamp.isEmpty())
        return false;
    const std::optional<QDateTime> at = json::parseDateTime(stamp);
    if (!at || !at->isValid())
        return false;
    return at->secsTo(nowUtc) > 600;
}

PendingTone callTone(const DecisionDraftCall& call, bool stale)
{
    if (stale)
        return PendingTone::warning;
    if (call.status == u"answered")
        return PendingTone::success;
    if (call.status == u"no_answer")
        return PendingTone::warning;
    if (call.status == u"failed" || call.status == u"blocked")
        return PendingTone::critical;
    return PendingTone::info;
}

QString callSectionLabel(const DecisionDraftCall& call, bool stale)
{
    return call.status == u"dialing" && !stale ? QStringLiteral("Calling now…")
                                               : QStringLiteral("How the call went");
}

std::optional<QString> dispositionLabel(const QString& outcome)
{
    const QString o = outcome.trimmed();
    if (o == u"completed" || o == u"answered")
        return QStringLiteral("They answered");
    if (o == u"caller_hangup")
        return QStringLiteral("They ended the call");
    if (o == u"transferred")
        return QStringLiteral("They asked for a person");
    if (o == u"no_answer")
        return QStringLiteral("No answer");
    if (o == u"busy")
        return QStringLiteral("The line was busy");
    if (o == u"voicemail")
        return QStringLiteral("It went to voicemail");
    return std::nullopt;
}

QString callSummary(const DecisionDraftCall& call)
{
    if (call.status == u"answered") {
        QStringList parts;
        if (auto label = dispositionLabel(call.callOutcome))
            parts << *label;
        if (call.talkMs > 0)
            parts << QStringLiteral("Talked for ") + QString::number(std::llround(call.talkMs / 1000.0))
                    + QStringLiteral(" seconds");
        return parts.isEmpty() ? QStringLiteral("The call finished.") : parts.join(QStringLiteral(" · "));
    }
    if (call.status == u"no_answer") {
        if (call.callOutcome == u"busy")
            return QStringLiteral("The line was busy. You can try again later.");
        if (call.callOutcome == u"voicemail")
            return QStringLiteral("It went to voicemail. You can try again later.");
        return QStringLiteral("No answer. You can try again later.");
    }
    if (call.status == u"failed")
        return QStringLiteral("The call could not be placed. You can try again.");
    if (call.status == u"blocked")
        return QStringLiteral("The call was not placed.");
    return {};
}

QString callDiagnostic(const DecisionDraftCall& call, bool stale)
{
    if (stale)
        return {};
    if (call.status == u"failed")
        return call.failureReason;
    if (call.status == u"blocked")
        return call.blockedReason;
    return {};
}

} // namespace decision_draft_wording
