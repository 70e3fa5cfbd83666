#include "features/onboarding_discovery/step_onboarding_view.h"
#include "test_environment.h"

#include <QBuffer>
#include <QTest>

using namespace step_onboarding;

namespace {
OnboardingStep step(const char* id, bool input = false, bool skip = false)
{
    OnboardingStep s;
    s.id = QString::fromLatin1(id);
    s.title = QStringLiteral("Research");
    s.requiresUserInput = input;
    s.canSkip = skip;
    return s;
}

OnboardingStatus statusOf(
    QList<std::pair<QString, OnboardingStepState>> states, std::optional<QString> current = {})
{
    OnboardingStatus status;
    for (const auto& [id, state] : states) {
        StepStatus s;
        s.status = state;
        status.stepStatuses.append({ id, s });
    }
    status.currentStepId = current;
    return status;
}

QString base64Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}
} // namespace

class TstStepOnboardingView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theStepShownIsTheCurrentOrTheFirstUnsettled()
    {
        using S = OnboardingStepState;
        const QList<OnboardingStep> steps { step("a"), step("b"), step("c") };
        struct Case {
            const char* name;
            OnboardingStatus status;
            QString shown; // empty: the all-done card
        };
        const QList<Case> cases {
            { "current", statusOf({ { u"a"_qs, S::pending } }, u"b"_qs), u"b"_qs },
            { "unknown current", statusOf({ { u"a"_qs, S::completed } }, u"zz"_qs), u"b"_qs },
            { "failed then pending", statusOf({ { u"a"_qs, S::failed }, { u"b"_qs, S::pending } }), u"b"_qs },
            { "all settled",
                statusOf({ { u"a"_qs, S::completed }, { u"b"_qs, S::failed }, { u"c"_qs, S::skipped } }),
                QString() },
        };
        for (const Case& c : cases) {
            const std::optional<OnboardingStep> shown = step_view::stepToShow(steps, c.status);
            QVERIFY2(shown.value_or(OnboardingStep {}).id == c.shown, c.name);
        }
        QVERIFY(!step_view::stepToShow({}, OnboardingStatus {}));
    }

    void theBodyFollowsTheStepsState()
    {
        using K = step_view::BodyKind;
        struct Case {
            const char* name;
            OnboardingStep step;
            OnboardingStepState state;
            std::optional<QString> message;
            K kind;
            QString text;
            bool retry, skip, headerSkip;
        };
        const QList<Case> cases {
            { "pending input", step("i", true, true), OnboardingStepState::pending, {}, K::input, QString(),
                false, false, true },
            { "pending automatic", step("i"), OnboardingStepState::pending, {}, K::startsByItself, QString(),
                false, false, false },
            { "running input", step("i", true, true), OnboardingStepState::inProgress, {}, K::input,
                QString(), false, false, false },
            { "running", step("i"), OnboardingStepState::inProgress, {}, K::processing,
                u"Processing Research..."_qs, false, false, false },
            { "done", step("i"), OnboardingStepState::completed, {}, K::completed, u"Research Complete!"_qs,
                false, false, false },
            { "done with message", step("i"), OnboardingStepState::completed, u"Found 3"_qs, K::completed,
                u"Found 3"_qs, false, false, false },
            { "failed skippable", step("i", false, true), OnboardingStepState::failed, {}, K::failed,
                u"Failed to complete Research"_qs, true, true, false },
            { "failed", step("i"), OnboardingStepState::failed, {}, K::failed,
                u"Failed to complete Research"_qs, true, false, false },
            { "skipped", step("i"), OnboardingStepState::skipped, {}, K::skipped, u"Research Skipped"_qs,
                false, false, false },
        };
        for (const Case& c : cases) {
            StepStatus status;
            status.status = c.state;
            status.message = c.message;
            const step_view::StepBody body
                = step_view::bodyFor(c.step, status, c.state == OnboardingStepState::failed);
            QVERIFY2(body.kind == c.kind, c.name);
            QVERIFY2(body.message == c.text, c.name);
            QVERIFY2(body.offersRetry == c.retry, c.name);
            QVERIFY2(body.offersSkip == c.skip, c.name);
            QVERIFY2(step_view::headerSkip(c.step, status) == c.headerSkip, c.name);
        }
        QCOMPARE(step_view::substepTitle(
                     { u"news_feeds"_qs, OnboardingStepState::pending, std::nullopt, std::nullopt }),
            u"News Feeds"_qs);
        QCOMPARE(step_view::substepTitle(
                     { u"research"_qs, OnboardingStepState::pending, std::nullopt, std::nullopt }),
            u"Research"_qs);
        QCOMPARE(step_view::percentText(0), u"0%"_qs);
        QCOMPARE(step_view::percentText(0.125), u"13%"_qs);
        QCOMPARE(step_view::percentText(1), u"100%"_qs);
    }

    void theHeaderChipsTakeTheirCaseAndMark()
    {
        using step_view::ChipColours;
        using step_view::ChipLook;
        using step_view::ChipMark;
        using State = OnboardingStepState;
        struct Case {
            bool current;
            State state;
            ChipLook look;
        };
        const QList<Case> cases {
            { false, State::pending, { ChipColours::neutral, ChipMark::number, false } },
            { true, State::pending, { ChipColours::current, ChipMark::number, true } },
            // Current wins over completed, but the mark is still the check.
            { true, State::completed, { ChipColours::current, ChipMark::check, true } },
            { true, State::inProgress, { ChipColours::current, ChipMark::spinner, true } },
            { false, State::inProgress, { ChipColours::neutral, ChipMark::spinner, false } },
            { false, State::completed, { ChipColours::completed, ChipMark::check, true } },
            { false, State::failed, { ChipColours::failed, ChipMark::alert, false } },
            { true, State::failed, { ChipColours::current, ChipMark::alert, true } },
            { false, State::skipped, { ChipColours::neutral, ChipMark::skip, false } },
        };
        for (int i = 0; i < cases.size(); ++i)
            QVERIFY2(step_view::chipLook(cases.at(i).current, cases.at(i).state) == cases.at(i).look,
                qPrintable(QString::number(i)));
    }

    void theStepGlyphFollowsTheIconName()
    {
        const QList<std::pair<std::optional<QString>, char32_t>> glyphs {
            { u"person"_qs, 0xE19F },
            { u"Introduction"_qs, 0xE19F },
            { u"RESEARCH"_qs, 0xE151 },
            { u"article"_qs, 0xE0CC },
            { u"news_feeds"_qs, 0xE14A },
            { u"calendar_today"_qs, 0xE063 },
            { u"chat"_qs, 0xE116 },
            { u"settings"_qs, 0xE154 },
            { u"done"_qs, 0xE07C },
            { u"rocket"_qs, 0xE076 },
            { std::nullopt, 0xE076 },
        };
        for (const auto& [name, glyph] : glyphs) {
            const step_view::StepGlyph got = step_view::stepGlyph(name);
            QVERIFY2(!got.asset && got.glyph == glyph, qPrintable(name.value_or(u"(none)"_qs)));
        }
        // A provider's name draws its picture instead.
        const step_view::StepGlyph linkedIn = step_view::stepGlyph(u"LinkedIn"_qs);
        QVERIFY(linkedIn.asset);
        QCOMPARE(linkedIn.glyph, char32_t(0));
    }

    void theIntroductionSendsItsPlatforms()
    {
        const QStringList both { u"twitter"_qs, u"linkedin"_qs };
        QVERIFY(step_view::introductionCanSubmit({ u"twitter"_qs }, std::nullopt));
        QVERIFY(!step_view::introductionCanSubmit(both, std::nullopt));
        QVERIFY(!step_view::introductionCanSubmit(both, u"   "_qs));
        QVERIFY(step_view::introductionCanSubmit(both, u" ada "_qs));
        QCOMPARE(json::dump(step_view::submitData(u"introduction"_qs, u"I bake"_qs, both, u" ada "_qs)),
            QByteArray(
                R"({"introduction":"I bake","onboardingPlatforms":["twitter","linkedin"],"linkedinUsername":" ada "})"));
        QCOMPARE(
            json::dump(step_view::submitData(u"introduction"_qs, u"I bake"_qs, { u"twitter"_qs }, u""_qs)),
            QByteArray(R"({"introduction":"I bake","onboardingPlatforms":["twitter"]})"));
        QCOMPARE(json::dump(step_view::submitData(u"narrative"_qs, u"x"_qs, both, u"ada"_qs)),
            QByteArray(R"({"input":"x"})"));
    }

    void theSummaryBadgesRateTheSteps()
    {
        struct Case {
            qint64 completed, skipped, total;
            QString rate;
            step_view::Tone tone;
        };
        const QList<Case> cases {
            { 4, 0, 5, u"80% success"_qs, step_view::Tone::success },
            { 2, 1, 6, u"50% success"_qs, step_view::Tone::warning },
            { 1, 0, 3, u"33% success"_qs, step_view::Tone::error },
            { 0, 0, 0, u"0% success"_qs, step_view::Tone::error },
        };
        for (const Case& c : cases) {
            OnboardingSummary summary;
            summary.completedCount = c.completed;
            summary.skippedCount = c.skipped;
            summary.totalCount = c.total;
            const QList<step_view::Badge> badges = step_view::summaryBadges(summary);
            QCOMPARE(badges.size(), 2);
            QCOMPARE(badges.first(), (step_view::Badge { c.rate, c.tone }));
        }
        OnboardingSummary timed;
        timed.totalDuration = std::chrono::milliseconds(125000);
        QCOMPARE(step_view::summaryBadges(timed).last().label, u"in 2m 5s"_qs);
    }

    void theQrPictureIsDecodedWithinLimits()
    {
        QImage small(21, 21, QImage::Format_Grayscale8);
        small.fill(Qt::black);
        const QString png = base64Png(small);
        QCOMPARE(step_view::qrImage(u"data:image/png;base64,"_qs + png).size(), QSize(21, 21));
        QCOMPARE(step_view::qrImage(png).size(), QSize(21, 21));
        QVERIFY(step_view::qrImage(u"data:image/png;base64,@@not base64@@"_qs).isNull());
        QVERIFY(step_view::qrImage(QString()).isNull());
        // Longer than any QR picture needs: refused before decoding.
        QVERIFY(step_view::qrImage(QString(step_view::maxQrTextLength + 1, u'A')).isNull());
        // A small file that claims a huge picture is refused by the limit.
        QImage huge(6000, 6000, QImage::Format_Grayscale8);
        huge.fill(Qt::white);
        const QString bomb = base64Png(huge);
        QVERIFY(bomb.size() < step_view::maxQrTextLength);
        QVERIFY(step_view::qrImage(bomb).isNull());
    }
};

VESK_TEST_MAIN(TstStepOnboardingView)
#include "tst_step_onboarding_view.moc"
