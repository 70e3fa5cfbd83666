#include "base/async.h"
#include "data/onboarding/onboarding_transport.h"
#include "fake_wait.h"
#include "features/onboarding/category_review_panel.h"
#include "features/onboarding/choice_cards.h"
#include "features/onboarding/key_and_file_cards.h"
#include "features/onboarding/keyed_slot.h"
#include "features/onboarding/oauth_substep_card.h"
#include "features/onboarding/proposal_substep_cards.h"
#include "features/onboarding/research_confirm_card.h"
#include "features/onboarding/substep_registry.h"
#include "features/onboarding/walker_decisions.h"
#include "features/onboarding/walker_page.h"
#include "features/onboarding/walker_view_model.h"
#include "focus_ring_probe.h"
#include "net/dio_client.h"
#include "net/http_client_adapter.h"
#include "platform/platform_folders.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/onboarding_skip_action.h"
#include "shell/page_top_bar.h"
#include "support/back_input.h"
#include "test_environment.h"
#include "ui/content/question_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/overlays/toast_card.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/strategist/strategist_chips.h"
#include "ui/strategist/strategist_primitives.h"
#include "walker_fixture.h"
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

WalkerCurrentSubstep substep(const Json& json)
{
    return WalkerCurrentSubstep::fromJson(json);
}

Json meta(const char* beat)
{
    return Json { { "moduleId", beat }, { "substepId", beat }, { "kind", "meta" } };
}

// Replies that wait a little, so that a test can act while a call runs.
struct SlowReply {
    static QCoro::Task<> pause()
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
    }
};

// Hands requests to the fake after a short pause.
struct Delayed : OnboardingTransport {
    std::shared_ptr<FakeOnboardingTransport> inner;
    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override
    {
        auto target = inner;
        co_await SlowReply::pause();
        co_return co_await target->send(std::move(request));
    }
};

// Answers every request with an empty map and notes "METHOD path".
struct RecordingAdapter : HttpClientAdapter {
    QStringList seen;
    QCoro::Task<HttpResponse> fetch(HttpRequest request) override
    {
        seen << QString::fromLatin1(request.method) + u' ' + request.url.path();
        co_return HttpResponse(request.method, request.path, request.url, 200, {}, QByteArrayLiteral("{}"));
    }
};

} // namespace

