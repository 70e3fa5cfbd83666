// The proposal cards offscreen against a loopback chat host: what each kind
// shows, the resume event approve and decline send (byte for byte), the
// connect flows and where the cards lead, and the leader's edits.

#include "base/async.h"
#include "chat_fixture.h"
#include "claimed_size_jpeg.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat_payloads/hitl_draft_cache.h"
#include "fake_host.h"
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
#include "ui/kit/elegant_banner.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/proposal_cards/broadcast_batch_approval.h"
#include "ui/proposal_cards/card_links.h"
#include "ui/proposal_cards/connection_prerequisite.h"
#include "ui/proposal_cards/document_proposal.h"
#include "ui/proposal_cards/image_proposal.h"
#include "ui/proposal_cards/manuscript_edit_proposal.h"
#include "ui/proposal_cards/media_thumbnails.h"
#include "ui/proposal_cards/prerequisite_parts.h"
#include "ui/proposal_cards/presentation_proposal.h"
#include "ui/proposal_cards/project_proposal.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/proposal_cards/source_adapter_prerequisite.h"
#include "ui/proposal_cards/story_project_proposal.h"
#include "ui/proposal_cards/subject_create_prerequisite.h"
#include "ui/proposal_cards/video_proposal.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QBuffer>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    for (const ElegantRadioRow* radio : root->findChildren<ElegantRadioRow*>())
        texts << radio->label();
    for (const ElegantBanner* banner : root->findChildren<ElegantBanner*>())
        texts << banner->message();
    for (const PrimaryButton* button : root->findChildren<PrimaryButton*>())
        texts << button->text();
    for (const TextActionButton* button : root->findChildren<TextActionButton*>())
        texts << button->text();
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

// An image proposal; `extra` replaces or adds keys.
Json imageEntry(const char* id, const char* subject, Json extra = Json::object())
{
    Json entry
        = { { "proposalId", id }, { "creativeBrief", "A warm launch visual" }, { "subject", subject } };
    entry.update(extra);
    return entry;
}

// The JSON an image proposal is sent back as, with defaults for what `entry` leaves out.
QString imageSent(const char* id, const char* subject, const QString& concepts = QStringLiteral("[]"),
    const QString& selected = QStringLiteral("null"),
    const QString& middle = QStringLiteral(
        R"("promptNote":"","aspectRatio":"square","useBrandStyle":true,"includeLogo":false,"logoCorner":"bottom-right")"),
    const QString& brand = QStringLiteral(
        R"({"kitFound":false,"kitName":null,"colorsAvailable":false,"logoAsset":"none","reason":null})"),
    const QString& depth = QStringLiteral("quick"))
{
    return QStringLiteral(
        R"({"proposalId":"%1","creativeBrief":"A warm launch visual","subject":"%2","concepts":%3,"selectedConceptId":%4,%5,"brandState":%6,"creativeDepth":"%7"})")
        .arg(QString::fromLatin1(id), QString::fromLatin1(subject), concepts, selected, middle, brand, depth);
}

Json videoEntry(const char* id, const char* script, Json extra = Json::object())
{
    Json entry = { { "proposalId", id }, { "script", script } };
    entry.update(extra);
    return entry;
}

QString videoSent(const char* id, const char* script, const char* summary, qint64 duration = 15,
    const QString& settings = QStringLiteral(
        R"("style":"motion","durationSec":%1,"aspect":"16:9","quality":"good","writingStyle":"straightforward","visualStyle":"expressive")"),
    const QString& sound = QStringLiteral(R"("narration":true,"backgroundMusic":false)"))
{
    return QStringLiteral(
        R"({"proposalId":"%1","script":"%2","narrationText":null,"covers":"%2","summary":"%3",%4,"scriptIsProse":false,"scriptWordCount":0,%5})")
        .arg(QString::fromLatin1(id), QString::fromLatin1(script), QString::fromLatin1(summary),
            settings.arg(duration), sound);
}

