#include "connect_beat_fixture.h"
#include "features/onboarding_goals/subjects_beat_view_model.h"
#include "features/onboarding_goals/subjects_page.h"
#include "features/onboarding_goals/subjects_setup_request_dialog.h"
#include "features/onboarding_goals/subjects_tiles.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/kit/turning_chevron.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTest>
#include <QVariantAnimation>

namespace {
const QString statePath = QStringLiteral("/onboarding/state");
const QString commitPath = QStringLiteral("/onboarding/substep/subjects/pick/commit");

Json connectorOf(const char* slug, bool integrated = true, const char* label = "")
{
    return { { "slug", slug }, { "label", label }, { "integrated", integrated } };
}

// Reviews (Instagram and Google Business), Sales (Razorpay, an unknown
// tool), Local news (a watch note only); the catalogue has Weather.
Json subjectsConfig()
{
    return { { "title", "What should I watch?" },
        { "subjectProposals",
            Json::array({ { { "id", "reviews" }, { "label", "Reviews" }, { "category", "reputation" },
                              { "connectors",
                                  Json::array({ connectorOf("instagram"),
                                      connectorOf("google_business_profile") }) } },
                { { "id", "sales" }, { "label", "Sales" }, { "category", "finance" },
                    { "connectors", Json::array({ connectorOf("razorpay"), connectorOf("tally", false) }) } },
                { { "id", "news" }, { "label", "Local news" },
                    { "watchNote", "  I read the paper.  " } } }) },
        { "catalogOptions", Json::array({ { { "id", "weather" }, { "label", "Weather" } } }) } };
}

FakeOnboardingTransport::Reply walkerOn(const char* module, Json config)
{
    return FakeOnboardingTransport::json(200,
        { { "currentSubstep", { { "moduleId", module }, { "substepId", "pick" }, { "config", config } } },
            { "progress", { { "completed", 4 }, { "total", 9 } } } });
}

struct SubjectsRig {
    ConnectBeatFixture fixture;
    std::unique_ptr<SubjectsBeatViewModel> model;
    QStringList prompts; // the subject labels the set-up request asked about
    QList<std::optional<QString>> promptAnswers;
    QStringList setupPages;
    std::optional<bool> setupResult = true;
    bool setupRegistered = true;

    explicit SubjectsRig(Json config = subjectsConfig(), const char* module = "subjects")
    {
        fixture.transport->on("GET", statePath, walkerOn(module, std::move(config)));
        fixture.transport->on("POST", commitPath, FakeOnboardingTransport::json(200, Json::object()));
    }
    ConnectBeatServices services()
    {
        ConnectBeatServices s = fixture.services();
        s.askSetUpTool = [this](QString label) -> QCoro::Task<std::optional<QString>> {
            prompts << label;
            co_return promptAnswers.isEmpty() ? std::nullopt : promptAnswers.takeFirst();
        };
        s.openSetupPage = [this](QString key) -> QCoro::Task<std::optional<bool>> {
            setupPages << key;
            fixture.settleConnect();
            if (!setupRegistered)
                co_return std::nullopt;
            co_return setupResult;
        };
        s.consoleError = [](const QString&) {};
        return s;
    }
    void start()
    {
        model = std::make_unique<SubjectsBeatViewModel>(services());
        model->bootstrap();
        QTRY_VERIFY(model->state().load.isSettled() || model->state().redirecting);
    }
    SubjectProposal entry(int i) const { return model->state().proposals.at(i); }
};
} // namespace

// Shows the page at a roomy size once its first load is in.
bool showLoaded(OnboardingSubjectsPage& page)
{
    page.resize(1000, 900);
    page.show();
    return QTest::qWaitForWindowExposed(&page)
        && QTest::qWaitFor([&page] { return page.model()->state().load.isSettled(); });
}

