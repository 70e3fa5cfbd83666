// The proposal cards offscreen against a loopback chat host: what each kind
// shows, the resume event approve and decline send (byte for byte), the
// connect flows and where the cards lead, and the leader's edits.

#include "base/async.h"
#include "chat_fixture.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat_payloads/hitl_draft_cache.h"
#include "net/dio_client.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_card.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/card_links.h"
#include "ui/proposal_cards/connection_prerequisite.h"
#include "ui/proposal_cards/prerequisite_parts.h"
#include "ui/proposal_cards/project_proposal.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/proposal_cards/source_adapter_prerequisite.h"
#include "ui/proposal_cards/subject_create_prerequisite.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Every text a person sees on the card: labels, chips and bullet rows.
QStringList shownTexts(const QWidget* root)
{
    QStringList texts;
    for (const KitLabel* label : root->findChildren<KitLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    for (const ElegantToneChip* chip : root->findChildren<ElegantToneChip*>())
        texts << chip->text();
    for (const ElegantBulletRow* row : root->findChildren<ElegantBulletRow*>())
        texts << row->text();
    for (const CleanButton* button : root->findChildren<CleanButton*>())
        texts << button->text();
    for (const TextLinkButton* button : root->findChildren<TextLinkButton*>())
        texts << button->text();
    for (const ElegantSelect* select : root->findChildren<ElegantSelect*>())
        texts << select->shownLabel();
    return texts;
}

bool shows(const QWidget* root, const QString& text)
{
    return shownTexts(root).contains(text);
}

// What the cards did instead of leading anywhere or connecting.
struct LinkRecorder {
    QStringList pushed;
    QList<QUrl> external;
    QStringList offeredRoutes;
    QStringList notices;
    QList<OAuthConnectTarget> connects;
    InPlaceConnectResult connectResult = InPlaceConnectResult::success;
    bool acceptRoutes = true;
    bool externalOpens = true;

    void install()
    {
        card_links::Seams seams;
        seams.pushPage = [this](const QString& location) { pushed << location; };
        seams.openExternal = [this](const QUrl& url) {
            external << url;
            return externalOpens;
        };
        seams.connect
            = [this](const QWidget*, OAuthConnectTarget target) -> QCoro::Task<InPlaceConnectResult> {
            connects << target;
            co_return connectResult;
        };
        seams.notify = [this](const QString& text) { notices << text; };
        card_links::setSeams(std::move(seams));
        card_links::setPayloadRouteOpener([this](const QString& location) {
            offeredRoutes << location;
            return acceptRoutes;
        });
    }
};

Json projectEntry(const char* name, Json extraSpec = Json::object())
{
    Json spec = { { "name", name } };
    spec.update(extraSpec);
    return Json { { "proposalIndexId", "ix" }, { "spec", spec } };
}

} // namespace

class TstProposalCards : public QObject {
    Q_OBJECT
    std::unique_ptr<ChatFixture> _f;
    LinkRecorder _links;

