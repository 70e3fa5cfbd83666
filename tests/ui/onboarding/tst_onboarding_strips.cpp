#include "fake_wait.h"
#include "test_environment.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/onboarding/ingestion_progress_strip.h"
#include "ui/onboarding/onboarding_card_frame.h"
#include "ui/onboarding/onboarding_flavor_strip.h"
#include "ui/onboarding/onboarding_input_field.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/onboarding/onboarding_timers.h"
#include "ui/onboarding/pampering_hook_strip.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

IngestionConnectorStatus connector(const char* id, const char* state)
{
    IngestionConnectorStatus status;
    status.connector = QString::fromLatin1(id);
    status.state = QString::fromLatin1(state);
    return status;
}

// Replies one list per poll (the last one repeats), at once.
struct ScriptedIngestion {
    QList<QList<IngestionConnectorStatus>> replies;
    int calls = 0;

    IngestionStripModel::Fetch fetch()
    {
        return [this]() -> QCoro::Task<QList<IngestionConnectorStatus>> {
            const int index = std::min(calls, int(replies.size()) - 1);
            ++calls;
            const QList<IngestionConnectorStatus> reply
                = index >= 0 ? replies[index] : QList<IngestionConnectorStatus> {};
            co_return reply;
        };
    }
};

PamperingHook hook(double confidence, const char* text = "fact", const char* source = "")
{
    return PamperingHook { QString::fromLatin1(text), confidence, QString::fromLatin1(source) };
}

} // namespace

