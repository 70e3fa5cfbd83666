#include "connect_beat_fixture.h"
#include "features/onboarding_goals/area_cards_page.h"
#include "features/onboarding_goals/conditional_connect_page.h"
#include "features/onboarding_goals/connect_page.h"
#include "features/onboarding_goals/subjects_page.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QTest>

#include <memory>

namespace {
const QString statePath = QStringLiteral("/onboarding/state");
const QString personaPath = QStringLiteral("/onboarding/persona-connections");
const QString cardsPath = QStringLiteral("/onboarding/cards");
const QString scrapePath = QStringLiteral("/onboarding/scrape/trigger");

FakeOnboardingTransport::Reply walkerOn(const char* module, Json config)
{
    return FakeOnboardingTransport::json(200,
        { { "currentSubstep", { { "moduleId", module }, { "substepId", "pick" }, { "config", config } } },
            { "progress", { { "completed", 4 }, { "total", 9 } } } });
}

Json cardsEnvelope()
{
    const Json row { { "rowId", "r1" }, { "label", "Orders" }, { "state", "watching" }, { "detail", "Daily" },
        { "sectionKey", "web" }, { "ticked", true } };
    const Json area { { "key", "sales" }, { "title", "Sales" }, { "rows", Json::array({ row }) },
        { "decisions", Json::array() } };
    return { { "areas", Json::array({ area }) } };
}

// One connect-type page over `fixture`, its first read failing: the
// connection lists (the connect, conditional connect and subjects pages)
// or the cards (the area cards page).
std::unique_ptr<QWidget> failingPage(const QString& page, ConnectBeatFixture& fixture)
{
    ConnectBeatServices services = fixture.services();
    if (page == u"connect") {
        fixture.oauth = { ConnectBeatFixture::oauthOf("gmail") };
        fixture.transport->on("GET", personaPath,
            FakeOnboardingTransport::json(200,
                { { "connections",
                    Json::array({ { { "provider", "gmail" }, { "recommended", true },
                        { "displayName", "Gmail" } } }) } }));
        fixture.transport->on(
            "POST", scrapePath, FakeOnboardingTransport::json(202, { { "status", "queued" } }));
        fixture.productsFail = true;
        return std::make_unique<OnboardingConnectPage>(services);
    }
    if (page == u"conditional connect") {
        fixture.transport->on("GET", statePath,
            walkerOn("conditional-connect",
                { { "gaps",
                    Json::array({ { { "provider", "reddit" }, { "rationale", "Needed." },
                        { "achievementTypes", Json::array() } } }) } }));
        fixture.productsFail = true;
        return std::make_unique<OnboardingConditionalConnectPage>(services);
    }
    if (page == u"subjects") {
        fixture.transport->on("GET", statePath,
            walkerOn("subjects",
                { { "title", "What should I watch?" },
                    { "subjectProposals",
                        Json::array({ { { "id", "news" }, { "label", "Local news" },
                            { "watchNote", "I read the paper." } } }) } }));
        fixture.productsFail = true;
        services.consoleError = [](const QString&) {};
        return std::make_unique<OnboardingSubjectsPage>(services);
    }
    fixture.transport->onSequence("GET", cardsPath,
        { FakeOnboardingTransport::json(500, Json::object()),
            FakeOnboardingTransport::json(200, cardsEnvelope()) });
    auto transport = fixture.transport;
    services.cardsTransport
        = [transport] { return std::static_pointer_cast<OnboardingTransport>(transport); };
    return std::make_unique<OnboardingAreaCardsPage>(services);
}

bool showsText(QWidget* root, const QString& text)
{
    for (KitLabel* label : root->findChildren<KitLabel*>()) {
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    }
    return false;
}

template<typename Button> QList<Button*> shownButtons(QWidget* root)
{
    QList<Button*> shown;
    for (Button* button : root->findChildren<Button*>()) {
        if (button->isVisibleTo(root))
            shown << button;
    }
    return shown;
}
} // namespace

class TestBeatLoadFaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A page whose first read fails shows the kit's failure with the page's
    // own sentence and one retry of the page's kind, nothing of the content;
    // a click on it reads again and the content shows in the faces.
    void aFailedReadShowsTheFailureAndRetryReadsAgain_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("connect") << "connect"
                                 << "We couldn't pull up your accounts to connect yet." << false;
        QTest::newRow("conditional connect")
            << "conditional connect"
            << "We couldn't pull up the accounts you still need to connect." << false;
        QTest::newRow("subjects") << "subjects"
                                  << "We couldn't load the suggestions yet." << false;
        QTest::newRow("area cards") << "area cards"
                                    << "I couldn't load your cards just now." << true;
    }
    void aFailedReadShowsTheFailureAndRetryReadsAgain()
    {
        QFETCH(QString, page);
        QFETCH(QString, sentence);
        QFETCH(bool, quiet);
        ConnectBeatFixture fixture;
        std::unique_ptr<QWidget> shown = failingPage(page, fixture);
        shown->resize(900, 900);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        auto* faces = shown->findChild<LoadFaces*>();
        QVERIFY(faces);
        QWidget* content = faces->content();
        QVERIFY(content);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        QWidget* failure = faces->currentFace();
        QVERIFY(failure->isVisible());
        QVERIFY(!content->isVisible());
        QVERIFY(showsText(failure, sentence));
        const QList<PrimaryButton*> primaries = shownButtons<PrimaryButton>(failure);
        const QList<TextActionButton*> texts = shownButtons<TextActionButton>(failure);
        QCOMPARE(primaries.size() + texts.size(), 1);
        QWidget* retry = quiet ? static_cast<QWidget*>(texts.value(0)) : primaries.value(0);
        QVERIFY(retry);
        QCOMPARE(quiet ? texts.first()->text() : primaries.first()->text(), QStringLiteral("Retry"));

        fixture.productsFail = false;
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(faces->content(), content);
        QVERIFY(content->isVisible());
        QVERIFY(!showsText(shown.get(), sentence));
    }
};

VESK_TEST_MAIN(TestBeatLoadFaces)
#include "tst_beat_load_faces.moc"
