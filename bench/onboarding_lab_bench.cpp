// Prints the onboarding rehearsal's figures: answering a request through the
// route table (median and worst over 1,000 mixed requests, through the
// adapter a rehearsal's client sends to), loading and expanding each persona
// seed, a headless walk of the new flow from start to completion through
// the transport, and opening the lab page. Figures to watch; not a test.

#include "bench_report.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding_lab/lab_rehearsal.h"
#include "data/onboarding_lab/lab_seeds.h"
#include "data/onboarding_lab/simulated_routes.h"
#include "data/onboarding_lab/simulated_session.h"
#include "features/onboarding_lab/onboarding_lab_page.h"
#include "net/dio_client.h"
#include "net/http_request.h"

#include <QApplication>

#include <coroutine>

namespace {

constexpr int requests = 1000;
constexpr double answerTargetMs = 1;
constexpr double seedTargetMs = 20;
constexpr double walkTargetMs = 200;
constexpr double pageTargetMs = 50;

HttpRequest labBenchRequest(const char* method, const char* path, Json body = Json())
{
    HttpRequest request;
    request.method = method;
    request.path = QString::fromLatin1(path);
    request.url = QUrl(request.path);
    if (!body.is_null())
        request.body = RequestBody(std::move(body));
    return request;
}

// Runs a task that completes without suspending (every rehearsal answer does).
template<typename T> T labBenchAwait(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    auto runner = [](QCoro::Task<T> t, std::optional<T>* out, std::exception_ptr* error) -> QCoro::Task<> {
        try {
            *out = co_await std::move(t);
        } catch (...) {
            *error = std::current_exception();
        }
    };
    auto running = runner(std::move(task), &result, &failure);
    while (!result && !failure)
        QCoreApplication::processEvents();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

// The new flow from the persona pick to completion, through the transport.
void labBenchWalk()
{
    onboarding_lab::startRehearsal(std::nullopt, true);
    DioOnboardingTransport t(onboarding::clientOverride());
    auto send = [&t](const char* method, const QString& path, Json body = Json()) {
        OnboardingRequest request;
        request.method = method;
        request.path = path;
        request.body = std::move(body);
        return labBenchAwait(t.send(request));
    };
    for (int step = 0; step < 30; ++step) {
        const Json state = send("GET", QStringLiteral("/onboarding/state")).body;
        if (!state["personaSet"].get<bool>()) {
            send("PUT", QStringLiteral("/onboarding/step/introduction"),
                { { "introduction", { { "data", { { "professionType", "FOUNDER" } } } } } });
            continue;
        }
        if (state["currentSubstep"].is_null())
            break;
        const std::string module = state["currentSubstep"]["moduleId"].get<std::string>();
        if (module == "research") {
            for (const Json& substep :
                send("GET", QStringLiteral("/onboarding/config/substeps/research")).body["substeps"])
                send("POST",
                    QStringLiteral("/onboarding/substep/research/%1/commit")
                        .arg(QString::fromStdString(substep["id"].get<std::string>())),
                    Json::object());
        } else if (module == "tracking-plan") {
            send("GET", QStringLiteral("/onboarding/tracking-plan"));
            send("POST", QStringLiteral("/onboarding/tracking-plan/commit"), Json::object());
        } else if (module == "decisions-plan") {
            send("GET", QStringLiteral("/onboarding/decisions-plan"));
            send("POST", QStringLiteral("/onboarding/decisions-plan/commit"), Json::object());
        } else if (module == "brand-kit") {
            send("POST", QStringLiteral("/onboarding/brand-kit/ack"), { { "skipped", true } });
        } else if (module == "team-invites") {
            send("POST", QStringLiteral("/onboarding/team-invites"), { { "invites", Json::array() } });
        } else if (module == "review-plan") {
            send("GET", QStringLiteral("/onboarding/review-plan"));
            send("POST", QStringLiteral("/onboarding/activate"));
        } else {
            send("POST",
                QStringLiteral("/onboarding/substep/%1/x/commit").arg(QString::fromStdString(module)),
                Json::object());
        }
    }
    send("POST", QStringLiteral("/onboarding/complete"));
    onboarding_lab::endRehearsal();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    // Answering through the route table, as the adapter does.
    auto session
        = std::make_shared<onboarding_lab::SimulatedOnboardingSession>(QStringLiteral("FOUNDER"), 0, true);
    onboarding_lab::SimulatedOnboardingHttpClientAdapter adapter(session);
    const QList<HttpRequest> mix {
        labBenchRequest("GET", "/onboarding/state"),
        labBenchRequest("GET", "/onboarding/tracking-plan"),
        labBenchRequest("GET", "/onboarding/decisions-plan"),
        labBenchRequest("GET", "/onboarding/review-plan"),
        labBenchRequest("GET", "/onboarding/plan-sheets"),
        labBenchRequest("POST", "/onboarding/review-plan/update",
            { { "goalId", "goal-watch-1" }, { "cron", "0 7 * * *" } }),
        labBenchRequest("GET", "https://auth.example.test/oauth/connections?x=1"),
        labBenchRequest("POST", "/onboarding/substep/research/audience/generate"),
        labBenchRequest("GET", "/onboarding/walker/beat/goal-proposal"),
        labBenchRequest("POST", "/onboarding/decisions-plan/commit", Json::object()),
    };
    for (const HttpRequest& request : mix)
        adapter.answer(request); // warm-up, builds the table
    bench::Samples answers;
    for (int i = 0; i < requests; ++i) {
        const HttpRequest& request = mix[i % mix.size()];
        answers.add(bench::timedMs([&] { adapter.answer(request); }));
    }
    std::printf(
        "route table: %d mixed requests over %lld kinds\n", requests, static_cast<long long>(mix.size()));
    answers.report("answering a request", answerTargetMs);

    // Loading and expanding each persona seed (the first load parses the resource).
    for (const char* type : { "FOUNDER", "POLITICIAN", "RESTAURANT_OWNER", "NURSE" }) {
        const QString name = QString::fromLatin1(type);
        const double first = bench::timedMs([&] { onboarding_lab::fixtureFor(name); });
        bench::Samples later;
        for (int i = 0; i < 20; ++i)
            later.add(bench::timedMs([&] { onboarding_lab::fixtureFor(name); }));
        const std::string what = std::string("seed ") + type;
        bench::report((what + ", first load").c_str(), first, "ms", seedTargetMs);
        bench::report((what + ", worst of later loads").c_str(), later.worst(), "ms", seedTargetMs);
    }

    labBenchWalk(); // warm-up
    bench::Samples walks;
    for (int i = 0; i < 20; ++i)
        walks.add(bench::timedMs(labBenchWalk));
    walks.report("new flow walked start to completion", walkTargetMs);

    bench::Samples pages;
    for (int i = 0; i < 10; ++i) {
        pages.add(bench::timedMs([] {
            auto* page = new OnboardingLabPage;
            page->resize(1280, 800);
            page->show();
            QCoreApplication::processEvents();
            delete page;
        }));
    }
    pages.report("lab page opened", pageTargetMs);
    return 0;
}
