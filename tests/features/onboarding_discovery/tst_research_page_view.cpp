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

#include <QScrollArea>
#include <QScrollBar>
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
        const KitLabel* reason = page.findChild<KitLabel*>(u"research-continue-reason"_qs);
        QVERIFY(reason->isVisibleTo(&page));
        QCOMPARE(reason->text(), ResearchPageModel::waitingHint());

        f.timers.advance(4s);
        QCoreApplication::processEvents();
        QCOMPARE(page.pieceView(u"p1"_qs), first);
        QCOMPARE(first->editor(), editor);
        QCOMPARE(editor->text(), u"- Bakes bread\n- Wedding cakes"_qs);
        QCOMPARE(
            page.model()->store().picks(u"p1"_qs), QStringList({ u"Bakes bread"_qs, u"Wedding cakes"_qs }));
        QVERIFY(page.continueButton()->isEnabled());
        QVERIFY(!reason->isVisibleTo(&page));
    }

    // Continue commits the places (their chapter folds) and stops on the
    // competitors that cannot be tracked everywhere (their notices open):
    // the button stays where it was in the view, and the line beside it says
    // why it stopped.
    void continueStaysPutWhenTheChaptersChangeAboveIt()
    {
        ResearchPageModel::resetEmptyRounds();
        Fixture f;
        const Json config { { "operatesCandidates",
                                Json::array(
                                    { { { "name", "Market Street" } }, { { "name", "Old Town" } } }) },
            { "competitorProposals",
                Json::array(
                    { { { "id", "a" }, { "name", "Acme" } }, { { "id", "b" }, { "name", "Bolt" } } }) } };
        f.transport->on("GET", QStringLiteral("/onboarding/state"),
            FakeOnboardingTransport::json(200,
                Json { { "currentSubstep",
                           { { "moduleId", "research" }, { "substepId", "p1" }, { "kind", "research" },
                               { "config", config } } },
                    { "progress", { { "completed", 2 }, { "total", 12 } } } }));
        f.transport->on("POST", piecePath(u"p2"_qs, "generate"),
            FakeOnboardingTransport::json(200,
                Json { { "source", "web" },
                    { "candidates", Json::array({ { { "id", "b" }, { "label", "Sells online" } } }) } }));
        for (const char* piece : { "p1", "p2" })
            f.transport->on("POST", piecePath(QString::fromLatin1(piece), "commit"),
                FakeOnboardingTransport::json(200, Json::object()));
        f.transport->on("POST", QStringLiteral("/onboarding/substep/footprint/locations/commit"),
            FakeOnboardingTransport::json(200, Json::object()));
        f.transport->on("POST", QStringLiteral("/onboarding/substep/competitors/confirm/commit"),
            FakeOnboardingTransport::json(200,
                Json { { "outcomes",
                    Json::array({ { { "name", "Acme" }, { "status", "no-handles" } },
                        { { "name", "Bolt" }, { "status", "no-handles" } } }) } }));
        OnboardingResearchPage page(f.pageServices(), DictationCalls {}, f.timers);
        page.resize(1000, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.continueButton() && page.continueButton()->isEnabled());
        auto* scroll = page.findChild<QScrollArea*>();
        QWidget* viewport = scroll->viewport();
        QScrollBar* bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 200);
        // Continue in sight, in the lower half of the view.
        const auto continueTop = [&] { return page.continueButton()->mapTo(viewport, QPoint(0, 0)).y(); };
        bar->setValue(bar->value() + continueTop() - viewport->height() * 3 / 4);
        QCoreApplication::processEvents();
        const int before = continueTop();
        QVERIFY(before > viewport->height() / 2 && before < viewport->height());
        QVERIFY(!page.model()->chapters().operatesApproved());

        runDetached(page.model()->onContinue());
        QTRY_VERIFY(!page.model()->saving());
        QCoreApplication::processEvents();
        QVERIFY(page.model()->chapters().operatesApproved());
        QVERIFY(page.model()->chapters().competitorsHaveIssue());
        QVERIFY(f.navigations.isEmpty());
        // Let every layout pass of the change run.
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QVERIFY2(
            qAbs(continueTop() - before) <= 1, qPrintable(u"%1 -> %2"_qs.arg(before).arg(continueTop())));
        const KitLabel* reason = page.findChild<KitLabel*>(u"research-continue-reason"_qs);
        QVERIFY(reason->isVisibleTo(&page));
        QCOMPARE(reason->text(), ResearchPageModel::outcomesStoppedReason());
        // The line sits beside the button, not above it.
        const QRect line(reason->mapTo(&page, QPoint(0, 0)), reason->size());
        const QRect button(page.continueButton()->mapTo(&page, QPoint(0, 0)), page.continueButton()->size());
        QVERIFY(line.right() < button.left());
        QVERIFY(line.bottom() > button.top() && line.top() < button.bottom());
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
