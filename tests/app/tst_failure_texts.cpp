#include "test_environment.h"

#include "base/async.h"
#include "data/onboarding/fake_onboarding_transport.h"
#include "data/onboarding/onboarding_provider.h"
#include "data/onboarding/onboarding_repository.h"
#include "data/onboarding/walker_client.h"
#include "features/dashboard/unified_home_frame.h"
#include "features/onboarding_discovery/onboarding_summary_model.h"
#include "features/social/account_detail_view_model.h"
#include "net/error_translator.h"
#include "net/http_error.h"
#include "ui/content/document_picker_sheet.h"
#include "ui/kit/kit_label.h"
#include "ui/onboarding/beat_page_model.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// A failed load or save is said for a person: the page's own lead, then the
// friendly message, never the request line, the address or the body that
// the failure's own text carries (that text stays in the log).
namespace {

// The text of a failure that is no transport failure but reads like one.
const QString rawText = u"HTTP 500 GET https://host/path {\"error\":\"boom\"}"_s;
// What the shared client throws for a 500 with a body.
const QString serverMessage = u"Something went wrong on my end. Give it a moment and try again."_s;

// One failure two ways: as the onboarding transport answers it and as a
// service call throws it.
struct Failure {
    const char* name;
    FakeOnboardingTransport::Reply reply;
    std::exception_ptr thrown;
    QString friendly;
};

std::exception_ptr serverError()
{
    const QUrl url(u"https://host/path"_s);
    const Json body { { "error", "boom" }, { "path", "/internal" } };
    const HttpResponse response("GET", u"/path"_s, url, 500, {}, json::dump(body));
    return std::make_exception_ptr(
        HttpError(HttpErrorKind::badResponse, "GET", u"/path"_s, url, u"HTTP 500"_s, response));
}

QList<Failure> failures()
{
    const std::exception_ptr raw = std::make_exception_ptr(std::runtime_error(rawText.toStdString()));
    return {
        { "a failure whose text reads as a request", FakeOnboardingTransport::failWith(rawText), raw,
            friendlyErrorMessage(raw) },
        { "a server error with a body",
            FakeOnboardingTransport::json(500, Json { { "error", "boom" }, { "path", "/internal" } }),
            serverError(), serverMessage },
    };
}

// Each row arms the transport (or the service) with the failure, runs the
// page's call and gives the text the page shows.
struct Row {
    const char* name;
    QString lead;
    std::function<QString(const Failure&)> shown;
};

std::shared_ptr<FakeOnboardingTransport> transportFailing(
    const QByteArray& method, const QString& path, FakeOnboardingTransport::Reply reply)
{
    auto transport = std::make_shared<FakeOnboardingTransport>();
    transport->on(method, path, std::move(reply));
    return transport;
}

std::unique_ptr<OnboardingProvider> providerOver(std::shared_ptr<FakeOnboardingTransport> transport)
{
    return std::make_unique<OnboardingProvider>(
        OnboardingRepository(std::static_pointer_cast<OnboardingTransport>(transport)),
        []() -> QCoro::Task<std::optional<Json>> { co_return std::nullopt; });
}

std::unique_ptr<BeatPageModel> beatOver(std::shared_ptr<FakeOnboardingTransport> transport)
{
    BeatPageModel::Calls calls;
    calls.go = [](const QString&) {};
    calls.afterFrame = [](std::function<void()> fn) { fn(); };
    return std::make_unique<BeatPageModel>(beat_pages::policyFor(u"achievement-proposal"_s),
        OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(transport)), calls,
        [](const Json&, const std::optional<WalkerCurrentSubstep>&) { return true; });
}

