#include "test_environment.h"

#include "features/onboarding_discovery/achievement_page.h"
#include "features/onboarding_discovery/competitors_page.h"
#include "features/onboarding_discovery/footprint_page.h"
#include "features/onboarding_discovery/important_dates_page.h"
#include "page_fixture.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {
const QString statePath = QStringLiteral("/onboarding/state");

struct BeatPage {
    const char* name;
    const char* module;
    QString sentence;
    std::function<Json()> config;
    std::function<QWidget*(OnboardingDiscoveryServices)> make;
};

Json proposalsOf(const char* key, std::initializer_list<Json> entries)
{
    Json list = Json::array();
    for (const Json& entry : entries)
        list.push_back(entry);
    return Json { { key, list } };
}

const QList<BeatPage>& beatPages()
{
    static const QList<BeatPage> pages {
        { "competitors", "competitors", QStringLiteral("We couldn't load your competitors yet."),
            [] {
                return proposalsOf("competitorProposals",
                    { Json { { "id", "p1" }, { "name", "Acme" } },
                        Json { { "id", "p2" }, { "name", "Blip" } } });
            },
            [](OnboardingDiscoveryServices s) { return new OnboardingCompetitorsPage(std::move(s)); } },
        { "footprint", "footprint", QStringLiteral("We couldn't load your location details."),
            [] { return Json::object(); },
            [](OnboardingDiscoveryServices s) { return new OnboardingFootprintPage(std::move(s)); } },
        { "important dates", "important-dates", QStringLiteral("We couldn't load your important dates yet."),
            [] {
                return proposalsOf("importantDateProposals",
                    { Json { { "id", "d1" }, { "title", "Launch" }, { "date", "2026-03-05" } } });
            },
            [](OnboardingDiscoveryServices s) { return new OnboardingImportantDatesPage(std::move(s)); } },
        { "achievement", "achievement-proposal",
            QStringLiteral("We couldn't load the outcomes we'd pitch to you."),
            [] {
                return proposalsOf("proposals",
                    { Json { { "title", "Outcome" }, { "type", "grow" }, { "confidence", 0.75 } } });
            },
            [](OnboardingDiscoveryServices s) { return new OnboardingAchievementPage(std::move(s)); } },
    };
    return pages;
}

int stateReads(const FakeOnboardingTransport& transport)
{
    int reads = 0;
    for (const OnboardingRequest& request : transport.requests)
        reads += request.method == "GET" && request.path == statePath;
    return reads;
}

PrimaryButton* shownRetry(LoadFaces* faces)
{
    for (PrimaryButton* button : faces->currentFace()->findChildren<PrimaryButton*>()) {
        if (button->isVisibleTo(faces) && button->text() == u"Retry"_qs)
            return button;
    }
    return nullptr;
}
} // namespace

// The beat pages' faces: a failed load shows the page's own sentence over
// the failure with "Retry" (the one button on show), whose click reads the
// state once more and brings the content in the widget the page gave its
// faces.
class TstBeatPageFaces : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFailedLoadRetriesIntoTheContent_data()
    {
        QTest::addColumn<int>("page");
        for (int i = 0; i < beatPages().size(); ++i)
            QTest::newRow(beatPages().at(i).name) << i;
    }
    void aFailedLoadRetriesIntoTheContent()
    {
        QFETCH(int, page);
        const BeatPage& beat = beatPages().at(page);
        DiscoveryPageFixture f;
        f.transport->on("GET", statePath, FakeOnboardingTransport::json(500, Json { { "message", "down" } }));
        std::unique_ptr<QWidget> widget(beat.make(f.services()));
        widget->resize(1100, 800);
        widget->show();
        auto* faces = widget->findChild<LoadFaces*>();
        QVERIFY(faces);
        QWidget* content = faces->content();
        QVERIFY(content);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        QVERIFY(faces->currentFace()->isVisibleTo(widget.get()));
        QStringList headings;
        for (const ElegantSectionLabel* heading : faces->currentFace()->findChildren<ElegantSectionLabel*>())
            headings << heading->text();
        QVERIFY2(headings.contains(beat.sentence), qPrintable(headings.join(u" | "_qs)));
        QVERIFY(widget->findChild<QWidget*>(u"discovery-error"_qs));

        f.serveState(beat.config(), beat.module);
        const int before = stateReads(*f.transport);
        PrimaryButton* retry = shownRetry(faces);
        QVERIFY(retry);
        // The retry is the one button on show: the empty face's action
        // waits in its face, not loose over the failure.
        QList<PrimaryButton*> shown;
        for (PrimaryButton* button : widget->findChildren<PrimaryButton*>()) {
            if (button->isVisibleTo(widget.get()))
                shown << button;
        }
        QCOMPARE(shown, QList<PrimaryButton*> { retry });
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(stateReads(*f.transport), before + 1);
        QCOMPARE(faces->content(), content);
        QVERIFY(content->isVisibleTo(widget.get()));
    }
};

VESK_TEST_MAIN(TstBeatPageFaces)
#include "tst_beat_page_faces.moc"
