#include "base/async.h"
#include "base/debug_print.h"
#include "config/brand_config.h"
#include "config/env_config.h"
#include "data/chat/message.h"
#include "data/pending_actions/pending_actions_client.h"
#include "data/planning/strategy.h"
#include "fake_host.h"
#include "focus_ring_probe.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "signed_in_session.h"
#include "stand_in_world.h"
#include "strategist_interrupts.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/strategist/strategist_cards.h"
#include "ui/strategist/strategist_chips.h"
#include "ui/strategist/strategist_display.h"
#include "ui/strategist/strategist_primitives.h"
#include "ui/strategist/strategy_draft_wording.h"

#include "ui/style/app_theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(Json)

namespace {

Message interruptMessage(const Json& metadata)
{
    Message message;
    message.id = QStringLiteral("msg-1");
    message.interruptId = QStringLiteral("int-1");
    message.metadata = Message::shareMetadata(metadata);
    return message;
}

StrategyDraftPayloadV1 draftV1(const Json& extra)
{
    Json payload { { "narrative", "Why" }, { "conversationId", "c1" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        payload[it.key()] = it.value();
    return *StrategyDraftPayloadV1::fromJson(payload);
}

// The cadence save as the pending-actions module wires it, over the
// session's client (which answers from the loopback host).
CadenceSave saveCadence()
{
    return [](QString streamId, int cadenceMinutes) -> QCoro::Task<HttpResponse> {
        const PendingActionsClient client(&DioClient::instance());
        co_return co_await client.patchStreamCadence(streamId, cadenceMinutes);
    };
}

} // namespace

// The strategist's wording, the onboarding adapter, the chat's draft and
// question cards by payload, and the cadence row against a loopback host.
class TstStrategist : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _session;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.install(ServiceHosts::allAt(_host.url()));
        SignedInSession::initClient();
        _session.writeTokens(QStringLiteral("at"));
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
    }

