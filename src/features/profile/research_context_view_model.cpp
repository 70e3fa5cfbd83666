#include "features/profile/research_context_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "navigation/route_extra.h"
#include "navigation/router.h"
#include "net/dio_client.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString researchTextOf(const Json& body)
{
    if (!body.is_object())
        return {};
    const Json* value = json::find(body, "researchContext");
    return value && !value->is_null() ? json::printed(*value) : QString();
}

QCoro::Task<QString> readResearchText(DioClient* client)
{
    // Any reply counts, also an empty body (read as no text).
    const HttpResponse response = co_await client->get(u"/user/profile"_s, RequestOptions::quiet());
    co_return researchTextOf(response.body());
}

QCoro::Task<QList<ResearchGap>> readGaps(DioClient* client)
{
    const HttpResponse response
        = co_await client->get(u"/onboarding/research/gaps"_s, RequestOptions::quiet());
    co_return ResearchContextViewModel::gapsFrom(response.body());
}

} // namespace

ResearchGap ResearchGap::fromJson(const Json& json)
{
    ResearchGap gap;
    const auto text = [&json](const char* key) {
        const Json* value = json.is_object() ? json::find(json, key) : nullptr;
        return value && !value->is_null() ? json::printed(*value) : QString();
    };
    gap.substepId = text("substepId");
    gap.title = text("title");
    return gap;
}

QList<ResearchGap> ResearchContextViewModel::gapsFrom(const Json& body)
{
    QList<ResearchGap> gaps;
    const Json* data = body.is_object() ? json::find(body, "data") : nullptr;
    const Json* list = data && data->is_object() ? json::find(*data, "gaps") : nullptr;
    if (!list || !list->is_array())
        return gaps;
    for (const Json& item : *list) {
        if (!item.is_object())
            continue;
        // A gap without a title would be a row with nothing to answer.
        ResearchGap gap = ResearchGap::fromJson(item);
        if (!gap.title.trimmed().isEmpty())
            gaps << gap;
    }
    return gaps;
}

ResearchContextViewModel::ResearchContextViewModel(
    QString initialText, ProfileServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    _state.text = initialText;
    _state.savedText = initialText;
    if (!initialText.isEmpty())
        _state.content.set(initialText);
}

void ResearchContextViewModel::start()
{
    if (!_state.content.isSettled())
        runDetached(fetchContent());
    runDetached(fetchGaps());
}

QCoro::Task<> ResearchContextViewModel::fetchContent()
{
    QCoro::Task<QString> task = readResearchText(_services.http());
    const Loadable<QString>::Describe describe = [](std::exception_ptr failure) {
        debugPrint(u"[ResearchContextPage] Error fetching content: "_s + describeException(failure));
        return QString();
    };
    const Loadable<QString>::Changed changed = changedCallback([this] {
        if (_state.content.isLoaded()) {
            _state.text = *_state.content.value();
            _state.savedText = _state.text;
        }
    });
    co_await _state.content.run(this, std::move(task), describe, changed, LoadRun::quiet);
}

QCoro::Task<> ResearchContextViewModel::fetchGaps()
{
    QCoro::Task<QList<ResearchGap>> task = readGaps(_services.http());
    const Loadable<QList<ResearchGap>>::Describe describe = [](std::exception_ptr failure) {
        debugPrint(u"[ResearchContextPage] Error fetching research gaps: "_s + describeException(failure));
        return QString();
    };
    const Loadable<QList<ResearchGap>>::Changed changed = changedCallback();
    co_await _state.gaps.run(this, std::move(task), describe, changed, LoadRun::quiet);
}

void ResearchContextViewModel::setText(const QString& text)
{
    update(&ResearchContextState::text, text);
}

QCoro::Task<bool> ResearchContextViewModel::save()
{
    if (!canSave())
        co_return false;
    QPointer<ResearchContextViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    const QString text = _state.text;
    Json body = Json::object();
    body["researchContext"] = text.toStdString();
    DioClient* client = _services.http();
    try {
        co_await client->put(u"/user/profile"_s, body, RequestOptions::quiet());
    } catch (const std::exception& e) {
        debugPrint(u"[ResearchContextPage] Error saving content: "_s + QString::fromUtf8(e.what()));
        if (!self)
            co_return false;
        _state.submission.set({});
        Q_EMIT changed();
        _services.presenter.error(u"Failed to save"_s, u"Please try again."_s);
        co_return false;
    }
    if (!self)
        co_return true;
    _state.savedText = text;
    _state.submission.set({});
    Q_EMIT changed();
    _services.presenter.success(u"Research context saved"_s);
    co_return true;
}

void ResearchContextViewModel::answerGap(const ResearchGap& gap)
{
    const Json extra { { "stepId", "research" }, { "substepId", gap.substepId.toStdString() },
        { "returnTo", "/profile/research-context" }, { "showProgress", false }, { "gapEntry", true },
        { "gapTitle", gap.title.toStdString() } };
    if (_services.goWithExtra) {
        _services.goWithExtra(u"/onboarding/research/interview"_s, extra);
        return;
    }
    if (Router* router = appRouter()) {
        router->runUnasked(
            [router, extra] { router->go(u"/onboarding/research/interview"_s, RouteExtra::of(extra)); });
    }
}

QCoro::Task<QString> loadResearchContextText(ProfileServices services)
{
    DioClient* client = services.http();
    try {
        const HttpResponse response = co_await client->get(u"/user/profile"_s, RequestOptions::quiet());
        co_return researchTextOf(response.body());
    } catch (const std::exception& e) {
        debugPrint(u"[ResearchContextRoute] Load failed: "_s + QString::fromUtf8(e.what()));
    }
    co_return QString();
}