class TestOnboardingStrips : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ingestionScheduleFollowsTheReplies_data()
    {
        QTest::addColumn<QList<QList<IngestionConnectorStatus>>>("replies");
        QTest::addColumn<int>("pollsAfter20s");
        QTest::addColumn<bool>("fades");
        using L = QList<IngestionConnectorStatus>;
        QTest::newRow("learning, then done")
            << QList<L> { { connector("x", "queued"), connector("gmail", "done") },
                   { connector("x", "done"), connector("gmail", "done") } }
            << 2 << true;
        QTest::newRow("only not started counts as settled")
            << QList<L> { { connector("x", "not_started") } } << 1 << true;
        QTest::newRow("empty at once") << QList<L> { {} } << 1 << false;
        QTest::newRow("empty after learning")
            << QList<L> { { connector("x", "learning") }, { connector("x", "learning") }, {} } << 3 << false;
    }

    void ingestionScheduleFollowsTheReplies()
    {
        QFETCH(QList<QList<IngestionConnectorStatus>>, replies);
        QFETCH(int, pollsAfter20s);
        QFETCH(bool, fades);
        ScriptedIngestion script { replies };
        FakeOnboardingTimers timers;
        IngestionStripModel model(script.fetch(), timers);
        QSignalSpy fade(&model, &IngestionStripModel::fadeOutRequested);
        model.start();
        QCOMPARE(script.calls, 1);
        // Each next poll 4 s after the previous reply, not before.
        for (int i = 1; i < pollsAfter20s; ++i) {
            timers.advance(3999ms);
            QCOMPARE(script.calls, i);
            timers.advance(1ms);
            QCOMPARE(script.calls, i + 1);
        }
        timers.advance(20s);
        QCOMPARE(script.calls, pollsAfter20s);
        QCOMPARE(model.polling(), false);
        QCOMPARE(fade.size(), fades ? 1 : 0);
        QCOMPARE(model.showing(), fades);
    }

    void ingestionFadesTenSecondsAfterTheFirstSettledReply()
    {
        ScriptedIngestion script { { { connector("x", "done") } } };
        FakeOnboardingTimers timers;
        IngestionStripModel model(script.fetch(), timers);
        QSignalSpy fade(&model, &IngestionStripModel::fadeOutRequested);
        model.start();
        timers.advance(9999ms);
        QCOMPARE(fade.size(), 0);
        timers.advance(1ms);
        QCOMPARE(fade.size(), 1);
        model.markFaded();
        QVERIFY(!model.showing());
    }

    void ingestionStripDocksAndDismissesOnlyWhenExpandedAndSettled()
    {
        ScriptedIngestion script { { { connector("x", "learning"), connector("gmail", "done") },
            { connector("x", "done"), connector("gmail", "done") } } };
        FakeOnboardingTimers timers;
        QWidget window;
        window.resize(600, 500);
        auto* strip = new IngestionProgressStrip(script.fetch(), timers, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!strip->docked());
        QVERIFY(!strip->shimmering());
        QVERIFY(!strip->closeMark()->isVisible());
        window.resize(1000, 500);
        QTRY_VERIFY(strip->docked());
        QVERIFY(strip->shimmering());
        QVERIFY(!strip->closeMark()->isVisible());
        timers.advance(4s);
        QVERIFY(!strip->shimmering());
        QVERIFY(strip->closeMark()->isVisible());
        strip->model()->dismiss();
        QVERIFY(!strip->model()->showing());
        QCOMPARE(strip->maximumHeight(), 0);
    }

    // On a narrow window the faded card keeps its room until the page lets
    // it go: what sits under it stays under the pointer.
    void ingestionCardFadesWithoutMovingWhatIsUnderIt()
    {
        ScriptedIngestion script { { { connector("x", "done") } } };
        FakeOnboardingTimers timers;
        QWidget window;
        window.resize(800, 700);
        auto* column = new QVBoxLayout(&window);
        auto* strip = new IngestionProgressStrip(script.fetch(), timers, &window);
        column->addWidget(strip);
        auto* below = new QWidget(&window);
        below->setFixedHeight(40);
        column->addWidget(below);
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(strip->rowCount() > 0);
        QVERIFY(!strip->docked());
        QVERIFY(fakeSettle());
        const int y = below->y();
        QVERIFY(y > 40);
        timers.advance(10s);
        QTRY_VERIFY(!strip->model()->showing());
        QVERIFY(fakeSettle());
        QCOMPARE(below->y(), y);
        strip->releaseHeldRoom();
        QTRY_VERIFY(below->y() < y);
        QCOMPARE(strip->maximumHeight(), 0);
    }

    void ingestionStripGoneMidRequestChangesNothing()
    {
        FakeOnboardingTimers timers;
        int polls = 0;
        IngestionStripModel::Fetch fetch = [&polls]() -> QCoro::Task<QList<IngestionConnectorStatus>> {
            ++polls;
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(5);
            co_await wait;
            co_return QList<IngestionConnectorStatus> { connector("x", "learning") };
        };
        auto* model = new IngestionStripModel(fetch, timers);
        model->start();
        delete model;
        QVERIFY(fakeSettle());
        QCOMPARE(polls, 1);
        QCOMPARE(timers.pending(), 0);
    }

    void progressStripCountsAndBar_data()
    {
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("step");
        QTest::addColumn<qreal>("fraction");
        QTest::newRow("3 of 10") << 3 << 10 << u"Step 4 of 10"_qs << 0.3;
        QTest::newRow("10 of 10") << 10 << 10 << u"Step 10 of 10"_qs << 1.0;
        QTest::newRow("12 of 10") << 12 << 10 << u"Step 10 of 10"_qs << 1.0;
        QTest::newRow("0 of 5") << 0 << 5 << u"Step 1 of 5"_qs << 0.0;
    }

    void progressStripCountsAndBar()
    {
        QFETCH(int, completed);
        QFETCH(int, total);
        QFETCH(QString, step);
        QFETCH(qreal, fraction);
        OnboardingProgressStrip::Options options;
        options.progress = WalkerProgress { completed, total };
        OnboardingProgressStrip strip(options);
        QVERIFY(strip.shown());
        QCOMPARE(strip.stepLabel()->text(), step);
        QCOMPARE(strip.targetFraction(), fraction);
        QCOMPARE(strip.reads(), 0); // a given progress never reads the state
    }

    void progressStripGreeting()
    {
        QCOMPARE(progress_strip::greeting(u"  Ada "_qs), u"Hi, Ada. Let's get you set up quickly."_qs);
        QCOMPARE(progress_strip::greeting(u"   "_qs), u"Let's get you set up quickly."_qs);
        QCOMPARE(progress_strip::noteLine(u" you ship weekly "_qs), u"And btw, you ship weekly"_qs);
        QCOMPARE(progress_strip::noteLine(u"  "_qs), QString());
        OnboardingProgressStrip::Options options;
        options.progress = WalkerProgress { 0, 0 };
        OnboardingProgressStrip empty(options);
        QVERIFY(!empty.shown());
        QVERIFY(empty.isHidden());
    }

    void skeletonChipsAndWindowBar()
    {
        QWidget window;
        window.resize(500, 800);
        auto* skeleton = new OnboardingSkeleton(&window);
        skeleton->resize(400, 700);
        QList<int> widths;
        for (int i = 0; i < OnboardingSkeleton::chipCount; ++i)
            widths << OnboardingSkeleton::chipWidth(i);
        QCOMPARE(widths, (QList<int> { 80, 100, 120, 80, 100 }));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(skeleton->windowWideBar()->blockRect().width(), 350.0);
    }

    void cardFrameShowsLinesAndBusyText()
    {
        OnboardingCardFrame::Options options;
        options.heading = u"<b>Connect</b>"_qs;
        options.primaryText = u"Lock it in"_qs;
        options.busyText = u"Locking…"_qs;
        OnboardingCardFrame frame(options);
        QVERIFY(frame.rationaleLabel()->isHidden());
        QSignalSpy pressed(&frame, &OnboardingCardFrame::primaryActivated);
        frame.setBusy(true);
        QCOMPARE(frame.primaryButton()->text(), u"Locking…"_qs);
        QVERIFY(!frame.primaryButton()->isEnabled());
        Q_EMIT frame.primaryButton()->activated();
        QCOMPARE(pressed.size(), 0);
        frame.setBusy(false);
        Q_EMIT frame.primaryButton()->activated();
        QCOMPARE(pressed.size(), 1);
        frame.setError(u"nope"_qs);
        QVERIFY(!frame.errorLabel()->isHidden());
        QCOMPARE(frame.errorLabel()->colour(), QColor::fromRgba(AppTheme::errorRed));
    }

    void flavorNextIndexNeverRepeats()
    {
        for (int current = 0; current < 6; ++current) {
            for (int draw = 0; draw < 6; ++draw)
                QVERIFY(flavor_rotation::nextIndex(current, 6, draw) != current);
        }
        QCOMPARE(flavor_rotation::nextIndex(5, 6, 5), 0); // wraps
        QCOMPARE(flavor_rotation::nextIndex(0, 1, 0), 0);
    }

    void flavorStripRotation()
    {
        FakeOnboardingTimers timers;
        int draws = 0;
        OnboardingFlavorStrip::Draw alwaysZero = [&draws](int) {
            ++draws;
            return 0;
        };
        OnboardingFlavorStrip two(FlavorPersona { u"chef"_qs, { u"A"_qs, u"B"_qs } }, 4s, timers, alwaysZero);
        QCOMPARE(two.currentLine(), u"A"_qs);
        timers.advance(4s);
        QCOMPARE(two.currentLine(), u"B"_qs);
        timers.advance(4s);
        QCOMPARE(two.currentLine(), u"A"_qs);

        OnboardingFlavorStrip one(FlavorPersona { u"chef"_qs, { u"Only"_qs } }, 4s, timers, alwaysZero);
        QVERIFY(!one.rotating());
        QCOMPARE(one.currentLine(), u"Only"_qs);

        OnboardingFlavorStrip none(std::nullopt, 4s, timers, alwaysZero);
        QVERIFY(!none.showsAnything());
        QCOMPARE(none.maximumHeight(), 0);

        // Same id keeps the line; another persona draws anew.
        int next = 2;
        OnboardingFlavorStrip strip(FlavorPersona { u"a"_qs, { u"1"_qs, u"2"_qs, u"3"_qs } }, 4s, timers,
            [&next](int) { return next; });
        QCOMPARE(strip.currentLine(), u"3"_qs);
        next = 0;
        strip.setPersona(FlavorPersona { u"a"_qs, { u"1"_qs, u"2"_qs, u"3"_qs } });
        QCOMPARE(strip.currentLine(), u"3"_qs);
        strip.setPersona(FlavorPersona { u"b"_qs, { u"x"_qs, u"y"_qs } });
        QCOMPARE(strip.currentLine(), u"x"_qs);
    }

    void inputFieldSubmitRule()
    {
        QStringList answers;
        OnboardingInputField::Options options;
        options.label = u"Your story"_qs;
        options.initialText = u"   "_qs;
        options.maxLines = 3;
        OnboardingInputField field(options, [&answers](const QString& answer) { answers << answer; });
        QVERIFY(!field.submitEnabled());
        field.field()->setText(u"  line one\nline two  "_qs);
        QVERIFY(field.submitEnabled());
        const int redraws = field.redraws();
        field.field()->setText(u"  line one\nline two, more  "_qs);
        QCOMPARE(field.redraws(), redraws); // the flag did not change
        field.setLoading(true);
        QVERIFY(!field.submitEnabled());
        field.submit();
        QVERIFY(answers.isEmpty());
        field.setLoading(false);
        field.submit();
        QCOMPARE(answers, QStringList { u"line one\nline two, more"_qs });
        QCOMPARE(field.field()->text(), u"  line one\nline two, more  "_qs); // not cleared
        field.setCanSubmit(false);
        QVERIFY(!field.submitEnabled());
    }

    void pamperingHooksFilterAndCap()
    {
        const Json list = Json::parse(R"([{"text":"a","confidence":0.9},{"text":"b","confidence":0.5},
            {"text":"c","confidence":85},{"text":"d","confidence":0.6},{"text":"e","confidence":0.7},
            {"text":"f"},"skipped"])");
        const QList<PamperingHook> hooks = PamperingHook::listFromJson(list);
        QCOMPARE(hooks.size(), 6);
        QCOMPARE(hooks[2].confidence, 0.85);
        QStringList shown;
        for (const PamperingHook& taken : PamperingHookStrip::filterAndCap(hooks, 0.6))
            shown << taken.text;
        QCOMPARE(shown, (QStringList { u"a"_qs, u"c"_qs, u"d"_qs }));
        // 1 stays 1; 1.5 reads as a percentage.
        QCOMPARE(PamperingHook::fromJson(Json { { "confidence", 1 } }).confidence, 1.0);
        QCOMPARE(PamperingHook::fromJson(Json { { "confidence", 1.5 } }).confidence, 0.015);
        QCOMPARE(PamperingHookStrip::filterAndCap({ hook(std::nan("")) }, 0.6).size(), 0);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, PamperingHook::fromJson(Json { { "confidence", "0.9" } }));
        PamperingHookStrip empty({ hook(0.1) }, 0.6);
        QCOMPARE(empty.maximumHeight(), 0);
        PamperingHookStrip blankSource({ hook(0.9, "fact", "   ") }, 0.6);
        QCOMPARE(blankSource.findChildren<KitLabel*>().size(), 1);
    }
};

VESK_TEST_MAIN(TestOnboardingStrips)
#include "tst_onboarding_strips.moc"