template<typename Card> Card* only(QWidget* root)
{
    const QList<Card*> cards = root->findChildren<Card*>();
    return cards.size() == 1 ? cards.first() : nullptr;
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
        record["conversationId"] = "c1";
        _f->serveConversation(QStringLiteral("c1"), Json::array({ record }));
        _f->host.onJson(
            "GET", "/conversation/:id/run-status", 200, Json { { "data", { { "active", false } } } });
        auto service = std::make_unique<ChatService>(&DioClient::instance());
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

        const QString concepts = QStringLiteral(
            R"([{"conceptId":"c1","title":"Sunrise","concept":"Dawn over the shop","visualDirection":"Soft light","expandedPrompt":"A full brief"},{"conceptId":"c2","title":"Crowd","concept":"","visualDirection":"","expandedPrompt":""}])");
        QTest::newRow("image: one object, the first concept chosen, a logo that cannot be used")
            << "image-proposal-v1"
            << QString::fromUtf8(json::dump(imageEntry("i1", "Launch day",
                   { { "concepts", *json::parse(concepts) }, { "includeLogo", true },
                       { "brandState",
                           { { "reason", "No brand kit yet — set up one to use your colours." } } } })))
            << QStringList { "Here's what I'd make", "Launch day", "A warm launch visual", "Pick a direction",
                   "Sunrise", "Dawn over the shop", "Soft light", "Crowd", "Anything to add?", "Shape",
                   "A feed post.", "Colours", "Logo",
                   "No logo on file — the switch stays off until one is set up.",
                   "No brand kit yet — set up one to use your colours.",
                   "Set one up under Profile → Brand Kit and future images can use it.", "Approve",
                   "Decline" }
            << QStringList { "Ask for different ideas" }
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1]})")
                   .arg(imageSent("i1", "Launch day", concepts, QStringLiteral(R"("c1")"),
                       QStringLiteral(
                           R"("promptNote":"","aspectRatio":"square","useBrandStyle":true,"includeLogo":false,"logoCorner":"bottom-right")"),
                       QStringLiteral(
                           R"({"kitFound":false,"kitName":null,"colorsAvailable":false,"logoAsset":"none","reason":"No brand kit yet — set up one to use your colours."})")))
            << cancelProposal;
        QTest::newRow("image: a list whose second entry has no subject, branded")
            << "image-proposal-v1"
            << QString::fromUtf8(json::dump(
                   Json::array({ imageEntry("i1", "Poster",
                                     { { "creativeDepth", "branded" }, { "aspectRatio", "panorama" },
                                         { "brandState",
                                             { { "logoAsset", "logo.png" },
                                                 { "reason", "Your brand kit is used." } } } }),
                       Json { { "proposalId", "i2" }, { "creativeBrief", "x" } } })))
            << QStringList { "Here's what I'd make", "Poster", "Your brand kit is used.",
                   "Ask for different ideas" }
            << QStringList { "Pick a direction", "A feed post.",
                   "No logo on file — the switch stays off until one is set up.",
                   "Set one up under Profile → Brand Kit and future images can use it." }
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1]})")
                   .arg(imageSent("i1", "Poster", QStringLiteral("[]"), QStringLiteral("null"),
                       QStringLiteral(
                           R"("promptNote":"","aspectRatio":"panorama","useBrandStyle":true,"includeLogo":false,"logoCorner":"bottom-right")"),
                       QStringLiteral(
                           R"({"kitFound":false,"kitName":null,"colorsAvailable":false,"logoAsset":"logo.png","reason":"Your brand kit is used."})"),
                       QStringLiteral("branded")))
            << cancelProposal;
        QTest::newRow("image: a set of two")
            << "image-proposal-v1"
            << QString::fromUtf8(
                   json::dump(Json::array({ imageEntry("i1", "Front"), imageEntry("i2", "Back") })))
            << QStringList { "2 images, one creative direction.", "1.", "Front", "2.", "Back", "Image 1 of 2",
                   "Image 2 of 2" }
            << QStringList { "Here's what I'd make" }
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1,%2]})")
                   .arg(imageSent("i1", "Front"), imageSent("i2", "Back"))
            << cancelProposal;
        QTest::newRow("image: nothing readable")
            << "image-proposal-v1"
            << R"([{"subject":"no brief"}])"
            << QStringList { "I planned an image but couldn't load its details here. Please try again." }
            << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;

        const QString sixty = QString(60, u's');
        QTest::newRow("video: one, default settings")
            << "video-proposal-v1"
            << QString::fromUtf8(json::dump(videoEntry("v1", "Our spring menu in a minute")))
            << QStringList { "Here's the video I'd make", "Our spring menu in a minute", "What it covers",
                   "The voice-over is written from this.", "Style",
                   "Animated graphics and type. No one on screen.", "Quality",
                   "The balance most work wants — noticeably better design, still quick.", "Look", "Length",
                   "Shape", "Wide — YouTube, a website, a screen in the room.", "Writing",
                   "Clear and explanatory — plain words, one idea at a time. Best when the job is to be "
                   "understood.",
                   "Sound", "A voice reads it out over the animation." }
            << QStringList { "What it says",
                   "Longer videos have less happening on screen. Under 30 seconds is the sweet spot." }
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1]})")
                   .arg(videoSent("v1", "Our spring menu in a minute", "Our spring menu in a minute"))
            << cancelProposal;
        QTest::newRow("video: spoken words, a presenter, an odd length")
            << "video-proposal-v1"
            << QString::fromUtf8(json::dump(videoEntry("v1", "Script",
                   { { "narrationText", "  Hello there.  " }, { "covers", "The shop" },
                       { "summary", "  Hi  " }, { "style", "avatar" }, { "durationSec", 20.6 },
                       { "quality", "ultra" } })))
            << QStringList { "Hi", "What it says", "These exact words will be spoken.", "Hello there.",
                   "What it shows", "The shop", "A presenter reads the script to camera.",
                   "Set by the script — the video runs as long as these words take to say.",
                   "Your script will be read out exactly as written.",
                   "The presenter speaks the script. Add music underneath if you want it." }
            << QStringList { "What it covers", "The voice-over is written from this." }
            << QStringLiteral(
                   R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"proposalId":"v1","script":"Script","narrationText":"  Hello there.  ","covers":"The shop","summary":"Hi","style":"avatar","durationSec":21,"aspect":"16:9","quality":"ultra","writingStyle":"straightforward","visualStyle":"expressive","scriptIsProse":false,"scriptWordCount":0,"narration":true,"backgroundMusic":false}]})")
            << cancelProposal;
        QTest::newRow("video: summary from a long script, in parts")
            << "video-proposal-v1"
            << QString::fromUtf8(
                   json::dump(Json::array({ videoEntry("v1", qPrintable(sixty + QStringLiteral("x"))),
                       videoEntry("v2", qPrintable(sixty), { { "durationSec", 45 } }),
                       Json { { "summary", "no script" } } })))
            << QStringList { "2 parts — 1 minute in total.", "Part 1 of 2", "Part 2 of 2", "15s", "45s" }
            << QStringList { "no script" }
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1,%2]})")
                   .arg(
                       QStringLiteral(
                           R"({"proposalId":"v1","script":"%1x","narrationText":null,"covers":"%1x","summary":"%1…","style":"motion","durationSec":15,"aspect":"16:9","quality":"good","writingStyle":"straightforward","visualStyle":"expressive","scriptIsProse":false,"scriptWordCount":0,"narration":true,"backgroundMusic":false})")
                           .arg(sixty),
                       videoSent("v2", qPrintable(sixty), qPrintable(sixty), 45))
            << cancelProposal;
        QTest::newRow("video: nothing readable")
            << "video-proposal-v1"
            << R"({"summary":"no script"})"
            << QStringList { "I planned a video but couldn't load its details here. Please try again." }
            << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;

        QTest::newRow("document: the first of a list, defaults")
            << "document-proposal-v1"
            << R"([{"proposalId":"d1","brief":"A guide to the new menu","title":"  "},{"proposalId":"d2","brief":"second"}])"
            << QStringList { "Here's the document I'd write", "Untitled", "What it covers",
                   "A guide to the new menu",
                   "My reading of what you asked for. Nothing has been written yet — if this is off, decline "
                   "and tell me.",
                   "Title", "Quality",
                   "The balance most work wants — noticeably better writing, still quick.", "Writing",
                   "Length", "900 words · ~4 min to read" }
            << QStringList { "second" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"proposalId":"d1","brief":"A guide to the new menu","title":"Untitled","documentKind":"document","quality":"good","register":"straightforward","targetWords":900}]})"
            << cancelProposal;
        QTest::newRow("document: a script of an odd length")
            << "document-proposal-v1"
            << R"({"brief":"Read it out","title":" Intro ","documentKind":"Video Script","targetWords":100,"quality":"ultra"})"
            << QStringList { "Here's the Video Script I'd write", "100 words · under a minute spoken",
                   "100 words" }
            << QStringList { "The balance most work wants — noticeably better writing, still quick." }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"proposalId":"","brief":"Read it out","title":"Intro","documentKind":"Video Script","quality":"ultra","register":"straightforward","targetWords":100}]})"
            << cancelProposal;
        QTest::newRow("document: no brief")
            << "document-proposal-v1"
            << R"({"title":"x"})"
            << QStringList { "I planned a document but couldn't load its details here. Please try again." }
            << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;

        QTest::newRow("deck: slides are shown, never sent back")
            << "presentation-proposal-v1"
            << R"({"proposalIndexId":"x","spec":{"title":"Q3 review","theme":"DARK","watermark":null,"aspectRatio":"16:10","slides":[{"heading":"Intro","bullets":[" Why now ",3]},{"heading":" ","subheading":"Numbers"},{"heading":"End"}]}})"
            << QStringList { "Here's the deck I drafted", "Q3 review", "Slides", "Intro — Why now",
                   "Slide 2 — Numbers", "End", "Theme", "Watermark", "Shape",
                   "The slide proportions. Pick what fits where you'll show this.", "16:10" }
            << QStringList {}
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"title":"Q3 review","theme":"dark","watermark":true,"aspectRatio":"16:10"}]})"
            << cancelProposal;
        QTest::newRow("deck: a placement, no slides, watermark off")
            << "presentation-proposal-v1"
            << R"([{"proposalIndexId":"x","spec":{"title":"Carousel","watermark":false,"aspectRatio":"9:16","placementPreset":"story-reel"}}])"
            << QStringList { "—", "Story / Reel",
                   "Where this deck is headed. Pick a different placement to change the shape." }
            << QStringList {}
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"title":"Carousel","theme":"light","watermark":false,"aspectRatio":"9:16","placementPreset":"story-reel"}]})"
            << cancelProposal;
        QTest::newRow("deck: no title")
            << "presentation-proposal-v1"
            << R"({"proposalIndexId":"x","spec":{"slides":[]}})"
            << QStringList { "I drafted a deck but couldn't load its details here. Please try again." }
            << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;

        QTest::newRow("deck edit: remove a named slide")
            << "presentation-edit-proposal-v1"
            << R"({"artifactId":"a1","proposalIndexId":"x","operation":"remove","slideIndex":3,"before":{"heading":"Pricing"},"summary":"not sent"})"
            << QStringList { "Here's the change I'm proposing", "Pricing", "What's changing",
                   "Removing slide 4 (\"Pricing\").", "Slide position" }
            << QStringList { "not sent", "Leave blank to add it at the end of the deck." }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"artifactId":"a1","operation":"remove","slideIndex":3,"toIndex":null}]})"
            << cancelProposal;
        QTest::newRow("deck edit: add at the end")
            << "presentation-edit-proposal-v1"
            << R"({"artifactId":"a1","proposalIndexId":"x","operation":"add","after":{"heading":"Roadmap"}})"
            << QStringList { "Roadmap", "Adding a slide: \"Roadmap\" at the end.", "Position",
                   "Leave blank to add it at the end of the deck." }
            << QStringList {}
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"artifactId":"a1","operation":"add","slideIndex":null,"toIndex":null}]})"
            << cancelProposal;
        QTest::newRow("deck edit: an unknown operation")
            << "presentation-edit-proposal-v1"
            << R"({"artifactId":"a1","proposalIndexId":"x","operation":"split"})"
            << QStringList { "I drafted a change to the deck but couldn't load its details here. Please try "
                             "again." }
            << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;

        QTest::newRow("manuscript: three changes, one unknown left out")
            << "manuscript-edit-proposal-v1"
            << R"({"proposalId":"m1","artifactId":"a1","documentTitle":"The Harbour","summary":"  Tighter opening  ","changes":[{"operation":"add","summary":"New prologue","body":"# Prologue"},{"operation":"retitle","summary":"Rename chapter 2"},{"operation":"split","summary":"not shown"},{"operation":"remove","summary":"Drop the epilogue"}]})"
            << QStringList { "Update chapters in \"The Harbour\"?", "We heard you say", "Tighter opening",
                   "3 changes", "New prologue", "Rename chapter 2", "Drop the epilogue" }
            << QStringList { "not shown", "Approve all" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;
        QTest::newRow("manuscript: one change, a blank summary")
            << "manuscript-edit-proposal-v1"
            << R"([{"proposalId":"m1","artifactId":"a1","documentTitle":"T","summary":"  ","changes":[{"operation":"replace","summary":"Rewrite"}]}])"
            << QStringList { "1 change", "Rewrite" } << QStringList { "We heard you say" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;
        QTest::newRow("manuscript: no title")
            << "manuscript-edit-proposal-v1"
            << R"({"proposalId":"m1","artifactId":"a1","changes":[]})"
            << QStringList { "I drafted some chapter changes but couldn't load the details here. Please try "
                             "again." }
            << QStringList {} << R"({"kind":"confirm-proposal-v1","proposalId":"p1"})" << cancelProposal;

        QTest::newRow("story: an unknown kind reads as a story")
            << "story-project-proposal-v1"
            << R"({"proposalId":"s1","title":"The Lighthouse","workKind":"poem","premise":"  A keeper  ","chapterPlan":["Arrival",4,"Storm"],"cadence":"weekly","targetDate":null})"
            << QStringList { "Here's what I'd start for you", "The Lighthouse", "Type", "Story", "Premise",
                   "A keeper", "Characters", "—", "Chapters", "Arrival", "Storm", "Cadence", "weekly" }
            << QStringList { "Target date" }
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"proposalId":"s1","workKind":"story","title":"The Lighthouse","premise":"A keeper","characters":"","setting":"","visualStyle":"","chapterPlan":["Arrival","Storm"],"cadence":"weekly"}]})"
            << cancelProposal;
        const QString release = QStringLiteral(
            R"({"kind":"release-broadcast-v1","proposalId":"p1","sagaId":"sg1","scope":"remainder"})");
        const QString hold
            = QStringLiteral(R"({"kind":"cancel-broadcast-v1","proposalId":"p1","sagaId":"sg1"})");
        QTest::newRow("broadcast: many posts, the body only")
            << "broadcast-batch-approval-v1"
            << R"({"sagaId":"sg1","title":"Spring launch","totalPosts":5,"reviewState":"AWAITING_REVIEW","flaggedCount":2,"channelSummary":[{"platform":"voice","count":1,"mode":"auto"},{"platform":"X","count":4,"mode":"auto"},{"platform":"email","count":2}]})"
            << QStringList { "Spring launch", "Waiting for your review", "1 call · 4 posts — 2 need a fix",
                   "Review 5 items →" }
            << QStringList { "Approve", "Decline", "Send", "Hold", "✎  Add a note" } << release << hold;
        QTest::newRow("broadcast: one clean post is sent or held here")
            << "broadcast-batch-approval-v1"
            << R"([{"sagaId":"sg1","title":"One post","totalPosts":1,"reviewState":"PAUSED","singleItemPreview":{"platform":"linkedin","text":"We open Monday","targetLabel":"Company page","media":[{"type":"pdf","name":"menu"}]}}])"
            << QStringList { "One post", "Needs a look", "1 item", "LinkedIn · To Company page",
                   "We open Monday", "Review & edit", "Send", "Hold" }
            << QStringList { "Approve", "Decline", "Review 1 item →" } << release << hold;
        QTest::newRow("broadcast: one post that needs a fix")
            << "broadcast-batch-approval-v1"
            << R"({"sagaId":"sg1","title":"Fix me","totalPosts":1,"flaggedCount":1,"reviewState":"IN_PROGRESS","singleItemPreview":{"platform":"tiktok","text":"","targetLabel":""}})"
            << QStringList { "Sending", "1 item — 1 need a fix", "Tiktok", "Review & edit" }
            << QStringList { "Send", "Hold", "Approve", "Tiktok · To " } << release << hold;
        QTest::newRow("broadcast: one post without a preview")
            << "broadcast-batch-approval-v1"
            << R"({"sagaId":"sg1","title":"Solo","totalPosts":1,"reviewState":"COMPLETED","channelSummary":[{"platform":"reddit","count":2,"mode":"m"}]})"
            << QStringList { "Done", "2 items", "Review 1 item →" } << QStringList { "Send" } << release
            << hold;
        QTest::newRow("broadcast: no review state still names its saga")
            << "broadcast-batch-approval-v1"
            << R"({"sagaId":"sg1","title":"T","totalPosts":3})"
            << QStringList { "I put a batch together for you to review but couldn't load its details here. "
                             "Please try again." }
            << QStringList { "Approve" } << release << hold;
        QTest::newRow("story: no title")
            << "story-project-proposal-v1"
            << R"({"proposalId":"s1","workKind":"comic"})"
            << QStringList { "I drafted something but couldn't load its details here. Please try again." }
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
        // Nothing was saved: the row works again.
        if (!approved) {
            auto* connectButton = card->findChild<CleanButton*>(QStringLiteral("connectNowButton"));
            QVERIFY(connectButton && connectButton->isEnabled());
        }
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

    // --- Images and videos ------------------------------------------------------------

    void imageSetKeepsEditsAcrossRedraws()
    {
        const Json three
            = Json::array({ imageEntry("i1", "One"), imageEntry("i2", "Two"), imageEntry("i3", "Three") });
        auto chat = openKind("image-proposal-v1", three);
        auto card = cardFor(*chat);
        auto* set = only<ImagePartsProposalCard>(card.get());
        QVERIFY(set);
        set->select(1);
        QVERIFY(set->cards()[1]->isVisible() || !set->cards()[0]->isVisible());
        ImageProposalChanges wide;
        wide.aspectRatio = QStringLiteral("wide");
        set->cards()[1]->apply(wide);
        auto* note = set->cards()[1]->findChild<ElegantTextField*>();
        note->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("  warmer  "));

        // A new value of the same images (a changed brief on the third)
        // redraws the body: the cards keep their edits and the chosen image
        // (each card goes on from what it started with).
        Json changed = three;
        changed[2]["creativeBrief"] = "A new brief";
        Message next = chat->messages().first();
        Json metadata = next.metadataOrEmpty();
        metadata["payload"] = changed;
        MessageChanges update;
        update.metadata = metadata;
        const int builds = card->bodyBuilds();
        card->setMessage(next.copyWith(update));
        QCOMPARE(card->bodyBuilds(), builds + 1);
        QVERIFY(fakeWaitFor([&] { return only<ImagePartsProposalCard>(card.get()) != nullptr; }));
        auto* redrawn = only<ImagePartsProposalCard>(card.get());
        QCOMPARE(redrawn->selectedIndex(), 1);
        const QString sent = approve(*card, *chat);
        QCOMPARE(sent,
            QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1,%2,%3]})")
                .arg(imageSent("i1", "One"),
                    imageSent("i2", "Two", QStringLiteral("[]"), QStringLiteral("null"),
                        QStringLiteral(
                            R"("promptNote":"  warmer  ","aspectRatio":"wide","useBrandStyle":true,"includeLogo":false,"logoCorner":"bottom-right")")),
                    imageSent("i3", "Three")));
    }

    void imageLogoAndDirections()
    {
        auto chat = openKind("image-proposal-v1",
            imageEntry("i1", "Logo test",
                { { "logoCorner", "top-left" }, { "brandState", { { "logoAsset", "logo.svg" } } },
                    { "concepts",
                        Json::array(
                            { { { "conceptId", "c1" }, { "title", "A" }, { "visualDirection", "Soft" } },
                                { { "conceptId", "c2" }, { "title", "B" }, { "visualDirection", "Hard" } },
                                { { "title", "no id" } } }) } }));
        auto card = cardFor(*chat);
        auto* image = only<ImageProposalCard>(card.get());
        auto* logo = image->findChild<ElegantSwitch*>(QStringLiteral("logoSwitch"));
        QVERIFY(logo->isEnabled());
        QVERIFY(!logo->value());
        QVERIFY(!image->findChild<ElegantSegmentedControl*>(QStringLiteral("logoCornerPicker")));
        QVERIFY(!shows(image, QStringLiteral("no id")));
        // Only the chosen direction shows its details.
        QVERIFY(shows(image, QStringLiteral("Soft")));
        QVERIFY(!shows(image, QStringLiteral("Hard")));

        ImageProposalChanges on;
        on.includeLogo = true;
        image->apply(on);
        QVERIFY(fakeWaitFor(
            [&] { return image->findChild<ElegantSegmentedControl*>(QStringLiteral("logoCornerPicker")); }));
        QCOMPARE(image->findChild<ElegantSegmentedControl*>(QStringLiteral("logoCornerPicker"))
                     ->selectedValue()
                     .toString(),
            QStringLiteral("top-left"));
        ImageProposalChanges off;
        off.includeLogo = false;
        off.selectedConceptId = QStringLiteral("c2");
        image->apply(off);
        QCOMPARE(image->edited().logoCorner, QStringLiteral("top-left"));
        QCOMPARE(image->edited().selectedConceptId, std::optional<QString>(QStringLiteral("c2")));
        const QString sent = approve(*card, *chat);
        QVERIFY2(
            sent.contains(QStringLiteral(
                R"("selectedConceptId":"c2","promptNote":"","aspectRatio":"square","useBrandStyle":true,"includeLogo":false,"logoCorner":"top-left")")),
            qPrintable(sent));

        // Without a logo on file the switch is off and inert.
        auto none = openKind("image-proposal-v1", imageEntry("i1", "x", { { "includeLogo", true } }));
        auto noLogo = cardFor(*none);
        auto* inert = noLogo->findChild<ElegantSwitch*>(QStringLiteral("logoSwitch"));
        QVERIFY(!inert->isEnabled());
        QVERIFY(!inert->value());
    }

    void brandKitLinkOnlyWhenTheReasonAsksForIt_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("link");
        QTest::newRow("asks to set one up") << "Your Brand Kit isn't SET UP yet." << true;
        QTest::newRow("setup as one word") << "Brand kit setup is missing." << false;
        QTest::newRow("no brand kit named") << "Set up your colours." << false;
    }
    void brandKitLinkOnlyWhenTheReasonAsksForIt()
    {
        QFETCH(QString, reason);
        QFETCH(bool, link);
        auto chat = openKind("image-proposal-v1",
            imageEntry("i1", "S", { { "brandState", { { "reason", json::toStd(reason) } } } }));
        auto card = cardFor(*chat);
        card->resize(600, 1600);
        card->show();
        auto* tap = card->findChild<QWidget*>(QStringLiteral("brandKitLink"));
        QCOMPARE(tap != nullptr, link);
        if (!tap)
            return;
        QTest::mouseClick(tap, Qt::LeftButton);
        QCOMPARE(_links.pushed, QStringList { QStringLiteral("/profile/brand-kit") });
    }

    void imageRefineOnlyWhenBranded_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("offered");
        QTest::newRow("branded") << R"({"creativeBrief":"b","subject":"s","creativeDepth":"branded"})"
                                 << true;
        QTest::newRow("another case")
            << R"({"creativeBrief":"b","subject":"s","creativeDepth":"Branded"})" << false;
        QTest::newRow("absent") << R"({"creativeBrief":"b","subject":"s"})" << false;
        QTest::newRow("the first of a set decides")
            << R"([{"creativeBrief":"b","subject":"s","creativeDepth":"branded"},{"creativeBrief":"b","subject":"t"}])"
            << true;
        QTest::newRow("a set whose first is quick")
            << R"([{"creativeBrief":"b","subject":"s"},{"creativeBrief":"b","subject":"t","creativeDepth":"branded"}])"
            << false;
    }
    void imageRefineOnlyWhenBranded()
    {
        QFETCH(QString, payload);
        QFETCH(bool, offered);
        auto chat = openKind("image-proposal-v1", *json::parse(payload));
        auto card = cardFor(*chat);
        QCOMPARE(card->findChild<TextLinkButton*>(QStringLiteral("refineButton")) != nullptr, offered);
        if (!offered)
            return;
        card->promptForInstructions = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("  bolder colours ");
        };
        _f->serveStream(token("Ok") + done());
        QCoro::waitFor(card->handleRefine());
        waitIdle(*chat);
        QCOMPARE(sentEvent(),
            QStringLiteral(
                R"({"kind":"refine-proposal-v1","proposalId":"p1","instructions":"bolder colours"})"));
        QCOMPARE_JSON(
            _f->host.lastRequest("POST", "/conversation/respond").json()["command"], "HITL_ACTION::REJECT");
    }

    void videoChoicesFollowEachOther()
    {
        auto chat = openKind("video-proposal-v1", videoEntry("v1", "Menu", { { "durationSec", 20 } }));
        auto card = cardFor(*chat);
        auto* video = only<VideoProposalCard>(card.get());
        auto* length = video->findChild<ElegantSelect*>(QStringLiteral("lengthSelect"));
        QVERIFY(length);
        QStringList labels;
        for (const ElegantSelectOption& option : length->options())
            labels << option.label;
        QCOMPARE(
            labels, (QStringList { "15 seconds", "20 seconds", "30 seconds", "45 seconds", "60 seconds" }));
        QCOMPARE(length->shownLabel(), QStringLiteral("20 seconds"));
        length->choose(qint64(45));
        QVERIFY(fakeWaitFor(
            [&] { return video->findChild<ElegantSegmentedControl*>(QStringLiteral("lengthPicker")); }));
        QVERIFY(shows(video,
            QStringLiteral(
                "Longer videos have less happening on screen. Under 30 seconds is the sweet spot.")));

        VideoProposalChanges quiet;
        quiet.narration = false;
        video->apply(quiet);
        QVERIFY(shows(video, QStringLiteral("Nothing is spoken, so there is no script to write.")));
        QVERIFY(shows(video, QStringLiteral("Silent. The animation carries it on its own.")));
        QVERIFY(!video->findChild<ElegantSegmentedControl*>(QStringLiteral("writingPicker")));
        VideoProposalChanges presenter;
        presenter.style = QStringLiteral("avatar");
        presenter.backgroundMusic = true;
        video->apply(presenter);
        QVERIFY(!video->findChild<ElegantSwitch*>(QStringLiteral("voiceOverSwitch"))->isEnabled());
        QVERIFY(shows(
            video, QStringLiteral("The presenter speaks the script. Add music underneath if you want it.")));
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1]})")
                .arg(videoSent("v1", "Menu", "Menu", 45,
                    QStringLiteral(
                        R"("style":"avatar","durationSec":%1,"aspect":"16:9","quality":"good","writingStyle":"straightforward","visualStyle":"expressive")"),
                    QStringLiteral(R"("narration":false,"backgroundMusic":true)"))));
    }

    void videoPartsKeepEachPartsEdits()
    {
        auto chat = openKind("video-proposal-v1",
            Json::array({ videoEntry("v1", "One"), videoEntry("v2", "Two", { { "durationSec", 30 } }),
                videoEntry("v3", "Three", { { "durationSec", 30 } }) }));
        auto card = cardFor(*chat);
        auto* parts = only<VideoPartsProposalCard>(card.get());
        QVERIFY(shows(parts, QStringLiteral("3 parts — 1 minute 15 seconds in total.")));
        parts->select(1);
        VideoProposalChanges longer;
        longer.durationSec = 60;
        parts->cards()[1]->apply(longer);
        parts->select(0);
        parts->select(1);
        QCOMPARE(parts->cards()[1]->edited().durationSec, qint64(60));
        QVERIFY(shows(parts, QStringLiteral("3 parts — 1 minute 45 seconds in total.")));
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1,%2,%3]})")
                .arg(videoSent("v1", "One", "One"), videoSent("v2", "Two", "Two", 60),
                    videoSent("v3", "Three", "Three", 30)));
    }

    void videoTotalsRead_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("under a minute") << qint64(45) << "45 seconds in total";
        QTest::newRow("a minute") << qint64(60) << "1 minute in total";
        QTest::newRow("minutes and seconds") << qint64(150) << "2 minutes 30 seconds in total";
        QTest::newRow("whole minutes") << qint64(180) << "3 minutes in total";
    }
    void videoTotalsRead()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, label);
        QCOMPARE(video_proposal::totalLabel(seconds), label);
    }

    // --- Documents, decks and stories --------------------------------------------------

    void documentLengthAndTitle()
    {
        auto chat = openKind("document-proposal-v1",
            Json { { "proposalId", "d1" }, { "brief", "b" }, { "title", "Menu guide" },
                { "targetWords", 1200 } });
        auto card = cardFor(*chat);
        auto* document = only<DocumentProposalCard>(card.get());
        auto* select = document->findChild<ElegantSelect*>(QStringLiteral("lengthSelect"));
        QVERIFY(select);
        QCOMPARE(select->options().size(), 5);
        select->choose(qint64(1500));
        QVERIFY(fakeWaitFor(
            [&] { return document->findChild<ElegantSegmentedControl*>(QStringLiteral("lengthPicker")); }));
        QVERIFY(!document->findChild<ElegantSelect*>(QStringLiteral("lengthSelect")));
        QVERIFY(shows(document, QStringLiteral("1500 words · ~6 min to read")));
        DocumentProposalChanges best;
        best.quality = QStringLiteral("best");
        document->apply(best);
        document->findChild<ElegantTextField*>()->findChild<QLineEdit*>()->setText(QStringLiteral("   "));
        // An emptied title keeps the proposed one; the hero title never follows the typing.
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"proposalId":"d1","brief":"b","title":"Menu guide","documentKind":"document","quality":"best","register":"straightforward","targetWords":1500}]})"));
    }

    void documentLengthHints_data()
    {
        QTest::addColumn<qint64>("words");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hint");
        QTest::newRow("document") << qint64(900) << "document"
                                  << "900 words · ~4 min to read";
        QTest::newRow("half a minute rounds up") << qint64(375) << "document"
                                                 << "375 words · ~2 min to read";
        QTest::newRow("script") << qint64(300) << "Video Script"
                                << "300 words · ~2 min spoken";
        QTest::newRow("short script") << qint64(100) << "script"
                                      << "100 words · under a minute spoken";
    }
    void documentLengthHints()
    {
        QFETCH(qint64, words);
        QFETCH(QString, kind);
        QFETCH(QString, hint);
        QCOMPARE(document_proposal::lengthHint(words, kind), hint);
    }

    void deckChoicesAreSent()
    {
        auto chat = openKind("presentation-proposal-v1",
            Json { { "proposalIndexId", "x" },
                { "spec",
                    { { "title", "Deck" }, { "placementPreset", "story-reel" }, { "aspectRatio", "9:16" },
                        { "slides", Json::array({ { { "heading", "One" } } }) } } } });
        auto card = cardFor(*chat);
        auto* deck = only<PresentationProposalCard>(card.get());
        deck->findChild<ElegantSelect*>(QStringLiteral("presetPicker"))->choose(QStringLiteral("print-a4"));
        PresentationProposalSpecChanges dark;
        dark.theme = PresentationTheme::dark;
        dark.watermark = false;
        deck->apply(dark);
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"title":"Deck","theme":"dark","watermark":false,"aspectRatio":"A4","placementPreset":"print-a4"}]})"));

        auto plain = openKind("presentation-proposal-v1",
            Json { { "proposalIndexId", "x" },
                { "spec", { { "title", "Deck" }, { "aspectRatio", "16:10" } } } });
        auto second = cardFor(*plain);
        auto* shape = second->findChild<ElegantSelect*>(QStringLiteral("aspectRatioPicker"));
        QCOMPARE(shape->options().size(), 10);
        shape->choose(QStringLiteral("4:5"));
        QCOMPARE(approve(*second, *plain),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"title":"Deck","theme":"light","watermark":true,"aspectRatio":"4:5"}]})"));
    }

    void deckEditPositionsFollowTyping_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("shownFirst");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("sent");
        QTest::newRow("add: a number")
            << R"({"artifactId":"a","proposalIndexId":"x","operation":"add"})"
            << ""
            << "2"
            << "Adding a new slide at position 2."
            << R"({"artifactId":"a","operation":"add","slideIndex":1,"toIndex":null})";
        QTest::newRow("replace: the proposed slide shown 1-based")
            << R"({"artifactId":"a","proposalIndexId":"x","operation":"replace","slideIndex":2})"
            << "3"
            << "5"
            << "Replacing slide 5 with new content."
            << R"({"artifactId":"a","operation":"replace","slideIndex":4,"toIndex":null})";
        QTest::newRow("remove: zero is no position")
            << R"({"artifactId":"a","proposalIndexId":"x","operation":"remove","slideIndex":1})"
            << "2"
            << "0"
            << "Removing the slide."
            << R"({"artifactId":"a","operation":"remove","slideIndex":null,"toIndex":null})";
        QTest::newRow("reorder: only the target changes")
            << R"({"artifactId":"a","proposalIndexId":"x","operation":"reorder","slideIndex":0,"toIndex":4})"
            << "5"
            << ""
            << "Moving slide 1."
            << R"({"artifactId":"a","operation":"reorder","slideIndex":0,"toIndex":null})";
        QTest::newRow("letters are not taken")
            << R"({"artifactId":"a","proposalIndexId":"x","operation":"reorder","slideIndex":0,"toIndex":1})"
            << "2"
            << "x7"
            << "Moving slide 1 to position 7."
            << R"({"artifactId":"a","operation":"reorder","slideIndex":0,"toIndex":6})";
    }
    void deckEditPositionsFollowTyping()
    {
        QFETCH(QString, payload);
        QFETCH(QString, shownFirst);
        QFETCH(QString, typed);
        QFETCH(QString, sentence);
        QFETCH(QString, sent);
        auto chat = openKind("presentation-edit-proposal-v1", *json::parse(payload));
        auto card = cardFor(*chat);
        auto* edit = only<PresentationEditProposalCard>(card.get());
        auto* field = edit->findChild<ElegantTextField*>(QStringLiteral("positionField"));
        QCOMPARE(field->findChild<QLineEdit*>()->text(), shownFirst);
        field->findChild<QLineEdit*>()->setText(typed);
        QCOMPARE(edit->findChild<KitLabel*>(QStringLiteral("changeSentence"))->text(), sentence);
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1]})")
                .arg(sent));
    }

    void manuscriptRowsOpenOnlyWithText()
    {
        ManuscriptEditProposalPayloadV1 payload
            = *ManuscriptEditProposalPayloadV1::fromJson(*json::parse(QStringLiteral(
                R"({"proposalId":"m","artifactId":"a","documentTitle":"T","changes":[{"operation":"add","summary":"One","body":"Some **new** text"},{"operation":"remove","summary":"Two","body":"  "},{"operation":"replace","summary":"Three","body":"More"}]})")));
        ManuscriptEditProposalCard card(payload);
        const QList<ManuscriptChangeRow*> rows = card.findChildren<ManuscriptChangeRow*>();
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows[0]->hasPreview());
        QVERIFY(!rows[1]->hasPreview());
        rows[1]->toggle();
        QVERIFY(!rows[1]->isExpanded());
        rows[0]->toggle();
        rows[2]->toggle();
        QVERIFY(rows[0]->isExpanded() && rows[2]->isExpanded());
        QVERIFY(rows[0]->findChild<QWidget*>(QStringLiteral("changePreview")));
        rows[0]->toggle();
        QVERIFY(!rows[0]->isExpanded());
        QVERIFY(rows[2]->isExpanded());
    }

    void storyPlanEdits()
    {
        auto chat = openKind("story-project-proposal-v1",
            Json { { "proposalId", "s1" }, { "title", "Harbour" }, { "workKind", "book" }, { "premise", "p" },
                { "chapterPlan", { "One", "Two", "Three" } }, { "cadence", "weekly" } });
        auto card = cardFor(*chat);
        auto* story = only<StoryProjectProposalCard>(card.get());
        story->setEditing(true);
        story->setChapterText(1, QStringLiteral("   "));
        story->setCadenceText(QStringLiteral("  "));
        story->setTitleText(QString());
        story->addChapter();
        story->setChapterText(3, QStringLiteral(" Four "));
        story->setTargetDate(QStringLiteral("2027-03-01"));
        story->setWorkKind(StoryWorkKind::comic);
        story->setEditing(false);
        QVERIFY(shows(story, QStringLiteral("New comic")));
        QCOMPARE(approve(*card, *chat),
            QStringLiteral(
                R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"proposalId":"s1","workKind":"comic","title":"","premise":"p","characters":"","setting":"","visualStyle":"","chapterPlan":["One","Three","Four"],"targetDate":"2027-03-01"}]})"));
    }

    // The edit form's hints and lines, the date box ("Not set" until a day
    // is picked) and the target date as a day of the calendar.
    void storyEditForm()
    {
        auto chat = openKind("story-project-proposal-v1",
            Json { { "proposalId", "s1" }, { "title", "Harbour" }, { "workKind", "book" },
                { "chapterPlan", { "One", "Two", "Three" } }, { "targetDate", "2026-03-05" } });
        auto card = cardFor(*chat);
        auto* story = only<StoryProjectProposalCard>(card.get());
        QVERIFY(shows(story, QStringLiteral("5 Mar 2026")));
        QVERIFY(!shows(story, QStringLiteral("2026-03-05")));
        const auto hints = [story] {
            QStringList out;
            for (const ElegantTextField* field : story->findChildren<ElegantTextField*>()) {
                if (auto* line = qobject_cast<QLineEdit*>(field->editor()))
                    out << line->placeholderText() + QStringLiteral("/1");
                else if (auto* multi = qobject_cast<QPlainTextEdit*>(field->editor()))
                    out << multi->placeholderText() + QStringLiteral("/n");
            }
            return out;
        };
        story->setEditing(true);
        QCOMPARE(hints(),
            (QStringList { "What should I call it?/1", "What is this about?/n", "Who is in it?/n",
                "Where and when does it happen?/n", "How should it look?/n", "Chapter 1 title/1",
                "Chapter 2 title/1", "Chapter 3 title/1", "e.g. \"One page every week\"/1" }));
        for (const char* text : { "The planned reading order.", "Optional \u2014 how often you'll add to it.",
                 "Optional.", "Add chapter", "5 Mar 2026" })
            QVERIFY2(shows(story, QString::fromUtf8(text)), text);
        // The second row's remove button takes its chapter; the rows renumber.
        QList<StoryCardButton*> removes
            = story->findChildren<StoryCardButton*>(QStringLiteral("removeChapter"));
        QCOMPARE(removes.size(), 3);
        QMetaObject::invokeMethod(removes.at(1), "activated");
        QCOMPARE(story->chapterCount(), 2);
        QVERIFY(hints().contains(QStringLiteral("Chapter 2 title/1")));
        QVERIFY(!hints().contains(QStringLiteral("Chapter 3 title/1")));
        auto* add = story->findChild<StoryCardButton*>(QStringLiteral("addChapter"));
        QVERIFY(add);
        QMetaObject::invokeMethod(add, "activated");
        QCOMPARE(story->chapterCount(), 3);
        story->setTargetDate(QString());
        auto* date = story->findChild<StoryCardButton*>(QStringLiteral("pickTargetDate"));
        QVERIFY(date);
        QCOMPARE(date->text(), QStringLiteral("Not set"));
        story->setEditing(false);
        QVERIFY(!shows(story, QStringLiteral("Target date")));
    }

    void storyDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("pickerStart");
        const QDate today(2026, 3, 1);
        QTest::newRow("a day") << "2026-03-05"
                               << "5 Mar 2026" << QDate(2026, 3, 5);
        QTest::newRow("year end") << "2027-12-25"
                                  << "25 Dec 2027" << QDate(2027, 12, 25);
        QTest::newRow("in the past") << "2025-01-09"
                                     << "9 Jan 2025" << today;
        QTest::newRow("not a date") << "next spring"
                                    << "next spring" << today;
        QTest::newRow("blank") << "  "
                               << "" << today;
    }
    void storyDates()
    {
        QFETCH(QString, date);
        QFETCH(QString, shown);
        QFETCH(QDate, pickerStart);
        QCOMPARE(story_project_proposal::formatDate(date), shown);
        QCOMPARE(story_project_proposal::pickerStart(date, QDate(2026, 3, 1)), pickerStart);
    }

    // --- Broadcasts ----------------------------------------------------------------

    void broadcastReviewOpensTheGrid()
    {
        QStringList opened;
        broadcast_batch::setSagaReviewOpener([&](const QString& conversation, const QString& proposal,
                                                 const QString& saga, const QString& title) {
            opened << QStringList { conversation, proposal, saga, title }.join(u'|');
        });
        auto chat = openKind("broadcast-batch-approval-v1",
            Json { { "sagaId", "sg9" }, { "title", "Batch" }, { "totalPosts", 2 },
                { "reviewState", "ABANDONED" } });
        auto card = cardFor(*chat);
        QVERIFY(shows(card.get(), QStringLiteral("Held back")));
        auto* body = only<BroadcastBatchApprovalBody>(card.get());
        body->openReview();
        broadcast_batch::setSagaReviewOpener({});
        QCOMPARE(opened, QStringList { QStringLiteral("c1|p1|sg9|Batch") });
        // The multi-post batch shows no note field or rule: the grid decides.
        QVERIFY(!card->findChild<QWidget*>(QStringLiteral("noteToggle")));
    }

    // The one post's preview takes its padding, media strip and chips at the
    // zoom of the pane it sits in, and gives them back when the zoom returns.
    void broadcastPreviewFollowsTheZoom()
    {
        ZoomScope scope;
        auto chat = openKind("broadcast-batch-approval-v1",
            *json::parse(
                QStringLiteral(R"({"sagaId":"sg1","title":"One post","totalPosts":1,"reviewState":"PAUSED",)"
                               R"("singleItemPreview":{"platform":"linkedin","text":"We open Monday",)"
                               R"("media":[{"type":"pdf","name":"menu"}]}})")));
        auto card = cardFor(*chat);
        QVERIFY(card);
        card->setParent(&scope);
        auto* box = card->findChild<QWidget*>(QStringLiteral("singleItemPreview"));
        auto* strip = card->findChild<QWidget*>(QStringLiteral("mediaStrip"));
        auto* chip = card->findChild<QWidget*>(QStringLiteral("mediaChip"));
        QVERIFY(box && strip && chip);
        const auto lengths = [&] {
            return QList<int> { box->layout()->contentsMargins().left(),
                box->layout()->contentsMargins().bottom(), strip->height(), chip->width(), chip->height() };
        };
        QCOMPARE(lengths(), (QList<int> { 12, 12, 56, 56, 56 }));
        scope.setFactor(1.5);
        QCOMPARE(lengths(), (QList<int> { 18, 18, 84, 84, 84 }));
        scope.setFactor(1.0);
        QCOMPARE(lengths(), (QList<int> { 12, 12, 56, 56, 56 }));
    }

    void broadcastMediaTakesTheTokenOnlyToServiceHosts()
    {
        media_thumbnails::clearCache();
        QImage tile(4, 4, QImage::Format_ARGB32);
        tile.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        FakeHost vendor;
        QVERIFY(vendor.start());
        vendor.onReply("GET", "/pic.png", FakeReply::text(200, png, "image/png"));
        _f->host.onReply("GET", "/media/own.png", FakeReply::text(200, png, "image/png"));
        QList<std::pair<QUrl, bool>> fetches;
        media_thumbnails::setRecorderForTests([&](const QUrl& url, bool token) {
            fetches.append({ url, token });
        });
        // The fetch as the application installs it, over the fixture's client.
        media_thumbnails::setFetch([](QString address, RequestOptions options) -> QCoro::Task<QByteArray> {
            const HttpResponse response = co_await DioClient::instance().get(address, options);
            co_return response.rawBody();
        });

        const auto chipFor = [](const QString& type, const QString& url) {
            BroadcastSingleItemMedia media;
            media.type = type;
            media.thumbnailUrl = url;
            return std::make_unique<BroadcastMediaChip>(media);
        };
        auto outside = chipFor(QStringLiteral("image"), vendor.url(QStringLiteral("/pic.png")).toString());
        auto own
            = chipFor(QStringLiteral("video"), _f->host.url(QStringLiteral("/media/own.png")).toString());
        QVERIFY(fakeWaitFor([&] { return outside->showsPicture() && own->showsPicture(); }));
        QVERIFY(vendor.lastRequest("GET", "/pic.png").header("authorization").isEmpty());
        QCOMPARE(
            _f->host.lastRequest("GET", "/media/own.png").header("authorization"), QByteArray("Bearer at-1"));

        // Cached: a chip made afresh shows the picture without a second fetch.
        auto again = chipFor(QStringLiteral("image"), vendor.url(QStringLiteral("/pic.png")).toString());
        QVERIFY(again->showsPicture());
        QCOMPARE(vendor.count("GET", "/pic.png"), 1);

        // A local file, another scheme or a broken picture: the placeholder.
        auto local = chipFor(QStringLiteral("image"), QStringLiteral("file:///etc/hostname"));
        vendor.onReply("GET", "/broken.png", FakeReply::text(200, "not a picture", "image/png"));
        auto broken = chipFor(QStringLiteral("image"), vendor.url(QStringLiteral("/broken.png")).toString());
        QVERIFY(fakeWaitFor([&] { return vendor.count("GET", "/broken.png") == 1; }));
        QVERIFY(fakeSettle());
        QVERIFY(!local->showsPicture());
        QVERIFY(!broken->showsPicture());
        media_thumbnails::setRecorderForTests({});
        media_thumbnails::setFetch({});
        QCOMPARE(fetches.size(), 3);
        QCOMPARE(fetches[0].second, false);
        QCOMPARE(fetches[1].second, true);

        // With no fetch installed nothing is asked for: the placeholder.
        media_thumbnails::clearCache();
        auto unwired = chipFor(QStringLiteral("image"), vendor.url(QStringLiteral("/pic.png")).toString());
        QVERIFY(fakeSettle());
        QVERIFY(!unwired->showsPicture());
        QCOMPARE(vendor.count("GET", "/pic.png"), 1);
    }

    // A tile's picture is decoded at the tile's size; one that claims more
    // than the pixel budget in a few bytes (a progressive JPEG would take
    // 400 MiB) gives the placeholder without being decoded.
    void broadcastThumbnailsDecodeWithinABudget()
    {
        const QByteArray claims = claimedSizeJpeg(QSize(5780, 5780), true);
        QVERIFY(claims.size() < 2048);
        QVERIFY(media_thumbnails::decode(claims, 112).isNull());
        QImage wide(1000, 500, QImage::Format_ARGB32);
        wide.fill(Qt::green);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        wide.save(&buffer, "PNG");
        QCOMPARE(media_thumbnails::decode(png, 112).size(), QSize(224, 112));
    }

    // --- Drafts: a card made afresh shows what was being edited ------------------------

    void draftsRestoreEachKindsEdits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("sentAfterRestore");
        QTest::newRow("image")
            << "image-proposal-v1" << QString::fromUtf8(json::dump(imageEntry("i1", "S")))
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1]})")
                   .arg(imageSent("i1", "S", QStringLiteral("[]"), QStringLiteral("null"),
                       QStringLiteral(
                           R"("promptNote":"","aspectRatio":"tall","useBrandStyle":true,"includeLogo":false,"logoCorner":"bottom-right")")));
        QTest::newRow("video")
            << "video-proposal-v1" << QString::fromUtf8(json::dump(Json::array({ videoEntry("v1", "S") })))
            << QStringLiteral(R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[%1]})")
                   .arg(videoSent("v1", "S", "S", 15,
                       QStringLiteral(
                           R"("style":"motion","durationSec":%1,"aspect":"9:16","quality":"good","writingStyle":"straightforward","visualStyle":"expressive")")));
        QTest::newRow("document")
            << "document-proposal-v1"
            << R"({"proposalId":"d1","brief":"b","title":"T"})"
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"proposalId":"d1","brief":"b","title":"T","documentKind":"document","quality":"best","register":"straightforward","targetWords":900}]})";
        QTest::newRow("deck, a list")
            << "presentation-proposal-v1"
            << R"([{"proposalIndexId":"x","spec":{"title":"D","slides":[{"heading":"kept"}]}}])"
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"title":"D","theme":"dark","watermark":true,"aspectRatio":"16:9"}]})";
        QTest::newRow("deck edit")
            << "presentation-edit-proposal-v1"
            << R"({"artifactId":"a","proposalIndexId":"x","operation":"replace","slideIndex":0})"
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"artifactId":"a","operation":"replace","slideIndex":6,"toIndex":null}]})";
        QTest::newRow("subject to add")
            << "subject-create-prerequisite-v1"
            << R"({"proposedName":"Ann","category":"PERSON","hintFields":{"a":1}})"
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"category":"REGION","proposedName":"Leith","hintFields":{"a":1}}})";
        QTest::newRow("source to pick")
            << "source-adapter-prerequisite-v1"
            << R"({"adapterKind":"erp_query","candidates":[{"id":"a","label":"A","confidence":0.9},{"id":"b","label":"B"}]})"
            << R"({"kind":"confirm-prerequisite-v1","proposalId":"p1","editedPayload":{"adapterKind":"erp_query","selectedCandidateId":"b"}})";
        QTest::newRow("story")
            << "story-project-proposal-v1"
            << R"({"proposalId":"s1","title":"T","cadence":"weekly"})"
            << R"({"kind":"confirm-proposal-v1","proposalId":"p1","editedPayload":[{"proposalId":"s1","workKind":"story","title":"T2","premise":"","characters":"","setting":"","visualStyle":"","chapterPlan":[]}]})";
    }
    void draftsRestoreEachKindsEdits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payload);
        QFETCH(QString, sentAfterRestore);
        auto chat = openKind(qPrintable(kind), *json::parse(payload));
        {
            auto first = cardFor(*chat);
            if (auto* image = only<ImageProposalCard>(first.get())) {
                ImageProposalChanges tall;
                tall.aspectRatio = QStringLiteral("tall");
                image->apply(tall);
            } else if (auto* video = only<VideoProposalCard>(first.get())) {
                VideoProposalChanges tall;
                tall.aspect = QStringLiteral("9:16");
                video->apply(tall);
            } else if (auto* document = only<DocumentProposalCard>(first.get())) {
                DocumentProposalChanges best;
                best.quality = QStringLiteral("best");
                document->apply(best);
            } else if (auto* deck = only<PresentationProposalCard>(first.get())) {
                PresentationProposalSpecChanges dark;
                dark.theme = PresentationTheme::dark;
                deck->apply(dark);
            } else if (auto* edit = only<PresentationEditProposalCard>(first.get())) {
                edit->findChild<ElegantTextField*>()->findChild<QLineEdit*>()->setText(QStringLiteral("7"));
            } else if (auto* story = only<StoryProjectProposalCard>(first.get())) {
                story->setTitleText(QStringLiteral("T2"));
                story->setCadenceText(QString());
            } else if (auto* subject = only<SubjectCreatePrerequisiteCard>(first.get())) {
                subject->setCategory(QStringLiteral("REGION"));
                subject->findChild<ElegantTextField*>()->findChild<QLineEdit*>()->setText(
                    QStringLiteral(" Leith "));
            } else if (auto* source = only<SourceAdapterPrerequisiteCard>(first.get())) {
                source->select(QStringLiteral("b"));
            } else {
                QFAIL("no card");
            }
            // The card goes away (a refresh): its draft is written.
        }

        auto again = cardFor(*chat);
        QCOMPARE(approve(*again, *chat), sentAfterRestore);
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