class TestOnboardingWalker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readDecisions_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("route");
        const auto dump = [](const Json& json) { return json::dump(json); };
        QTest::newRow("nothing left")
            << dump(Json::object()) << int(walker::NextStep::complete) << u"/onboarding/complete"_qs;
        QTest::newRow("persona not set wins over a module")
            << dump(stateWith(moduleSubstep("text"), false)) << int(walker::NextStep::personaPick)
            << u"/onboarding/persona-pick"_qs;
        QTest::newRow("research piece") << dump(
            stateWith(Json { { "moduleId", "research" }, { "substepId", "press" }, { "kind", "research" } }))
                                        << int(walker::NextStep::handOver) << u"/onboarding/research"_qs;
        QTest::newRow("goal beat") << dump(stateWith(meta("goal-proposal")))
                                   << int(walker::NextStep::handOver) << u"/onboarding/goals"_qs;
        QTest::newRow("intro beat") << dump(stateWith(meta("intro"))) << int(walker::NextStep::handOver)
                                    << u"/onboarding/persona-pick"_qs;
        QTest::newRow("unknown beat stays")
            << dump(stateWith(meta("brand-new"))) << int(walker::NextStep::show) << QString();
        QTest::newRow("module card stays")
            << dump(stateWith(moduleSubstep("text"))) << int(walker::NextStep::show) << QString();
    }

    void readDecisions()
    {
        QFETCH(QByteArray, state);
        QFETCH(int, step);
        QFETCH(QString, route);
        const walker::ReadDecision decision
            = walker::afterRead(WalkerState::fromJson(json::parseOrThrow(state)));
        QCOMPARE(int(decision.step), step);
        QCOMPARE(decision.route.value_or(QString()), route);
    }

    void renderDecisions_data()
    {
        QTest::addColumn<QByteArray>("substep");
        QTest::addColumn<bool>("reviews");
        QTest::addColumn<int>("rendering");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("debugLine");
        const auto dump = [](const Json& json) { return json::dump(json); };
        QTest::newRow("reviews first")
            << dump(moduleSubstep("text")) << true << int(walker::Rendering::categoryReview)
            << u"category-review-panel"_qs << QString();
        QTest::newRow("research") << dump(
            Json { { "moduleId", "research" }, { "substepId", "press" }, { "kind", "research" } })
                                  << false << int(walker::Rendering::research)
                                  << u"research-research-press"_qs << QString();
        QTest::newRow("intro") << dump(meta("intro")) << false << int(walker::Rendering::introExplainer)
                               << u"intro-explainer"_qs << QString();
        QTest::newRow("routed beat") << dump(meta("watch-plan")) << false << int(walker::Rendering::skeleton)
                                     << u"hand-over"_qs << QString();
        QTest::newRow("unrouted beat")
            << dump(Json { { "moduleId", "quiz" }, { "substepId", "one" }, { "kind", "meta" } }) << false
            << int(walker::Rendering::unknownBanner) << u"unknown-quiz/one"_qs
            << u"[OnboardingWalker] Unrouted meta substep \"quiz/one\". The server is serving a beat this "
               u"build has "
               "no page for. Add it to _routeForOffloadSubstep + app_router."_qs;
        QTest::newRow("unknown answer type")
            << dump(moduleSubstep("Single-Select")) << false << int(walker::Rendering::unknownBanner)
            << u"unknown-brand/tone"_qs
            << u"[OnboardingWalker] Unknown answerType \"Single-Select\" (module=brand, substep=tone). Add "
               u"it to "
               "SubstepAnswerType + SubstepRendererRegistry."_qs;
        QTest::newRow("text card") << dump(moduleSubstep("text")) << false
                                   << int(walker::Rendering::moduleCard) << u"text-edit-tone"_qs << QString();
        QTest::newRow("inner answer type")
            << dump(moduleSubstep("text", Json { { "config", { { "answerType", "single-select" } } } }))
            << false << int(walker::Rendering::moduleCard) << u"card-single-select-brand/tone"_qs
            << QString();
    }

    void renderDecisions()
    {
        QFETCH(QByteArray, substep);
        QFETCH(bool, reviews);
        QFETCH(int, rendering);
        QFETCH(QString, key);
        QFETCH(QString, debugLine);
        const walker::RenderDecision decision
            = walker::renderFor(::substep(json::parseOrThrow(substep)), reviews);
        QCOMPARE(int(decision.rendering), rendering);
        QCOMPARE(decision.key, key);
        QCOMPARE(decision.debugLine, debugLine);
    }

    void moduleConfigurationResolves()
    {
        const Json inner { { "answerType", "single-select" }, { "options", Json::array({ "a" }) } };
        walker::ResolvedModule resolved
            = walker::resolveModule(substep(moduleSubstep("text", Json { { "config", inner }, { "x", 1 } })));
        QCOMPARE(resolved.answerType, u"single-select"_qs);
        QVERIFY(resolved.config == inner);
        // An empty inner type keeps the outer one but the inner configuration.
        const Json emptyType { { "answerType", "" }, { "question", "q" } };
        resolved
            = walker::resolveModule(substep(moduleSubstep("multi-select", Json { { "config", emptyType } })));
        QCOMPARE(resolved.answerType, u"multi-select"_qs);
        QVERIFY(resolved.config == emptyType);
        // An inner value that is no object is ignored.
        resolved = walker::resolveModule(substep(moduleSubstep("text", Json { { "config", "x" } })));
        QVERIFY(resolved.config == (Json { { "config", "x" } }));
    }

    void pendingReviewsFromTheCommitReply()
    {
        const Json reply = Json::parse(R"({"categoryInferences": [
            {"goalId": "g1", "goalName": "  ", "category": "growth", "needsConfirmation": true, "confidence": 0.42},
            {"goalId": "g2", "category": "INTEL", "needsConfirmation": false},
            {"goalId": "g3", "category": "INTEL", "needsConfirmation": "true"},
            {"category": "INTEL", "needsConfirmation": true},
            {"goalId": "g4", "category": 7, "needsConfirmation": true},
            "noise",
            {"goalId": "g5", "goalName": "Reach", "category": "odd", "needsConfirmation": true, "reasoning": "why"}
        ]})");
        const QList<PendingCategoryReview> reviews = walker::pendingCategoryReviews(reply);
        QCOMPARE(reviews.size(), 2);
        QCOMPARE(reviews[0].goalId, u"g1"_qs);
        QCOMPARE(reviews[0].goalName, u"this Goal"_qs);
        QCOMPARE(reviews[0].category, u"GROWTH"_qs);
        QCOMPARE(category_review::rationale(reviews[0]),
            u"Confidence on my pick was 42%. Pick the category that matches what this Goal is really about."_qs);
        QCOMPARE(category_review::defaultIndex(reviews[1]), 0);
        QCOMPARE(category_review::label(u"ODD"_qs), u"ODD"_qs);
        QCOMPARE(category_review::question(reviews[1]), u"Got the category right for \"Reach\"?"_qs);
        QVERIFY(walker::pendingCategoryReviews(Json::array()).isEmpty());
        QVERIFY(walker::pendingCategoryReviews(Json { { "categoryInferences", "x" } }).isEmpty());
    }

    void answerTypesFromTheWire()
    {
        for (SubstepAnswerType type : substep_answer_type::all) {
            QCOMPARE(substep_answer_type::fromWire(substep_answer_type::wireName(type)), type);
            QVERIFY(SubstepRendererRegistry::instance().hasBuilder(type) || type > SubstepAnswerType::text);
        }
        for (const char* wrong : { "SINGLE-SELECT", "single_select", "" }) {
            try {
                substep_answer_type::fromWire(QString::fromLatin1(wrong));
                QFAIL("accepted");
            } catch (const std::invalid_argument& error) {
                QCOMPARE(QString::fromStdString(error.what()),
                    u"Unknown answerType \""_qs + QString::fromLatin1(wrong)
                        + u"\" — extend `SubstepAnswerType` and update `SubstepRendererRegistry`."_qs);
            }
        }
    }

    void registryTakesLateBuildersAndFailsVisiblyWithout()
    {
        SubstepRendererRegistry registry;
        const SubstepDescriptor descriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::oauth, Json::object() };
        QCOMPARE(SubstepRendererRegistry::missingRendererMessage(descriptor),
            u"No renderer registered for answerType=oauth (substep=s)."_qs);
        QStringList reported;
        setAsyncErrorHook(
            [&reported](const QString& error, const QString&, std::exception_ptr) { reported << error; });
        QWidget host;
        std::unique_ptr<QWidget> placeholder(registry.build(&host, descriptor, {}));
        host.show();
        placeholder->show();
        QCOMPARE(reported, QStringList { SubstepRendererRegistry::missingRendererMessage(descriptor) });
        setAsyncErrorHook({});
        registry.registerBuilder(SubstepAnswerType::oauth,
            [](QWidget* parent, const SubstepDescriptor&, SubstepCommit) -> QWidget* {
                auto* card = new QWidget(parent);
                card->setObjectName(u"late"_qs);
                return card;
            });
        std::unique_ptr<QWidget> card(registry.build(&host, descriptor, {}));
        QCOMPARE(card->objectName(), u"late"_qs);
    }

    void choiceCardsCommitTheirBodies()
    {
        QList<Json> commits;
        const SubstepCommit record
            = [&commits](const SubstepResult& result) { commits << result.editedOutputs; };
        const Json options { { "options", Json::array({ "Warm", "Crisp", 3 }) }, { "question", "Tone?" } };

        Json single = options;
        single["default"] = "Bold"; // not an option: nothing preselected
        SingleSelectCard none(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::singleSelect, single }, record);
        QVERIFY(!none.question()->selected());
        single["default"] = "Crisp";
        SingleSelectCard card(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::singleSelect, single }, record);
        QCOMPARE(card.question()->selected().value_or(QString()), u"Crisp"_qs);
        card.submit(QuestionResponse {});
        QCOMPARE(commits.size(), 0);
        card.submit(QuestionResponse { { u"Crisp"_qs }, std::nullopt, std::nullopt });
        QCOMPARE(json::dump(commits.takeFirst()), QByteArray(R"({"picked":"Crisp"})"));

        MultiSelectCard multi(SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::multiSelect,
                                  Json { { "options", Json::array({ "A", "B" }) }, { "minSelections", 2 } } },
            record);
        multi.submit(QuestionResponse { { u"B"_qs }, std::nullopt, std::nullopt });
        QCOMPARE(json::dump(commits.takeFirst()), QByteArray(R"({"picked":["B"]})"));
        QVERIFY(!multi.question()->canSubmit()); // the limit was passed on

        TextEditCard text(SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::text,
                              Json { { "maxLines", 4.9 }, { "draft", "hello" } } },
            record);
        QCOMPARE(text.objectName(), u"text-edit-s"_qs);
        QCOMPARE(text.question()->field()->text(), u"hello"_qs);
        text.submit(QuestionResponse { {}, u"  \n "_qs, std::nullopt });
        QCOMPARE(commits.size(), 0);
        text.submit(QuestionResponse { {}, u"  yes \n"_qs, std::nullopt });
        QCOMPARE(json::dump(commits.takeFirst()), QByteArray(R"({"text":"yes"})"));
        QCOMPARE(
            choice_cards::optionalLimit(Json { { "maxLines", 4.9 } }, "maxLines"), std::optional<int>(4));
    }

    void apiKeyCardMasksTrimsAndCommitsTheKey()
    {
        QList<Json> commits;
        const SubstepCommit record
            = [&commits](const SubstepResult& result) { commits << result.editedOutputs; };
        QCOMPARE(ApiKeyPasteCard::headingFor(Json { { "providerLabel", "Stripe" } }), u"Connect Stripe"_qs);
        QCOMPARE(ApiKeyPasteCard::headingFor(Json { { "question", "Q?" }, { "providerLabel", "Stripe" } }),
            u"Q?"_qs);
        QCOMPARE(ApiKeyPasteCard::headingFor(Json::object()), QString());
        auto card = std::make_unique<ApiKeyPasteCard>(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::apiKeyPaste, Json::object() }, record);
        auto* line = card->field()->findChild<QLineEdit*>();
        QVERIFY(line);
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        QVERIFY(line->inputMethodHints() & Qt::ImhNoPredictiveText);
        QVERIFY(!card->frame()->primaryButton()->isEnabled());
        card->pasteText(u"   \n"_qs); // blank: nothing changes
        QCOMPARE(card->field()->text(), QString());
        card->pasteText(u"  sk_live_123\n"_qs);
        QCOMPARE(card->field()->text(), u"sk_live_123"_qs);
        card->toggleReveal();
        QCOMPARE(line->echoMode(), QLineEdit::Normal);
        QVERIFY(line->inputMethodHints() & Qt::ImhNoPredictiveText); // still no suggestions
        QCOMPARE(card->field()->text(), u"sk_live_123"_qs);
        card->field()->setText(u"  sk_live_123  "_qs);
        card->save();
        QCOMPARE(json::dump(commits.takeFirst()), QByteArray(R"({"apiKey":"sk_live_123"})"));
        card->field()->setText(u"   "_qs);
        QVERIFY(!card->frame()->primaryButton()->isEnabled());
        card->save();
        QVERIFY(commits.isEmpty());
    }

    // The system file dialog opens in the user's documents, not in the
    // folder the program was started from.
    void fileCardOpensInTheDocuments()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString documents = home.filePath(u"Documents"_qs);
        PlatformFolders::overrideForTesting(documents, home.path(), home.path());
        QCOMPARE(FileUploadCard::startFolder(), documents);
        PlatformFolders::overrideForTesting({}, {}, {});
        QCOMPARE(FileUploadCard::startFolder(), PlatformFolders::documents());
        QVERIFY(FileUploadCard::startFolder() != QDir::currentPath());
    }

    void fileCardSendsNameAndSizeOnly()
    {
        QCOMPARE(FileUploadCard::humanSize(1023), u"1023 B"_qs);
        QCOMPARE(FileUploadCard::humanSize(1024), u"1.0 KB"_qs);
        QCOMPARE(FileUploadCard::humanSize(1536), u"1.5 KB"_qs);
        QCOMPARE(FileUploadCard::humanSize(1048575), u"1024.0 KB"_qs);
        QCOMPARE(FileUploadCard::humanSize(1048576), u"1.0 MB"_qs);

        QList<Json> commits;
        QList<std::optional<PickedFileHandle>> answers { PickedFileHandle { u"menu.pdf"_qs, 2048 },
            std::nullopt };
        bool fail = false;
        QStringList formatsSeen;
        FileUploadCard::Picker picker
            = [&answers, &fail, &formatsSeen](
                  QStringList formats) -> QCoro::Task<std::optional<PickedFileHandle>> {
            formatsSeen = formats;
            if (fail)
                throw std::runtime_error("no portal");
            co_return answers.takeFirst();
        };
        FileUploadCard card(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::fileUpload,
                Json { { "acceptedFormats", Json::array({ "pdf", "docx" }) } } },
            [&commits](const SubstepResult& result) { commits << result.editedOutputs; }, picker);
        card.proceed();
        QVERIFY(commits.isEmpty());
        card.pick();
        QTRY_VERIFY(card.chosen().has_value());
        QCOMPARE(formatsSeen, (QStringList { u"pdf"_qs, u"docx"_qs }));
        card.proceed();
        QCOMPARE(json::dump(commits.takeFirst()), QByteArray(R"({"fileName":"menu.pdf","size":2048})"));
        fail = true;
        card.pick();
        QTRY_VERIFY(!card.picking());
        QVERIFY(card.chosen().has_value()); // a failed dialog keeps the earlier choice
        QCOMPARE(card.frame()->error(), u"Could not open the file picker. Try again."_qs);
        fail = false;
        card.pick();
        QTRY_VERIFY(!card.picking());
        QVERIFY(!card.chosen()); // a cancel drops it
        QVERIFY(card.frame()->error().isEmpty());
        QVERIFY(!card.frame()->primaryButton()->isEnabled());
    }

    void oauthProvidersAndTheUnsupportedBox_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("supported");
        QTest::newRow("Twitter, any case") << u"Twitter"_qs << true;
        QTest::newRow("meta") << u"meta"_qs << true;
        QTest::newRow("padded") << u" linkedin"_qs << false;
        QTest::newRow("facebook") << u"facebook"_qs << false;
        QTest::newRow("missing") << QString() << false;
    }

    void oauthProvidersAndTheUnsupportedBox()
    {
        QFETCH(QString, provider);
        QFETCH(bool, supported);
        Json config = Json::object();
        if (!provider.isNull())
            config["provider"] = json::toStd(provider);
        OauthSubstepCard card(SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::oauth, config }, {});
        QCOMPARE(card.supported(), supported);
        if (!supported)
            QCOMPARE(card.findChild<KitLabel*>(u"oauth-unsupported"_qs)->text(),
                u"Unsupported provider: "_qs + provider);
    }

    void oauthCardCommitsByEitherRoad()
    {
        QList<Json> commits;
        InPlaceConnectResult answer = InPlaceConnectResult::cancelled;
        QList<OAuthConnection> listed;
        QStringList picked;
        int connects = 0;
        OAuthCardServices services;
        services.connect = [&answer, &connects](const QWidget*, OAuthConnectTarget target,
                               std::function<void()>) -> QCoro::Task<InPlaceConnectResult> {
            ++connects;
            [[maybe_unused]] const OAuthConnectTarget kept = target;
            const InPlaceConnectResult result = answer;
            co_await SlowReply::pause();
            co_return result;
        };
        services.connections = [&listed]() -> QCoro::Task<QList<OAuthConnection>> {
            const QList<OAuthConnection> copy = listed; // co_return of a capture would move from it
            co_return copy;
        };
        services.pickAssets = [&picked](const QWidget*, QString provider) -> QCoro::Task<> {
            picked << provider;
            co_return;
        };
        services.brandName = [] { return u"Brandname"_qs; };
        auto card = std::make_unique<OauthSubstepCard>(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::oauth, Json { { "provider", "Meta" } } },
            [&commits](const SubstepResult& result) { commits << result.editedOutputs; }, services);
        QCOMPARE(card->hintLine()->text(), u"Opens Meta in your browser to authorize Brandname."_qs);
        card->launch();
        card->launch(); // connecting: ignored
        QCOMPARE(connects, 1);
        QTRY_VERIFY(card->launched());
        QVERIFY(card->frame()->error().isEmpty()); // cancelled: no message
        QCOMPARE(card->launchButton()->text(), u"Open again"_qs);

        // A facebook connection listed as not connected is not found.
        OAuthConnection connection;
        connection.provider = u"facebook"_qs;
        listed.append(connection);
        card->confirm();
        QTRY_VERIFY(!card->checking());
        QCOMPARE(card->frame()->info(),
            u"We could not find a connected Meta account yet. Finish the connection first, or tap Connect."_qs);
        listed[0].connected = true;
        listed[0].pendingSelection = true;
        card->confirm();
        QTRY_COMPARE(commits.size(), 1);
        QCOMPARE(picked, QStringList { u"facebook"_qs });
        QCOMPARE(json::dump(commits.first()), QByteArray(R"({"provider":"Meta","connected":true})"));

        // The card goes while the connect runs: nothing afterwards.
        answer = InPlaceConnectResult::success;
        card->launch();
        card.reset();
        QVERIFY(fakeSettle());
        QCOMPARE(commits.size(), 1);
    }

    void strategyProposalsRead()
    {
        const Json config = Json::parse(R"({"strategyProposals": [
            {"strategyId": 42, "name": "Grow", "overlapAdvisory": 3, "aggregationWindowMinutes": 90.7,
             "subjectNames": ["Shop", 1], "competitionWarnings": [{"strategyId": "s9", "reason": "Shares a goal"}, 1]},
            {"strategyId": "second"}, "noise"]})");
        const QList<OnboardingStrategyProposal> proposals
            = OnboardingStrategyProposal::listFromConfig(config);
        QCOMPARE(proposals.size(), 2);
        QCOMPARE(proposals[0].strategyId, u"42"_qs);
        QVERIFY(!proposals[0].overlapAdvisory);
        QCOMPARE(proposals[0].aggregationWindowMinutes, std::optional<qint64>(90));
        QCOMPARE(proposals[0].subjectNames, QStringList { u"Shop"_qs });
        QCOMPARE(proposals[0].competitionWarnings.size(), 1);
        QVERIFY(OnboardingStrategyProposal::listFromConfig(Json { { "strategyProposals", "x" } }).isEmpty());
    }

    void strategyCardLocksInOnceAndSkipsWithoutTheServer()
    {
        QList<Json> commits;
        QStringList activations;
        bool activationGivesStrategy = true;
        QList<Json> sessions;
        QStringList pushed;
        StrategyCardServices services;
        services.activate = [&activations, &activationGivesStrategy](QString id) -> QCoro::Task<bool> {
            activations << id;
            const bool answer = activationGivesStrategy;
            co_await SlowReply::pause();
            co_return answer;
        };
        services.openSession = [&sessions](Json context) -> QCoro::Task<QString> {
            sessions << context;
            co_return QStringLiteral("conv-7");
        };
        services.push = [&pushed](const QString& location) { pushed << location; };
        const Json config = Json::parse(R"({"strategyProposals": [{"strategyId": "s1", "name": "Grow"},
            {"strategyId": "s2"}, {"strategyId": "s3"}]})");
        StrategyProposalSubstepCard card(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::strategyProposal, config },
            [&commits](const SubstepResult& result) { commits << result.editedOutputs; }, services);
        card.lockIn();
        card.lockIn(); // busy: one activation only
        QCOMPARE(activations, QStringList { u"s1"_qs });
        QTRY_COMPARE(commits.size(), 1);
        QCOMPARE(
            json::dump(commits.takeFirst()), QByteArray(R"({"acceptedStrategyIds":["s1"],"skipped":false})"));

        QStringList errors;
        setAsyncErrorHook(
            [&errors](const QString& error, const QString&, std::exception_ptr) { errors << error; });
        activationGivesStrategy = false;
        card.lockIn();
        QTRY_VERIFY(!card.lockingIn());
        QCOMPARE(card.error(), u"Couldn't start this plan. Give it another try?"_qs);
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(u"strategy activation returned null"_qs));
        setAsyncErrorHook({});
        QVERIFY(commits.isEmpty());

        card.refine();
        QTRY_COMPARE(pushed, QStringList { u"/conversation/conv-7"_qs });
        QCOMPARE(json::dump(sessions.first()), QByteArray(R"({"existingStrategyId":"s1"})"));

        const int before = int(activations.size());
        card.skip();
        QCOMPARE(json::dump(commits.takeFirst()), QByteArray(R"({"acceptedStrategyIds":[],"skipped":true})"));
        QCOMPARE(int(activations.size()), before);

        StrategyProposalSubstepCard empty(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::strategyProposal, Json::object() },
            [&commits](const SubstepResult& result) { commits << result.editedOutputs; }, services);
        QVERIFY(empty.findChild<QWidget*>(u"strategy-no-plan"_qs));
    }

    void goalProposalCardCommitsTheEditedGoal()
    {
        QList<Json> commits;
        const Json config = Json::parse(R"({"proposal": {"name": "Grow sales", "metricName": "Revenue",
            "targetKind": "numeric", "targetValue": 10}, "tree_id": "t-1"})");
        GoalProposalSubstepCard card(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::goalProposal, config },
            [&commits](const SubstepResult& result) { commits << result.editedOutputs; });
        QCOMPARE(*card.nameText(), u"Grow sales"_qs);
        QCOMPARE(*card.targetValueText(), u"10"_qs);
        *card.nameText() = u"  Grow online sales "_qs;
        *card.targetValueText() = u"not a number"_qs;
        card.commit(false);
        const Json outputs = commits.takeFirst();
        QCOMPARE(outputs.value("accepted", true), false);
        QCOMPARE(outputs.value("treeId", std::string()), std::string("t-1"));
        QCOMPARE(outputs["goalSpec"].value("name", std::string()), std::string("Grow online sales"));
        QCOMPARE(outputs["goalSpec"].value("targetValue", 0.0), 10.0);

        GoalProposalSubstepCard bare(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::goalProposal, Json::object() },
            [&commits](const SubstepResult& result) { commits << result.editedOutputs; });
        bare.commit(true);
        QVERIFY(!commits.first().contains("treeId"));
        QCOMPARE(commits.first().value("accepted", false), true);
    }

    // The target field starts with the value as written: a whole count
    // without a decimal, a fraction in full, so a commit left alone sends
    // the value it was given.
    void goalProposalTargetStartsAsWritten_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 500.0 << u"500"_qs;
        QTest::newRow("large whole") << 25000000.0 << u"25000000"_qs;
        QTest::newRow("two decimals") << 2.25 << u"2.25"_qs;
        QTest::newRow("small fraction") << 0.05 << u"0.05"_qs;
    }
    void goalProposalTargetStartsAsWritten()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QList<Json> commits;
        const Json config { { "proposal",
            { { "name", "Grow" }, { "targetKind", "numeric" }, { "targetValue", value } } } };
        GoalProposalSubstepCard card(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::goalProposal, config },
            [&commits](const SubstepResult& result) { commits << result.editedOutputs; });
        QCOMPARE(*card.targetValueText(), text);
        card.commit(true);
        QCOMPARE(commits.value(0)["goalSpec"].value("targetValue", 0.0), value);
    }

    void keyedSlotKeepsItsChildWhileTheKeyStays()
    {
        KeyedSlot slot;
        int made = 0;
        auto make = [&made](QWidget* parent) {
            ++made;
            return new QWidget(parent);
        };
        QWidget* first = slot.show(u"a"_qs, make);
        QCOMPARE(slot.show(u"a"_qs, make), first);
        QVERIFY(slot.show(u"b"_qs, make) != first);
        QCOMPARE(made, 2);
    }

    void walkerShowsTheCardAndCommitsThenReadsAgain()
    {
        OnboardingFixture fixture;
        const Json first = stateWith(moduleSubstep("single-select",
            Json { { "config",
                { { "answerType", "single-select" }, { "options", Json::array({ "x", "y" }) } } } }));
        fixture.transport->onSequence("GET", u"/onboarding/state"_qs,
            { FakeOnboardingTransport::json(200, first),
                FakeOnboardingTransport::json(200, Json::object()) });
        fixture.transport->on("POST", u"/onboarding/substep/brand/tone/commit"_qs,
            FakeOnboardingTransport::json(200, Json { { "ok", true } }));
        fixture.transport->on("POST", u"/onboarding/complete"_qs,
            FakeOnboardingTransport::json(200, Json { { "subjectsCount", 3 } }));
        WalkerViewModel model(fixture.context(), fixture.services());
        model.start();
        QTRY_COMPARE(int(model.view()), int(WalkerView::substep));
        QCOMPARE(model.rendering()->descriptor->answerType, SubstepAnswerType::singleSelect);
        SubstepResult result;
        result.editedOutputs = Json { { "picked", "y" } };
        model.commit(result);
        QTRY_COMPARE(fixture.navigations, QStringList { u"/onboarding/complete"_qs });
        const OnboardingRequest* commit
            = fixture.transport->last("POST", u"/onboarding/substep/brand/tone/commit"_qs);
        QVERIFY(commit);
        QCOMPARE(json::dump(commit->body), QByteArray(R"({"editedOutputs":{"picked":"y"}})"));
        QCOMPARE(fixture.extras.first().get<WalkerCompletion>()->subjectsCount, 3);
    }

    void failedCompletionStaysWithRetry()
    {
        OnboardingFixture fixture;
        fixture.transport->on(
            "GET", u"/onboarding/state"_qs, FakeOnboardingTransport::json(200, Json::object()));
        fixture.transport->onSequence("POST", u"/onboarding/complete"_qs,
            { FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(200, Json::object()) });
        WalkerViewModel model(fixture.context(), fixture.services());
        model.start();
        QTRY_COMPARE(int(model.view()), int(WalkerView::error));
        QCOMPARE(*model.state().shownError(), WalkerViewModel::completionFailedText);
        QVERIFY(fixture.navigations.isEmpty());
        model.retry();
        QTRY_COMPARE(fixture.navigations, QStringList { u"/onboarding/complete"_qs });
    }

    void failedCommitShowsTheErrorAndRetryReadsWithoutResending()
    {
        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(moduleSubstep("text"))));
        fixture.transport->on("POST", u"/onboarding/substep/brand/tone/commit"_qs,
            FakeOnboardingTransport::json(500, Json::object()));
        OnboardingWalkerPage page(fixture.services());
        QTRY_COMPARE(page.currentView(), page.substepView());
        auto* card = qobject_cast<TextEditCard*>(page.slot()->child());
        QVERIFY(card);
        card->question()->field()->setText(u"My own words"_qs);
        card->submit(QuestionResponse { {}, u"My own words"_qs, std::nullopt });
        QTRY_COMPARE(page.currentView(), page.errorView());
        QCOMPARE(page.errorText()->text(), u"Could not save your changes. Tap Retry to try again."_qs);
        const int commits
            = int(std::count_if(fixture.transport->requests.cbegin(), fixture.transport->requests.cend(),
                [](const OnboardingRequest& r) { return r.method == "POST"; }));
        page.viewModel()->retry();
        QTRY_COMPARE(page.currentView(), page.substepView());
        QCOMPARE(std::count_if(fixture.transport->requests.cbegin(), fixture.transport->requests.cend(),
                     [](const OnboardingRequest& r) { return r.method == "POST"; }),
            commits);
        // The leader's text is still there.
        QCOMPARE(page.slot()->child(), card);
        QCOMPARE(card->question()->field()->text(), u"My own words"_qs);
        QCOMPARE(page.progressStrip()->stepLabel()->text(), u"Step 3 of 10"_qs);
    }

    // A refused answer shows the server's own words (a key it did not
    // accept); any other failure keeps the general sentence.
    void aRefusedAnswerShowsTheServersWords_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        const QString general = u"Could not save your changes. Tap Retry to try again."_qs;
        QTest::newRow("a refused key")
            << 422 << QByteArray(R"({"status":"error","message":"That key was not accepted."})")
            << u"That key was not accepted."_qs;
        QTest::newRow("a bad request")
            << 400 << QByteArray(R"({"message":"No file was named."})") << u"No file was named."_qs;
        QTest::newRow("a refusal without words") << 422 << QByteArray(R"({"status":"error"})") << general;
        QTest::newRow("a blank message") << 422 << QByteArray(R"({"message":"  "})") << general;
        QTest::newRow("a server failure keeps its words for the log")
            << 500 << QByteArray(R"({"message":"Traceback: KeyError"})") << general;
        QTest::newRow("signed out") << 401 << QByteArray(R"({"message":"Token expired"})") << general;
    }
    void aRefusedAnswerShowsTheServersWords()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        registerKeyAndFileCards(SubstepRendererRegistry::instance());
        OnboardingFixture fixture;
        const Json key { { "moduleId", "payments" }, { "substepId", "key" }, { "kind", "module" },
            { "answerType", "api-key-paste" }, { "title", "Your payments" },
            { "config", { { "providerLabel", "Stripe" } } } };
        fixture.transport->on(
            "GET", u"/onboarding/state"_qs, FakeOnboardingTransport::json(200, stateWith(key)));
        fixture.transport->on("POST", u"/onboarding/substep/payments/key/commit"_qs,
            FakeOnboardingTransport::Reply { status, body });
        OnboardingWalkerPage page(fixture.services());
        QTRY_COMPARE(page.currentView(), page.substepView());
        auto* card = qobject_cast<ApiKeyPasteCard*>(page.slot()->child());
        QVERIFY(card);
        card->field()->setText(u"pk_live_123"_qs);
        card->save();
        QTRY_COMPARE(page.currentView(), page.errorView());
        QCOMPARE(page.errorText()->text(), shown);
    }

    // Leaving the walk for now at a key or a file says what was passed over
    // and where to give it later; at any other step nothing is told.
    void skippingAKeyOrAFileSaysWhereToGiveItLater_data()
    {
        QTest::addColumn<QByteArray>("substep");
        QTest::addColumn<QString>("title"); // "" for no notice
        QTest::addColumn<QString>("message");
        QTest::newRow("a key")
            << QByteArray(R"({"moduleId":"payments","substepId":"key","kind":"module",
            "answerType":"api-key-paste","title":"Your payments","config":{"providerLabel":"Stripe"}})")
            << u"Skipped for now: Your payments"_qs
            << u"Add your Stripe key whenever you are ready in Setup, under Your Business."_qs;
        QTest::newRow("a key behind an inner configuration, no title")
            << QByteArray(R"({"moduleId":"payments","substepId":"key","kind":"module","answerType":"text",
            "config":{"config":{"answerType":"api-key-paste"}}})")
            << u"Skipped for now: your key"_qs
            << u"Add the key whenever you are ready in Setup, under Your Business."_qs;
        QTest::newRow("a file")
            << QByteArray(R"({"moduleId":"menu","substepId":"upload","kind":"module",
            "answerType":"file-upload","title":"Your menu","config":{"question":"Share your current menu"}})")
            << u"Skipped for now: Your menu"_qs
            << u"Share the file in a chat whenever you are ready; it is kept in Documents."_qs;
        QTest::newRow("a question") << QByteArray(R"({"moduleId":"brand","substepId":"tone","kind":"module",
            "answerType":"text","title":"Your tone"})")
                                    << QString() << QString();
    }
    void skippingAKeyOrAFileSaysWhereToGiveItLater()
    {
        QFETCH(QByteArray, substep);
        QFETCH(QString, title);
        QFETCH(QString, message);
        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(Json::parse(substep.toStdString()))));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* page = new OnboardingWalkerPage(fixture.services());
        layout->addWidget(page);
        OverlayHost::install(&window);
        window.resize(1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(page->currentView(), page->substepView());
        page->chrome()->skipAction()->choose(OnboardingSkipAction::Choice::skipForNow);
        ToastStack* stack = OverlayHost::of(&window)->toastStack();
        if (title.isEmpty()) {
            QVERIFY(!stack || stack->isEmpty());
            return;
        }
        QVERIFY(stack && !stack->isEmpty());
        auto* toast = qobject_cast<ToastCard*>(stack->toasts().last()->face());
        QVERIFY(toast);
        QCOMPARE(toast->titleLabel()->text(), title);
        QCOMPARE(toast->messageLabel()->text(), message);
    }

    // The failure says "Something stalled." over the message with a quiet
    // Retry, the step's card hidden; the click reads again and the same
    // card comes back.
    void theFailuresQuietRetryReadsAgain()
    {
        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(moduleSubstep("text"))));
        fixture.transport->on("POST", u"/onboarding/substep/brand/tone/commit"_qs,
            FakeOnboardingTransport::json(500, Json::object()));
        OnboardingWalkerPage page(fixture.services());
        page.resize(1000, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.currentView(), page.substepView());
        auto* card = qobject_cast<TextEditCard*>(page.slot()->child());
        QVERIFY(card);
        card->submit(QuestionResponse { {}, u"My own words"_qs, std::nullopt });
        QTRY_COMPARE(page.currentView(), page.errorView());
        QWidget* failure = page.errorView();
        QVERIFY(failure->isVisible());
        QVERIFY(!page.substepView()->isVisible());
        QStringList shown;
        for (KitLabel* label : failure->findChildren<KitLabel*>()) {
            if (label->isVisible())
                shown << label->text();
        }
        QVERIFY(shown.contains(u"Something stalled."_qs));
        QVERIFY(shown.contains(u"Could not save your changes. Tap Retry to try again."_qs));
        QList<TextActionButton*> retries;
        for (TextActionButton* button : failure->findChildren<TextActionButton*>()) {
            if (button->isVisible())
                retries << button;
        }
        QCOMPARE(retries.size(), 1);
        QCOMPARE(retries.first()->text(), u"Retry"_qs);
        const auto reads = [&fixture] {
            return std::count_if(fixture.transport->requests.cbegin(), fixture.transport->requests.cend(),
                [](const OnboardingRequest& r) {
                    return r.method == "GET" && r.path == u"/onboarding/state";
                });
        };
        const auto before = reads();
        QTest::mouseClick(retries.first(), Qt::LeftButton);
        QTRY_COMPARE(page.currentView(), page.substepView());
        QVERIFY(reads() > before);
        QCOMPARE(page.slot()->child(), card);
    }

    void reviewsHoldTheReadUntilResolved()
    {
        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(moduleSubstep("text"))));
        fixture.transport->on("POST", u"/onboarding/substep/brand/tone/commit"_qs,
            FakeOnboardingTransport::json(200,
                Json::parse(
                    R"({"categoryInferences":[{"goalId":"g","category":"INTEL","needsConfirmation":true},
                    {"goalId":"h","category":"INTEL","needsConfirmation":false}]})")));
        WalkerViewModel model(fixture.context(), fixture.services());
        model.start();
        QTRY_COMPARE(int(model.view()), int(WalkerView::substep));
        const int reads = int(fixture.transport->requests.size());
        SubstepResult result;
        result.editedOutputs = Json { { "text", "x" } };
        model.commit(result);
        QTRY_COMPARE(model.state().reviews.size(), 1);
        QCOMPARE(int(model.rendering()->rendering), int(walker::Rendering::categoryReview));
        QCOMPARE(int(fixture.transport->requests.size()), reads + 1); // the commit only
        model.reviewsResolved();
        QTRY_VERIFY(model.state().reviews.isEmpty() && int(fixture.transport->requests.size()) == reads + 2);
    }

    // In a rehearsal the category save and the proposal card's activation
    // and authoring session go to the rehearsal's client, never to the
    // account's.
    void aRehearsalsCategorySaveAndProposalCallsStayInIt()
    {
        auto adapter = std::make_shared<RecordingAdapter>();
        auto rehearsal = std::make_shared<DioClient>();
        rehearsal->setAdapter(adapter);
        onboarding::setClientOverride(rehearsal);

        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(moduleSubstep("text"))));
        fixture.transport->on("POST", u"/onboarding/substep/brand/tone/commit"_qs,
            FakeOnboardingTransport::json(200,
                Json::parse(
                    R"({"categoryInferences":[{"goalId":"g7","category":"INTEL","needsConfirmation":true}]})")));
        OnboardingWalkerPage page(fixture.services());
        page.resize(900, 700);
        page.show();
        QTRY_COMPARE(int(page.viewModel()->view()), int(WalkerView::substep));
        SubstepResult result;
        result.editedOutputs = Json { { "text", "x" } };
        page.viewModel()->commit(result);
        CategoryReviewPanel* panel = nullptr;
        QTRY_VERIFY((panel = page.findChild<CategoryReviewPanel*>()));
        panel->model()->choose(0);
        QTRY_VERIFY(adapter->seen.contains(u"PATCH /goals/g7"_qs));

        StrategyCardServices services;
        services.push = [](const QString&) {};
        StrategyProposalSubstepCard card(
            SubstepDescriptor { u"m"_qs, u"s"_qs, SubstepAnswerType::strategyProposal,
                Json::parse(R"({"strategyProposals": [{"strategyId": "s1"}]})") },
            [](const SubstepResult&) {}, services);
        const qsizetype before = adapter->seen.size();
        card.lockIn();
        QTRY_VERIFY(adapter->seen.size() == before + 1);
        QVERIFY(adapter->seen.last().contains(u"s1"_qs));
        card.refine();
        QTRY_VERIFY(adapter->seen.size() == before + 2);
        onboarding::clearClientOverride();
    }

    void unknownSubstepSkipsAndBackSteps()
    {
        OnboardingFixture fixture;
        const Json unknown { { "moduleId", "quiz" }, { "substepId", "one" }, { "kind", "meta" } };
        Json state = stateWith(unknown);
        state["beatOrder"] = Json::array({ "intro", "connect", "quiz" });
        fixture.transport->on("GET", u"/onboarding/state"_qs, FakeOnboardingTransport::json(200, state));
        fixture.transport->on("POST", u"/onboarding/substep/quiz/one/commit"_qs,
            FakeOnboardingTransport::json(200, Json::object()));
        auto delayed = std::make_shared<Delayed>();
        delayed->inner = fixture.transport;
        OnboardingServices services = fixture.services();
        services.walkerApi = [delayed] {
            return OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(delayed));
        };
        WalkerViewModel model(fixture.context(), services);
        model.start();
        QTRY_COMPARE(int(model.view()), int(WalkerView::substep));
        QCOMPARE(fixture.debugLines.size(), 1);
        model.back();
        QCOMPARE(fixture.navigations, QStringList { u"/onboarding/connect"_qs });
        model.skipUnknown();
        model.back(); // busy: ignored
        QCOMPARE(fixture.navigations.size(), 1);
        QTRY_VERIFY(fixture.transport->last("POST", u"/onboarding/substep/quiz/one/commit"_qs));
        QCOMPARE(json::dump(fixture.transport->last("POST", u"/onboarding/substep/quiz/one/commit"_qs)->body),
            QByteArray(R"({"editedOutputs":{"skipped":true}})"));
    }

    void researchPieceShowsItsCardUntilTheHandOver()
    {
        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200,
                stateWith(
                    Json { { "moduleId", "research" }, { "substepId", "press" }, { "kind", "research" } })));
        fixture.transport->on("POST", u"/onboarding/substep/research/press/generate"_qs,
            FakeOnboardingTransport::json(200, Json { { "candidates", Json::array() } }));
        OnboardingWalkerPage page(fixture.services());
        QTRY_COMPARE(fixture.navigations, QStringList { u"/onboarding/research"_qs });
        QVERIFY(qobject_cast<ResearchConfirmCard*>(page.slot()->child()));
        QCOMPARE(page.slot()->key(), u"research-research-press"_qs);
        // Its one generation is sent even though the page hands over.
        QTRY_VERIFY(fixture.transport->last("POST", u"/onboarding/substep/research/press/generate"_qs));
    }

    void backKeysStepBackOneBeat()
    {
        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(moduleSubstep("text"))));
        OnboardingWalkerPage page(fixture.services());
        page.resize(900, 700);
        QVERIFY(back_input::activate(&page));
        QTRY_COMPARE(page.currentView(), page.substepView());
        back_input::send(u"Alt+Left"_qs, &page, &page);
        QCOMPARE(fixture.navigations, QStringList { u"/onboarding/connect"_qs });
        back_input::send(u"mouse back"_qs, &page);
        QCOMPARE(fixture.navigations.size(), 2);
        QTest::keyClick(&page, Qt::Key_Left); // a plain arrow is no back
        QCOMPARE(fixture.navigations.size(), 2);
    }

    // The back control shows only where it leads to a page: a current beat
    // with an earlier revisitable beat that has one.
    void backShowsOnlyWhereItLeadsSomewhere_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QByteArray>("revisitable");
        QTest::addColumn<bool>("shown");
        QTest::newRow("an earlier beat with a page")
            << QByteArray(R"(["intro","connect","brand"])") << QByteArray(R"(["intro","connect"])") << true;
        QTest::newRow("the first beat") << QByteArray(R"(["brand"])") << QByteArray(R"([])") << false;
        QTest::newRow("nothing revisitable (the walker's own substeps)")
            << QByteArray(R"(["intro","connect","brand"])") << QByteArray(R"([])") << false;
        QTest::newRow("a current module outside the order")
            << QByteArray(R"(["intro","connect"])") << QByteArray(R"(["intro","connect"])") << false;
        QTest::newRow("an earlier beat without a page")
            << QByteArray(R"(["quiz","brand"])") << QByteArray(R"(["quiz"])") << false;
    }
    void backShowsOnlyWhereItLeadsSomewhere()
    {
        QFETCH(QByteArray, order);
        QFETCH(QByteArray, revisitable);
        QFETCH(bool, shown);
        OnboardingFixture fixture;
        Json state = stateWith(moduleSubstep("text"));
        state["beatOrder"] = Json::parse(order.toStdString());
        state["revisitableBeats"] = Json::parse(revisitable.toStdString());
        fixture.transport->on("GET", u"/onboarding/state"_qs, FakeOnboardingTransport::json(200, state));
        OnboardingWalkerPage page(fixture.services());
        QTRY_COMPARE(page.currentView(), page.substepView());
        QCOMPARE(page.viewModel()->state().backAvailable, shown);
        QCOMPARE(page.chrome()->topBar()->showsBack(), shown);
        page.viewModel()->back();
        QCOMPARE(fixture.navigations.size(), shown ? 1 : 0);
    }

    void handOverAndPersonaPick_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("route");
        QTest::newRow("persona") << json::dump(stateWith(meta("watch-plan"), false))
                                 << u"/onboarding/persona-pick"_qs;
        QTest::newRow("beat") << json::dump(stateWith(meta("watch-plan"))) << u"/onboarding/watch-plan"_qs;
    }

    void handOverAndPersonaPick()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, route);
        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs, FakeOnboardingTransport::text(200, state));
        WalkerViewModel model(fixture.context(), fixture.services());
        model.start();
        QTRY_COMPARE(fixture.navigations, QStringList { route });
    }

    void pageDeletedMidReadChangesNothing()
    {
        OnboardingFixture fixture;
        auto delayed = std::make_shared<Delayed>();
        delayed->inner = fixture.transport;
        fixture.transport->on(
            "GET", u"/onboarding/state"_qs, FakeOnboardingTransport::json(200, Json::object()));
        OnboardingServices services = fixture.services();
        services.walkerApi = [delayed] {
            return OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(delayed));
        };
        auto* page = new OnboardingWalkerPage(services);
        delete page;
        // The read goes out after its pause (later on a busy machine), is
        // answered, and nothing follows it: no navigation, no completion call.
        QTRY_VERIFY(fixture.transport->last("GET", u"/onboarding/state"_qs));
        QVERIFY(fakeSettle());
        QVERIFY(fixture.navigations.isEmpty());
        QVERIFY(!fixture.transport->last("POST", u"/onboarding/complete"_qs));
    }

    // Tab walks a step as it reads: the top bar, then the card's choices or
    // fields, then the card's main button, and round to the top bar again.
    // Every stop is on show and shows that it has the focus (the kit's ring,
    // or a field's focused border); the page itself is no stop.
    void tabWalksTheStepInReadingOrder_data()
    {
        QTest::addColumn<QByteArray>("substepJson");
        QTest::addColumn<QString>("answer"); // answered first, so that the main button takes the focus
        QTest::addColumn<QStringList>("cardStops");
        const Json options { { "question", "Which?" }, { "options", Json::array({ "x", "y", "z" }) } };
        Json single = options;
        single["default"] = "y";
        QTest::newRow("single select")
            << json::dump(moduleSubstep("single-select", single)) << QString()
            << QStringList { u"radio-y"_qs, u"PrimaryButton Continue"_qs }; // the options: one stop
        QTest::newRow("multi select")
            << json::dump(moduleSubstep("multi-select", options)) << u"multi-select-x"_qs
            << QStringList { u"multi-select-x"_qs, u"multi-select-y"_qs, u"multi-select-z"_qs,
                   u"PrimaryButton Continue"_qs };
        QTest::newRow("text") << json::dump(moduleSubstep("text", Json { { "draft", "We bake." } }))
                              << QString()
                              << QStringList { u"QPlainTextEdit"_qs, u"PrimaryButton Continue"_qs };
        QTest::newRow("api key") << json::dump(moduleSubstep("api-key-paste")) << u"api-key-field"_qs
                                 << QStringList { u"QLineEdit"_qs, u"api-key-reveal-toggle"_qs,
                                        u"api-key-paste"_qs, u"PrimaryButton Save"_qs };
        QTest::newRow("unknown answer type") << json::dump(moduleSubstep("Single-Select")) << QString()
                                             << QStringList { u"PrimaryButton Skip for now"_qs };
    }
    void tabWalksTheStepInReadingOrder()
    {
        QFETCH(QByteArray, substepJson);
        QFETCH(QString, answer);
        QFETCH(QStringList, cardStops);
        registerKeyAndFileCards(SubstepRendererRegistry::instance());
        OnboardingFixture fixture;
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(Json::parse(substepJson.toStdString()))));
        QWidget window;
        window.resize(1280, 800);
        auto* page = new OnboardingWalkerPage(fixture.services(), &window);
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(page->currentView(), page->substepView());
        QWidget* card = page->slot()->child();
        QVERIFY(card);
        if (!answer.isEmpty()) {
            auto* target = card->findChild<QWidget*>(answer);
            QVERIFY(target);
            if (auto* field = qobject_cast<ElegantTextField*>(target))
                QTest::keyClicks(field->editor(), u"sk-1"_qs);
            else
                QTest::keyClick(target, Qt::Key_Space);
        }

        page->setFocus(Qt::OtherFocusReason);
        QList<QWidget*> stops;
        QStringList inCard;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            if (!stops.isEmpty() && now == stops.first())
                break;
            stops << now;
            if (card->isAncestorOf(now)) {
                const auto* button = qobject_cast<PrimaryButton*>(now);
                inCard << (button                     ? u"PrimaryButton "_qs + button->text()
                        : now->objectName().isEmpty() ? QString::fromLatin1(now->metaObject()->className())
                                                      : now->objectName());
            }
        }
        QVERIFY(!stops.isEmpty());
        QCOMPARE(inCard, cardStops);
        // The top bar comes first, the card last.
        QVERIFY(page->chrome()->topBar()->isAncestorOf(stops.first()));
        QVERIFY(card->isAncestorOf(stops.last()));
        for (QWidget* stop : std::as_const(stops)) {
            stop->setFocus(Qt::TabFocusReason);
            const QString what
                = QString::fromLatin1(stop->metaObject()->className()) + u' ' + stop->objectName();
            QVERIFY2(stop != page && stop->isVisible(), qPrintable(what));
            QVERIFY2(showsFocus(stop), qPrintable(what));
        }
    }

    // A step taken from the keyboard hands the focus to what comes next:
    // the next card's first choice or field, or the failure's Retry, with
    // its ring; never back to the top bar.
    void theFocusGoesIntoTheNextCardAfterAStep_data()
    {
        QTest::addColumn<QByteArray>("nextJson");
        QTest::addColumn<int>("commitStatus");
        QTest::addColumn<QString>("focus");
        const Json options { { "question", "Which?" }, { "options", Json::array({ "x", "y", "z" }) } };
        QTest::newRow("saved, a choice card next")
            << json::dump(stateWith(moduleSubstep("multi-select", options))) << 200 << u"multi-select-x"_qs;
        QTest::newRow("saved, a text card next")
            << json::dump(stateWith(moduleSubstep("text", Json { { "draft", "We bake." } }))) << 200
            << u"QPlainTextEdit"_qs;
        QTest::newRow("the save failed") << QByteArray() << 500 << u"Retry"_qs;
    }
    void theFocusGoesIntoTheNextCardAfterAStep()
    {
        QFETCH(QByteArray, nextJson);
        QFETCH(int, commitStatus);
        QFETCH(QString, focus);
        OnboardingFixture fixture;
        Json single { { "question", "Which?" }, { "options", Json::array({ "a", "b" }) },
            { "default", "b" } };
        const Json first = stateWith(moduleSubstep("single-select", single));
        fixture.transport->onSequence("GET", u"/onboarding/state"_qs,
            { FakeOnboardingTransport::json(200, first),
                FakeOnboardingTransport::json(
                    200, nextJson.isEmpty() ? first : Json::parse(nextJson.toStdString())) });
        fixture.transport->on("POST", u"/onboarding/substep/brand/tone/commit"_qs,
            FakeOnboardingTransport::json(commitStatus, Json { { "ok", true } }));
        QWidget window;
        window.resize(1280, 800);
        auto* page = new OnboardingWalkerPage(fixture.services(), &window);
        page->resize(window.size());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(page->currentView(), page->substepView());
        QWidget* card = page->slot()->child();
        QPointer<PrimaryButton> next;
        for (auto* button : card->findChildren<PrimaryButton*>())
            if (button->text() == u"Continue"_qs)
                next = button;
        QVERIFY(next);
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Return);
        QTRY_VERIFY(page->currentView() != page->substepView() || page->slot()->child() != card);
        QTRY_VERIFY(page->currentView() == page->errorView()
            || (page->currentView() == page->substepView() && page->slot()->child() != card));
        QVERIFY(fakeSettle());
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        const auto* button = qobject_cast<const QAbstractButton*>(now);
        const auto* kit = qobject_cast<const TextActionButton*>(now);
        const QString name = kit          ? kit->text()
            : button                      ? button->text()
            : now->objectName().isEmpty() ? QString::fromLatin1(now->metaObject()->className())
                                          : now->objectName();
        QCOMPARE(name, focus);
        QVERIFY(page->currentView()->isAncestorOf(now));
        QVERIFY(showsFocus(now));
    }

    // Shown in place of the page that had the focus (the consent page's
    // "Agree and continue"), the walker takes the focus into its first card,
    // not into its top bar.
    void theFocusGoesIntoTheFirstCardWhenTheWalkerOpens()
    {
        OnboardingFixture fixture;
        const Json options { { "question", "Which?" }, { "options", Json::array({ "x", "y" }) } };
        fixture.transport->on("GET", u"/onboarding/state"_qs,
            FakeOnboardingTransport::json(200, stateWith(moduleSubstep("multi-select", options))));
        PageInPlace place;
        QVERIFY(place.show(u"Agree and continue"_qs));
        auto* page = new OnboardingWalkerPage(fixture.services());
        place.open(page);
        QTRY_COMPARE(page->currentView(), page->substepView());
        QVERIFY(fakeSettle());
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        QCOMPARE(now->objectName(), u"multi-select-x"_qs);
        QVERIFY(showsFocus(now));
    }

    // "Use default" or Continue on one review hands the keyboard to the next
    // review's choices, its chosen chip with the ring.
    void categoryPanelKeepsTheKeyboardFromReviewToReview_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Use default") << "Use default";
        QTest::newRow("Continue") << "Continue";
    }
    void categoryPanelKeepsTheKeyboardFromReviewToReview()
    {
        QFETCH(QString, button);
        const QList<PendingCategoryReview> reviews {
            *PendingCategoryReview::fromJson(Json { { "goalId", "a" }, { "category", "growth" } }),
            *PendingCategoryReview::fromJson(Json { { "goalId", "b" }, { "category", "growth" } }),
        };
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* panel = new CategoryReviewPanel(
            reviews, [](QString, QString) -> QCoro::Task<> { co_return; }, [] {}, &window);
        column->addWidget(panel);
        window.resize(900, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* first = panel->findChild<QuestionCardPrimitive*>();
        QVERIFY(first);
        QWidget* press = nullptr;
        for (auto* b : first->findChildren<TextActionButton*>())
            if (b->text() == button)
                press = b;
        for (auto* b : first->findChildren<PrimaryButton*>())
            if (b->text() == button)
                press = b;
        QVERIFY(press);
        const QPointer<QWidget> firstRef(first);
        press->setFocus(Qt::TabFocusReason);
        QTest::keyClick(press, Qt::Key_Return);
        QTRY_VERIFY(!firstRef); // the next review's card replaces it
        QVERIFY(fakeSettle());
        auto* next = panel->findChild<QuestionCardPrimitive*>();
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        QVERIFY(next->isAncestorOf(now) && qobject_cast<StrategistOptionChip*>(now));
        QTRY_VERIFY(drawsFocusRing(now));
    }

    void categoryPanelSavesOnlyChangesAndMovesOn()
    {
        QList<QPair<QString, QString>> saved;
        bool failNext = false;
        CategoryReviewModel::UpdateGoal update
            = [&saved, &failNext](QString id, QString category) -> QCoro::Task<> {
            if (failNext) {
                failNext = false;
                throw std::runtime_error("offline");
            }
            saved << qMakePair(id, category);
            co_return;
        };
        int done = 0;
        const QList<PendingCategoryReview> reviews {
            *PendingCategoryReview::fromJson(Json { { "goalId", "a" }, { "category", "growth" } }),
            *PendingCategoryReview::fromJson(Json { { "goalId", "b" }, { "category", "odd" } }),
        };
        CategoryReviewModel model(reviews, update, [&done] { ++done; });
        QCOMPARE(model.progressLabel().value_or(QString()), u"Review 1 of 2"_qs);
        model.choose(0); // same category: nothing sent
        QTRY_COMPARE(model.state().index, 1);
        QVERIFY(saved.isEmpty());
        failNext = true;
        model.choose(0);
        QTRY_VERIFY(model.state().error.has_value());
        QCOMPARE(model.state().index, 1);
        model.choose(0);
        QTRY_COMPARE(done, 1);
        QCOMPARE(saved, (QList<QPair<QString, QString>> { { u"b"_qs, u"GROWTH"_qs } }));
        QVERIFY(!model.state().error);
        CategoryReviewModel single({ reviews.first() }, update, [] {});
        QVERIFY(!single.progressLabel());
    }
};

VESK_TEST_MAIN(TestOnboardingWalker)
#include "tst_onboarding_walker.moc"
