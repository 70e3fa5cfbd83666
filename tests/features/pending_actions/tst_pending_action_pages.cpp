#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/pending_actions_client.h"
#include "fake_wait.h"
#include "features/pending_actions/pending_action_detail_page.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "features/pending_actions/review_parts.h"
#include "hide_keyboard_probe.h"
#include "pending_actions_fixture.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QCoro/QCoroTimer>
#include <QLayout>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Json)

namespace {

// Every text the review shows: labels, chips and button captions.
QStringList shownTexts(QWidget* root)
{
    QStringList out;
    if (!root)
        return out;
    for (KitLabel* label : root->findChildren<KitLabel*>())
        out << label->text();
    for (ElegantToneChip* chip : root->findChildren<ElegantToneChip*>())
        out << chip->text();
    for (PrimaryButton* button : root->findChildren<PrimaryButton*>())
        out << QStringLiteral("[") + button->text() + QStringLiteral("]");
    for (CleanButton* button : root->findChildren<CleanButton*>())
        out << QStringLiteral("[") + button->text() + QStringLiteral("]");
    for (TextActionButton* button : root->findChildren<TextActionButton*>())
        out << QStringLiteral("[") + button->text() + QStringLiteral("]");
    return out;
}

PrimaryButton* primaryNamed(QWidget* root, const QString& text)
{
    for (PrimaryButton* button : root->findChildren<PrimaryButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The ids of the parts whose inputs differ between two builds of one review
// (a part whose id moved counts as "moved:<id>").
QStringList differingParts(const ReviewSections& shown, const ReviewSections& next)
{
    QStringList differing;
    for (qsizetype i = 0; i < std::min(shown.parts.size(), next.parts.size()); ++i) {
        if (next.parts[i].id != shown.parts[i].id)
            differing << QStringLiteral("moved:") + next.parts[i].id;
        else if (!(next.parts[i].inputs == shown.parts[i].inputs))
            differing << next.parts[i].id;
    }
    return differing;
}

} // namespace

// The detail page as a person sees it: each kind of action shows its own
// review and decision, processed and supporter views, the bottom composer;
// and against the stand-in, each seeded kind approved one by one and a
// queue page approved in bulk.
class TstPendingActionPages : public QObject {
    Q_OBJECT

    PendingActionsFixture _f;

    std::unique_ptr<PendingActionDetailPage> pageFor(const Json& record)
    {
        _f.serve(QStringLiteral("pa-1"), record);
        auto page = std::make_unique<PendingActionDetailPage>(QStringLiteral("pa-1"), _f.services());
        page->resize(900, 1400);
        page->show();
        [&] { QTRY_VERIFY(page->viewModel()->state().action.isSettled()); }();
        page->renderNow();
        return page;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(_f.start()); }
    void init() { _f.reset(); }

    void showsTheReviewOfEachKind_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QStringList>("expected");
        const Json pending { { "status", "PENDING" } };
        auto with = [&pending](Json extra) {
            Json record = pending;
            for (auto it = extra.begin(); it != extra.end(); ++it)
                record[it.key()] = it.value();
            return record;
        };
        QTest::newRow("post, manual") << with({ { "leaderName", "Sam" }, { "content", "Plain text post" } })
                                      << QStringList { "Sam is requesting your approval", "Plain text post",
                                             "[Copy Text]", "[Mark as posted]" };
        QTest::newRow("post, by the server")
            << with({ { "platform", "linkedin" }, { "platformConfig", { { "supportsApiPosting", true } } },
                   { "leaderName", "" }, { "invokingUserId", "u9" } })
            << QStringList { "Approval requested", "[Post Now]", "[Decline]" };
        QTest::newRow("reconnect hint") << with({ { "reason", "no_oauth_credentials" } })
                                        << QStringList { "[Reconnect it in Accounts & Connections]" };
        QTest::newRow("comment") << with({ { "actionType", "COMMENT_REPLY" },
            { "payload",
                { { "commentAuthorName", "Alex" }, { "commentAuthorHandle", "alexeats" },
                    { "parentPostUrl", "https://fb.example/p" }, { "draftText", "Thanks!" } } } })
                                 << QStringList { "Comment reply", "Alex · @alexeats",
                                        "[View the original post]", "Thanks!", "[Send reply]" };
        QTest::newRow("dm") << with({ { "actionType", "DM_REPLY" },
            { "payload",
                { { "messageMode", "freeform" }, { "inboundPreview", "Refund?" },
                    { "criticality", "critical" } } } })
                            << QStringList { "Direct message reply", "Contact not available",
                                   "Freeform reply (within 24h window)", "Refund?", "Time-sensitive",
                                   "(no draft text)", "[Send reply]" };
        QTest::newRow("whatsapp template")
            << with({ { "actionType", "DM_REPLY" },
                   { "payload", { { "platform", "WhatsApp" }, { "messageMode", "template-required" } } } })
            << QStringList { "Pick a template", "[Choose]", "[Send template]" };
        QTest::newRow("review reply, by hand")
            << with({ { "actionType", "REVIEW_REPLY" },
                   { "payload",
                       { { "provider", "amazon_seller_central" }, { "reviewName", "ORDER-1" },
                           { "rating", "4" } } } })
            << QStringList { "Reply to review", "★★★★☆", "(no review text — star rating only)", "Order ID",
                   "ORDER-1", "[Mark as posted]" };
        QTest::newRow("email") << with(
            { { "actionType", "EMAIL_REPLY" }, { "payload", { { "threadContextCount", "3" } } } })
                               << QStringList { "(no subject)", "3 earlier messages in this thread", "[Skip]",
                                      "[Send reply]" };
        QTest::newRow("generic") << with({ { "actionType", "GENERIC" }, { "payload", nullptr } })
                                 << QStringList { "Action", "(no payload)", "[Approve]" };
        QTest::newRow("paused") << with({ { "actionType", "AGENT_INTERRUPT" } })
                                << QStringList { "Approval needed",
                                       "Vesk paused an automatic action for your approval." };
        QTest::newRow("deep dive, empty title")
            << with({ { "actionType", "DEEP_DIVE_REQUEST" }, { "payload", { { "title", "" } } } })
            << QStringList { "[Approve]" };
        QTest::newRow("budget shift")
            << with({ { "actionType", "BUDGET_SHIFT" },
                   { "payload", { { "platform", "meta" }, { "kind", "within-campaign" } } } })
            << QStringList { "Budget shift", "Meta Ads · Within-campaign reallocation",
                   "No shifts in payload." };
        QTest::newRow("ad spend") << with({ { "actionType", "AD_SPEND_CHANGE" },
            { "payload",
                { { "currentDailyBudget", "80" }, { "proposedDailyBudget", 100 }, { "currency", "GBP" } } } })
                                  << QStringList { "Ad spend change", "£80/day", "£100/day", "+25%" };
        QTest::newRow("calendar delete")
            << with({ { "actionType", "CALENDAR_DELETE" } })
            << QStringList { "I drafted a cancellation", "Now", "[Cancel this event]", "[Skip]",
                   "[Edit on calendar]",
                   "This event hasn't been earning its slot — I drafted a cancellation." };
        QTest::newRow("conflict") << with({ { "actionType", "CALENDAR_CONFLICT" } })
                                  << QStringList { "Resolve a calendar conflict", "Calendar conflict",
                                         "I'd keep this one", "Keep the new invite, decline the existing one",
                                         "[Resolve as drafted]" };
        QTest::newRow("invite proposing")
            << with({ { "actionType", "CALENDAR_PROPOSE_NEW_TIME" },
                   { "payload", { { "suggestedAction", "propose_new_time" } } } })
            << QStringList { "Propose a different time", "Calendar invite", "[Send proposal]" };
        QTest::newRow("multi-recipient") << with({ { "actionType", "DM_REPLY" }, { "strategyId", "s1" },
            { "payload",
                { { "recipients", Json::array({ Json { { "id", "r1" }, { "channel", "sms" } } }) } } } })
                                         << QStringList { "Multi-recipient send", "From a strategy",
                                                "1 recipient · 0 already approved", "SMS", "[Approve all]",
                                                "[Approve selected]", "[Decline all]" };
        QTest::newRow("decision draft options")
            << with({ { "actionType", "DECISION_DRAFT" },
                   { "payload",
                       { { "phase", "options" },
                           { "options", Json::array({ Json { { "channel", "email" }, { "label", "" } } }) },
                           { "connectHint", { { "connectRoute", "https://evil.example" } } } } } })
            << QStringList { "Needs your direction", "Connect an account to act on this." };
        QTest::newRow("processed") << with({ { "status", "REJECTED" }, { "actionType", "GENERIC" } })
                                   << QStringList { "This action was declined" };
    }
    void showsTheReviewOfEachKind()
    {
        QFETCH(Json, record);
        QFETCH(QStringList, expected);
        auto page = pageFor(record);
        // VESK_SNAPSHOT_DIR=<folder> saves each review as a picture to look at.
        if (const QString folder = qEnvironmentVariable("VESK_SNAPSHOT_DIR"); !folder.isEmpty()) {
            QTest::qWait(50); // pictures only: the page settles before the grab
            const QString name = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_');
            page->grab().save(folder + u'/' + name + QStringLiteral(".png"));
            // The same review in the dark theme and in a narrow window.
            ThemeController::instance().setDark(true, false);
            page->resize(420, 1400);
            QTest::qWait(50); // pictures only: the page settles before the grab
            page->grab().save(folder + u'/' + name + QStringLiteral("_dark_narrow.png"));
            ThemeController::instance().setDark(false, false);
            page->resize(900, 1400);
        }
        const QStringList texts = shownTexts(page->content());
        for (const QString& text : expected) {
            if (!text.isEmpty())
                QVERIFY2(texts.contains(text),
                    qPrintable(text + QStringLiteral(" not in: ") + texts.join(QStringLiteral(" | "))));
        }
        if (pending_fields::isProcessed(record))
            QVERIFY(!texts.contains(QStringLiteral("[Approve]")));
    }

    // A change of state rebuilds only the parts of the review that show it;
    // a render that changes nothing a part shows keeps every widget.
    void aChangeRebuildsOnlyTheAffectedPart()
    {
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        _f.folder = folder.path();
        const Json record { { "status", "PENDING" }, { "leaderName", "Sam" },
            { "content",
                { { "text", "Hello" },
                    { "media",
                        Json::array(
                            { Json { { "type", "IMAGE" }, { "url", "https://cdn.example/a.png" } } }) } } } };
        _f.serve(QStringLiteral("pa-1"), record);
        bool released = false; // the download finishes once this is set
        PendingActionsServices services = _f.services();
        services.download = [&released](QUrl, QString) -> QCoro::Task<> {
            while (!released)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
        PendingActionDetailPage page(QStringLiteral("pa-1"), services);
        page.resize(900, 1400);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().action.isSettled());
        page.renderNow();
        const QPointer<QWidget> content = page.content();
        const QPointer<QWidget> request = page.reviewPart(QStringLiteral("request"));
        const QPointer<QWidget> preview = page.reviewPart(QStringLiteral("preview"));
        const QPointer<QWidget> decision = page.reviewPart(QStringLiteral("decision"));
        QVERIFY(request && preview && decision);
        QVERIFY(content->isAncestorOf(decision));

        // The same record and nothing the review shows changed (the composer
        // mode is not part of a post's review).
        page.renderNow();
        page.viewModel()->setComposerMode(ComposerMode::you);
        page.renderNow();
        QCOMPARE(page.content(), content.data());
        QCOMPARE(page.reviewPart(QStringLiteral("request")), request.data());
        QCOMPARE(page.reviewPart(QStringLiteral("preview")), preview.data());
        QCOMPARE(page.reviewPart(QStringLiteral("decision")), decision.data());

        // A download runs: only the decision part with its buttons is new.
        page.viewModel()->downloadAll(
            pending_fields::objectsAt(record["content"], "media"), QStringLiteral("images"));
        QVERIFY(page.viewModel()->state().isDownloading);
        page.renderNow();
        QCOMPARE(page.content(), content.data());
        QCOMPARE(page.reviewPart(QStringLiteral("request")), request.data());
        QCOMPARE(page.reviewPart(QStringLiteral("preview")), preview.data());
        QWidget* busy = page.reviewPart(QStringLiteral("decision"));
        QVERIFY(busy && busy != decision.data());
        QVERIFY(content->isAncestorOf(busy));
        QTRY_VERIFY(!decision); // the old part is gone, not left beside the new one
        const QStringList texts = shownTexts(page.content());
        QCOMPARE(texts.count(QStringLiteral("[Mark as posted]")), 1);

        released = true;
        QTRY_VERIFY(!page.viewModel()->state().isDownloading);
        page.renderNow();
        QCOMPARE(page.reviewPart(QStringLiteral("request")), request.data());
        QVERIFY(page.reviewPart(QStringLiteral("decision")) != busy);
    }

    // While a decision runs, only the decision part shows it: the parts
    // above keep their widgets.
    void aRunningDecisionRebuildsOnlyTheDecision_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<bool>("broadcast"); // the post's "Post Now", else the generalized approve
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("busyLabel");
        QTest::newRow("budget shift")
            << Json { { "status", "PENDING" }, { "actionType", "BUDGET_SHIFT" },
                   { "payload", { { "kind", "within-campaign" } } } }
            << false << QStringList { "header", "summary", "figures" } << "[Sending...]";
        QTest::newRow("ad spend change")
            << Json { { "status", "PENDING" }, { "actionType", "AD_SPEND_CHANGE" },
                   { "payload", { { "currentDailyBudget", 10 }, { "proposedDailyBudget", 12 } } } }
            << false << QStringList { "header", "summary", "figures" } << "[Sending...]";
        QTest::newRow("generic") << Json { { "status", "PENDING" }, { "actionType", "GENERIC" } } << false
                                 << QStringList { "header", "body" } << "[Sending...]";
        QTest::newRow("calendar invite")
            << Json { { "status", "PENDING" }, { "actionType", "CALENDAR_RSVP" } } << false
            << QStringList { "header", "event", "seeing", "next" } << "[Sending...]";
        QTest::newRow("calendar conflict")
            << Json { { "status", "PENDING" }, { "actionType", "CALENDAR_CONFLICT" } } << false
            << QStringList { "header", "conflict", "seeing", "next" } << "[Sending...]";
        QTest::newRow("post by the server") << Json { { "status", "PENDING" },
            { "platformConfig", { { "supportsApiPosting", true } } }, { "content", "Hi" } }
                                            << true << QStringList { "request", "preview" } << "[Posting...]";
    }
    void aRunningDecisionRebuildsOnlyTheDecision()
    {
        QFETCH(Json, record);
        QFETCH(bool, broadcast);
        QFETCH(QStringList, kept);
        QFETCH(QString, busyLabel);
        auto page = pageFor(record); // no decision route: the decision fails and nothing reloads
        QList<QPointer<QWidget>> before;
        for (const QString& id : kept) {
            before << page->reviewPart(id);
            QVERIFY2(before.last(), qPrintable(id));
        }
        const QPointer<QWidget> decision = page->reviewPart(QStringLiteral("decision"));
        QVERIFY(decision);
        if (broadcast)
            page->viewModel()->approveBroadcast();
        else
            page->viewModel()->approve();
        QVERIFY(page->viewModel()->state().isProcessing);
        page->renderNow();
        for (qsizetype i = 0; i < kept.size(); ++i)
            QCOMPARE(page->reviewPart(kept[i]), before[i].data());
        QVERIFY(page->reviewPart(QStringLiteral("decision")) != decision.data());
        QVERIFY(shownTexts(page->content()).contains(busyLabel));
        QTRY_VERIFY(!page->viewModel()->state().isProcessing);
    }

