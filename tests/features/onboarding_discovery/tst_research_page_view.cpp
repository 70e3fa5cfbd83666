#include "base/async.h"
#include "data/onboarding/vertical_onboarding_provider.h"
#include "features/onboarding_discovery/research_page.h"
#include "features/onboarding_discovery/research_piece_view.h"
#include "page_fixture.h"
#include "platform/memory_preferences_store.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/page_top_bar.h"
#include "test_environment.h"
#include "ui/kit/elegant_accordion.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
QString piecePath(const QString& id, const char* verb)
{
    return QStringLiteral("/onboarding/substep/research/") + id + QLatin1Char('/') + QLatin1String(verb);
}

struct Fixture : DiscoveryPageFixture {
    MemoryPreferencesStore store;
    VerticalOnboardingProvider provider { VerticalOnboardingService(&store) };
    FakeOnboardingTimers timers;

    Fixture()
    {
        transport->on("GET", QStringLiteral("/onboarding/config/substeps/research"),
            FakeOnboardingTransport::json(200,
                Json { { "substeps",
                    Json::array({ { { "id", "p1" }, { "title", "Your business" } },
                        { { "id", "p2" }, { "title", "Your customers" } } }) } }));
        transport->on("GET", QStringLiteral("/onboarding/state"),
            FakeOnboardingTransport::json(200,
                Json { { "currentSubstep",
                           { { "moduleId", "research" }, { "substepId", "p1" }, { "kind", "research" } } },
                    { "progress", { { "completed", 2 }, { "total", 12 } } } }));
        transport->on("GET", QStringLiteral("/onboarding/identity-hint"),
            FakeOnboardingTransport::json(200, Json { { "data", Json::object() } }));
        transport->on("POST", piecePath(u"p1"_qs, "generate"),
            FakeOnboardingTransport::json(200,
                Json { { "source", "web" },
                    { "candidates", Json::array({ { { "id", "a" }, { "label", "Bakes bread" } } }) } }));
        transport->onSequence("POST", piecePath(u"p2"_qs, "generate"),
            { FakeOnboardingTransport::json(202, Json::object()),
                FakeOnboardingTransport::json(
                    200, Json { { "source", "web" }, { "candidates", Json::array() } }) });
    }

    OnboardingDiscoveryServices pageServices()
    {
        OnboardingDiscoveryServices s = services();
        s.verticalProvider = [this] { return &provider; };
        s.fetchProfile = []() -> QCoro::Task<Json> { co_return Json::object(); };
        return s;
    }
};
} // namespace

