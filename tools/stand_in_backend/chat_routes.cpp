// Chat turns (assistant host) and the conversation family (general API
// host): enough for a local build to show every kind of row. Every turn gets
// the same scripted reply, streamed the way the assistant streams it:
// reasoning with a tool step and its progress and result, markdown with a
// table, a code block and a standalone link to a record (an entity card),
// a produced artifact, execution receipts and suggestions. A turn whose text
// holds "decide" stops after the reasoning at a question interrupt; one
// whose text holds "fail once" is refused the first time it is sent, so the
// retry of a failed turn can be tried. Conversations list and page their
// messages; edits cut the conversation at the edited message. Answers are
// written event by event on a kept-open connection at the backend's pace;
// a stop or a client that goes ends one, and the stored reply keeps what
// was sent. Setup sessions (a strategize goal's planning chat) are kept
// apart from the leader's own conversations: the list leaves them out unless
// asked for their source, and a strategize session runs a scripted planning
// chat: a question first, then a strategy draft to lock in ("quick draft"
// in the leader's text skips the question).

#include "approval_interrupts.h"
#include "proposal_interrupts.h"
#include "stand_in_backend.h"
#include "stand_in_routes.h"
#include "strategist_interrupts.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>

namespace {

using Host = StandInBackend::Host;

struct StoredConversation {
    QString id;
    QString title;
    QString createdAt;
    QString updatedAt;
    QList<Json> messages; // oldest first
    // "USER_INITIATED", or "SETUP_SESSION" for one a setup session filed.
    QString source = QStringLiteral("USER_INITIATED");
};

// Conversations per account, in memory for the life of the backend.
struct ChatStore {
    QHash<QString, QList<StoredConversation>> byAccount;
    QSet<QString> failedOnce; // turn texts refused once already
    int nextId = 1;

