#include "connect_beat_fixture.h"
#include "fake_wait.h"
#include "features/onboarding_goals/conditional_connect_tiles.h"
#include "features/onboarding_goals/connect_beat_view_model.h"
#include "features/onboarding_goals/connect_page.h"
#include "features/onboarding_goals/connect_tiles.h"
#include "test_environment.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include <QGraphicsEffect>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
const QString personaPath = QStringLiteral("/onboarding/persona-connections");
const QString scrapePath = QStringLiteral("/onboarding/scrape/trigger");
const QString companiesPath = QStringLiteral("/onboarding/linkedin/companies");
const QString selectPath = QStringLiteral("/onboarding/linkedin/select-company");
const QString connectCommitPath = QStringLiteral("/onboarding/substep/connect/connect/commit");

// The face `page` shows for `phase`, when it shows that phase.
QWidget* shownFace(QWidget& page, LoadFaces::Phase phase)
{
    auto* faces = page.findChild<LoadFaces*>();
    if (!faces || faces->phase() != phase || !faces->currentFace()->isVisibleTo(&page))
        return nullptr;
    return faces->currentFace();
}

FakeOnboardingTransport::Reply okReply(const Json& body)
{
    return FakeOnboardingTransport::json(200, body);
}

Json personaEntry(const char* provider, Json requirement = nullptr)
{
    Json entry { { "provider", provider }, { "recommended", true }, { "displayName", provider } };
    if (!requirement.is_null())
        entry["requirement"] = requirement;
    return entry;
}

// Instagram required, Gmail or Outlook for mail, Reddit optional.
Json persona()
{
    return { { "connections",
        Json::array(
            { personaEntry("instagram", "required"), personaEntry("gmail", { { "atLeastOneOf", "mail" } }),
                personaEntry("outlook", { { "atLeastOneOf", "mail" } }), personaEntry("reddit") }) } };
}

struct ConnectPageRig {
    ConnectBeatFixture fixture;
    std::unique_ptr<ConnectBeatViewModel> model;

    explicit ConnectPageRig(Json entries = persona())
    {
        fixture.transport->on("GET", personaPath, okReply(entries));
        fixture.transport->on(
            "POST", scrapePath, FakeOnboardingTransport::json(202, { { "status", "queued" } }));
        fixture.transport->on("POST", connectCommitPath, okReply(Json::object()));
    }
    void start()
    {
        model = std::make_unique<ConnectBeatViewModel>(fixture.services());
        model->bootstrap();
        QTRY_VERIFY(model->state().load.isSettled());
    }
};
} // namespace