class TestSubjectsBeat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void untouchedContinueCommitsEveryProposal()
    {
        SubjectsRig rig;
        rig.start();
        QCOMPARE(rig.model->state().title, QStringLiteral("What should I watch?"));
        QCOMPARE(rig.model->state().proposals.at(2).watchNote,
            std::optional<QString>(QStringLiteral("I read the paper.")));
        QVERIFY(!rig.model->state().picked.contains(QStringLiteral("weather")));
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QCOMPARE(rig.fixture.lastCommit("subjects", "pick"),
            QByteArray(R"({"editedOutputs":{"picks":["reviews","sales","news"],"custom":[]}})"));
    }

    void picksOwnItemsRequestsAndAccountsInOneAnswer()
    {
        SubjectsRig rig;
        rig.start();
        rig.model->toggleProposal(QStringLiteral("reviews")); // off
        rig.model->toggleProposal(QStringLiteral("weather"));
        rig.model->toggleProposal(QStringLiteral("reviews")); // on again: last
        QVERIFY(rig.model->addCustomItem(QStringLiteral("  Parking  ")));
        rig.fixture.productsAfterConnect = { ConnectBeatFixture::productOf("meta_instagram") };
        rig.model->connectSubject(QStringLiteral("instagram"), rig.entry(0));
        QTRY_COMPARE(rig.model->state().connectedAccounts.size(), 1);
        // Once more from the same subject: still one entry; from another: two.
        rig.model->connectSubject(QStringLiteral("instagram"), rig.entry(0));
        QTRY_COMPARE(rig.fixture.connects.size(), 2);
        QTRY_VERIFY(!rig.model->connectingSlug());
        rig.model->connectSubject(QStringLiteral("instagram"), rig.entry(1));
        QTRY_COMPARE(rig.model->state().connectedAccounts.size(), 2);
        rig.promptAnswers = { QStringLiteral("  Tally ERP "), QStringLiteral("Other") };
        rig.model->connectSubject(QStringLiteral("tally"), rig.entry(1)); // no launch: the set-up request
        QTRY_COMPARE(rig.model->state().setupRequests.size(), 1);
        rig.model->requestSetup(rig.entry(1)); // same label: ignored
        QTRY_COMPARE(rig.prompts.size(), 2);
        QCOMPARE(rig.prompts.first(), QStringLiteral("Sales"));
        QCOMPARE(rig.model->state().setupRequests.size(), 1);
        QCOMPARE(rig.fixture.connects,
            QStringList({ QStringLiteral("facebook/meta_facebook"), QStringLiteral("facebook/meta_facebook"),
                QStringLiteral("facebook/meta_facebook") }));
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations.size(), 1);
        QCOMPARE(rig.fixture.lastCommit("subjects", "pick"),
            QByteArray(
                R"({"editedOutputs":{"picks":["sales","news","weather","reviews"],"custom":["Parking"],)"
                R"("fdeNeeds":[{"subjectLabel":"Sales","toolName":"Tally ERP","category":"finance"}],)"
                R"("connectedProviders":[{"seedId":"reviews","provider":"instagram"},)"
                R"({"seedId":"sales","provider":"instagram"}]}})"));
    }

    void ownItemDuplicates()
    {
        SubjectsRig rig;
        rig.start();
        QVERIFY(!rig.model->addCustomItem(QStringLiteral("reviews")));
        QCOMPARE(rig.fixture.snacks, QStringList { QStringLiteral("You've already added that one.") });
        QVERIFY(rig.model->addCustomItem(QStringLiteral("weather"))); // catalogue labels are not compared
        QVERIFY(!rig.model->addCustomItem(QStringLiteral("WEATHER")));
        QVERIFY(rig.model->addCustomItem(QStringLiteral("   ")));
        QCOMPARE(rig.model->state().custom, QStringList { QStringLiteral("weather") });
    }

    void continueNeedsAPickOrAnOwnItem()
    {
        SubjectsRig rig;
        rig.start();
        for (const char* id : { "reviews", "sales", "news" })
            rig.model->toggleProposal(QString::fromLatin1(id));
        QVERIFY(!rig.model->canContinue());
        rig.model->addCustomItem(QStringLiteral("Parking"));
        QVERIFY(rig.model->canContinue());
        rig.model->removeCustomItem(0);
        QVERIFY(!rig.model->canContinue());
    }

    // The consent callback alone is no proof: only the server's list is.
    void connectRecordsOnlyWhatTheServerShows()
    {
        SubjectsRig rig;
        rig.start();
        rig.model->connectSubject(QStringLiteral("instagram"), rig.entry(0));
        QTRY_COMPARE(rig.fixture.snacks, QStringList { QStringLiteral("Couldn't connect. Try again.") });
        QVERIFY(rig.model->state().connectedAccounts.isEmpty());
        // Instagram's own OAuth account does not prove its product either.
        rig.fixture.oauthAfterConnect = { ConnectBeatFixture::oauthOf("instagram") };
        rig.model->connectSubject(QStringLiteral("instagram"), rig.entry(0));
        QTRY_COMPARE(rig.fixture.snacks.size(), 2);
        QVERIFY(rig.model->state().connectedAccounts.isEmpty());
    }

    void setupPages_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("pageResult");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("own key finished") << "razorpay" << true << true << false << true;
        QTest::newRow("own key closed") << "razorpay" << true << false << true << false;
        QTest::newRow("store listed") << "app_store_connect" << true << false << true << true;
        QTest::newRow("store not listed") << "google_play_console" << true << true << false << false;
        QTest::newRow("no page registered") << "app_store_connect" << false << true << true << false;
    }
    void setupPages()
    {
        QFETCH(QString, slug);
        QFETCH(bool, registered);
        QFETCH(bool, pageResult);
        QFETCH(bool, listed);
        QFETCH(bool, recorded);
        SubjectsRig rig;
        rig.setupRegistered = registered;
        rig.setupResult = pageResult;
        if (listed)
            rig.fixture.productsAfterConnect = { ConnectBeatFixture::productOf(slug.toLatin1().constData()) };
        rig.start();
        rig.model->connectSubject(slug, rig.entry(1));
        QTRY_COMPARE(rig.setupPages, QStringList { slug });
        QTRY_VERIFY(!rig.model->connectingSlug());
        QCOMPARE(rig.model->state().connectedAccounts.size(), recorded ? 1 : 0);
        QCOMPARE(rig.fixture.snacks.size(), registered ? 0 : 1);
    }

    void failuresAndSkip()
    {
        SubjectsRig rig;
        rig.fixture.transport->onSequence("POST", commitPath,
            { FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(500, Json::object()),
                FakeOnboardingTransport::json(200, Json::object()) });
        rig.start();
        rig.model->continueOn();
        QTRY_COMPARE(
            rig.fixture.snacks, QStringList { QStringLiteral("Couldn't save your picks. Try again.") });
        rig.model->skip();
        QTRY_COMPARE(rig.fixture.snacks.size(), 2);
        QCOMPARE(rig.fixture.snacks.last(), QStringLiteral("Couldn't skip. Try again."));
        QCOMPARE(rig.model->state().picked.size(), 3);
        rig.model->skip();
        QTRY_COMPARE(rig.fixture.navigations.size(), 1);
        QCOMPARE(
            rig.fixture.lastCommit("subjects", "pick"), QByteArray(R"({"editedOutputs":{"skipped":true}})"));
    }

    void foreignModuleAndBadWire()
    {
        SubjectsRig foreign(subjectsConfig(), "connect");
        foreign.start();
        QTRY_COMPARE(foreign.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });

        Json bad = subjectsConfig();
        bad["subjectProposals"][0]["connectors"][0]["connected"] = "yes";
        SubjectsRig broken(bad);
        broken.start();
        QVERIFY(broken.model->state().load.hasFailed());
        QVERIFY(broken.model->state().proposals.isEmpty());
    }

    void connectorPieces_data()
    {
        QTest::addColumn<bool>("integrated");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<bool>("native");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<int>("action");
        using A = subjects_tiles::ConnectorAction;
        QTest::newRow("connected wins") << false << true << true << false << true << int(A::connected);
        QTest::newRow("connecting") << true << false << true << true << false << int(A::connecting);
        QTest::newRow("integrated with launch") << true << false << false << true << true << int(A::connect);
        QTest::newRow("integrated without launch")
            << true << false << false << false << false << int(A::setUp);
        QTest::newRow("not integrated never connects")
            << false << false << false << true << false << int(A::setUp);
        QTest::newRow("requested") << false << false << false << true << true << int(A::onIt);
    }
    void connectorPieces()
    {
        QFETCH(bool, integrated);
        QFETCH(bool, connected);
        QFETCH(bool, connecting);
        QFETCH(bool, native);
        QFETCH(bool, requested);
        QFETCH(int, action);
        QCOMPARE(int(subjects_tiles::connectorAction(integrated, connected, connecting, native, requested)),
            action);
    }

    void connectorNamesAndLaunches()
    {
        SubjectConnector c;
        c.slug = QStringLiteral("shopify");
        QCOMPARE(subjects_tiles::connectorName(c), QStringLiteral("Shopify"));
        c.slug = QStringLiteral("zoho_books");
        QCOMPARE(subjects_tiles::connectorName(c), QStringLiteral("Zoho Books"));
        c.slug = QStringLiteral("my_tool");
        QCOMPARE(subjects_tiles::connectorName(c), QStringLiteral("My_tool"));
        c.label = QStringLiteral("Mine");
        QCOMPARE(subjects_tiles::connectorName(c), QStringLiteral("Mine"));
        QVERIFY(subjects_beat::hasNativeLaunch(QStringLiteral("razorpay")));
        QVERIFY(subjects_beat::hasNativeLaunch(QStringLiteral("google_play_console")));
        QVERIFY(subjects_beat::hasNativeLaunch(QStringLiteral("zoho_crm")));
        QVERIFY(!subjects_beat::hasNativeLaunch(QStringLiteral("tally")));
    }

    // The footer keeps the hint's line while nothing is picked and after:
    // picking the first subject does not move Continue under the pointer.
    void footerKeepsItsHeightAsTheHintComesAndGoes()
    {
        SubjectsRig rig;
        OnboardingSubjectsPage page(rig.services());
        QVERIFY(showLoaded(page));
        const auto footerHeight = [&page] {
            QApplication::processEvents(); // the rebuilt footer is laid out
            auto* button = page.findChild<QWidget*>(QStringLiteral("connect-continue"));
            return button ? button->parentWidget()->height() : -1;
        };
        const int picked = footerHeight();
        QVERIFY(picked > 0);
        const QList<QString> chosen = page.model()->state().picked.inPickOrder();
        QVERIFY(!chosen.isEmpty());
        for (const QString& id : chosen)
            page.model()->toggleProposal(id);
        QVERIFY(!page.model()->canContinue());
        QCOMPARE(footerHeight(), picked);
        page.model()->toggleProposal(chosen.constFirst());
        QVERIFY(page.model()->canContinue());
        QCOMPARE(footerHeight(), picked);
    }

    void pageKeepsTypingAcrossRenders()
    {
        SubjectsRig rig;
        OnboardingSubjectsPage page(rig.services());
        QTRY_VERIFY(page.model()->state().load.isSettled());
        page.addField()->setText(QStringLiteral("Parking"));
        page.model()->toggleProposal(QStringLiteral("news")); // a re-render
        QCOMPARE(page.addField()->text(), QStringLiteral("Parking"));
        page.addTypedItem();
        QCOMPARE(page.model()->state().custom, QStringList { QStringLiteral("Parking") });
        QCOMPARE(page.addField()->text(), QString());
        page.addField()->setText(QStringLiteral("parking"));
        page.addTypedItem(); // a duplicate keeps the text
        QCOMPARE(page.addField()->text(), QStringLiteral("parking"));
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("subjects-card-reviews")));
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("subjects-catalogue-header")));
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("subjects-card-weather")));
    }

    // A card's chevron is turned half a turn while open, swinging over
    // 150 ms only on the card just opened or shut; other redraws keep it still.
    void cardChevronSwingsWhenOpened()
    {
        SubjectsRig rig;
        OnboardingSubjectsPage page(rig.services());
        QTRY_VERIFY(page.model()->state().load.isSettled());
        const auto glyphOf = [&page](const char* id) -> TurningChevron* {
            auto* card = page.findChild<QWidget*>(QStringLiteral("subjects-card-") + QLatin1String(id));
            return card ? card->findChild<TurningChevron*>(QStringLiteral("subjects-card-chevron-glyph"))
                        : nullptr;
        };
        QVERIFY(glyphOf("reviews") && glyphOf("news"));
        QCOMPARE(glyphOf("reviews")->turn(), 0.0);
        QVERIFY(!glyphOf("reviews")->isTurning());

        page.model()->toggleExpanded(QStringLiteral("reviews"));
        QCOMPARE(glyphOf("reviews")->targetTurn(), 180.0);
        QVERIFY(glyphOf("reviews")->isTurning());
        QVERIFY(!glyphOf("news")->isTurning());
        QTRY_VERIFY(qAbs(glyphOf("reviews")->turn() - 180.0) < 0.01 && !glyphOf("reviews")->isTurning());

        page.model()->toggleProposal(QStringLiteral("news")); // a redraw: the open card stays turned
        QCOMPARE(glyphOf("reviews")->turn(), 180.0);
        QVERIFY(!glyphOf("reviews")->isTurning());

        page.model()->toggleExpanded(QStringLiteral("reviews"));
        QCOMPARE(glyphOf("reviews")->targetTurn(), 0.0);
        QTRY_VERIFY(qAbs(glyphOf("reviews")->turn()) < 0.01);
    }

    // An unpicked card blends its fill and border over 150 ms, from the
    // picked look it had; an opened card fades its details in over 200 ms;
    // a redraw that changes neither animates nothing.
    void cardBlendsItsPickAndFadesItsDetailsIn()
    {
        SubjectsRig rig;
        OnboardingSubjectsPage page(rig.services());
        QVERIFY(showLoaded(page));
        const auto card = [&page](const char* id) {
            return page.findChild<QWidget*>(QStringLiteral("subjects-card-") + QLatin1String(id));
        };
        const auto edge = [](QWidget* w) {
            QTest::qWait(0);
            const QImage image = w->grab().toImage();
            return image.pixelColor(QPoint(w->width() / 2, 0) * image.devicePixelRatio());
        };
        QVERIFY(card("reviews")
            && !card("reviews")->findChild<QVariantAnimation*>(QStringLiteral("subjects-card-restyle")));
        const QColor picked = edge(card("reviews"));

        page.model()->toggleProposal(QStringLiteral("news")); // another card: this one stays still
        QVERIFY(!card("reviews")->findChild<QVariantAnimation*>(QStringLiteral("subjects-card-restyle")));
        page.model()->toggleProposal(QStringLiteral("reviews"));
        auto* restyle
            = card("reviews")->findChild<QVariantAnimation*>(QStringLiteral("subjects-card-restyle"));
        QVERIFY2(restyle, "unpicking does not blend the card");
        QCOMPARE(restyle->duration(), SubjectsBeatProposalCard::restyleMs);
        restyle->pause();
        restyle->setCurrentTime(0);
        QCOMPARE(edge(card("reviews")), picked);
        restyle->resume();
        QTRY_COMPARE(restyle->state(), QAbstractAnimation::Stopped);
        QVERIFY(edge(card("reviews")) != picked);

        page.model()->toggleExpanded(QStringLiteral("sales"));
        QWidget* details = card("sales")->findChild<QWidget*>(QStringLiteral("subjects-card-details"));
        QVERIFY(details);
        QVERIFY2(details->graphicsEffect(), "the details do not fade in");
        QTRY_VERIFY(!details->graphicsEffect());
        page.model()->toggleProposal(QStringLiteral("news")); // a redraw: the open card shows at once
        details = card("sales")->findChild<QWidget*>(QStringLiteral("subjects-card-details"));
        QVERIFY(details && !details->graphicsEffect());
    }

    // Connector lines are parted by a hairline; the last one has none under
    // it (the card's edge closes the list).
    void connectorLinesArePartedByAHairline()
    {
        SubjectsRig rig;
        OnboardingSubjectsPage page(rig.services());
        QVERIFY(showLoaded(page));
        page.model()->toggleExpanded(QStringLiteral("sales"));
        const auto underEdge = [&page](const char* slug) {
            auto* row = page.findChild<QWidget*>(QStringLiteral("subjects-connector-") + QLatin1String(slug));
            if (!row)
                return -1;
            QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            row->render(&image, {}, {}, QWidget::DrawChildren);
            return qAlpha(image.pixel(2, row->height() - 1));
        };
        QTRY_VERIFY(underEdge("tally") >= 0);
        QVERIFY2(underEdge("razorpay") > 0, "no hairline under the first connector");
        QCOMPARE(underEdge("tally"), 0);
    }

    // The set-up request dialog over a window: Confirm gives the field as it
    // stands (an empty one too), Enter in the field the same, "Not now"
    // nothing.
    void setUpRequestDialogAnswers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answered");
        QTest::newRow("confirm with a tool")
            << QStringLiteral(" Tally ") << QStringLiteral("confirm") << true;
        QTest::newRow("confirm with nothing") << QString() << QStringLiteral("confirm") << true;
        QTest::newRow("enter in the field") << QStringLiteral("Zoho") << QStringLiteral("enter") << true;
        QTest::newRow("not now") << QStringLiteral("Tally") << QStringLiteral("notNow") << false;
    }
    void setUpRequestDialogAnswers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(bool, answered);
        QWidget window;
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool done = false;
        std::optional<QString> answer;
        auto ask = [&]() -> QCoro::Task<> {
            answer = co_await showSetUpRequestDialog(&window, QStringLiteral("Sales"));
            done = true;
        };
        QCoro::Task<> task = ask();
        SetUpRequestDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<SetUpRequestDialog*>()));
        QCOMPARE(dialog->findChild<KitLabel*>(QStringLiteral("setup-request-title"))->text(),
            QStringLiteral("Which tool do you use for Sales?"));
        QTRY_VERIFY(dialog->toolField()->hasFocus()
            || dialog->toolField()->isAncestorOf(QApplication::focusWidget()));
        dialog->toolField()->setText(typed);
        if (how == u"confirm")
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else if (how == u"notNow")
            QTest::mouseClick(dialog->notNowButton(), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(done);
        QCOMPARE(answer.has_value(), answered);
        if (answered)
            QCOMPARE(*answer, typed);
    }
};

VESK_TEST_MAIN(TestSubjectsBeat)
#include "tst_subjects_beat.moc"