    StoredConversation* find(const QString& accountId, const QString& id)
    {
        for (StoredConversation& c : byAccount[accountId]) {
            if (c.id == id)
                return &c;
        }
        return nullptr;
    }
};

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Whose conversations a request reaches: the caller's own, or, while the
// caller acts for a leader (the effected-id header), the ones made acting
// for that leader, so a member's chats for one leader are never listed or
// opened while acting for another.
QString ownerKey(const QString& accountId, const StandInRequest& request)
{
    const QByteArray effected = request.header("X-Tarvenix-Effected-Id");
    if (effected.isEmpty() || QString::fromUtf8(effected) == accountId)
        return accountId;
    return accountId + QStringLiteral("/for/") + QString::fromUtf8(effected);
}

QString ownerKey(const StandInBackend::Caller& caller, const StandInRequest& request)
{
    const QString leader = StandInBackend::leaderFor(caller, request);
    return leader == caller.account->id ? leader : caller.account->id + QStringLiteral("/for/") + leader;
}

QString text(const Json& body, const char* key)
{
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? json::toQString(it->get<std::string>()) : QString();
}

Json message(const QString& id, const QString& conversationId, const QString& role, const QString& content)
{
    const QString at = now();
    return Json { { "id", json::toStd(id) }, { "conversationId", json::toStd(conversationId) },
        { "content", json::toStd(content) }, { "type", "TEXT" },
        { "direction", role == QLatin1String("user") ? "OUTBOUND" : "INBOUND" },
        { "metadata", { { "role", json::toStd(role) } } }, { "status", "ACTIVE" },
        { "createdAt", json::toStd(at) }, { "updatedAt", json::toStd(at) } };
}

Json summary(const StoredConversation& c)
{
    return Json { { "id", json::toStd(c.id) }, { "title", json::toStd(c.title) },
        { "source", json::toStd(c.source) }, { "status", "ACTIVE" },
        { "createdAt", json::toStd(c.createdAt) }, { "updatedAt", json::toStd(c.updatedAt) } };
}

QByteArray event(const Json& value)
{
    return "data: " + json::dump(value) + "\n\n";
}

// The reply's markdown: a table of the world's week, a code block and, for
// the owner's bakery, a line that is only a link to one of her goals (the
// planning routes' "goal-1"), which the transcript shows as an entity card.
QString scriptedMarkdown(const QString& command, const StandInWorld& world)
{
    // "my lists" brings links to the lists a reply can name.
    const QString lists = command.contains(QLatin1String("my lists"), Qt::CaseInsensitive)
        ? QStringLiteral("\n\n[Sources](/input-streams) · [Strategies](/strategies) · [Subjects](/subjects)")
        : QString();
    const QString goal = world.leader == u"user-owner"
        ? QStringLiteral("[Goal: Grow weekly orders](/goals/goal-1)\n\n")
        : QString();
    const StandInWorld::Week week = world.week();
    static const char* const changes[] = { "+4 %", "+2 %", "+9 %" };
    QString table = QStringLiteral("| Channel | %1 | Change |\n|---|--:|:-:|\n")
                        .arg(QString::fromStdString(week.column));
    for (std::size_t i = 0; i < week.channels.size(); ++i)
        table += QStringLiteral("| %1 | %2 | %3 |\n")
                     .arg(QString::fromStdString(week.channels[i].first))
                     .arg(week.channels[i].second)
                     .arg(QLatin1String(changes[i % 3]));
    return QStringLiteral("You said: ") + command + lists + QStringLiteral("\n\nHere is where **")
        + QString::fromStdString(week.measure) + QStringLiteral("** stand this week:\n\n") + table
        + QStringLiteral("\nThe growth figure comes from this calculation:\n\n"
                         "```python\n"
                         "def weekly_growth(current, previous):\n"
                         "    return (current - previous) / previous\n"
                         "```\n\n")
        + goal + QStringLiteral("- ") + QString::fromStdString(week.nextStep)
        + QStringLiteral("\n- Share the summary with the team\n");
}

// The summary document a turn makes: the world's week by channel.
QByteArray weekDocument(const StandInWorld& world)
{
    const StandInWorld::Week week = world.week();
    QByteArray body
        = "# Weekly summary\n\n| Channel | " + QByteArray::fromStdString(week.column) + " |\n|---|--:|\n";
    for (const auto& [channel, count] : week.channels)
        body += "| " + QByteArray::fromStdString(channel) + " | " + QByteArray::number(count) + " |\n";
    return body;
}

// Pieces of a few characters, cut anywhere (inside words and markup), the
// way a model's tokens fall.
QStringList tokenPieces(const QString& text)
{
    QStringList pieces;
    static const int sizes[] = { 3, 5, 2, 7, 4, 6 };
    qsizetype at = 0;
    for (int i = 0; at < text.size(); ++i) {
        const qsizetype n = qMin<qsizetype>(sizes[i % 6], text.size() - at);
        pieces << text.mid(at, n);
        at += n;
    }
    return pieces;
}

Json artifactOf(const StandInBackend& backend, const QString& artifactId)
{
    return Json { { "artifactId", json::toStd(artifactId) }, { "kind", "markdown" },
        { "fileName", "weekly-summary.md" }, { "role", "CREATED" },
        { "summary", "This week's figures by channel" },
        { "downloadUrl",
            json::toStd(backend.baseUrl(StandInBackend::Host::api).toString()
                + QStringLiteral("/stand-in/artifacts/") + artifactId) },
        { "boundAt", json::toStd(now()) } };
}

Json receipts()
{
    return Json::array({ { { "label", "Drafted the weekly summary" }, { "status", "EXECUTED" },
                             { "entity", "weekly-summary.md" } },
        { { "label", "Scheduled the follow-up e-mail" }, { "status", "DECLINED" },
            { "reason", "Waiting for your go-ahead" } } });
}

const char* const kReasoning[]
    = { "Looking at this week's ", "order figures ", "by channel, ", "then checking the goal they feed." };

QString scriptedReasoning()
{
    QString reasoning;
    for (const char* piece : kReasoning)
        reasoning += QString::fromUtf8(piece);
    return reasoning;
}

// The reasoning timeline as the stream builds it: the first status line in
// a round of its own, then the reasoning with the tool step and the second
// status line.
Json storedTimeline()
{
    const Json reading
        = { { "type", "status" }, { "message", "Reading your message" }, { "icon", "settings" } };
    const Json tool = { { "type", "tool_execution" }, { "message", "Searching your records" },
        { "icon", "search" }, { "toolName", "search_records" }, { "toolCallId", "call-1" },
        { "status", "ok" }, { "durationMs", 640 }, { "resultDigest", "3 channels read" },
        { "progressSources",
            Json::array(
                { { { "key", "https://records.vesk.local/this-week" }, { "label", "records.vesk.local" },
                    { "state", "reading" }, { "url", "https://records.vesk.local/this-week" },
                    { "title", "This week's records" } } }) } };
    const Json writing
        = { { "type", "status" }, { "message", "Writing the answer" }, { "icon", "settings" } };
    return Json::array({ { { "roundIndex", 0 }, { "reasoning", "" }, { "steps", Json::array({ reading }) } },
        { { "roundIndex", 1 }, { "reasoning", json::toStd(scriptedReasoning()) },
            { "steps", Json::array({ tool, writing }) } } });
}

// What the stored reply keeps of the stream, so a reopened conversation
// shows the same rows.
Json storedReplyMetadata(const Json& artifacts)
{
    return Json { { "role", "assistant" }, { "thinkingSegments", storedTimeline() },
        { "thinkingDuration", 2400 }, { "artifacts", artifacts }, { "executionReceipts", receipts() },
        { "suggestedPrompts", Json::array({ "Tell me more", "What should I do next?" }) } };
}

Json questionInterrupt(const QString& interruptId)
{
    return Json { { "type", "interrupt" }, { "interruptId", json::toStd(interruptId) },
        { "payloadKind", "question-card-v1" }, { "interruptStatus", "PENDING" },
        { "payload",
            { { "question", "Which channel should get next week's push?" }, { "kind", "radio" },
                { "options",
                    Json::array({ { { "value", "email" }, { "label", "Email" } },
                        { { "value", "social" }, { "label", "Social" } },
                        { { "value", "events" }, { "label", "Events" } } }) },
                { "allowFreeText", true } } } };
}

// The streamed answer to one turn.
QByteArray streamFor(const QString& conversationId, const QString& userMessageId, const QString& markdown,
    const Json& artifacts, const std::optional<Json>& interrupt)
{
    QByteArray body = event(Json { { "type", "meta" }, { "conversationId", json::toStd(conversationId) },
        { "userMessageId", json::toStd(userMessageId) } });
    body += event(Json { { "metadata", { { "type", "status" }, { "message", "Reading your message" } } } });
    for (const char* piece : kReasoning)
        body += event(Json { { "text", piece }, { "metadata", { { "type", "reasoning_token" } } } });
    body += event(Json { { "metadata",
        { { "type", "tool_execution" }, { "toolName", "search_records" }, { "toolCallId", "call-1" },
            { "message", "Searching your records" }, { "data", { { "icon", "search" } } } } } });
    body += event(Json { { "metadata",
        { { "type", "tool_progress" },
            { "data",
                { { "stage", "reading" }, { "url", "https://records.vesk.local/this-week" },
                    { "title", "This week's records" }, { "toolCallId", "call-1" } } } } } });
    body += event(Json { { "metadata",
        { { "type", "tool_result" }, { "toolCallId", "call-1" }, { "status", "ok" }, { "durationMs", 640 },
            { "resultDigest", "3 channels read" } } } });
    body += event(Json { { "metadata",
        { { "type", "status" }, { "message", "Writing the answer" },
            { "data", { { "thinkingDuration", 2400 } } } } } });
    if (interrupt) {
        // The interrupt takes the reply's place, with its reasoning.
        const QString text = interrupt->value("payloadKind", std::string()) == "question-card-v1"
            ? QStringLiteral("Which channel should get next week's push?")
            : proposal_interrupts::interruptTextFor(*interrupt);
        body += event(
            Json { { "type", "interrupt" }, { "text", json::toStd(text) }, { "metadata", *interrupt } });
        body += "data: [DONE]\n\n";
        return body;
    }
    for (const QString& piece : tokenPieces(markdown))
        body += event(Json { { "text", json::toStd(piece) },
            { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } });
    body += event(Json { { "metadata",
        { { "type", "artifacts" }, { "artifacts", artifacts }, { "executionReceipts", receipts() } } } });
    body += event(Json { { "metadata",
        { { "type", "suggestedPrompts" },
            { "suggestions", { "Tell me more", "What should I do next?" } } } } });
    body += "data: [DONE]\n\n";
    return body;
}

// The streamed answer to an interrupt reply.
QByteArray streamForReply(const QString& conversationId, const QString& answer)
{
    QByteArray body = event(Json { { "type", "meta" }, { "conversationId", json::toStd(conversationId) } });
    for (const QString& piece : tokenPieces(answer))
        body += event(Json { { "text", json::toStd(piece) },
            { "metadata", { { "type", "llm_token" }, { "isSynthesis", true } } } });
    body += "data: [DONE]\n\n";
    return body;
}

// The events of a stream body, each with its blank line.
QList<QByteArray> eventsOf(const QByteArray& body)
{
    QList<QByteArray> events;
    qsizetype at = 0;
    while (at < body.size()) {
        qsizetype end = body.indexOf("\n\n", at);
        end = end < 0 ? body.size() : end + 2;
        events << body.mid(at, end - at);
        at = end;
    }
    return events;
}

// A turn's answer, written event by event at the backend's pace on a
// connection kept open; a stop of the conversation's run ends it.
StandInReply sse(const QByteArray& body, const QString& conversationId)
{
    StandInReply reply = StandInReply::stream("text/event-stream", eventsOf(body));
    reply.streamKey = conversationId;
    return reply;
}

// What a stored reply keeps of a stream that ended after `written` of its
// events: the text that went out, and the artifacts and suggestions only
// when their events did. False when nothing of the answer went out.
bool keepStreamedPart(Json& stored, const QList<QByteArray>& events, qsizetype written)
{
    std::string content;
    bool artifacts = false;
    bool suggestions = false;
    for (qsizetype i = 0; i < written && i < events.size(); ++i) {
        const QByteArray line = events.at(i).trimmed();
        if (!line.startsWith("data: "))
            continue;
        const std::optional<Json> value = json::parse(line.mid(6));
        if (!value || !value->is_object())
            continue;
        const Json* metadata = json::find(*value, "metadata");
        const std::string type
            = metadata && metadata->is_object() ? metadata->value("type", std::string()) : "";
        if (type == "llm_token")
            content += value->value("text", std::string());
        artifacts = artifacts || type == "artifacts";
        suggestions = suggestions || type == "suggestedPrompts";
    }
    if (content.empty())
        return false;
    stored["content"] = content;
    Json& metadata = stored["metadata"];
    metadata["stoppedByUser"] = true;
    if (!artifacts) {
        metadata.erase("artifacts");
        metadata.erase("executionReceipts");
    }
    if (!suggestions)
        metadata.erase("suggestedPrompts");
    return true;
}

// The owner starts with two earlier conversations, so the conversation list
// of a local build has something to show.
// A seeded artifact's link is kept as its path (the ports are not known while
// seeding); served, it becomes an address on the API host.
Json servedArtifact(const StandInBackend& backend, Json artifact)
{
    const auto link = artifact.is_object() ? artifact.find("downloadUrl") : artifact.end();
    if (link != artifact.end() && link->is_string()) {
        const QString path = json::toQString(link->get<std::string>());
        if (path.startsWith(u'/'))
            *link = json::toStd(backend.baseUrl(StandInBackend::Host::api).toString() + path);
    }
    return artifact;
}

Json servedMessage(const StandInBackend& backend, Json message)
{
    if (!message.is_object() || !message.contains("metadata") || !message["metadata"].is_object())
        return message;
    Json& metadata = message["metadata"];
    if (metadata.contains("artifacts") && metadata["artifacts"].is_array()) {
        for (Json& artifact : metadata["artifacts"])
            artifact = servedArtifact(backend, artifact);
    }
    return message;
}

void seedConversations(StandInBackend& backend, ChatStore& store)
{
    const StandInAccount* owner = backend.accounts().byEmail(QStringLiteral("owner@vesk.local"));
    if (!owner)
        return;
    const struct {
        const char* title;
        const char* question;
        const char* answer;
        int hoursAgo;
    } seeds[] = {
        { "Weekly orders update", "How did our weekly orders grow this week?",
            "They grew by 4 % this week, mostly from the cafés' wholesale orders.", 3 },
        { "Plan for the mill visit", "Draft an agenda for Thursday's visit to the flour mill.",
            "Here is a three-part agenda: the tour, this season's flour, the delivery days.", 30 },
    };
    QList<StoredConversation>& list = store.byAccount[owner->id];
    for (const auto& seed : seeds) {
        StoredConversation c;
        c.id = QStringLiteral("conv-") + QString::number(store.nextId++);
        c.title = QString::fromUtf8(seed.title);
        const QString at
            = QDateTime::currentDateTimeUtc().addSecs(-3600LL * seed.hoursAgo).toString(Qt::ISODateWithMs);
        c.createdAt = at;
        c.updatedAt = at;
        const QString questionId = QStringLiteral("msg-") + QString::number(store.nextId++);
        const QString answerId = QStringLiteral("msg-") + QString::number(store.nextId++);
        c.messages << message(questionId, c.id, QStringLiteral("user"), QString::fromUtf8(seed.question))
                   << message(answerId, c.id, QStringLiteral("assistant"), QString::fromUtf8(seed.answer));
        list << c;
    }
    // One whose answer carries the magazine issue, so its editor opens
    // from the side panel.
    {
        StoredConversation c;
        c.id = QStringLiteral("conv-") + QString::number(store.nextId++);
        c.title = QStringLiteral("Spring issue of the magazine");
        const QString at = QDateTime::currentDateTimeUtc().addSecs(-3600LL * 40).toString(Qt::ISODateWithMs);
        c.createdAt = at;
        c.updatedAt = at;
        const QString questionId = QStringLiteral("msg-") + QString::number(store.nextId++);
        const QString answerId = QStringLiteral("msg-") + QString::number(store.nextId++);
        Json answer = message(answerId, c.id, QStringLiteral("assistant"),
            QStringLiteral("Here is the spring issue, ready for your edits."));
        const Json issue { { "artifactId", "issue-1" }, { "kind", "magazine" },
            { "fileName", "The Spring Table.magazine.html" }, { "role", "CREATED" },
            { "summary", "The spring issue, sixteen pages" }, { "fingerprint", "issue-fp-1" },
            // Seeded before the stand-in listens: the path alone, made a
            // whole address on the API host when served (servedLinks).
            { "downloadUrl", "/stand-in/media/issue.magazine.html?sig=stand-in" },
            { "boundAt", json::toStd(at) } };
        answer["metadata"]["artifacts"] = Json::array({ issue });
        c.messages << message(questionId, c.id, QStringLiteral("user"),
            QStringLiteral("Put together the spring issue of our magazine."))
                   << answer;
        list << c;
    }
    // Older ones, a day or more apart, so the history runs over several pages.
    const char* topics[] = { "Volunteer rota", "Newsletter ideas", "Grant application", "Event budget",
        "Press statement", "Donor thank-yous", "Social posts for May", "Board meeting notes",
        "Canvassing map", "Town-hall questions", "Website copy", "Fundraising dinner" };
    for (int i = 0; i < 43; ++i) {
        StoredConversation c;
        c.id = QStringLiteral("conv-") + QString::number(store.nextId++);
        c.title = QString::fromUtf8(topics[i % std::size(topics)]) + QStringLiteral(" #")
            + QString::number(i / std::size(topics) + 1);
        const QString at
            = QDateTime::currentDateTimeUtc().addSecs(-3600LL * (48 + 26 * i)).toString(Qt::ISODateWithMs);
        c.createdAt = at;
        c.updatedAt = at;
        const QString questionId = QStringLiteral("msg-") + QString::number(store.nextId++);
        const QString answerId = QStringLiteral("msg-") + QString::number(store.nextId++);
        c.messages << message(questionId, c.id, QStringLiteral("user"),
            QStringLiteral("Let's work on ") + c.title.toLower() + QLatin1Char('.'))
                   << message(answerId, c.id, QStringLiteral("assistant"),
                          QStringLiteral("Here is a first outline to start from."));
        list << c;
    }
}

} // namespace