    // A chat whose conversation holds one pending interrupt with `metadata`.
    std::unique_ptr<ChatService> openWith(const Json& extra)
    {
        Json metadata
            = { { "type", "interrupt" }, { "interruptStatus", "PENDING" }, { "interruptId", "p1" } };
        metadata.update(extra);
        Json record
            = storedMessage("m-int", "assistant", "Approve?", QDateTime::currentDateTimeUtc(), metadata);
        record["type"] = "interrupt";
        _f->serveConversation(QStringLiteral("c1"), Json::array({ record }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        auto service = std::make_unique<ChatService>();
        QCoro::waitFor(service->initializeConversation(QStringLiteral("c1")));
        return service;
    }

    std::unique_ptr<ChatService> openKind(const char* kind, const Json& payload)
    {
        return openWith(Json { { "payloadKind", kind }, { "payload", payload } });
    }

    static std::unique_ptr<HitlInterruptCard> cardFor(ChatService& chat)
    {
        QWidget* card = approvals::createInterruptCard(chat.messages().first(), &chat, nullptr);
        auto* hitl = qobject_cast<HitlInterruptCard*>(card);
        if (!hitl)
            delete card;
        return std::unique_ptr<HitlInterruptCard>(hitl);
    }

    QString sentEvent() const
    {
        const Json body = _f->host.lastRequest("POST", "/conversation/respond").json();
        return body.contains("resumeEvent") ? dumped(body["resumeEvent"]) : QString();
    }
    int sentCount() const { return _f->host.count("POST", "/conversation/respond"); }

    QString approve(HitlInterruptCard& card, ChatService& chat)
    {
        _f->serveStream(token("Done") + done());
        const bool handed = QCoro::waitFor(card.handleApprove());
        waitIdle(chat);
        return handed ? sentEvent() : QStringLiteral("(not sent)");
    }

    QString reject(HitlInterruptCard& card, ChatService& chat)
    {
        _f->serveStream(token("Ok") + done());
        QCoro::waitFor(card.handleReject());
        waitIdle(chat);
        return sentEvent();
    }

    static QString authAddress(const QString& path)
    {
        QString base = DioClient::baseUrlFor(MicroserviceHost::auth);
        while (base.endsWith(u'/'))
            base.chop(1);
        return base + path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _f = std::make_unique<ChatFixture>();
        QVERIFY(_f->start());
        proposal_cards::registerPayloadKinds();
    }
    void init()
    {
        _f->reset();
        _links = LinkRecorder {};
        _links.install();
        for (const char* key : { "p1", "m-int" })
            HitlDraftCache::clear(QString::fromLatin1(key));
        ProposalCard::forgetInterrupt(QStringLiteral("p1"));
    }
    void cleanupTestCase()
    {
        card_links::setSeams({});
        card_links::setPayloadRouteOpener({});
        _f.reset();
    }

    // --- What each kind shows and sends -------------------------------------------

    void kindsShowAndSend_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        QTest::addColumn<QString>("approveSends");
        QTest::addColumn<QString>("rejectSends");

        const QString cancelPrerequisite
            = QStringLiteral(R"({"kind":"cancel-prerequisite-v1","proposalId":"p1"})");
        const QString cancelProposal = QStringLiteral(R"({"kind":"cancel-proposal-v1","proposalId":"p1"})");

        QTest::newRow("connection: known provider, reason, address")
            << "connection-prerequisite-v1"
            << R"({"provider":" meta_ads ","oauthInitiateUrl":" /settings/integrations ","reason":" To track ad spend "})"
            << QStringList { "Meta Ads", "I'd need to connect this first", "What I need", "Connect Meta Ads",
                   "\"Save for later\" keeps this plan. It starts working once Meta Ads is connected.", "Why",
                   "To track ad spend", "Connect now", "Save for later", "Skip this" }
            << QStringList { "Approve", "Decline" }
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"provider":"meta_ads","oauthInitiateUrl":"/settings/integrations"}})"
            << cancelPrerequisite;
        QTest::newRow("connection: unknown provider, blank address, no reason")
            << "connection-prerequisite-v1"
            << R"({"provider":"google_ads","oauthInitiateUrl":"  "})"
            << QStringList { "Google Ads", "Connect Google Ads" } << QStringList { "Why" }
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"provider":"google_ads"}})"
            << cancelPrerequisite;
        QTest::newRow("connection: the generic account and an empty provider")
            << "connection-prerequisite-v1"
            << R"({"provider":"connection"})" << QStringList { "Connect this account" } << QStringList {}
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"provider":"connection"}})"
            << cancelPrerequisite;
        QTest::newRow("connection: no provider reads this vendor")
            << "connection-prerequisite-v1"
            << R"({})" << QStringList { "this vendor", "Connect this vendor" } << QStringList {}
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"provider":""}})"
            << cancelPrerequisite;
        QTest::newRow("connection: a list is no payload")
            << "connection-prerequisite-v1"
            << R"([{"provider":"twitter"}])"
            << QStringList { "A connection setup is needed — but the prerequisite payload was empty." }
            << QStringList { "Connect Twitter" } << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1"})"
            << cancelPrerequisite;

        QTest::newRow("source: ranked candidates, the best preselected")
            << "source-adapter-prerequisite-v1"
            << R"({"adapterKind":" erp_query ","sourceIntent":"Count weekly orders","candidates":[{"id":"c4","label":"Orders 2024","confidence":0.4},{"id":"cn","label":"Old orders"},{"id":"c9","label":"Orders live","confidence":0.9},{"id":"","label":"No id"},{"id":"x","label":""},"junk"]})"
            << QStringList { "ERP query", "I need a source to feed this", "Count weekly orders", "Which one?",
                   "Orders live", "Orders 2024", "Old orders", "Best match", "Approve", "Decline" }
            << QStringList { "No id", "Connect now" }
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"adapterKind":"erp_query","sourceIntent":"Count weekly orders","selectedCandidateId":"c9"}})"
            << cancelPrerequisite;
        QTest::newRow("source: one candidate is confirmed, not picked")
            << "source-adapter-prerequisite-v1"
            << R"({"adapterKind":"operator_csv","candidates":[{"id":"f1","label":"sales.csv"}]})"
            << QStringList { "CSV upload", "sales.csv" } << QStringList { "Which one?", "Best match" }
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"adapterKind":"operator_csv","selectedCandidateId":"f1"}})"
            << cancelPrerequisite;
        QTest::newRow("source: unknown kind without candidates offers to connect it")
            << "source-adapter-prerequisite-v1"
            << R"({"adapterKind":"shop_orders"})"
            << QStringList { "Shop Orders", "Connect Shop Orders to enable this",
                   "\"Save for later\" keeps this plan. It starts working once Shop Orders is connected." }
            << QStringList { "Connect now" }
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"adapterKind":"shop_orders"}})"
            << cancelPrerequisite;
        QTest::newRow("source: a connection with its label and intent")
            << "source-adapter-prerequisite-v1"
            << R"({"adapterKind":"Connection","channelLabel":"Gmail","sourceIntent":"Watch my inbox!?"})"
            << QStringList { "Gmail", "To watch my inbox, I need your Gmail account connected.",
                   "Connect Gmail to enable this", "Connect now", "Save for later", "Skip this" }
            << QStringList { "Approve" }
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"adapterKind":"Connection","sourceIntent":"Watch my inbox!?"}})"
            << cancelPrerequisite;
        QTest::newRow("source: a connection without label or intent")
            << "source-adapter-prerequisite-v1"
            << R"({"adapterKind":"connection"})"
            << QStringList { "Account", "I need a connected account to do this.",
                   "Connect an account to enable this",
                   "\"Save for later\" keeps this plan. It starts working once you connect the account." }
            << QStringList {}
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"adapterKind":"connection"}})"
            << cancelPrerequisite;
        QTest::newRow("source: no map")
            << "source-adapter-prerequisite-v1"
            << R"("x")"
            << QStringList { "I wanted to discover a source but the payload looks empty — please try again." }
            << QStringList {} << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1"})"
            << cancelPrerequisite;

        QTest::newRow("subject: lower-case kind, facts by type")
            << "subject-create-prerequisite-v1"
            << R"({"proposedName":" Harbour Co ","category":"region","reason":"Needed for the goal","hintFields":{"city":"Leith","staff":3,"site":null}})"
            << QStringList { "Region", "I'd like to add this to your Subjects", "Name", "Kind", "Why",
                   "Needed for the goal", "What I picked up", "city", "Leith", "staff", "3", "site", "—" }
            << QStringList {}
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"category":"REGION","proposedName":"Harbour Co","hintFields":{"city":"Leith","staff":3,"site":null}}})"
            << cancelPrerequisite;
        QTest::newRow("subject: a kind outside the list, no facts, no name")
            << "subject-create-prerequisite-v1"
            << R"({"category":"AREA"})" << QStringList { "Other" }
            << QStringList { "Why", "What I picked up" }
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"category":"OTHER","proposedName":""}})"
            << cancelPrerequisite;
        QTest::newRow("subject: empty facts are sent back, not shown")
            << "subject-create-prerequisite-v1"
            << R"({"proposedName":"Ann","category":"PERSON","hintFields":{}})" << QStringList { "Person" }
            << QStringList { "What I picked up" }
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"category":"PERSON","proposedName":"Ann","hintFields":{}}})"
            << cancelPrerequisite;
        QTest::newRow("subject: no map")
            << "subject-create-prerequisite-v1"
            << R"(null)"
            << QStringList { "I wanted to add this but couldn't read the details. Please try again." }
            << QStringList {} << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1"})"
            << cancelPrerequisite;

        QTest::newRow("project: one, with everything")
            << "project-proposal-v1"
            << R"({"proposalIndexId":"i1","reasoning":"You asked for it","ambiguities":[{"field":"targetDate","question":"Is July firm?"},{"question":"no field"}],"spec":{"name":"Q3 refresh","brief":"  New site  ","targetDate":"2026-07-03","initialMemberLinks":[{"memberKind":"note","memberId":"n1","memberName":"Brief"},{"memberKind":"campaign","memberId":"k1","memberName":"Launch","role":"lead"},{"memberKind":"task","memberId":"t1"}]}})"
            << QStringList { "Here's a project I'd set up for you", "Q3 refresh", "What it is", "New site",
                   "Target date", "3 Jul 2026", "Starting with", "Brief", "Note", "Launch", "campaign",
                   "I'd like to clarify", "Is July firm?", "Edit" }
            << QStringList { "We heard you say", "no field" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Q3 refresh","brief":"  New site  ","targetDate":"2026-07-03","initialMemberLinks":[{"memberKind":"note","memberId":"n1","memberName":"Brief"},{"memberKind":"campaign","memberId":"k1","memberName":"Launch","role":"lead"}]}]})"
            << cancelProposal;
        QTest::newRow("project: only a name, a date that is no date")
            << "project-proposal-v1"
            << R"({"proposalIndexId":"i1","spec":{"name":"Shop","brief":"  ","targetDate":"soon"}})"
            << QStringList { "Shop", "Target date", "soon" } << QStringList { "What it is", "Starting with" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Shop","brief":"  ","targetDate":"soon","initialMemberLinks":[]}]})"
            << cancelProposal;
        const QString longBrief = QString(85, u'b');
        QTest::newRow("project: two make the batch table")
            << "project-proposal-v1"
            << QString::fromUtf8(
                   json::dump(Json::array({ projectEntry("A", { { "brief", json::toStd(longBrief) } }),
                       Json { { "spec", { { "name", "no index" } } } }, projectEntry("B") })))
            << QStringList { "Projects I'd start for you", "A", QString(77, u'b') + QStringLiteral("..."),
                   "B" }
            << QStringList { "no index" }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"A","brief":"%1","initialMemberLinks":[]},{"name":"B","initialMemberLinks":[]}]})")
                   .arg(longBrief)
            << cancelProposal;
        QTest::newRow("project: nothing parses")
            << "project-proposal-v1"
            << R"([{"spec":{"name":"x"}}])"
            << QStringList { "I drafted a project but couldn't load its details here. Please try again." }
            << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;
    }

    void kindsShowAndSend()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        QFETCH(QString, approveSends);
        QFETCH(QString, rejectSends);

        auto chat = openKind(qPrintable(kind), *json::parse(payload));
        auto card = cardFor(*chat);
        QVERIFY(card);
        QVERIFY(!shows(card.get(), QStringLiteral("(unhandled payload kind: %1)").arg(kind)));
        for (const QString& text : shown)
            QVERIFY2(shows(card.get(), text), qPrintable(text + " in " + shownTexts(card.get()).join(" | ")));
        for (const QString& text : notShown)
            QVERIFY2(!shows(card.get(), text), qPrintable(text + " shown"));
        QCOMPARE(approve(*card, *chat), approveSends);

        auto again = openKind(qPrintable(kind), *json::parse(payload));
        auto second = cardFor(*again);
        QCOMPARE(reject(*second, *again), rejectSends);
    }

    void registeringTwiceKeepsOneEntryPerKind()
    {
        const int before = PayloadKindRegistry::instance().size();
        proposal_cards::registerPayloadKinds();
        QCOMPARE(PayloadKindRegistry::instance().size(), before);
        for (ChatPayloadKind kind :
            { ChatPayloadKind::connectionPrerequisiteV1, ChatPayloadKind::sourceAdapterPrerequisiteV1,
                ChatPayloadKind::subjectCreatePrerequisiteV1, ChatPayloadKind::projectProposalV1 })
            QVERIFY(PayloadKindRegistry::instance().lookup(kind));
    }

    // --- The approval card's connect row ----------------------------------------------

    void connectNowOutcomes_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("waitingLine");

        QTest::newRow("no connect target: the accounts page")
            << "rtsp_camera" << int(InPlaceConnectResult::success) << QStringList { "/settings/accounts" }
            << false << "I'll save this plan once you're back.";
        QTest::newRow("connected: the plan is saved")
            << "instagram" << int(InPlaceConnectResult::success) << QStringList {} << true << QString();
        QTest::newRow("cancelled: nothing")
            << "instagram" << int(InPlaceConnectResult::cancelled) << QStringList {} << false << QString();
        QTest::newRow("failed: nothing sent")
            << "instagram" << int(InPlaceConnectResult::failed) << QStringList {} << false << QString();
    }

    void connectNowOutcomes()
    {
        QFETCH(QString, provider);
        QFETCH(int, result);
        QFETCH(QStringList, pushed);
        QFETCH(bool, approved);
        QFETCH(QString, waitingLine);

        _links.connectResult = InPlaceConnectResult(result);
        auto chat = openKind("connection-prerequisite-v1", Json { { "provider", json::toStd(provider) } });
        auto card = cardFor(*chat);
        _f->serveStream(token("Saved") + done());
        QCoro::waitFor(card->handleConnectNow());
        waitIdle(*chat);
        QCOMPARE(_links.pushed, pushed);
        QCOMPARE(sentCount() > 0, approved);
        if (approved) {
            QCOMPARE(_links.connects.size(), 1);
            QCOMPARE(_links.connects.first().provider, QStringLiteral("facebook"));
            QCOMPARE(sentEvent(),
                QStringLiteral(
                    R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"provider":"instagram"}})"));
        }
        QVERIFY(!card->isConnecting());
        QCOMPARE(card->wasSentToAccounts(), !waitingLine.isEmpty());
        const auto* line = card->findChild<KitLabel*>(QStringLiteral("connectWaitingLine"));
        QCOMPARE(line ? line->text() : QString(), waitingLine);
        // The row works again.
        auto* connectButton = card->findChild<CleanButton*>(QStringLiteral("connectNowButton"));
        QVERIFY(connectButton && connectButton->isEnabled());
    }

    void connectRowOnlyForConnectKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("connectRow");
        QTest::newRow("connection prerequisite") << "connection-prerequisite-v1"
                                                 << R"({"provider":"x"})" << true;
        QTest::newRow("source adapter, CONNECTION") << "source-adapter-prerequisite-v1"
                                                    << R"({"adapterKind":"CONNECTION"})" << true;
        QTest::newRow("source adapter, a query") << "source-adapter-prerequisite-v1"
                                                 << R"({"adapterKind":"erp_query"})" << false;
        QTest::newRow("source adapter, no map") << "source-adapter-prerequisite-v1"
                                                << R"([])" << false;
        QTest::newRow("subject create") << "subject-create-prerequisite-v1"
                                        << R"({})" << false;
    }

    void connectRowOnlyForConnectKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        QFETCH(bool, connectRow);
        auto chat = openKind(qPrintable(kind), *json::parse(payload));
        auto card = cardFor(*chat);
        QCOMPARE(card->findChild<CleanButton*>(QStringLiteral("connectNowButton")) != nullptr, connectRow);
        QCOMPARE(shows(card.get(), QStringLiteral("Approve")), !connectRow);
        QCOMPARE(shows(card.get(), QStringLiteral("Save for later")), connectRow);
    }

    void connectRowSourceAdapterUsesItsLabel()
    {
        auto chat = openKind("source-adapter-prerequisite-v1",
            Json { { "adapterKind", "connection" }, { "channelLabel", "Instagram" } });
        auto card = cardFor(*chat);
        _links.connectResult = InPlaceConnectResult::cancelled;
        QCoro::waitFor(card->handleConnectNow());
        QCOMPARE(_links.connects.size(), 1);
        QCOMPARE(_links.connects.first().product, std::optional<QString>(QStringLiteral("meta_facebook")));
        QVERIFY(_links.pushed.isEmpty());
        QCOMPARE(sentCount(), 0);
    }

    // --- The connection card's own tile -------------------------------------------------

    void connectionTileLeadsSafely_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("acceptRoute");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("externalOpened");
        QTest::addColumn<QStringList>("pushed");

        QTest::newRow("a page of ours that only shows something")
            << "/settings/integrations" << true << QStringList { "/settings/integrations" } << 0
            << QStringList {};
        QTest::newRow("a page the route check refuses falls back")
            << "/onboarding/start" << false << QStringList { "/onboarding/start" } << 0
            << QStringList { "/settings/accounts" };
        QTest::newRow("the authentication host opens outside")
            << authAddress(QStringLiteral("/oauth/initiate?provider=rtsp")) << true << QStringList {} << 1
            << QStringList {};
        QTest::newRow("another host is never opened")
            << "https://connect.example.org/oauth" << true << QStringList {} << 0
            << QStringList { "/settings/accounts" };
        QTest::newRow("a script address is never opened")
            << "httpx:alert(1)" << true << QStringList {} << 0 << QStringList { "/settings/accounts" };
        QTest::newRow("no address: the accounts page")
            << "" << true << QStringList {} << 0 << QStringList { "/settings/accounts" };
    }

    void connectionTileLeadsSafely()
    {
        QFETCH(QString, address);
        QFETCH(bool, acceptRoute);
        QFETCH(QStringList, offered);
        QFETCH(int, externalOpened);
        QFETCH(QStringList, pushed);
        _links.acceptRoutes = acceptRoute;
        ConnectionPrerequisiteCard card(
            Json { { "provider", "rtsp_camera" }, { "oauthInitiateUrl", json::toStd(address) } });
        QCoro::waitFor(card.openConnectFlow());
        QCOMPARE(_links.offeredRoutes, offered);
        QCOMPARE(int(_links.external.size()), externalOpened);
        QCOMPARE(_links.pushed, pushed);
        QVERIFY(_links.connects.isEmpty());
        QVERIFY(card.tile()->isIdle());
    }

    void connectionTileConnectsInPlace()
    {
        ConnectionPrerequisiteCard card(Json { { "provider", "instagram" } });
        QCOMPARE(card.tile()->line(), QStringLiteral("Connect Instagram"));
        _links.connectResult = InPlaceConnectResult::failed;
        QCoro::waitFor(card.openConnectFlow());
        QCOMPARE(_links.notices, QStringList { QStringLiteral("Couldn't connect. Try again.") });
        QVERIFY(card.tile()->isIdle());

        _links.connectResult = InPlaceConnectResult::success;
        QCoro::waitFor(card.openConnectFlow());
        QVERIFY(card.isConnected());
        QCOMPARE(card.tile()->line(), QStringLiteral("Instagram connected"));
        QVERIFY(!card.tile()->isIdle());
        QVERIFY(shows(&card, QStringLiteral("You're connected. \"Save for later\" locks this plan in.")));
        // Once connected a tap starts nothing.
        QCoro::waitFor(card.openConnectFlow());
        QCOMPARE(_links.connects.size(), 2);
    }

    void connectionTileKeepsStateWhenConnectThrows()
    {
        card_links::Seams seams;
        seams.connect = [](const QWidget*, OAuthConnectTarget) -> QCoro::Task<InPlaceConnectResult> {
            throw std::runtime_error("window failed");
            co_return InPlaceConnectResult::failed;
        };
        card_links::setSeams(std::move(seams));
        ConnectionPrerequisiteCard card(Json { { "provider", "twitter" } });
        bool threw = false;
        try {
            runTask(card.openConnectFlow());
        } catch (const std::runtime_error&) {
            threw = true;
        }
        QVERIFY(threw);
        QVERIFY(!card.isConnecting());
        QVERIFY(card.tile()->isIdle());
    }

    // --- The source adapter's picks and connect -----------------------------------------

    void sourceAdapterPickAndConnect()
    {
        SourceAdapterPrerequisiteCard picked(Json { { "adapterKind", "erp_query" },
            { "candidates",
                Json::array(
                    { { { "id", "a" }, { "label", "A" } }, { { "id", "b" }, { "label", "B" } } }) } });
        // Neither has a confidence: the first listed is chosen, no best match.
        QCOMPARE(picked.selectedCandidateId(), std::optional<QString>(QStringLiteral("a")));
        QVERIFY(!shows(&picked, QStringLiteral("Best match")));
        picked.select(QStringLiteral("b"));
        picked.select(QStringLiteral("not offered"));
        QCOMPARE(dumped(picked.composeEditedPayload()),
            QStringLiteral(R"({"adapterKind":"erp_query","selectedCandidateId":"b"})"));

        // A connection with no label we know goes to the accounts page.
        SourceAdapterPrerequisiteCard unknown(
            Json { { "adapterKind", "connection" }, { "channelLabel", "Gmail" } });
        QCoro::waitFor(unknown.handleConnectTap());
        QCOMPARE(_links.pushed, QStringList { QStringLiteral("/settings/accounts") });
        QVERIFY(unknown.connectTile()->isIdle());

        SourceAdapterPrerequisiteCard known(
            Json { { "adapterKind", "connection" }, { "channelLabel", "YouTube" } });
        _links.connectResult = InPlaceConnectResult::failed;
        QCoro::waitFor(known.handleConnectTap());
        QCOMPARE(_links.notices, QStringList { QStringLiteral("Couldn't connect. Try again.") });
        _links.connectResult = InPlaceConnectResult::success;
        QCoro::waitFor(known.handleConnectTap());
        QCOMPARE(known.connectTile()->line(), QStringLiteral("YouTube connected"));
        QCOMPARE(_links.connects.size(), 2);
    }

    // --- Edits ------------------------------------------------------------------------

    void subjectCreateEditsAreSent()
    {
        auto chat = openKind("subject-create-prerequisite-v1",
            Json { { "proposedName", "Ann" }, { "category", "organization" } });
        auto card = cardFor(*chat);
        auto* subject = card->findChild<SubjectCreatePrerequisiteCard*>();
        QVERIFY(subject);
        QVERIFY(shows(subject, QStringLiteral("Organisation")));
        auto* picker = subject->findChild<ElegantSelect*>(QStringLiteral("categoryPicker"));
        picker->choose(QStringLiteral("REGION"));
        // The chip follows the pick at once.
        QVERIFY(fakeWaitFor([&] {
            return card->findChild<SubjectCreatePrerequisiteCard*>()->findChildren<ElegantToneChip*>().size()
                == 1
                && card->findChild<SubjectCreatePrerequisiteCard*>()->findChild<ElegantToneChip*>()->text()
                == QStringLiteral("Region");
        }));
        auto* name = subject->findChild<ElegantTextField*>();
        QVERIFY(name);
        name->findChild<QLineEdit*>()->setText(QStringLiteral("   "));
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(
                R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"category":"REGION","proposedName":""}})"));
    }

    void projectNameEditAndModes()
    {
        auto chat = openKind("project-proposal-v1",
            Json {
                { "proposalIndexId", "i" }, { "reasoning", "Because" }, { "spec", { { "name", "Shop" } } } });
        auto card = cardFor(*chat);
        auto* project = card->findChild<ProjectProposalCard*>();
        QVERIFY(project);
        QVERIFY(!shows(project, QStringLiteral("Name")));
        project->setEditing(true);
        QVERIFY(shows(project, QStringLiteral("We heard you say")));
        QVERIFY(shows(project, QStringLiteral("What to call this project.")));
        QVERIFY(shows(project, QStringLiteral("Done editing")));
        project->findChild<ElegantTextField*>()->findChild<QLineEdit*>()->setText(
            QStringLiteral("  Web shop  "));
        project->setEditing(false);
        QVERIFY(shows(project, QStringLiteral("Web shop")));
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"Web shop","initialMemberLinks":[]}]})"));

        // Emptied: no hero title, an empty name is sent.
        auto again = openKind(
            "project-proposal-v1", Json { { "proposalIndexId", "i" }, { "spec", { { "name", "Shop" } } } });
        auto second = cardFor(*again);
        auto* cleared = second->findChild<ProjectProposalCard*>();
        cleared->setEditing(true);
        cleared->findChild<ElegantTextField*>()->findChild<QLineEdit*>()->setText(QString());
        cleared->setEditing(false);
        QVERIFY(!shows(cleared, QStringLiteral("Shop")));
        QCOMPARE(approve(*second, *again),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"","initialMemberLinks":[]}]})"));
    }

    void projectBatchDropsAndCancels()
    {
        const Json batch = Json::array({ projectEntry("A"), projectEntry("B"), projectEntry("C") });
        auto chat = openKind("project-proposal-v1", batch);
        auto card = cardFor(*chat);
        auto* table = card->findChild<BatchProposalTable*>();
        QVERIFY(table);
        table->toggleKeep(1);
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"name":"A","initialMemberLinks":[]},{"name":"B","initialMemberLinks":[]},{"name":"C","initialMemberLinks":[]}],"droppedIndices":[1]})"));

        auto again = openKind("project-proposal-v1", batch);
        auto second = cardFor(*again);
        auto* all = second->findChild<BatchProposalTable*>();
        for (int i = 0; i < 3; ++i) {
            if (!all->droppedIndices().contains(i))
                all->toggleKeep(i);
        }
        QVERIFY(all->allDropped());
        QCOMPARE(
            approve(*second, *again), QStringLiteral(R"({"kind":"cancel-proposal-v1","proposalId":"p1"})"));
    }

    void labelsOfUnlistedValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("adapterKind");
        QTest::addColumn<QString>("subjectKind");
        QTest::newRow("pieces") << "web_feed_x"
                                << "Web Feed X"
                                << "Web Feed X"
                                << "Web Feed X";
        QTest::newRow("upper case") << "MEDIA_OUTLET"
                                    << "MEDIA OUTLET"
                                    << "Media Outlet"
                                    << "Media outlet";
        QTest::newRow("empty") << ""
                               << "this vendor"
                               << "Source"
                               << "";
    }
    void labelsOfUnlistedValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, provider);
        QFETCH(QString, adapterKind);
        QFETCH(QString, subjectKind);
        QCOMPARE(connection_prerequisite::providerLabel(value), provider);
        QCOMPARE(source_adapter_prerequisite::adapterKindLabel(value), adapterKind);
        QCOMPARE(subject_create_prerequisite::categoryLabel(value), subjectKind);
    }
};

VESK_TEST_MAIN(TstProposalCards)
#include "tst_proposal_cards.moc"
