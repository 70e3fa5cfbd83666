#pragma once

#include "features/supporters/supporters_services.h"
#include "net/net_fixture.h"
#include "platform/fake_image_share.h"
#include "recording_presenter.h"

#include <deque>
#include <memory>

// The feature's seam over a fake host, with recorders for what the view
// models show, copy and open.
struct SupportersFixture {
    NetFixture net;
    RecordingPresenter recorder;
    QStringList& shown = recorder.shown; // "success:<title>|<message>", "confirm:<title>|<body>"
    QStringList pushed;
    QStringList went;
    QList<std::any> popped;
    QStringList copied;
    QList<EditSupportTarget> edits;
    std::any pushResult;
    std::any editResult;
    int sessionReloads = 0;
    std::deque<std::optional<bool>>& confirmAnswers = recorder.confirmAnswers; // empty: confirm
    std::shared_ptr<FakeImageShare> share = std::make_shared<FakeImageShare>();
    QDateTime now = QDateTime(QDate(2026, 6, 10), QTime(12, 0), Qt::UTC);

    bool start() { return net.start(); }

    SupportersServices services()
    {
        SupportersServices s;
        s.client = net.client.get();
        recorder.recordWholeLines();
        s.presenter = recorder.presenter();
        s.push = [this](QString location) -> QCoro::Task<std::any> {
            pushed << location;
            co_return pushResult;
        };
        s.go = [this](QString location) { went << location; };
        s.pop = [this](std::any result) { popped << result; };
        s.editSupport = [this](EditSupportTarget target) -> QCoro::Task<std::any> {
            edits << target;
            co_return editResult;
        };
        s.refreshSession = [this]() -> QCoro::Task<> {
            ++sessionReloads;
            co_return;
        };
        s.copyText = [this](QString text) { copied << text; };
        s.share = share;
        s.now = [this] { return now; };
        s.wait = [](int) -> QCoro::Task<> { co_return; };
        return s;
    }
};

inline Json success(const Json& data)
{
    return Json { { "status", "success" }, { "data", data } };
}

inline Json supporterJson(int i, const char* status = "CONFIRMED", const char* level = "REGULAR")
{
    const std::string n = std::to_string(i);
    return Json { { "id", "rel-" + n }, { "supporterId", "user-" + n }, { "status", status },
        { "supportLevel", level }, { "createdAt", "2026-06-01T12:00:00Z" },
        { "supporter",
            { { "id", "user-" + n }, { "name", "Person " + n }, { "email", "p" + n + "@x.org" } } },
        { "tags", Json::array() } };
}

// A page of supporters numbered from (page - 1) * 20 of `total`.
inline Json supporterPage(int page, int total, const Json& metadata = nullptr)
{
    Json items = Json::array();
    for (int i = (page - 1) * 20; i < qMin(total, page * 20); ++i)
        items.push_back(supporterJson(i));
    const int totalPages = (total + 19) / 20;
    Json data { { "items", items },
        { "pagination",
            { { "page", page }, { "limit", 20 }, { "total", total }, { "totalPages", totalPages },
                { "hasMore", page < totalPages } } } };
    if (!metadata.is_null())
        data["metadata"] = metadata;
    return success(data);
}