void registerChatRoutes(StandInBackend& backend)
{
    auto store = std::make_shared<ChatStore>();
    seedConversations(backend, *store);
    backend.setConversationOpener([store](const QString& accountId, const StandInRequest& request,
                                      const QString& id, const QString& title) {
        const QString account = ownerKey(accountId, request);
        if (store->find(account, id))
            return;
        StoredConversation c;
        c.id = id;
        c.title = title;
        c.createdAt = now();
        c.updatedAt = c.createdAt;
        c.source = QStringLiteral("SETUP_SESSION");
        store->byAccount[account].prepend(c);
    });

    StandInRouter& ai = backend.router(Host::ai);
    ai.on("POST", QStringLiteral("/conversation/respond"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json body = request.json();
        if (text(body, "command").contains(QLatin1String("fail once"), Qt::CaseInsensitive)
            && !store->failedOnce.contains(text(body, "command"))) {
            store->failedOnce.insert(text(body, "command"));
            return StandInReply::error(
                503, QStringLiteral("unavailable"), QStringLiteral("The assistant is busy, try again"));
        }
        const QString accountId = ownerKey(caller, request);
        QString conversationId = text(body, "conversationId");
        StoredConversation* conversation = store->find(accountId, conversationId);
        if (!conversation) {
            StoredConversation fresh;
            fresh.id = QStringLiteral("conv-") + QString::number(store->nextId++);
            fresh.title = text(body, "command").left(60);
            if (fresh.title.isEmpty())
                fresh.title = QStringLiteral("New conversation");
            fresh.createdAt = now();
            fresh.updatedAt = fresh.createdAt;
            store->byAccount[accountId].prepend(fresh);
            conversation = &store->byAccount[accountId].first();
            conversationId = conversation->id;
        }
        const bool interruptReply = body.value("isInterruptResponse", false);
        const QString command = text(body, "command");
        if (interruptReply) {
            // The interrupt is decided: the server reports it resolved from now on.
            const std::string interruptId = json::toStd(text(body, "interruptId"));
            bool approval = false;
            for (Json& m : conversation->messages) {
                Json& metadata = m["metadata"];
                if (metadata.is_object() && metadata.value("interruptId", std::string()) == interruptId) {
                    const std::string kind = metadata.value("payloadKind", std::string());
                    approval = kind != "question-card-v1";
                    metadata["interruptStatus"] = "RESOLVED";
                    metadata["resolution"] = approval
                        ? json::toStd(approval_interrupts::resolutionOf(body))
                        : (command.contains(QLatin1String("REJECT")) ? "rejected" : "approved");
                    // An approved strategy draft is a locked-in strategy.
                    if (kind.rfind("strategy-draft", 0) == 0 && metadata["resolution"] == "approved")
                        metadata["resolutionKind"] = "finalized";
                    metadata["resolvedAt"] = json::toStd(now());
                }
            }
            if (approval) {
                const QString answer = approval_interrupts::resolutionAnswerFor(body);
                conversation->messages << message(QStringLiteral("msg-") + QString::number(store->nextId++),
                    conversationId, QStringLiteral("assistant"), answer);
                conversation->updatedAt = now();
                return sse(approval_interrupts::resolutionStreamFor(conversationId, body), conversationId);
            }
            const QString answer = QStringLiteral("Noted, carrying on with that decision.");
            conversation->messages << message(QStringLiteral("msg-") + QString::number(store->nextId++),
                conversationId, QStringLiteral("assistant"), answer);
            conversation->updatedAt = now();
            return sse(streamForReply(conversationId, answer), conversationId);
        }
        // A strategize goal's planning chat: one question, then the draft.
        const bool planningChat = conversation->source == QLatin1String("SETUP_SESSION")
            && conversationId.startsWith(QLatin1String("conv-strategize-"));
        int earlierPlanningTurns = 0;
        if (planningChat) {
            for (const Json& m : conversation->messages)
                earlierPlanningTurns += m.value("direction", std::string()) == "OUTBOUND" ? 1 : 0;
        }
        const QString userId = QStringLiteral("msg-") + QString::number(store->nextId++);
        conversation->messages << message(userId, conversationId, QStringLiteral("user"), command);
        const bool quickDraft = command.contains(QLatin1String("quick draft"), Qt::CaseInsensitive);
        if (planningChat && earlierPlanningTurns == 0 && !quickDraft) {
            const QString question = QStringLiteral(
                "Happy to. Before I draft it: what would a good month look like for this goal, and how "
                "much time can you give it each week? (Say \"quick draft\" and I'll draft one from what "
                "I already know.)");
            conversation->messages << message(QStringLiteral("msg-") + QString::number(store->nextId++),
                conversationId, QStringLiteral("assistant"), question);
            conversation->updatedAt = now();
            return sse(streamForReply(conversationId, question), conversationId);
        }
        const QString markdown = scriptedMarkdown(command, backend.worldFor(caller, request));
        const QString artifactId = QStringLiteral("art-") + QString::number(store->nextId++);
        backend.worldFor(caller, request).documents.insert(artifactId);
        const Json artifact = artifactOf(backend, artifactId);
        // A turn that mentions "media" also brings a deck, a picture and a PDF.
        Json artifacts = standInTurnArtifacts(artifact);
        if (command.contains(QLatin1String("media"), Qt::CaseInsensitive)) {
            for (const Json& media : standInMediaArtifacts(backend, artifact))
                artifacts.push_back(media);
        }
        std::optional<Json> interrupt;
        QString interruptText = QStringLiteral("Which channel should get next week's push?");
        if (planningChat) {
            interrupt = strategist_interrupts::strategistInterruptFor(backend.worldFor(caller, request),
                QStringLiteral("strategy"), QStringLiteral("int-") + QString::number(store->nextId++),
                conversationId);
            interruptText = strategist_interrupts::interruptTextFor(*interrupt);
        } else if (command.contains(QLatin1String("decide"), Qt::CaseInsensitive)) {
            interrupt = questionInterrupt(QStringLiteral("int-") + QString::number(store->nextId++));
        } else if (std::optional<Json> draft
            = strategist_interrupts::strategistInterruptFor(backend.worldFor(caller, request), command,
                QStringLiteral("int-") + QString::number(store->nextId++), conversationId)) {
            // "strategy" or "strategy v2": a strategy draft to ratify.
            interruptText = strategist_interrupts::interruptTextFor(*draft);
            interrupt = std::move(draft);
        } else if (std::optional<Json> proposal = proposal_interrupts::interruptFor(command,
                       QStringLiteral("int-") + QString::number(store->nextId++),
                       backend.worldFor(caller, request).business.timeZone)) {
            // A proposal or approval card for a keyword of the text.
            interruptText = proposal_interrupts::interruptTextFor(*proposal);
            interrupt = std::move(proposal);
        }
        if (interrupt) {
            Json stored = message(QStringLiteral("msg-") + QString::number(store->nextId++), conversationId,
                QStringLiteral("assistant"), interruptText);
            Json metadata = *interrupt;
            metadata["thinkingSegments"] = storedTimeline();
            metadata["thinkingDuration"] = 2400;
            stored["metadata"] = std::move(metadata);
            stored["messageType"] = "interrupt";
            stored["interruptId"] = (*interrupt)["interruptId"];
            conversation->messages << stored;
        }
        QString replyId;
        if (!interrupt) {
            replyId = QStringLiteral("msg-") + QString::number(store->nextId++);
            Json reply = message(replyId, conversationId, QStringLiteral("assistant"), markdown);
            reply["metadata"] = storedReplyMetadata(artifacts);
            reply["reasoning"] = json::toStd(scriptedReasoning());
            conversation->messages << reply;
        }
        conversation->updatedAt = now();
        StandInReply streamed
            = sse(streamFor(conversationId, userId, markdown, artifacts, interrupt), conversationId);
        if (!replyId.isEmpty()) {
            // A stream cut short (stopped, or the client went) leaves the
            // stored reply holding what was sent, as a reopened chat shows it.
            streamed.onEnd = [store, accountId, conversationId, replyId, events = streamed.pieces](
                                 qsizetype written, bool complete) {
                StoredConversation* c = complete ? nullptr : store->find(accountId, conversationId);
                if (!c)
                    return;
                for (qsizetype i = 0; i < c->messages.size(); ++i) {
                    if (c->messages[i].value("id", std::string()) != json::toStd(replyId))
                        continue;
                    if (!keepStreamedPart(c->messages[i], events, written))
                        c->messages.removeAt(i);
                    return;
                }
            };
        }
        return streamed;
    });
    ai.on("GET", QStringLiteral("/conversation/:id/run-status"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        return StandInReply::json(200, Json { { "data", { { "active", false } } } });
    });
    ai.on("POST", QStringLiteral("/conversation/stop"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        // Only the caller's own conversation's run stops.
        const QString conversationId = text(request.json(), "conversationId");
        if (store->find(ownerKey(caller, request), conversationId))
            backend.endStreams(conversationId);
        return StandInReply::json(200, Json { { "status", "success" } });
    });

    StandInRouter& api = backend.router(Host::api);
    api.on("GET", QStringLiteral("/conversations"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
        const int askedLimit = request.queryValue(QStringLiteral("limit")).toInt();
        const int limit = qBound(1, askedLimit > 0 ? askedLimit : 20, 100);
        const QString search = request.queryValue(QStringLiteral("search"));
        // Setup sessions are listed only when their source is asked for.
        const QString source = request.queryValue(QStringLiteral("source"));
        QList<Json> matching;
        for (const StoredConversation& c : store->byAccount.value(ownerKey(caller, request))) {
            if (!search.isEmpty() && !c.title.contains(search, Qt::CaseInsensitive))
                continue;
            if (source.isEmpty() ? c.source == QLatin1String("SETUP_SESSION") : c.source != source)
                continue;
            // The list carries each conversation's last message, for its preview line.
            Json item = summary(c);
            if (!c.messages.isEmpty())
                item["messages"] = Json::array({ servedMessage(backend, c.messages.last()) });
            matching << item;
        }
        Json items = Json::array();
        for (qsizetype i = qsizetype(page - 1) * limit; i < matching.size() && i < qsizetype(page) * limit;
             ++i)
            items.push_back(matching[i]);
        const qsizetype total = matching.size();
        const qsizetype pages = (total + limit - 1) / limit;
        return StandInReply::json(200,
            Json { { "data",
                { { "items", items },
                    { "pagination",
                        { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", pages },
                            { "hasNext", page < pages }, { "hasPrevious", page > 1 } } } } } });
    });
    api.on("GET", QStringLiteral("/conversations/:id"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const StoredConversation* c
            = store->find(ownerKey(caller, request), request.params.value(QStringLiteral("id")));
        if (!c)
            return StandInReply::error(
                404, QStringLiteral("not_found"), QStringLiteral("Conversation not found"));
        // Page 1 holds the newest messages, in order.
        const int page = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
        const int askedLimit = request.queryValue(QStringLiteral("limit")).toInt();
        const int limit = qBound(1, askedLimit > 0 ? askedLimit : 50, 200);
        const qsizetype end = c->messages.size() - qsizetype(page - 1) * limit;
        Json messages = Json::array();
        for (qsizetype i = qMax<qsizetype>(0, end - limit); i < end; ++i)
            messages.push_back(servedMessage(backend, c->messages[i]));
        Json data = summary(*c);
        data["messages"] = messages;
        data["totalMessages"] = c->messages.size();
        data["page"] = page;
        data["limit"] = limit;
        return StandInReply::json(200, Json { { "data", data } });
    });
    api.on("POST", QStringLiteral("/conversations/:id/messages/:messageId/truncate"),
        [&backend, store](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            StoredConversation* c
                = store->find(ownerKey(caller, request), request.params.value(QStringLiteral("id")));
            if (!c)
                return StandInReply::error(
                    404, QStringLiteral("not_found"), QStringLiteral("Conversation not found"));
            const std::string messageId = json::toStd(request.params.value(QStringLiteral("messageId")));
            for (qsizetype i = 0; i < c->messages.size(); ++i) {
                if (c->messages[i].value("id", std::string()) != messageId)
                    continue;
                const Json boundary = c->messages[i]["createdAt"];
                const qsizetype cut = c->messages.size() - i;
                c->messages.resize(i);
                return StandInReply::json(200,
                    Json { { "data", { { "truncatedCount", cut }, { "boundaryCreatedAt", boundary } } } });
            }
            return StandInReply::error(
                404, QStringLiteral("not_found"), QStringLiteral("That message is not here"));
        });
    api.on("DELETE", QStringLiteral("/conversations/:id"), [&backend, store](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        QList<StoredConversation>& list = store->byAccount[ownerKey(caller, request)];
        const QString id = request.params.value(QStringLiteral("id"));
        list.removeIf([&](const StoredConversation& c) { return c.id == id; });
        return StandInReply::json(200, Json { { "status", "success" } });
    });
    api.on("GET", QStringLiteral("/conversations/:id/artifacts"),
        [&backend, store](const StandInRequest& request) {
            StandInBackend::Caller caller = backend.authenticate(request);
            if (caller.refusal)
                return *caller.refusal;
            Json artifacts = Json::array();
            if (const StoredConversation* c
                = store->find(ownerKey(caller, request), request.params.value(QStringLiteral("id")))) {
                for (const Json& m : c->messages) {
                    const Json* metadata = json::find(m, "metadata");
                    const Json* list = metadata ? json::find(*metadata, "artifacts") : nullptr;
                    if (list && list->is_array()) {
                        for (const Json& a : *list)
                            artifacts.push_back(servedArtifact(backend, a));
                    }
                }
            }
            return StandInReply::json(200, Json { { "artifacts", artifacts } });
        });
    // The content of a produced artifact: the week of the world whose turn
    // made it (the owner's for another id).
    api.on("GET", QStringLiteral("/stand-in/artifacts/:id"), [&backend](const StandInRequest& request) {
        const StandInWorld* world = backend.worlds().holding(request.params.value(QStringLiteral("id")));
        StandInReply reply;
        reply.contentType = "text/markdown; charset=utf-8";
        reply.body = weekDocument(world ? *world : backend.worldOf(QStringLiteral("user-owner")));
        return reply;
    });
}