QList<Row> rows()
{
    return {
        { "the onboarding load", u"Failed to load onboarding: "_s,
            [](const Failure& failure) {
                FakeOnboardingTransport::Reply reply = failure.reply;
                auto provider
                    = providerOver(transportFailing("GET", u"/onboarding/config"_s, std::move(reply)));
                runDetached(provider->initialize());
                return provider->error().value_or(QString());
            } },
        { "a step's submit", u"Failed to submit step: "_s,
            [](const Failure& failure) {
                FakeOnboardingTransport::Reply reply = failure.reply;
                auto provider
                    = providerOver(transportFailing("PUT", u"/onboarding/kick-off"_s, std::move(reply)));
                runDetached([](OnboardingProvider* p) -> QCoro::Task<> {
                    const QString step = u"research"_s;
                    co_await p->submitStep(step, Json::object());
                }(provider.get()));
                return provider->error().value_or(QString());
            } },
        { "a step's skip", u"Failed to skip step: "_s,
            [](const Failure& failure) {
                FakeOnboardingTransport::Reply reply = failure.reply;
                auto provider = providerOver(
                    transportFailing("PUT", u"/onboarding/steps/research/skip"_s, std::move(reply)));
                runDetached([](OnboardingProvider* p) -> QCoro::Task<> {
                    const QString step = u"research"_s;
                    co_await p->skipStep(step);
                }(provider.get()));
                return provider->error().value_or(QString());
            } },
        { "the summary page", u"Failed to load summary: "_s,
            [](const Failure& failure) {
                FakeOnboardingTransport::Reply reply = failure.reply;
                auto transport = transportFailing("GET", u"/onboarding/summary"_s, std::move(reply));
                const OnboardingRepository repo(std::static_pointer_cast<OnboardingTransport>(transport));
                FakeOnboardingTimers timers;
                OnboardingSummaryModel model(
                    [repo]() -> QCoro::Task<step_onboarding::OnboardingSummary> { return repo.getSummary(); },
                    timers);
                runDetached(model.load());
                return model.error().value_or(QString());
            } },
        { "a beat page's load", QString(),
            [](const Failure& failure) {
                FakeOnboardingTransport::Reply reply = failure.reply;
                auto model = beatOver(transportFailing("GET", u"/onboarding/state"_s, std::move(reply)));
                runDetached(model->bootstrap());
                return model->load().error();
            } },
        { "a beat page's commit", QString(),
            [](const Failure& failure) {
                FakeOnboardingTransport::Reply reply = failure.reply;
                auto model = beatOver(transportFailing(
                    "POST", u"/onboarding/substep/achievement-proposal/pick/commit"_s, std::move(reply)));
                runDetached([](BeatPageModel* m) -> QCoro::Task<> {
                    Json outputs { { "picks", Json::array({ "grow" }) } };
                    co_await m->commit(std::move(outputs));
                }(model.get()));
                return model->lastCommitError().value_or(QString());
            } },
        { "the narrow home's session", QString(),
            [](const Failure& failure) {
                UnifiedHomeServices services;
                services.heldSession = [] { return std::optional<SessionContext>(); };
                const std::exception_ptr thrown = failure.thrown;
                services.fetchSession = [thrown]() -> QCoro::Task<std::optional<SessionContext>> {
                    std::rethrow_exception(thrown);
                    co_return std::nullopt;
                };
                services.buildHome = [](const SessionContext&) { return new QWidget; };
                UnifiedHomeFrame frame(services);
                (void)QTest::qWaitFor([&] { return frame.stateName() == u"failed"; }, 2000);
                return frame.errorText()->text();
            } },
        { "a social account's profile", u"Could not load profile: "_s,
            [](const Failure& failure) {
                SocialServices services;
                const std::exception_ptr thrown = failure.thrown;
                services.facebookProfile = [thrown](QString) -> QCoro::Task<FacebookProfile> {
                    std::rethrow_exception(thrown);
                    co_return FacebookProfile {};
                };
                services.facebookPosts = [](QString) -> QCoro::Task<QList<FacebookPost>> { co_return {}; };
                AccountDetailViewModel model(services, u"FACEBOOK"_s, u"pg"_s, std::nullopt);
                model.start();
                (void)QTest::qWaitFor([&] { return model.state().profile.hasFailed(); }, 2000);
                return model.state().profile.error();
            } },
        { "the document picker", QString(),
            [](const Failure& failure) {
                const std::exception_ptr thrown = failure.thrown;
                DocumentPickerSheet sheet([thrown](QStringList) -> QCoro::Task<QList<Document>> {
                    std::rethrow_exception(thrown);
                    co_return {};
                });
                (void)QTest::qWaitFor([&] { return !sheet.isLoading(); }, 2000);
                return sheet.error().value_or(QString());
            } },
    };
}

} // namespace

class TstFailureTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFailureIsShownInAPersonsWords()
    {
        for (const Row& row : rows()) {
            for (const Failure& failure : failures()) {
                const QString shown = row.shown(failure);
                const QByteArray where = QByteArray(row.name) + ", " + failure.name + ": " + shown.toUtf8();
                QVERIFY2(!shown.isEmpty(), where.constData());
                QVERIFY2(shown.startsWith(row.lead), where.constData());
                QVERIFY2(shown.contains(failure.friendly), where.constData());
                for (const char* raw :
                    { "HTTP", "GET", "POST", "PUT", "https://", "http://", "{", "/onboarding" })
                    QVERIFY2(!shown.contains(QLatin1String(raw)), where.constData());
            }
        }
    }
};

VESK_TEST_MAIN(TstFailureTexts)
#include "tst_failure_texts.moc"
