#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

class DioClient;

// A broadcast reply that was not accepted ("status" not "success" and
// "success" not true) or not a JSON object.
class BroadcastReplyError : public std::runtime_error {
public:
    explicit BroadcastReplyError(const char* what);
};

// One page of broadcast runs (a reply): the run summaries as the server wrote them.
struct BroadcastActivityReply {
    QList<Json> runs;
    int totalPages = 1;
};

// The broadcast runs: the activity pages and one run. Failures throw (the
// client's error, or BroadcastReplyError); the pages show their error state.
class BroadcastRunsClient {
public:
    static constexpr int pageSize = 20;

    explicit BroadcastRunsClient(DioClient* client);

    // GET "/broadcast/activity?page=&limit=20[&status=]"; "ALL" (or an empty
    // status) sends no "status". Logs the page, the count and the run ids.
    QCoro::Task<BroadcastActivityReply> activity(int page, QString status) const;
    // GET "/broadcast/saga/{id}": the run ("data"), none when the accepted
    // reply has no "data"; a "data" that is not an object throws.
    QCoro::Task<std::optional<Json>> run(QString sagaId) const;

    static QString runPath(const QString& sagaId);
    // "status" is "success" or "success" is true.
    static bool isAccepted(const Json& body);
    static BroadcastActivityReply readActivity(const Json& body);

private:
    DioClient* _client;
};