    // A calendar review is in parts compared by value: a change of its
    // record differs only in the parts that show the changed fields, the
    // only parts the page builds again.
    void aCalendarChangeRebuildsOnlyItsParts_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<Json>("patch"); // merged into the record
        QTest::addColumn<QStringList>("rebuilt");
        const Json invite { { "status", "PENDING" }, { "actionType", "CALENDAR_RSVP" },
            { "payload", { { "title", "Review" }, { "reasoning", "Busy" } } } };
        const Json action { { "status", "PENDING" }, { "actionType", "CALENDAR_CREATE" },
            { "payload", { { "eventData", { { "title", "Sync" } } } } } };
        const Json conflict { { "status", "PENDING" }, { "actionType", "CALENDAR_CONFLICT" } };
        QTest::newRow("nothing shown changes") << invite << Json { { "id", "pa-1" } } << QStringList {};
        QTest::newRow("the reasoning")
            << invite << Json { { "payload", { { "reasoning", "Quiet" } } } } << QStringList { "seeing" };
        QTest::newRow("the draft") << invite << Json { { "payload", { { "draftMessage", "Sure" } } } }
                                   << QStringList { "next" };
        QTest::newRow("the suggestion")
            << invite << Json { { "payload", { { "suggestedAction", "decline" } } } }
            << QStringList { "next", "decision" };
        QTest::newRow("the place") << action
                                   << Json { { "payload",
                                          { { "eventData", { { "location", "Room 2" } } } } } }
                                   << QStringList { "event" };
        QTest::newRow("the kept event")
            << conflict << Json { { "payload", { { "suggestedAction", "keep_existing" } } } }
            << QStringList { "conflict", "next" };
        QTest::newRow("decided") << conflict << Json { { "status", "APPROVED" } }
                                 << QStringList { "header", "decision" };
    }
    void aCalendarChangeRebuildsOnlyItsParts()
    {
        QFETCH(Json, record);
        QFETCH(Json, patch);
        QFETCH(QStringList, rebuilt);
        Json changed = record;
        changed.merge_patch(patch);
        auto before = pageFor(record);
        auto after = pageFor(changed);
        const ReviewSections shown = pending_reviews::sections(ReviewContext { before->viewModel() });
        const ReviewSections next = pending_reviews::sections(ReviewContext { after->viewModel() });
        QVERIFY(shown.inColumn && next.inColumn);
        QCOMPARE(next.kind, shown.kind);
        QCOMPARE(next.parts.size(), 5);
        QCOMPARE(next.parts.size(), shown.parts.size());
        QCOMPARE(differingParts(shown, next), rebuilt);
    }

    // A reply's review in parts: a change of the record or of the page's
    // state rebuilds only the parts that show it.
    void aReplyChangeRebuildsOnlyItsParts_data()
    {
        QTest::addColumn<Json>("record");
        QTest::addColumn<Json>("patch"); // merged into the record
        QTest::addColumn<QString>("step"); // then done on the page: "you mode", "tick r1"
        QTest::addColumn<QStringList>("rebuilt");
        const Json email { { "status", "PENDING" }, { "actionType", "EMAIL_REPLY" },
            { "payload", { { "subject", "Price" }, { "snippet", "How much?" } } } };
        const Json review { { "status", "PENDING" }, { "actionType", "REVIEW_REPLY" },
            { "payload", { { "rating", 4 }, { "replyText", "Thanks" } } } };
        const Json dm { { "status", "PENDING" }, { "actionType", "DM_REPLY" },
            { "payload",
                { { "inboundPreview", "Refund?" }, { "criticalityReason", "Asked twice" },
                    { "draftText", "Sure" } } } };
        const Json comment { { "status", "PENDING" }, { "actionType", "COMMENT_REPLY" },
            { "payload", { { "commentText", "Yum" }, { "draftText", "Thanks" } } } };
        const Json several { { "status", "PENDING" }, { "actionType", "DM_REPLY" },
            { "payload",
                { { "recipients",
                    Json::array({ Json { { "id", "r1" }, { "name", "Ada" } },
                        Json { { "id", "r2" }, { "name", "Bo" } } }) } } } };
        QTest::newRow("e-mail, nothing shown changes")
            << email << Json { { "id", "pa-1" } } << QString() << QStringList {};
        QTest::newRow("e-mail, the snippet")
            << email << Json { { "payload", { { "snippet", "Still there?" } } } } << QString()
            << QStringList { "sender" };
        QTest::newRow("e-mail, the classification")
            << email << Json { { "payload", { { "classification", "SALES_LEAD" } } } } << QString()
            << QStringList { "seeing" };
        QTest::newRow("e-mail, sent")
            << email << Json { { "status", "APPROVED" }, { "payload", { { "responseText", "It is 5" } } } }
            << QString() << QStringList { "header", "next", "decision" };
        QTest::newRow("review reply, the rating")
            << review << Json { { "payload", { { "rating", 2 } } } } << QString() << QStringList { "review" };
        QTest::newRow("review reply, the draft copied by hand")
            << review << Json { { "payload", { { "replyText", "Thank you" } } } } << QString()
            << QStringList { "draft", "decision" };
        QTest::newRow("direct message, what they said")
            << dm << Json { { "payload", { { "inboundPreview", "Refund now?" } } } } << QString()
            << QStringList { "who" };
        QTest::newRow("direct message, the reason")
            << dm << Json { { "payload", { { "criticalityReason", "Angry" } } } } << QString()
            << QStringList { "seeing" };
        QTest::newRow("direct message, the draft")
            << dm << Json { { "payload", { { "draftText", "Of course" } } } } << QString()
            << QStringList { "draft" };
        QTest::newRow("direct message, edited in you mode")
            << dm << Json::object() << QStringLiteral("you mode") << QStringList { "draft" };
        QTest::newRow("comment, the comment")
            << comment << Json { { "payload", { { "commentText", "Tasty" } } } } << QString()
            << QStringList { "comment" };
        QTest::newRow("comment, decided") << comment << Json { { "status", "REJECTED" } } << QString()
                                          << QStringList { "header", "decision" };
        QTest::newRow("several, a message")
            << several
            << Json { { "payload",
                   { { "recipients",
                       Json::array({ Json { { "id", "r1" }, { "name", "Ada" }, { "message", "Hi" } },
                           Json { { "id", "r2" }, { "name", "Bo" } } }) } } } }
            << QString() << QStringList { "recipients" };
        QTest::newRow("several, one ticked") << several << Json::object() << QStringLiteral("tick r1")
                                             << QStringList { "recipients", "decision" };
    }
    void aReplyChangeRebuildsOnlyItsParts()
    {
        QFETCH(Json, record);
        QFETCH(Json, patch);
        QFETCH(QString, step);
        QFETCH(QStringList, rebuilt);
        Json changed = record;
        changed.merge_patch(patch);
        auto before = pageFor(record);
        auto after = pageFor(changed);
        if (step == u"you mode")
            after->viewModel()->setComposerMode(ComposerMode::you);
        else if (step == u"tick r1")
            after->viewModel()->toggleRecipient(Json { { "id", "r1" } });
        auto sectionsOf = [](PendingActionDetailPage& page) {
            return pending_reviews::sections(
                ReviewContext { page.viewModel(), page.draftEditor(), page.emailEditor(), 140 });
        };
        const ReviewSections shown = sectionsOf(*before);
        const ReviewSections next = sectionsOf(*after);
        QVERIFY(shown.inColumn && next.inColumn);
        QCOMPARE(next.kind, shown.kind);
        QCOMPARE(next.parts.size(), shown.parts.size());
        QCOMPARE(differingParts(shown, next), rebuilt);
    }

    // The page replaces only the parts that changed, each shown at once; the
    // draft being edited moves into its new part with what was typed.
    void aReplyKeepsItsEditorWhileItsPartsChange()
    {
        const Json record { { "id", "pa-1" }, { "status", "PENDING" }, { "actionType", "DM_REPLY" },
            { "payload", { { "inboundPreview", "Refund?" }, { "draftText", "Sure" } } } };
        auto page = pageFor(record);
        const QPointer<QWidget> header = page->reviewPart(QStringLiteral("header"));
        const QPointer<QWidget> who = page->reviewPart(QStringLiteral("who"));
        QVERIFY(header && who);
        page->viewModel()->setComposerMode(ComposerMode::you);
        page->renderNow();
        QCOMPARE(page->reviewPart(QStringLiteral("who")), who.data());
        QVERIFY(page->reviewPart(QStringLiteral("draft"))->isAncestorOf(page->draftEditor()));
        QVERIFY(page->draftEditor()->isVisible());
        page->draftEditor()->setText(QStringLiteral("Sure, typed"));

        // A redraft that changes what they said but not the draft.
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft"), 200,
            Json { { "status", "success" },
                { "data",
                    { { "status", "PENDING" },
                        { "payload",
                            { { "inboundPreview", "Refund now?" }, { "draftText", "Sure" } } } } } });
        page->viewModel()->regenerate();
        QTRY_VERIFY(!page->viewModel()->state().isRegenerating);
        page->renderNow();
        QCOMPARE(page->reviewPart(QStringLiteral("header")), header.data());
        QVERIFY(page->reviewPart(QStringLiteral("who")) != who.data());
        QVERIFY(shownTexts(page->content()).contains(QStringLiteral("Refund now?")));
        QVERIFY(page->reviewPart(QStringLiteral("draft"))->isAncestorOf(page->draftEditor()));
        QVERIFY(page->draftEditor()->isVisible() && page->draftEditor()->isEnabled());
        QCOMPARE(page->draftEditor()->text(), QStringLiteral("Sure, typed"));
    }

    // The room under a reply's last part follows the composer over it; when
    // the composer's height changes (its lines wrap on a narrower page) the
    // parts stay as they are.
    void aReplyKeepsItsPartsWhenTheComposerChangesHeight()
    {
        auto page = pageFor(Json { { "id", "pa-1" }, { "status", "PENDING" }, { "actionType", "DM_REPLY" },
            { "payload", { { "inboundPreview", "Refund?" }, { "draftText", "Sure" } } } });
        page->viewModel()->setComposerMode(ComposerMode::you);
        page->renderNow();
        const auto roomUnderTheParts
            = [&page] { return page->content()->layout()->contentsMargins().bottom(); };
        const auto clearsTheComposer
            = [&page, &roomUnderTheParts] { return roomUnderTheParts() == page->composer()->height() + 16; };
        QTRY_VERIFY(clearsTheComposer());
        const QPointer<QWidget> who = page->reviewPart(QStringLiteral("who"));
        const QPointer<QWidget> draft = page->reviewPart(QStringLiteral("draft"));
        const int wide = page->composer()->height();

        page->resize(420, 1400);
        QTRY_VERIFY(page->composer()->height() != wide);
        page->renderNow();
        QVERIFY(clearsTheComposer());
        QCOMPARE(page->reviewPart(QStringLiteral("who")), who.data());
        QCOMPARE(page->reviewPart(QStringLiteral("draft")), draft.data());
        QVERIFY(draft->isAncestorOf(page->draftEditor()) && page->draftEditor()->isVisible());
    }

    // A review built as a whole is kept while nothing it reads changes and
    // built again when something does.
    void aWholeReviewIsKeptUntilItsStateChanges()
    {
        auto page = pageFor(Json { { "status", "PENDING" }, { "actionType", "DECISION_DRAFT" },
            { "payload", { { "phase", "drafted" }, { "draftBody", "First" } } } });
        const QPointer<QWidget> content = page->content();
        QVERIFY(page->reviewPart(QStringLiteral("review")) == content.data());
        page->renderNow();
        QCOMPARE(page->content(), content.data());
        // The decision draft reads no composer: the mode leaves it.
        page->viewModel()->setComposerMode(ComposerMode::you);
        page->renderNow();
        QCOMPARE(page->content(), content.data());
        // A redraft merges a new draft into the record.
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/regenerate-draft"), 200,
            Json { { "status", "success" },
                { "data",
                    { { "status", "PENDING" },
                        { "payload", { { "phase", "drafted" }, { "draftBody", "Second" } } } } } });
        page->viewModel()->regenerate();
        QTRY_VERIFY(!page->viewModel()->state().isRegenerating);
        page->renderNow();
        QVERIFY(page->content() != content.data());
    }

    void aSupporterCannotDecideCalendars()
    {
        _f.leader = false;
        auto page = pageFor(Json { { "status", "PENDING" }, { "actionType", "CALENDAR_RSVP" } });
        const QStringList texts = shownTexts(page->content());
        QVERIFY(texts.contains(QStringLiteral("Draft sent to leader for approval")));
        QVERIFY(!texts.contains(QStringLiteral("[Accept]")));
    }

    void aRecipientCardTicksOnATap()
    {
        auto page = pageFor(Json { { "status", "PENDING" }, { "actionType", "DM_REPLY" },
            { "payload",
                { { "recipients",
                    Json::array({ Json { { "id", "r1" }, { "name", "Ada" } },
                        Json { { "id", "r2" }, { "name", "Bo" }, { "approved", true } } }) } } } });
        page->show();
        auto cardNamed = [&page](const QString& name) -> ReviewPanel* {
            for (ReviewPanel* panel : page->content()->findChildren<ReviewPanel*>()) {
                if (panel->accessibleName() == name)
                    return panel;
            }
            return nullptr;
        };
        ReviewPanel* ada = cardNamed(QStringLiteral("Ada"));
        QVERIFY(ada);
        // An approved recipient is not tappable.
        QVERIFY(!cardNamed(QStringLiteral("Bo")));
        QTest::mouseClick(ada, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_COMPARE(page->viewModel()->state().selectedRecipientIds.size(), 1);
        page->renderNow();
        QVERIFY(shownTexts(page->content()).contains(QStringLiteral("[Approve selected (1)]")));
        ada = cardNamed(QStringLiteral("Ada"));
        QTest::mouseClick(ada, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(page->viewModel()->state().selectedRecipientIds.isEmpty());
    }

    void theComposerShowsOnlyForPendingReplies()
    {
        auto dm = pageFor(Json {
            { "status", "PENDING" }, { "actionType", "DM_REPLY" }, { "payload", { { "draftText", "d" } } } });
        QVERIFY(dm->composer()->isVisible());
        // No "Hide keyboard" (a desktop has no on-screen keyboard), not even
        // while the composer is typed in, wide or narrow.
        QVERIFY(!offersHideKeyboard(dm.get()));
        dm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dm.get()));
        dm->composer()->bar()->field()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(dm->composer()->bar()->field(), QStringLiteral("Thanks"));
        QVERIFY(fakeSettle());
        QVERIFY(dm->composer()->bar()->field()->hasFocus());
        QVERIFY(!offersHideKeyboard(dm.get()));
        dm->resize(420, 1400);
        QVERIFY(fakeSettle());
        QVERIFY(!offersHideKeyboard(dm.get()));
        auto approved = pageFor(Json { { "status", "APPROVED" }, { "actionType", "DM_REPLY" } });
        QVERIFY(!approved->composer()->isVisible());
        auto post = pageFor(Json { { "status", "PENDING" } });
        QVERIFY(!post->composer()->isVisible());
    }

    void youModeMakesTheDraftEditable()
    {
        auto page = pageFor(Json { { "status", "PENDING" }, { "actionType", "COMMENT_REPLY" },
            { "payload", { { "draftText", "Hello" } } } });
        QVERIFY(!page->draftEditor()->isVisible());
        page->viewModel()->setComposerMode(ComposerMode::you);
        page->renderNow();
        QVERIFY(page->draftEditor()->isVisible());
        QCOMPARE(page->draftEditor()->text(), QStringLiteral("Hello"));
        page->draftEditor()->setText(QStringLiteral("  Edited by hand "));
        _f.host.onJson("POST", QStringLiteral("/pending-actions/pa-1/approve"), 200, Json::object());
        PrimaryButton* send = primaryNamed(page->content(), QStringLiteral("Send reply"));
        QVERIFY(send);
        Q_EMIT send->activated();
        QVERIFY(_f.host.waitForRequests("POST", QStringLiteral("/pending-actions/pa-1/approve"), 1));
        QVERIFY(_f.host.lastRequest("POST", QStringLiteral("/pending-actions/pa-1/approve")).json()
            == (Json { { "draftText", "Edited by hand" } }));
        // The tapped button goes with the rebuild without harm.
        QTRY_VERIFY(!page->viewModel()->state().isProcessing);
    }

    void theErrorViewRetries()
    {
        _f.host.onSequence("GET", QStringLiteral("/broadcast/pending-actions/pa-1"),
            { FakeReply::json(200, Json { { "status", "error" } }),
                FakeReply::json(
                    200, Json { { "status", "success" }, { "data", { { "actionType", "GENERIC" } } } }) });
        PendingActionDetailPage page(QStringLiteral("pa-1"), _f.services());
        QTRY_VERIFY(page.viewModel()->state().action.hasFailed());
        page.renderNow();
        QVERIFY(shownTexts(page.content()).contains(QStringLiteral("Failed to load pending action")));
        PrimaryButton* retry = primaryNamed(page.content(), QStringLiteral("Try Again"));
        QVERIFY(retry);
        Q_EMIT retry->activated();
        QTRY_VERIFY(
            page.viewModel()->state().action.hasValue() && page.viewModel()->state().action.isSettled());
        page.renderNow();
        QVERIFY(shownTexts(page.content()).contains(QStringLiteral("What I am proposing")));
    }

    void eachSeededKindIsApprovedOnTheStandIn_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("broadcast");
        for (const char* id : { "pa-post", "pa-post-api", "pa-dm", "pa-comment-1", "pa-email", "pa-review",
                 "pa-calendar", "pa-conflict", "pa-rsvp", "pa-budget", "pa-adspend", "pa-deepdive",
                 "pa-paused", "pa-generic" })
            QTest::newRow(id) << QString::fromUtf8(id)
                              << QString::fromUtf8(id).startsWith(QStringLiteral("pa-post"));
    }
    void eachSeededKindIsApprovedOnTheStandIn()
    {
        QFETCH(QString, id);
        QFETCH(bool, broadcast);
        StandInSession session;
        QVERIFY(session.start());
        QVERIFY(session.signIn());
        // A client of its own: the shared one stays with the fake host.
        DioClient client;
        runTask(client.init());
        PendingActionsServices services = _f.services();
        services.client = &client;
        PendingActionDetailViewModel vm(id, services);
        runTask(vm.load());
        QVERIFY2(vm.state().action.hasValue(), qPrintable(vm.state().action.error()));
        QCOMPARE(pending_fields::text(vm.record(), "status"), QStringLiteral("PENDING"));
        if (broadcast)
            runTask(vm.doApproveBroadcast());
        else if (pending_fields::actionType(vm.record()) == u"EMAIL_REPLY")
            runTask(vm.doApproveEmailReply());
        else
            runTask(vm.doApprove(QStringLiteral("Approved"), false));
        QCOMPARE(pending_fields::text(vm.record(), "status"), QStringLiteral("APPROVED"));
        QVERIFY(pending_fields::isProcessed(vm.record()));
    }

    void theStandInPagesAndDecidesInBulk()
    {
        StandInSession session;
        QVERIFY(session.start());
        QVERIFY(session.signIn());
        DioClient client;
        runTask(client.init());
        const PendingActionsClient api(&client);
        PendingQueueScope scope;
        scope.excludeActionTypes = QStringList { QStringLiteral("BROADCAST_POST") };
        const PendingQueuePage page = runTask(api.list(scope, 1));
        QVERIFY(page.items.size() >= 10);
        for (const Json& item : page.items)
            QVERIFY(pending_fields::text(item, "actionType") != u"BROADCAST_POST");
        QStringList ids;
        for (const Json& item : page.items)
            ids << pending_fields::text(item, "id");
        const Json data = runTask(api.bulk(true, ids));
        const pending_wording::BulkOutcome outcome
            = pending_wording::bulkOutcome(data, "approvedActionIds", QStringLiteral("sent"));
        QCOMPARE(outcome.title, QString::number(ids.size()) + QStringLiteral(" items sent"));
        const PendingQueuePage after = runTask(api.list(scope, 1));
        QVERIFY(after.items.isEmpty());
        // Sending the same ids again finds nothing left to do.
        const Json again = runTask(api.bulk(true, ids));
        QCOMPARE(pending_wording::bulkOutcome(again, "approvedActionIds", QStringLiteral("sent")).tone,
            PendingTone::critical);
    }
};

VESK_TEST_MAIN(TstPendingActionPages)
#include "tst_pending_action_pages.moc"