class TestConnectBeat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void continueRuleAndHint_data()
    {
        QTest::addColumn<QStringList>("oauth");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<bool>("canContinue");
        QTest::addColumn<QString>("hint");
        QTest::newRow("nothing") << QStringList() << QStringList() << false
                                 << "Connect the required account to continue.";
        QTest::newRow("only optional") << QStringList { "reddit" } << QStringList() << false
                                       << "Connect the required account to continue.";
        // Instagram's OAuth account alone does not prove it: its product does.
        QTest::newRow("instagram by OAuth only") << QStringList { "instagram", "gmail" } << QStringList()
                                                 << false << "Connect the required account to continue.";
        QTest::newRow("required, group open")
            << QStringList { "reddit" } << QStringList { "meta_instagram" } << false
            << "Connect at least one highlighted account to continue.";
        QTest::newRow("required and one of the group")
            << QStringList { "outlook" } << QStringList { "meta_instagram" } << true
            << "Connect one account so we have somewhere to start.";
    }
    void continueRuleAndHint()
    {
        QFETCH(QStringList, oauth);
        QFETCH(QStringList, products);
        QFETCH(bool, canContinue);
        QFETCH(QString, hint);
        ConnectPageRig rig;
        for (const QString& key : oauth)
            rig.fixture.oauth << ConnectBeatFixture::oauthOf(key.toLatin1().constData());
        for (const QString& key : products)
            rig.fixture.products << ConnectBeatFixture::productOf(key.toLatin1().constData());
        rig.start();
        QCOMPARE(rig.model->canContinue(), canContinue);
        QCOMPARE(rig.model->continueHint(), hint);
    }

    void allOptionalNoneConnected()
    {
        ConnectPageRig rig(
            Json { { "connections", Json::array({ personaEntry("reddit"), personaEntry("twitter") }) } });
        rig.start();
        QVERIFY(!rig.model->canContinue());
        QCOMPARE(
            rig.model->continueHint(), QStringLiteral("Connect one account so we have somewhere to start."));
        QCOMPARE(rig.fixture.count("POST", scrapePath), 0);
    }

    void loadAsksForThePersonaAndScrapesOnceWhenConnected()
    {
        ConnectPageRig rig;
        rig.fixture.roleId = QStringLiteral("no-such-role");
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("reddit") };
        rig.start();
        const OnboardingRequest* request = rig.fixture.transport->last("GET", personaPath);
        QVERIFY(request);
        QCOMPARE(
            request->query, (QueryParams { { QStringLiteral("professionType"), QStringLiteral("OTHER") } }));
        QCOMPARE(rig.model->state().entries.size(), 4);
        QTRY_COMPARE(rig.fixture.count("POST", scrapePath), 1);
        rig.model->bootstrap();
        QTRY_VERIFY(rig.model->state().load.isSettled());
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.count("POST", scrapePath), 1);
    }

    void continueAndSkipCommitTheirBodies()
    {
        ConnectPageRig rig;
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("gmail"), ConnectBeatFixture::oauthOf("reddit") };
        rig.fixture.products = { ConnectBeatFixture::productOf("meta_instagram") };
        rig.start();
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
        QCOMPARE(rig.fixture.lastCommit("connect", "connect"),
            QByteArray(R"({"editedOutputs":{"selectedProviders":["instagram","gmail","reddit"]}})"));

        ConnectPageRig skipping;
        skipping.start();
        skipping.model->skip();
        QTRY_COMPARE(skipping.fixture.navigations.size(), 1);
        QCOMPARE(skipping.fixture.lastCommit("connect", "connect"),
            QByteArray(R"({"editedOutputs":{"selectedProviders":[],"skipped":true}})"));
    }

    void failedCommitsSaySoAndCanBeRetried()
    {
        ConnectPageRig rig;
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("gmail") };
        rig.fixture.products = { ConnectBeatFixture::productOf("meta_instagram") };
        rig.fixture.transport->onSequence("POST", connectCommitPath,
            { FakeOnboardingTransport::json(500, { { "message", "down" } }),
                FakeOnboardingTransport::json(500, { { "message", "down" } }), okReply(Json::object()) });
        rig.start();
        rig.model->continueOn();
        QTRY_VERIFY(!rig.model->state().submitting() && rig.model->state().shownError());
        QCOMPARE(
            rig.fixture.snacks, QStringList { QStringLiteral("Couldn't save your connections. Try again.") });
        QVERIFY(rig.fixture.navigations.isEmpty());
        QVERIFY(rig.model->canContinue());
        rig.model->skip();
        QTRY_COMPARE(rig.fixture.snacks.size(), 2);
        QCOMPARE(rig.fixture.snacks.last(), QStringLiteral("Couldn't skip. Try again."));
        rig.model->continueOn();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { QStringLiteral("/onboarding/walker") });
    }

    void connectCountsOnlyWhatTheServerConfirms()
    {
        ConnectPageRig rig;
        rig.start();
        // The callback says success, but the server lists no Instagram product.
        rig.model->connectAccount(QStringLiteral("instagram"));
        QTRY_COMPARE(rig.fixture.snacks, QStringList { QStringLiteral("Couldn't connect. Try again.") });
        QCOMPARE(rig.fixture.connects, QStringList { QStringLiteral("facebook/meta_facebook") });
        QVERIFY(!rig.model->state().justConnected);
        QVERIFY(!rig.model->anyConnecting());
        QCOMPARE(rig.fixture.count("POST", scrapePath), 0);

        rig.fixture.productsAfterConnect = { ConnectBeatFixture::productOf("meta_instagram") };
        rig.model->connectAccount(QStringLiteral("instagram"));
        QTRY_COMPARE(rig.model->state().justConnected, std::optional<QString>(QStringLiteral("instagram")));
        QCOMPARE(rig.fixture.snacks.size(), 1);
        QTRY_COMPARE(rig.fixture.count("POST", scrapePath), 1);
        QVERIFY(rig.model->isConnected(QStringLiteral("instagram")));

        // A second connect moves the mark and restarts its 3.2 s.
        rig.fixture.timers->advance(3000ms);
        rig.fixture.oauthAfterConnect = { ConnectBeatFixture::oauthOf("gmail") };
        rig.model->connectAccount(QStringLiteral("gmail"));
        QTRY_COMPARE(rig.model->state().justConnected, std::optional<QString>(QStringLiteral("gmail")));
        rig.fixture.timers->advance(3000ms);
        QVERIFY(rig.model->state().justConnected);
        rig.fixture.timers->advance(200ms);
        QVERIFY(!rig.model->state().justConnected);
    }

    void closedWithinTheMarkLeavesNoTimer()
    {
        ConnectPageRig rig;
        rig.start();
        rig.fixture.oauthAfterConnect = { ConnectBeatFixture::oauthOf("reddit") };
        rig.model->connectAccount(QStringLiteral("reddit"));
        QTRY_VERIFY(rig.model->state().justConnected);
        QCOMPARE(rig.fixture.timers->pending(), 1);
        rig.model.reset();
        QCOMPARE(rig.fixture.timers->pending(), 0);
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("cancelled window") << ""
                                          << ""
                                          << "OAUTH_CANCELED" << QStringList();
        QTest::newRow("cancelled lower case") << ""
                                              << ""
                                              << "user cancelled" << QStringList();
        QTest::newRow("other failure") << ""
                                       << ""
                                       << "HTTP 502" << QStringList { "Couldn't connect. Try again." };
        QTest::newRow("callback message") << "error"
                                          << "Access denied"
                                          << "" << QStringList { "Access denied" };
        QTest::newRow("callback without message") << "error"
                                                  << ""
                                                  << "" << QStringList { "Couldn't connect. Try again." };
    }
    void connectFailures()
    {
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, thrown);
        QFETCH(QStringList, snacks);
        ConnectPageRig rig;
        rig.start();
        OAuthConnectResult result;
        if (!thrown.isEmpty())
            result.insert(QStringLiteral("throw"), thrown);
        result.insert(QStringLiteral("status"), status);
        if (!message.isEmpty())
            result.insert(QStringLiteral("message"), message);
        rig.fixture.results = { result };
        rig.fixture.oauthAfterConnect = { ConnectBeatFixture::oauthOf("reddit") };
        rig.model->connectAccount(QStringLiteral("reddit"));
        QTRY_VERIFY(!rig.model->anyConnecting());
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.snacks, snacks);
        QVERIFY(!rig.model->state().justConnected);
    }

    void oneConnectAtATime()
    {
        ConnectPageRig rig;
        rig.start();
        bool release = false;
        ConnectBeatServices services = rig.fixture.services();
        int started = 0;
        services.connectAccount = [&](QString, std::optional<QString>) -> QCoro::Task<OAuthConnectResult> {
            ++started;
            while (!release)
                co_await QCoro::sleepFor(5ms);
            co_return OAuthConnectResult { { QStringLiteral("status"), QStringLiteral("error") } };
        };
        ConnectBeatViewModel model(services);
        model.bootstrap();
        QTRY_VERIFY(model.state().load.isSettled());
        model.connectAccount(QStringLiteral("reddit"));
        QTRY_VERIFY(model.isConnecting(QStringLiteral("reddit")));
        model.connectAccount(QStringLiteral("gmail"));
        QVERIFY(fakeSettle());
        QCOMPARE(started, 1);
        release = true;
        QTRY_VERIFY(!model.anyConnecting());
    }

    void companyPagePickerWheneverTheChoiceIsNeeded()
    {
        // LinkedIn is connected but the persona does not list it.
        ConnectPageRig rig;
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("linkedin"), ConnectBeatFixture::oauthOf("gmail") };
        rig.fixture.products = { ConnectBeatFixture::productOf("meta_instagram") };
        rig.fixture.transport->on("GET", companiesPath,
            okReply({ { "needsSelection", true },
                { "options",
                    Json::array({ { { "slug", "acme" }, { "displayName", "Acme" }, { "isCompany", true } },
                        { { "slug", "me" }, { "displayName", "Me" } } }) } }));
        rig.fixture.transport->onSequence("POST", selectPath,
            { FakeOnboardingTransport::json(500, Json::object()), okReply({ { "status", "success" } }) });
        rig.start();
        QTRY_VERIFY(rig.model->state().companyPage.needed);
        QCOMPARE(rig.model->companyPickerAfter(), 3);
        QVERIFY(!rig.model->canContinue());
        QCOMPARE(rig.model->continueHint(), QStringLiteral("Choose which LinkedIn page I should read."));

        rig.model->confirmCompany(); // nothing chosen yet
        QVERIFY(fakeSettle());
        QCOMPARE(rig.fixture.count("POST", selectPath), 0);
        rig.model->chooseCompany(QStringLiteral("acme"));
        rig.model->confirmCompany();
        QTRY_COMPARE(rig.model->state().companyPage.error,
            std::optional<QString>(QStringLiteral("Couldn't save that choice. Please try again.")));
        QVERIFY(!rig.model->canContinue());
        rig.model->confirmCompany();
        QTRY_VERIFY(rig.model->state().companyPage.confirmed);
        QVERIFY(rig.model->canContinue());
        QCOMPARE(
            rig.fixture.transport->last("POST", selectPath)->body.dump(), std::string(R"({"slug":"acme"})"));
        QTRY_COMPARE(rig.fixture.count("POST", scrapePath), 2); // the load's and the choice's
    }

    void serverTargetCountsAsConfirmed()
    {
        ConnectPageRig rig(
            Json { { "connections", Json::array({ personaEntry("linkedin"), personaEntry("reddit") }) } });
        rig.fixture.transport->on("GET", companiesPath,
            okReply({ { "needsSelection", true },
                { "options", Json::array({ { { "slug", "acme" }, { "displayName", "Acme" } } }) },
                { "target", "acme" } }));
        rig.start();
        rig.fixture.oauthAfterConnect = { ConnectBeatFixture::oauthOf("linkedin") };
        rig.model->connectAccount(QStringLiteral("linkedin"));
        QTRY_VERIFY(rig.model->state().companyPage.confirmed);
        QCOMPARE(rig.model->companyPickerAfter(), 0);
        QVERIFY(rig.model->canContinue());
    }

    void backGoesToThePreviousBeat_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("route");
        QTest::newRow("revisitable")
            << R"({"beatOrder":["research","connect"],"revisitableBeats":["research"]})"
            << "/onboarding/research";
        QTest::newRow("none before") << R"({"beatOrder":["connect"],"revisitableBeats":[]})"
                                     << "/onboarding/persona-pick";
    }
    void backGoesToThePreviousBeat()
    {
        QFETCH(QString, state);
        QFETCH(QString, route);
        ConnectPageRig rig;
        rig.fixture.transport->on(
            "GET", QStringLiteral("/onboarding/state"), FakeOnboardingTransport::text(200, state.toUtf8()));
        rig.start();
        rig.model->goBack();
        QTRY_COMPARE(rig.fixture.navigations, QStringList { route });
    }

    void tilePieces_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("badge");
        QTest::newRow("table name") << R"({"provider":"linkedinCommunity"})"
                                    << "LinkedIn Community"
                                    << "";
        QTest::newRow("display name wins") << R"({"provider":"twitter","displayName":"Our X"})"
                                           << "Our X"
                                           << "";
        QTest::newRow("fallback") << R"({"provider":"shopify","recommended":true})"
                                  << "Shopify"
                                  << "Recommended";
        QTest::newRow("no key") << R"({"provider":""})"
                                << "Account"
                                << "";
        QTest::newRow("required over recommended")
            << R"({"provider":"instagram","recommended":true,"requirement":"required"})"
            << "Instagram"
            << "Required";
        QTest::newRow("group over recommended")
            << R"({"provider":"gmail","recommended":true,"requirement":{"atLeastOneOf":"mail"}})"
            << "Gmail"
            << "One of these is enough";
    }
    void tilePieces()
    {
        QFETCH(QString, entry);
        QFETCH(QString, name);
        QFETCH(QString, badge);
        const PersonaConnectionEntry e = PersonaConnectionEntry::fromJson(Json::parse(entry.toStdString()));
        QCOMPARE(connect_tiles::tileName(e), name);
        QCOMPARE(connect_tiles::badgeText(connect_tiles::badgeFor(e)), badge);
    }

    // The logo square: a brand logo alone, or in its bordered square the glyph
    // every provider list shows for a provider without a logo (mail for the
    // mail providers, as on the connection plan), or nothing.
    void logoSquareShowsTheSharedGlyph_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("conditionalTable");
        QTest::addColumn<int>("glyph"); // -1: no glyph in the square
        QTest::newRow("gmail") << "gmail" << false << int(KitIcon::mail);
        QTest::newRow("outlook") << "outlook" << false << int(KitIcon::mail);
        QTest::newRow("workspace, glyph row") << "google_workspace" << true << int(KitIcon::mail);
        QTest::newRow("microsoft, glyph row") << "microsoft" << true << int(KitIcon::mail);
        QTest::newRow("logo provider") << "linkedin" << false << -1;
        QTest::newRow("unknown provider") << "acme_tool" << false << -1;
    }
    void logoSquareShowsTheSharedGlyph()
    {
        QFETCH(QString, provider);
        QFETCH(bool, conditionalTable);
        QFETCH(int, glyph);
        const ProviderLook* look = connect_tiles::lookIn(
            conditionalTable ? conditional_tiles::looks() : connect_tiles::looks(), provider);
        ProviderGlyphSquare square(look ? std::optional<ProviderLook>(*look) : std::nullopt, provider);
        const auto* icon = square.findChild<KitIconView*>();
        QCOMPARE(icon ? int(icon->icon()) : -1, glyph);
    }

    void pickerConfirmationNamesTheChoice()
    {
        const QList<LinkedInCompanyOption> options { { QStringLiteral("acme"), QStringLiteral("Acme"), true,
            {} } };
        QCOMPARE(connect_tiles::pickerConfirmation(options, QStringLiteral("acme")),
            QStringLiteral("I'll read Acme."));
        QCOMPARE(connect_tiles::pickerConfirmation(options, QStringLiteral("gone")),
            QStringLiteral("I'll read your page."));
    }

    // The picker's chips: the leader's own profile behind a profile glyph, a
    // company with "Page" inside its chip; on a narrow picker they wrap
    // instead of running past its edge; the new choice swings to its chosen
    // look and the old one back, the rest stand still; a tap chooses.
    void companyChipsShowTheirKindWrapAndChoose()
    {
        QList<LinkedInCompanyOption> options;
        for (int i = 0; i < 6; ++i)
            options << LinkedInCompanyOption { QStringLiteral("page-%1").arg(i),
                QStringLiteral("Company page number %1").arg(i), i > 0, {} };
        QStringList chosen;
        CompanyPagePicker::Inputs inputs;
        inputs.options = options;
        inputs.chosen = QStringLiteral("page-2");
        inputs.wasChosen = QStringLiteral("page-1");
        inputs.onChoose = [&chosen](const QString& slug) { chosen << slug; };
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* picker = new CompanyPagePicker(inputs, &window);
        column->addWidget(picker);
        column->addStretch(1);
        window.resize(420, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto chip = [picker](int i) {
            return picker->findChild<CompanyChip*>(QStringLiteral("connect-company-page-%1").arg(i));
        };
        QVERIFY(chip(0) && chip(5));
        QVERIFY(chip(0)->findChild<QWidget*>(QStringLiteral("connect-company-profile-glyph")));
        QVERIFY(!chip(0)->findChild<ElegantToneChip*>());
        QVERIFY(!chip(3)->findChild<QWidget*>(QStringLiteral("connect-company-profile-glyph")));
        QVERIFY(chip(3)->findChild<ElegantToneChip*>());

        auto* chips = picker->findChild<QWidget*>(QStringLiteral("connect-company-chips"));
        QVERIFY(chips);
        QVERIFY(chip(5)->geometry().top() > chip(0)->geometry().bottom());
        for (int i = 0; i < 6; ++i)
            QVERIFY2(chip(i)->geometry().right() <= chips->width(), qPrintable(QString::number(i)));

        QVERIFY(chip(2)->isSelected() && !chip(1)->isSelected());
        QCOMPARE(chip(3)->selection(), 0.0);
        QVERIFY(chip(2)->selection() < 1.0);
        QVERIFY(chip(1)->selection() > 0.0);
        QTRY_COMPARE(chip(2)->selection(), 1.0);
        QTRY_COMPARE(chip(1)->selection(), 0.0);

        QTest::mouseClick(chip(4), Qt::LeftButton);
        QCOMPARE(chosen, QStringList { QStringLiteral("page-4") });
    }

    // "Reading your recent posts now." fades in when a tile turns just
    // connected and fades out when that ends; a redraw in between shows it
    // as it stands.
    void learningNoteFadesInAndOut_data()
    {
        QTest::addColumn<bool>("learning");
        QTest::addColumn<bool>("wasLearning");
        QTest::addColumn<bool>("fades");
        QTest::addColumn<bool>("shownAtTheEnd");
        QTest::newRow("just connected") << true << false << true << true;
        QTest::newRow("still") << true << true << false << true;
        QTest::newRow("over") << false << true << true << false;
    }
    void learningNoteFadesInAndOut()
    {
        QFETCH(bool, learning);
        QFETCH(bool, wasLearning);
        QFETCH(bool, fades);
        QFETCH(bool, shownAtTheEnd);
        ProviderTile::Inputs inputs;
        inputs.entry = PersonaConnectionEntry::fromJson(Json { { "provider", "reddit" } });
        inputs.connected = true;
        inputs.learning = learning;
        inputs.wasLearning = wasLearning;
        ProviderTile tile(inputs);
        tile.resize(600, 120);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        auto* note = tile.findChild<KitLabel*>(QStringLiteral("connect-learning"));
        QVERIFY(note);
        QCOMPARE(note->graphicsEffect() != nullptr, fades);
        QVERIFY(note->isVisible());
        QTRY_COMPARE(note->isVisible(), shownAtTheEnd);
        if (shownAtTheEnd)
            QTRY_VERIFY(!note->graphicsEffect());

        inputs.learning = inputs.wasLearning = false;
        ProviderTile plain(inputs);
        QVERIFY(!plain.findChild<KitLabel*>(QStringLiteral("connect-learning")));
    }

    void pageShowsTilesHintAndEmptyPanel()
    {
        ConnectPageRig rig;
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("gmail") };
        OnboardingConnectPage page(rig.fixture.services());
        QTRY_VERIFY(page.model()->state().load.isSettled());
        auto* gmail = page.findChild<ProviderTile*>(QStringLiteral("connect-tile-gmail"));
        auto* reddit = page.findChild<ProviderTile*>(QStringLiteral("connect-tile-reddit"));
        QVERIFY(gmail && reddit);
        QCOMPARE(gmail->actionText(), QStringLiteral("Connected"));
        QCOMPARE(reddit->actionText(), QStringLiteral("Connect"));
        QVERIFY(reddit->actionEnabled());
        auto* hint = page.findChild<KitLabel*>(QStringLiteral("connect-hint"));
        QVERIFY(hint);
        QCOMPARE(hint->text(), QStringLiteral("Connect the required account to continue."));

        ConnectPageRig empty(Json { { "connections", Json::array() } });
        OnboardingConnectPage emptyPage(empty.fixture.services());
        QTRY_VERIFY(shownFace(emptyPage, LoadFaces::Phase::empty));
    }

    // A page choice made from the keyboard rebuilds the page; the focus comes
    // back to the chosen chip (ring shown), so Tab goes on to Confirm.
    void aChipChosenFromTheKeyboardKeepsTheFocus()
    {
        ConnectPageRig rig;
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("linkedin"), ConnectBeatFixture::oauthOf("gmail") };
        rig.fixture.products = { ConnectBeatFixture::productOf("meta_instagram") };
        rig.fixture.transport->on("GET", companiesPath,
            okReply({ { "needsSelection", true },
                { "options",
                    Json::array({ { { "slug", "acme" }, { "displayName", "Acme" }, { "isCompany", true } },
                        { { "slug", "me" }, { "displayName", "Me" } } }) } }));
        rig.fixture.transport->on("POST", selectPath, okReply({ { "status", "success" } }));
        OnboardingConnectPage page(rig.fixture.services());
        page.resize(900, 900);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        CompanyChip* chip = nullptr;
        QTRY_VERIFY((chip = page.findChild<CompanyChip*>(QStringLiteral("connect-company-acme"))));
        QTest::keyClick(&page, Qt::Key_Shift); // the last input was the keyboard
        chip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chip, Qt::Key_Space);
        QCOMPARE(page.model()->state().companyPage.chosen, std::optional<QString>(QStringLiteral("acme")));
        QTRY_VERIFY(QApplication::focusWidget()
            && QApplication::focusWidget()->objectName() == QLatin1String("connect-company-acme"));
        auto* chosen = qobject_cast<CompanyChip*>(QApplication::focusWidget());
        QVERIFY(chosen && chosen != chip && chosen->isSelected());
        chosen->grab();
        QCOMPARE(KitPaint::lastFocusRingWidget(), static_cast<const QWidget*>(chosen));
        QTest::keyClick(chosen, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("connect-company-confirm"));

        // Confirm goes away with the confirmation: the focus goes on to
        // Continue, which the choice enabled, not to the window's chrome.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(page.model()->state().companyPage.confirmed);
        QTRY_VERIFY(QApplication::focusWidget()
            && QApplication::focusWidget()->objectName() == QLatin1String("connect-continue"));
        QVERIFY(QApplication::focusWidget()->isEnabled());
        QVERIFY(page.isAncestorOf(QApplication::focusWidget()));
    }

    // Without the connection lists the page cannot tell what is connected:
    // it shows the load failure with Retry instead of tiles that all say
    // "Connect".
    void unreadableListsShowTheLoadFailure()
    {
        ConnectPageRig rig;
        rig.fixture.oauth = { ConnectBeatFixture::oauthOf("gmail") };
        rig.fixture.productsFail = true;
        OnboardingConnectPage page(rig.fixture.services());
        QTRY_VERIFY(page.model()->state().load.isSettled());
        QVERIFY(page.model()->state().shownError());
        QTRY_VERIFY(shownFace(page, LoadFaces::Phase::failed));
        QVERIFY(!page.findChild<ProviderTile*>());
        QCOMPARE(rig.fixture.count("POST", scrapePath), 0);

        rig.fixture.productsFail = false;
        auto* retry = shownFace(page, LoadFaces::Phase::failed)->findChild<PrimaryButton*>();
        QVERIFY(retry);
        Q_EMIT retry->activated();
        QTRY_VERIFY(page.findChild<ProviderTile*>(QStringLiteral("connect-tile-gmail")));
        QTRY_VERIFY(!shownFace(page, LoadFaces::Phase::failed));
        QVERIFY(page.model()->isConnected(QStringLiteral("gmail")));
    }

    void deletedMidRequestChangesNothing()
    {
        ConnectPageRig rig;
        rig.fixture.transport->held = true;
        rig.model = std::make_unique<ConnectBeatViewModel>(rig.fixture.services());
        rig.model->bootstrap();
        QTRY_COMPARE(rig.fixture.transport->waiting, 1);
        rig.model.reset();
        rig.fixture.transport->held = false;
        QTRY_COMPARE(rig.fixture.transport->waiting, 0);
        QVERIFY(fakeSettle());
        QVERIFY(rig.fixture.navigations.isEmpty());
        QVERIFY(rig.fixture.snacks.isEmpty());
    }
};

VESK_TEST_MAIN(TestConnectBeat)
#include "tst_connect_beat.moc"