    void cadenceSentences_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("1") << 1 << "I'll check in nearly real-time.";
        QTest::newRow("90") << 90 << "I'll check in every 90 minutes.";
        QTest::newRow("91") << 91 << "I'll check in every 2 hours.";
        QTest::newRow("1439") << 1439 << "I'll check in every 24 hours.";
        QTest::newRow("1440") << 1440 << "I'll check in once a day.";
        QTest::newRow("2160") << 2160 << "I'll check in every 2 days.";
        QTest::newRow("10079") << 10079 << "I'll check in every 7 days.";
        QTest::newRow("10080") << 10080 << "I'll check in weekly.";
        QTest::newRow("15120") << 15120 << "I'll check in every 2 weeks.";
    }
    void cadenceSentences()
    {
        QFETCH(int, minutes);
        QFETCH(QString, sentence);
        QCOMPARE(strategist::humanizeCadenceMinutes(minutes), sentence);
    }

    void adaptsAnOnboardingProposal()
    {
        strategist::OnboardingProposal proposal;
        proposal.narrative = QStringLiteral("Narrative");
        proposal.cadenceMinutes = 0;
        proposal.subjectNames = QStringList {};
        proposal.overlapAdvisory = QStringLiteral("   ");
        proposal.competitionWarnings = { { QStringLiteral("  "), QStringLiteral("s1") } };
        StrategyRatificationDisplay display = strategist::onboardingProposalToRatification(proposal);
        QCOMPARE(display.headline, QStringLiteral("Here's the plan I'd run for you."));
        QVERIFY(display.accountGroups.isEmpty());
        QCOMPARE(display.rationale, QStringLiteral("Narrative"));
        QCOMPARE(display.cadenceProse,
            QStringLiteral("I'll set the cadence once we lock this in. You can always retune it from the "
                           "Strategy page."));
        proposal.name = QStringLiteral("  ");
        proposal.subjectNames = QStringList { QStringLiteral("Acme") };
        proposal.overlapAdvisory = QStringLiteral(" Overlaps your spring plan ");
        proposal.competitionWarnings = { { QStringLiteral(" Same audience "), QStringLiteral("s1") } };
        display = strategist::onboardingProposalToRatification(proposal);
        QCOMPARE(display.headline, QStringLiteral("  "));
        QCOMPARE(display.accountGroups.size(), 1);
        QCOMPARE(display.accountGroups.front().accounts.front().kind, QStringLiteral("keyword"));
        QCOMPARE(display.rationale, QStringLiteral("Overlaps your spring plan\n\nHeads-up: Same audience"));
    }

    void summarisesActions_data()
    {
        QTest::addColumn<QString>("prose");
        QTest::addColumn<QString>("headline");
        const QString first = QStringLiteral("Draft a reply to every new review");
        QTest::newRow("sentence") << first + QStringLiteral(". Then send it.") << first;
        QTest::newRow("91 without separators")
            << QString(91, u'x') << QString(87, u'x') + QStringLiteral("…");
        QTest::newRow("90 whole") << QString(90, u'y') << QString(90, u'y');
        QTest::newRow("early comma ignored") << QString(20, u'a') + QStringLiteral(", ") + QString(20, u'b')
                                             << QString(20, u'a') + QStringLiteral(", ") + QString(20, u'b');
        QTest::newRow("comma at 36") << QString(36, u'a') + QStringLiteral(", rest") << QString(36, u'a');
    }
    void summarisesActions()
    {
        QFETCH(QString, prose);
        QFETCH(QString, headline);
        QCOMPARE(strategy_draft_wording::summary(prose), headline);
    }

    void derivesTheFirstVersionCard()
    {
        using namespace strategy_draft_wording;
        const StrategyDraftPayloadV1 payload = draftV1(Json {
            { "subjects",
                Json::array({ Json { { "proposalId", "s" }, { "proposedName", "A" }, { "category", "X" },
                                  { "reasoning", "  " },
                                  { "identifiers",
                                      { { "twitter", "acme" },
                                          { "keywords", Json::array({ "brunch", " ", 4 }) } } } },
                    Json { { "proposalId", "t" }, { "proposedName", "B" }, { "category", "X" },
                        { "reasoning", " Reason B " },
                        { "identifiers", { { "keywords", "brunch" }, { "website", "acme.example" } } } } }) },
            { "decisions",
                Json::array({ Json { { "proposalId", "d" }, { "name", "n" }, { "templateKey", "k" },
                                  { "cadence", { { "clampedMinutes", 0 } } } },
                    Json { { "proposalId", "e" }, { "name", "n" }, { "templateKey", "k" },
                        { "cadence", { { "clampedMinutes", 240 } } },
                        { "boundTo",
                            Json::array(
                                { "keyword:brunch", "keywords:menu", "keyword", "keyword: vegan " }) } },
                    Json { { "proposalId", "f" }, { "name", "n" }, { "templateKey", "k" },
                        { "cadence", { { "clampedMinutes", 30 } } } } }) },
            { "routines",
                Json::array({ Json { { "routineType", "Digest" }, { "description", "Digest" },
                    { "cadence", " Mondays " } } }) } });
        QCOMPARE(allAccounts(payload).size(), 2);
        QCOMPARE(displayHandle(QStringLiteral("twitter"), allAccounts(payload).front().first),
            QStringLiteral("@acme"));
        QCOMPARE(allTopics(payload), (QStringList { QStringLiteral("brunch"), QStringLiteral("vegan") }));
        QCOMPARE(accountsReasoning(payload).value_or(QString()), QStringLiteral("Reason B"));
        QCOMPARE(minCadenceMinutes(payload), 30);
        QCOMPARE(cadenceWord(minCadenceMinutes(payload)), QStringLiteral("every hour"));
        QCOMPARE(subjectPhrase(false, false), QStringLiteral("these for you"));
        const QList<Bullet> list = bullets(payload);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.front().caption, QStringLiteral("Mondays"));
        QVERIFY(!list.front().expandable);
    }

    void aBulletOpensOnATapAnywhere()
    {
        const StrategyDraftPayloadV1 payload = draftV1(Json { { "routines",
            Json::array(
                { Json { { "routineType", "Digest" },
                      { "description", "A short list of what moved this week" }, { "cadence", "Mondays" } },
                    Json { { "routineType", "Same" }, { "description", "Same" }, { "cadence", "" } } }) } });
        StrategyDraftRatificationCardV3 card(payload, false, {}, {});
        card.resize(720, 1200);
        card.show();
        auto rowNamed = [&card](const QString& name) -> StrategistTapRow* {
            for (StrategistTapRow* row : card.findChildren<StrategistTapRow*>()) {
                if (row->accessibleName() == name)
                    return row;
            }
            return nullptr;
        };
        QVERIFY(rowNamed(QStringLiteral("Digest")));
        QTest::mouseClick(rowNamed(QStringLiteral("Digest")), Qt::LeftButton, {}, QPoint(200, 6));
        QTRY_COMPARE(card.expandedBullets(), QSet<int> { 0 });
        // A bullet with nothing more to show takes no tap.
        QVERIFY(rowNamed(QStringLiteral("Same")));
        QTest::mouseClick(rowNamed(QStringLiteral("Same")), Qt::LeftButton, {}, QPoint(200, 6));
        QVERIFY(fakeSettle()); // nothing opens meanwhile
        QCOMPARE(card.expandedBullets(), QSet<int> { 0 });
    }

    void cadenceLabels_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << "Not checking right now";
        QTest::newRow("1") << 1 << "Every 1 minute";
        QTest::newRow("45") << 45 << "Every 45 minutes";
        QTest::newRow("90") << 90 << "Every 90 minutes";
        QTest::newRow("120") << 120 << "Every 2 hours";
        QTest::newRow("2880") << 2880 << "Every 48 hours";
        QTest::newRow("preset") << 1440 << "Once a day";
    }
    void cadenceLabels()
    {
        QFETCH(int, minutes);
        QFETCH(QString, label);
        QCOMPARE(strategy_draft_wording::displayLabelForMinutes(minutes), label);
    }

    void proposalCardWording()
    {
        using namespace strategy_draft_wording;
        QCOMPARE(humanise(45), QStringLiteral("45m"));
        QCOMPARE(humanise(90), QStringLiteral("2h"));
        QCOMPARE(humanise(1439), QStringLiteral("24h"));
        QCOMPARE(humanise(2160), QStringLiteral("2d"));
        QCOMPARE(pluralise(0, QStringLiteral("goal"), QStringLiteral("goals")), QStringLiteral("0 goals"));
        QCOMPARE(restrategizePrompt(std::nullopt), QStringLiteral("I want to restrategize this strategy."));
        QCOMPARE(restrategizePrompt(QStringLiteral(" Growth ")),
            QStringLiteral("I want to restrategize my plan for: Growth."));
    }

    void choosesTheDraftCardByKind_data()
    {
        QTest::addColumn<Json>("metadata");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<int>("version");
        QTest::newRow("no kind, first-version payload")
            << Json { { "payload", { { "narrative", "n" }, { "conversationId", "c" } } } } << "" << 1;
        QTest::newRow("second version without narrative") << Json { { "payloadKind", "strategy-draft-v2" },
            { "payload", { { "proposedName", "p" }, { "narrative", "n" }, { "conversationId", "c" } } } }
                                                          << "invalid payload" << 0;
        QTest::newRow("second version") << Json { { "payloadKind", "strategy-draft-v2" },
            { "payload", { { "proposedName", "p" }, { "proposedNarrative", "n" } } } }
                                        << "" << 2;
        QTest::newRow("no payload") << Json { { "payloadKind", "strategy-draft-v1" } } << "no payload" << 0;
    }
    void choosesTheDraftCardByKind()
    {
        QFETCH(Json, metadata);
        QFETCH(QString, fallback);
        QFETCH(int, version);
        StrategyDraftCardMessage card(interruptMessage(metadata), nullptr, {});
        QCOMPARE(card.fallbackReason(), fallback);
        QCOMPARE(card.firstVersionCard() != nullptr, version == 1);
        QCOMPARE(card.secondVersionSheet() != nullptr, version == 2);
    }

    void aBlankNoteSendsNothing()
    {
        StrategyDraftCardMessage card(
            interruptMessage(Json { { "payload", { { "narrative", "n" }, { "conversationId", "c" } } } }),
            nullptr, {});
        int asked = 0;
        card.setNotePrompt([&asked]() -> QCoro::Task<std::optional<QString>> {
            ++asked;
            co_return std::nullopt;
        });
        runTask(card.refine());
        QCOMPARE(asked, 1);
        QVERIFY(!card.isBusy());
    }

    void theSecondVersionLocksInWithProposedValuesWhenCleared()
    {
        const StrategyDraftPayloadV2 payload = *StrategyDraftPayloadV2::fromJson(
            Json { { "proposedName", " Plan " }, { "proposedNarrative", " Note " },
                { "attachToStrategy", { { "id", "s" }, { "name", "Spring" }, { "paused", "true" } } },
                { "streams",
                    Json::array({ Json { { "id", "a" }, { "label", "Reviews" }, { "provider", "google" } },
                        Json { { "id", "b" }, { "label", "Calendar" },
                            { "provider", "microsoft_calendar" } } }) } });
        QString lockedName;
        QString lockedNote;
        StrategyDraftV2Sheet sheet(payload, false,
            [&](QString name, QString note) {
                lockedName = name;
                lockedNote = note;
            },
            {});
        QCOMPARE(sheet.cadenceRows().size(), 2);
        sheet.nameField()->setText(QStringLiteral("   "));
        sheet.noteField()->setText(QStringLiteral(" My note "));
        sheet.lockIn();
        QCOMPARE(lockedName, QStringLiteral("Plan"));
        QCOMPARE(lockedNote, QStringLiteral("My note"));
        QCOMPARE(strategy_draft_wording::attachNotice(payload),
            QStringLiteral("Spring. Confirming adds this goal to that plan instead of starting a new one."));
        sheet.setBusy(true);
        lockedName.clear();
        sheet.lockIn();
        QVERIFY(lockedName.isEmpty());
    }

    // The draft's byline names the running brand.
    void theBylineNamesTheBrand_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QString>("byline");
        QTest::newRow("Nuvoro brand") << true << QStringLiteral("Nuvoro · just now");
        QTest::newRow("Tarvenix brand") << false << QStringLiteral("Tarvenix · just now");
    }
    void theBylineNamesTheBrand()
    {
        QFETCH(bool, nuvoro);
        QFETCH(QString, byline);
        if (nuvoro)
            BrandConfig::initialize();
        const StrategyDraftPayloadV2 payload = *StrategyDraftPayloadV2::fromJson(
            Json { { "proposedName", "Plan" }, { "proposedNarrative", "Note" } });
        StrategyDraftV2Sheet sheet(payload, false, {}, {});
        BrandConfig::resetForTesting();
        QStringList texts;
        for (const KitLabel* label : sheet.findChildren<KitLabel*>())
            texts << label->text();
        QVERIFY(texts.contains(byline));
    }

    void questionCardsByPayload()
    {
        strategist::registerInterruptCards(saveCadence());
        const Json metadata { { "payloadKind", "question-card-v1" },
            { "payload",
                { { "question", "Which?" }, { "kind", "radio" },
                    { "options", Json::array({ Json { { "value", "a" }, { "label", "A" } } }) } } } };
        std::unique_ptr<QWidget> card(
            approvals::createInterruptCard(interruptMessage(metadata), nullptr, nullptr));
        auto* question = qobject_cast<QuestionCardMessage*>(card.get());
        QVERIFY(question);
        QVERIFY(question->card());
        QuestionCardMessage missing(
            interruptMessage(Json { { "payloadKind", "question-card-v1" } }), nullptr);
        QCOMPARE(missing.fallbackReason(), QStringLiteral("no payload"));
        QuestionCardMessage unknown(
            interruptMessage(Json { { "payload", { { "question", "Q" }, { "kind", "essay" } } } }), nullptr);
        QCOMPARE(unknown.fallbackReason(), QStringLiteral("invalid payload"));
        std::unique_ptr<QWidget> draft(approvals::createInterruptCard(
            interruptMessage(Json { { "payloadKind", "strategy-draft-v2" }, { "payload", Json::object() } }),
            nullptr, nullptr));
        QVERIFY(qobject_cast<StrategyDraftCardMessage*>(draft.get()));
    }

    void savesACadenceAtOnce()
    {
        _host.onSequence("PATCH", QStringLiteral("/bios/input-streams/:id"),
            { FakeReply::json(200,
                  Json { { "cadenceMinutes", 60 },
                      { "cadenceAdjustment", { { "message", "Hourly is the fastest for reviews." } } } }),
                FakeReply::json(422, Json { { "message", "Stream is paused" } }),
                FakeReply::json(200, Json::array()), FakeReply::json(200, Json::object()) });
        SourceCadenceRow row(
            *CommittedStreamRef::fromJson(Json { { "id", "st/1" }, { "label", "Reviews" } }), saveCadence());
        QStringList notices;
        row.setNotifier([&notices](QString text) { notices << text; });
        QCOMPARE(row.triggerLabel(), QStringLiteral("Once a day"));
        row.show();
        auto* spinner = row.findChild<CircularLoader*>();
        auto* trigger = row.findChild<TextActionButton*>();
        QVERIFY(spinner && trigger);
        QVERIFY(!spinner->isVisible() && trigger->isVisible());
        // The save runs until the host answers: the spinner stands in for the trigger.
        runDetached(row.pickCadence(15));
        QVERIFY(row.isSaving());
        QVERIFY(spinner->isVisible() && !trigger->isVisible());
        QTRY_VERIFY(!row.isSaving());
        QVERIFY(!spinner->isVisible() && trigger->isVisible());
        QVERIFY(_host.lastRequest().json() == (Json { { "cadenceMinutes", 15 } }));
        QCOMPARE(_host.lastRequest().rawPath, QStringLiteral("/bios/input-streams/st%2F1"));
        QCOMPARE(row.triggerLabel(), QStringLiteral("Hourly"));
        QCOMPARE(row.adjustmentMessage(), QStringLiteral("Hourly is the fastest for reviews."));
        runTask(row.pickCadence(60));
        QCOMPARE(_host.count(), 1);
        QVERIFY(row.adjustmentMessage().isEmpty());
        runTask(row.pickCadence(360));
        QCOMPARE(row.triggerLabel(), QStringLiteral("Hourly"));
        QCOMPARE(notices, QStringList { QStringLiteral("Stream is paused") });
        runTask(row.pickCadence(1440));
        QCOMPARE(row.triggerLabel(), QStringLiteral("Once a day"));
        runTask(row.pickCadence(15));
        QCOMPARE(row.triggerLabel(), QStringLiteral("Hourly"));
    }

    // Driven through its save alone, without a client: the save gets the
    // stream's own id and the picked minutes and the row takes the applied
    // cadence; a row handed no save reports the failure and keeps its cadence.
    void savesThroughTheFunctionItIsHanded()
    {
        const CommittedStreamRef stream
            = *CommittedStreamRef::fromJson(Json { { "id", "st/1" }, { "label", "Reviews" } });
        QList<std::pair<QString, int>> saves;
        SourceCadenceRow row(stream, [&saves](QString streamId, int minutes) -> QCoro::Task<HttpResponse> {
            saves.append({ streamId, minutes });
            co_return HttpResponse(
                "PATCH", QString(), QUrl(), 200, {}, QByteArray(R"({"cadenceMinutes":360})"));
        });
        runTask(row.pickCadence(60));
        QCOMPARE(saves, (QList<std::pair<QString, int>> { { QStringLiteral("st/1"), 60 } }));
        QCOMPARE(row.cadenceMinutes(), 360);
        QCOMPARE(_host.count(), 0);

        SourceCadenceRow unwired(stream, {});
        QStringList notices;
        unwired.setNotifier([&notices](QString text) { notices << text; });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ASSERT\\]")));
        runTask(unwired.pickCadence(60));
        QCOMPARE(unwired.cadenceMinutes(), 1440);
        QVERIFY(!unwired.isSaving());
        QCOMPARE(notices, QStringList { QStringLiteral("Could not update — please try again.") });
    }

    void ratificationSections()
    {
        StrategyRatificationDisplay display;
        display.headline = QStringLiteral("Plan");
        StrategyRatificationPrimitive primitive(display);
        QCOMPARE(primitive.sectionLabels(),
            (QStringList {
                QStringLiteral("How often I will check"), QStringLiteral("Why I think this will work") }));
        QCOMPARE(primitive.openSection(), 0);
        primitive.openSectionAt(0);
        QCOMPARE(primitive.openSection(), -1);
        primitive.openSectionAt(1);
        QCOMPARE(primitive.openSection(), 1);
        display.accountGroups << RatificationAccountGroup { QStringLiteral("WHAT I'LL WATCH"),
            { { QStringLiteral("x"), QStringLiteral("@a") } } };
        display.actions << RatificationAction { QStringLiteral("Do") };
        primitive.setDisplay(display);
        QCOMPARE(primitive.sectionLabels().size(), 4);
        QCOMPARE(primitive.openSection(), 1);
        // A header tap opens its section in place: the others close as it opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<ElegantAccordion*> sections = primitive.findChildren<ElegantAccordion*>();
        QCOMPARE(sections.size(), 4);
        Q_EMIT sections[3]->expansionChanged(true);
        QCOMPARE(primitive.openSection(), 3);
        QCOMPARE(primitive.findChildren<ElegantAccordion*>(), sections);
        QVERIFY(sections[3]->isExpanded() && !sections[1]->isExpanded());
        // Built before it had a window, it lays out again once the window is wide.
        primitive.resize(900, 800);
        primitive.show();
        QTRY_VERIFY(primitive.builtWide());
        QCOMPARE(primitive.openSection(), 3);
    }

    void questionPrimitive()
    {
        QList<int> continued;
        QStringList texts;
        QList<int> defaults;
        QuestionCardDisplay display;
        display.question = QStringLiteral("Got the category right?");
        display.options = QStringList { QStringLiteral("Growth"), QStringLiteral("Vigilance") };
        display.defaultIndex = 1;
        display.onContinue = [&](int index, QString text) {
            continued << index;
            texts << text;
        };
        display.onUseDefault = [&](int index) { defaults << index; };
        StrategistRenderer renderer(display);
        auto* primitive = qobject_cast<QuestionCardPrimitive*>(renderer.primitive());
        QVERIFY(primitive);
        QCOMPARE(primitive->effectiveChoice(), 1);
        primitive->continueWithChoice();
        primitive->pick(0);
        primitive->continueWithChoice();
        primitive->useDefault();
        QCOMPARE(continued, (QList<int> { 1, 0 }));
        QCOMPARE(texts, (QStringList { QString(), QString() }));
        QCOMPARE(defaults, QList<int> { 1 });
        display.isBusy = true;
        primitive->setDisplay(display);
        primitive->continueWithChoice();
        primitive->useDefault();
        QCOMPARE(continued.size(), 2);
        QCOMPARE(primitive->effectiveChoice(), 0);
    }

    // The chips are one Tab stop, the chosen one, walked with the arrow keys
    // with the ring; Space picks, and the keyboard stays there when the card
    // is shown again.
    void optionChipsWalkWithTheArrows()
    {
        QuestionCardDisplay display;
        display.question = QStringLiteral("Which first?");
        display.options
            = QStringList { QStringLiteral("Reviews"), QStringLiteral("Mentions"), QStringLiteral("Posts") };
        display.defaultIndex = 1;
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* primitive = new QuestionCardPrimitive(display, &window);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(primitive);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QList<StrategistOptionChip*> chips = primitive->optionChips();
        QCOMPARE(QApplication::focusWidget(), chips.at(1));
        QTest::keyClick(chips.at(1), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), chips.at(2));
        QVERIFY(drawsFocusRing(chips.at(2)));
        QTest::keyClick(chips.at(2), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), chips.at(0));
        QTest::keyClick(chips.at(0), Qt::Key_Space);
        QCOMPARE(primitive->effectiveChoice(), 0);
        // Tab goes on past the chips, not through each of them.
        QTest::keyClick(chips.at(0), Qt::Key_Tab);
        QVERIFY(!chips.contains(QApplication::focusWidget()));
        // A new display rebuilds the chips: the keyboard stays on its place.
        chips.at(0)->setFocus(Qt::TabFocusReason);
        primitive->setDisplay(display);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        chips = primitive->optionChips();
        QCOMPARE(QApplication::focusWidget(), chips.at(0));
        QTRY_VERIFY(drawsFocusRing(chips.at(0))); // once the new chips show
        // So do "Use default" and the card itself while the busy card has
        // its buttons disabled.
        auto* useDefault = primitive->findChild<TextActionButton*>();
        QVERIFY(useDefault);
        useDefault->setFocus(Qt::TabFocusReason);
        display.isBusy = true;
        primitive->setDisplay(display);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now == primitive || primitive->isAncestorOf(now));
        display.isBusy = false;
        primitive->setDisplay(display);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        now = QApplication::focusWidget();
        QVERIFY(now == primitive || primitive->isAncestorOf(now));
    }

    void optionChipsMoveTheHighlight()
    {
        QuestionCardDisplay display;
        display.question = QStringLiteral("Which first?");
        display.options = QStringList { QStringLiteral("Reviews"), QStringLiteral("Mentions") };
        display.defaultIndex = 1;
        QuestionCardPrimitive primitive(display);
        primitive.show();
        const QList<StrategistOptionChip*> chips = primitive.optionChips();
        QCOMPARE(chips.size(), 2);
        QVERIFY(!chips[0]->isSelected() && chips[1]->isSelected());
        QCOMPARE(chips[1]->selectionProgress(), 1.0);
        // The badge stays on the default; the same chips animate the pick.
        Q_EMIT chips[0]->activated();
        QCOMPARE(primitive.effectiveChoice(), 0);
        QCOMPARE(primitive.optionChips(), chips);
        QVERIFY(chips[0]->isSelected() && !chips[1]->isSelected());
        QVERIFY(chips[0]->isRecommended() == false && chips[1]->isRecommended());
        QVERIFY(chips[0]->selectionProgress() < 1.0);
        QTRY_COMPARE(chips[0]->selectionProgress(), 1.0);
        QTRY_COMPARE(chips[1]->selectionProgress(), 0.0);
        // "Why I'm asking" turns its chevron and slides the reasoning open.
        auto* box = primitive.findChild<StrategistReasoningBox*>();
        auto* why = primitive.findChild<StrategistReasoningToggle*>();
        QVERIFY(box && why);
        QCOMPARE(box->progress(), 0.0);
        Q_EMIT why->activated();
        QVERIFY(primitive.isReasoningOpen());
        QCOMPARE(primitive.optionChips(), chips);
        QTRY_COMPARE(box->progress(), 1.0);
        QTRY_COMPARE(why->turn(), 1.0);
        primitive.toggleReasoning();
        QTRY_COMPARE(box->progress(), 0.0);
    }

    void accountPills_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<qint64>("colour"); // -1: neutral
        const auto row = [](const char* name, const char* kind, const char* logo, int glyph, qint64 colour) {
            QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(logo) << glyph << colour;
        };
        row("keyword", "keyword", "", int(KitIcon::hash), -1);
        row("news", "news", "", int(KitIcon::newspaper), -1);
        row("other kind", "podcast", "", int(KitIcon::circleDot), -1);
        row("whatsapp", "whatsapp", "whatsapp", 0, 0xFF25D366);
        row("twitter draws x", "twitter", "x", 0, 0xFF0F1419);
        row("linkedin", "linkedin", "linkedin", 0, 0xFF0A66C2);
    }

    void accountPills()
    {
        QFETCH(QString, kind);
        QFETCH(QString, logo);
        QFETCH(int, glyph);
        QFETCH(qint64, colour);
        const StrategistPill::Look look = strategistAccountLook(kind, QStringLiteral("label"));
        QCOMPARE(look.logoKey, logo);
        QCOMPARE(int(look.glyph), glyph);
        QCOMPARE(look.colour ? qint64(*look.colour) : qint64(-1), colour);
        StrategistPill pill(look);
        if (colour < 0)
            QCOMPARE(pill.labelColour(), AppTheme::txtPrimary(&pill));
        else
            QCOMPARE(pill.labelColour().rgb(), QColor::fromRgba(QRgb(colour)).rgb());
    }

    void aDarkBrandReadsOnADarkCard()
    {
        ThemeController::instance().setDark(true, false);
        StrategistPill x(strategistAccountLook(QStringLiteral("x"), QStringLiteral("@vesk")));
        StrategistPill youtube(strategistAccountLook(QStringLiteral("youtube"), QStringLiteral("Vesk")));
        QCOMPARE(x.labelColour(), AppTheme::txtPrimary(&x));
        QCOMPARE(youtube.labelColour().rgb(), QColor(0xCC0000).rgb());
        ThemeController::instance().setDark(false, false);
        QCOMPARE(x.labelColour().rgb(), QColor(0x0F1419).rgb());
        // The draft card's topics and non-brand accounts.
        const StrategistPill::Look website
            = strategistDraftAccountLook(QStringLiteral("website"), QStringLiteral("vesk.local"));
        QVERIFY(!website.colour && website.secondaryColour);
        QCOMPARE(website.label, QStringLiteral("vesk.local"));
        QCOMPARE(strategistDraftAccountLook(QStringLiteral("twitter"), QStringLiteral("vesk")).label,
            QStringLiteral("@vesk"));
    }

    void proposalCard()
    {
        Strategy strategy;
        strategy.goalIds = QStringList { QStringLiteral("g") };
        strategy.expectedTimeToFirstSignalMin = 30;
        strategy.expectedTimeToOutcomeMin = 10080;
        int accepted = 0;
        StrategyProposalCard card(
            strategy,
            [&accepted]() -> QCoro::Task<> {
                ++accepted;
                co_return;
            },
            {}, true);
        QCOMPARE(card.cadenceLines(),
            (QStringList {
                QStringLiteral("First signal expected in 30m"), QStringLiteral("Outcome expected in 7d") }));
        runTask(card.accept());
        QCOMPARE(accepted, 1);
        QVERIFY(!card.isBusy());
    }

    void restrategizes()
    {
        QStringList pushed;
        QStringList failures;
        Json sentContext;
        strategist::RestrategizeSeams seams;
        seams.openSession = [&sentContext](Json context) -> QCoro::Task<QString> {
            sentContext = context;
            co_return QStringLiteral("conv/1");
        };
        seams.push = [&pushed](QString location) { pushed << location; };
        seams.notifyFailure = [&failures](QString message) { failures << message; };
        QWidget page;
        const auto id = runTask(strategist::showRestrategizeDialog(
            &page, QStringLiteral("g1"), QStringLiteral("Growth"), QStringLiteral("s1"), seams));
        QCOMPARE(id.value_or(QString()), QStringLiteral("conv/1"));
        QVERIFY(sentContext == (Json { { "goalId", "g1" }, { "existingStrategyId", "s1" } }));
        QCOMPARE(pushed,
            QStringList { QStringLiteral(
                "/conversation/conv%2F1?query=I+want+to+restrategize+my+plan+for%3A+Growth.") });
        seams.openSession = [](Json) -> QCoro::Task<QString> {
            throw std::runtime_error("down");
            co_return QString();
        };
        QVERIFY(!runTask(strategist::showRestrategizeDialog(
            &page, QStringLiteral("g1"), std::nullopt, std::nullopt, seams)));
        QCOMPARE(failures,
            QStringList { QStringLiteral("Couldn't start a Restrategize session — try again in a moment.") });
        QCOMPARE(pushed.size(), 1);
        // Handed no opener: nothing opens, the same failure shows.
        seams.openSession = {};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ASSERT\\]")));
        QVERIFY(!runTask(strategist::showRestrategizeDialog(
            &page, QStringLiteral("g1"), std::nullopt, std::nullopt, seams)));
        QCOMPARE(failures.size(), 2);
        QCOMPARE(pushed.size(), 1);
    }

    void theStandInDraftsParse()
    {
        const StandInWorld owner(QStringLiteral("user-owner"), QStringLiteral("Olivia"));
        const auto v1 = strategist_interrupts::strategistInterruptFor(
            owner, QStringLiteral("Draft a strategy"), QStringLiteral("i1"), QStringLiteral("c1"));
        QVERIFY(v1);
        QVERIFY(StrategyDraftPayloadV1::fromJson((*v1)["payload"]));
        const auto v2 = strategist_interrupts::strategistInterruptFor(
            owner, QStringLiteral("strategy v2 please"), QStringLiteral("i2"), QStringLiteral("c1"));
        QVERIFY(v2);
        const auto parsed = StrategyDraftPayloadV2::fromJson((*v2)["payload"]);
        QVERIFY(parsed);
        QCOMPARE(parsed->streams.size(), 2);
        QVERIFY(!strategist_interrupts::strategistInterruptFor(
            owner, QStringLiteral("hello"), QStringLiteral("i3"), QStringLiteral("c1")));
        // VESK_SNAPSHOT_DIR=<folder> saves both cards as pictures to look at.
        if (const QString folder = qEnvironmentVariable("VESK_SNAPSHOT_DIR"); !folder.isEmpty()) {
            const QList<std::pair<QString, Json>> cards { { QStringLiteral("draft_v1"), *v1 },
                { QStringLiteral("draft_v2"), *v2 } };
            for (const auto& [name, interrupt] : cards) {
                StrategyDraftCardMessage card(interruptMessage(interrupt), nullptr, saveCadence());
                card.resize(720, card.sizeHint().height() + 200);
                card.show();
                QTest::qWait(50); // pictures only: the page settles before the grab
                card.grab().save(folder + u'/' + name + QStringLiteral(".png"));
            }
        }
    }

    // Pictures of both primitives, light and dark, wide and narrow (only
    // with VESK_SNAPSHOT_DIR).
    void primitiveSnapshots()
    {
        const QString folder = qEnvironmentVariable("VESK_SNAPSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VESK_SNAPSHOT_DIR not set");
        StrategyRatificationDisplay plan;
        plan.headline = QStringLiteral("Win back weekend brunch");
        plan.subtitle = QStringLiteral("Here is how I would get more tables filled on Saturdays.");
        plan.accountGroups << RatificationAccountGroup { QStringLiteral("WHAT I'LL WATCH"),
            { { QStringLiteral("instagram"), QStringLiteral("@riverabakery") },
                { QStringLiteral("x"), QStringLiteral("@rivera") },
                { QStringLiteral("whatsapp"), QStringLiteral("Bookings line") },
                { QStringLiteral("keyword"), QStringLiteral("brunch near me") },
                { QStringLiteral("news"), QStringLiteral("Local food news") } } };
        plan.cadenceProse = QStringLiteral("I will check these every few hours.");
        plan.actions << RatificationAction { QStringLiteral("Draft replies to brunch questions") }
                     << RatificationAction { QStringLiteral("Tell you when a competitor runs a deal") };
        plan.rationale = QStringLiteral("Most bookings start with a question on social media.");
        plan.primaryActionLabel = QStringLiteral("Looks good");
        plan.secondaryActionLabel = QStringLiteral("Tweak something");
        QuestionCardDisplay question;
        question.eyebrow = QStringLiteral("QUICK CHECK");
        question.subtitle = QStringLiteral("I sorted your business");
        question.question = QStringLiteral("Did I get the category right?");
        question.options = QStringList { QStringLiteral("Restaurant"), QStringLiteral("Bakery and café"),
            QStringLiteral("Catering") };
        question.defaultIndex = 1;
        question.reasoning = QStringLiteral("Most of your posts are about bread and pastries.");
        question.reasoningSource = QStringLiteral("your Instagram");
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            for (const int width : { 900, 420 }) {
                const QString suffix = (dark ? QStringLiteral("_dark") : QStringLiteral("_light"))
                    + (width < 840 ? QStringLiteral("_narrow") : QStringLiteral("_wide"));
                QWidget host;
                auto* layout = new QVBoxLayout(&host);
                layout->addWidget(new StrategistRenderer(plan));
                auto* asked = new QuestionCardPrimitive(question);
                layout->addWidget(asked);
                layout->addStretch(1);
                host.resize(width, 1500);
                host.show();
                asked->toggleReasoning();
                QTest::qWait(300); // pictures only: the page settles before the grab
                host.grab().save(folder + QStringLiteral("/primitives") + suffix + QStringLiteral(".png"));
            }
        }
        ThemeController::instance().setDark(false, false);
    }
};

VESK_TEST_MAIN(TstStrategist)
#include "tst_strategist.moc"