class TstResearchPageView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEditorKeepsItsTextAndFocusWhileOtherPiecesArrive()
    {
        ResearchPageModel::resetEmptyRounds();
        Fixture f;
        OnboardingResearchPage page(f.pageServices(), DictationCalls {}, f.timers);
        page.resize(1000, 800);
        page.show();
        QCoreApplication::processEvents();
        ResearchPieceView* first = page.pieceView(u"p1"_qs);
        QVERIFY(first);
        ElegantTextField* editor = first->editor();
        QCOMPARE(editor->text(), u"- Bakes bread"_qs);
        editor->setText(u"- Bakes bread\n- Wedding cakes"_qs);
        // The second piece still loads: Continue is off and says why.
        QVERIFY(!page.continueButton()->isEnabled());
        QVERIFY(page.findChild<KitLabel*>(u"research-waiting-hint"_qs)->isVisibleTo(&page));

        f.timers.advance(4s);
        QCoreApplication::processEvents();
        QCOMPARE(page.pieceView(u"p1"_qs), first);
        QCOMPARE(first->editor(), editor);
        QCOMPARE(editor->text(), u"- Bakes bread\n- Wedding cakes"_qs);
        QCOMPARE(
            page.model()->store().picks(u"p1"_qs), QStringList({ u"Bakes bread"_qs, u"Wedding cakes"_qs }));
        QVERIFY(page.continueButton()->isEnabled());
        QVERIFY(!page.findChild<KitLabel*>(u"research-waiting-hint"_qs)->isVisibleTo(&page));
    }

    void anOpenCardClosesOnlyThroughItsOwnButtons()
    {
        ResearchPageModel::resetEmptyRounds();
        Fixture f;
        OnboardingResearchPage page(f.pageServices(), DictationCalls {}, f.timers);
        QCoreApplication::processEvents();
        ResearchPieceView* view = page.pieceView(u"p1"_qs);
        ElegantAccordion* accordion = view->accordion();
        QVERIFY(accordion->isExpanded());
        accordion->toggle(); // a header tap on an open card
        QCoreApplication::processEvents();
        QVERIFY(accordion->isExpanded());
        page.model()->store().approve(u"p1"_qs);
        QCoreApplication::processEvents();
        QVERIFY(!accordion->isExpanded());
        accordion->toggle(); // reopens and takes the mark away
        QCoreApplication::processEvents();
        QVERIFY(accordion->isExpanded());
        QVERIFY(!page.model()->store().isApproved(u"p1"_qs));
    }

    void theCandidatesCardTracksThePickedPlaces()
    {
        ResearchPageModel::resetEmptyRounds();
        Fixture f;
        f.transport->on("POST", piecePath(u"p1"_qs, "generate"),
            FakeOnboardingTransport::json(200,
                Json { { "source", "web" },
                    { "candidates", Json::array({ { { "id", "a" }, { "label", "Bakes" } } }) },
                    { "operatesCandidates",
                        { { "category_hint", "ORGANIZATION" },
                            { "candidates",
                                Json::array({ { { "name", "Lyon" } },
                                    { { "name", "Paris" }, { "canonical_id", "fr-75" } } }) } } } }));
        QStringList adds;
        bool failParis = true;
        OnboardingDiscoveryServices services = f.pageServices();
        services.addOperates = [&adds, &failParis](std::optional<QString> id, std::optional<QString> category,
                                   std::optional<QString> name) -> QCoro::Task<> {
            adds << id.value_or(QString()) + QLatin1Char('/') + category.value_or(QString())
                    + QLatin1Char('/') + name.value_or(QString());
            if (id && failParis) {
                failParis = false;
                throw std::runtime_error("scope down");
            }
            co_return;
        };
        OnboardingResearchPage page(services, DictationCalls {}, f.timers);
        QCoreApplication::processEvents();
        QVERIFY(page.candidates());
        auto* card = page.findChild<QWidget*>(u"research-operates-candidates"_qs);
        QVERIFY(card && card->isVisibleTo(&page));
        runDetached(page.candidates()->track());
        QCoreApplication::processEvents();
        QCOMPARE(adds, QStringList({ u"/ORGANIZATION/Lyon"_qs, u"fr-75//"_qs }));
        QVERIFY(page.candidates()->errorMessage());
        // Track these again: Lyon went through and is not added twice.
        runDetached(page.candidates()->track());
        QCoreApplication::processEvents();
        QCOMPARE(adds, QStringList({ u"/ORGANIZATION/Lyon"_qs, u"fr-75//"_qs, u"fr-75//"_qs }));
        QVERIFY(!page.findChild<QWidget*>(u"research-operates-candidates"_qs));
    }

    void backHidesWhenTheWalkerNamesNoEarlierBeat()
    {
        ResearchPageModel::resetEmptyRounds();
        Fixture f;
        f.transport->on("GET", QStringLiteral("/onboarding/state"),
            FakeOnboardingTransport::json(200,
                Json { { "currentSubstep",
                           { { "moduleId", "research" }, { "substepId", "p1" }, { "kind", "research" } } },
                    { "beatOrder", Json::array({ "intro", "research" }) },
                    { "revisitableBeats", Json::array() },
                    { "progress", { { "completed", 2 }, { "total", 12 } } } }));
        OnboardingResearchPage page(f.pageServices(), DictationCalls {}, f.timers);
        page.resize(1000, 800);
        page.show();
        QCoreApplication::processEvents();
        auto* shell = page.findChild<OnboardingChromeShell*>();
        QVERIFY(shell);
        QVERIFY(shell->showsBack());
        QTest::mouseClick(shell->topBar()->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!shell->showsBack());
        QVERIFY(f.navigations.isEmpty());
    }

    void thePageGoneMidLoadChangesNothing()
    {
        ResearchPageModel::resetEmptyRounds();
        Fixture f;
        f.transport->on(
            "POST", piecePath(u"p1"_qs, "commit"), FakeOnboardingTransport::json(200, Json::object()));
        auto* page = new OnboardingResearchPage(f.pageServices(), DictationCalls {}, f.timers);
        QCoreApplication::processEvents();
        QVERIFY(page->model()->store().isPolling());
        delete page;
        f.timers.advance(4s);
        QCoreApplication::processEvents();
        QCOMPARE(f.timers.pending(), 0);
        QVERIFY(f.navigations.isEmpty());
    }
};

VESK_TEST_MAIN(TstResearchPageView)
#include "tst_research_page_view.moc"
