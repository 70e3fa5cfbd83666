#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class DioClient;

// What the review of one broadcast ("saga" on the wire) reads: one page of
// drafted items grouped by channel. Every record is read from the server's
// JSON: a missing or null number takes its default, any number is truncated
// toward zero, a scalar of the wrong type throws json::TypeError, and a
// nested object or list of the wrong kind counts as absent.

struct SagaReviewCounts {
    qint64 flagged = 0;
    qint64 released = 0;
    qint64 completed = 0;
    qint64 failed = 0;
    static SagaReviewCounts fromJson(const Json& json);
};

struct SagaReviewSaga {
    QString id;
    QString status;
    qint64 totalPosts = 0;
    qint64 releasedCount = 0;
    bool reviewRequired = false;
    std::optional<qint64> canaryCount;
    SagaReviewCounts counts;

    // "COMPLETED" and "ABANDONED": nothing more will go out.
    bool isTerminal() const;
    // Nothing when `id` or `status` is missing.
    static std::optional<SagaReviewSaga> fromJson(const Json& json);
};

struct SagaReviewPage {
    qint64 offset = 0;
    qint64 limit = 100;
    qint64 total = 0;
    static SagaReviewPage fromJson(const Json& json);
};

struct SagaReviewHeader {
    std::optional<QString> script;
    std::optional<Json> flow;
    std::optional<Json> brief;
    bool isEmpty() const { return !script && !flow && !brief; }
    static SagaReviewHeader fromJson(const Json& json);
};

struct SagaReviewTarget {
    QString name = QStringLiteral("Unnamed");
    std::optional<QString> handle;
    std::optional<QString> phone;
    static SagaReviewTarget fromJson(const Json& json);
};

struct SagaReviewMediaItem {
    QString type;
    std::optional<QString> url;
    std::optional<QString> thumbnailUrl;
    std::optional<QString> name;
    QString typeLower() const { return type.toLower(); }
    static std::optional<SagaReviewMediaItem> fromJson(const Json& json);
};

struct SagaReviewFlag {
    QString code;
    QString message;
    static std::optional<SagaReviewFlag> fromJson(const Json& json);
};

struct SagaReviewRow {
    QString postId;
    SagaReviewTarget target;
    // Placeholder name to value, in wire order.
    Json variables = Json::object();
    Json content = Json::object();
    QList<SagaReviewMediaItem> media;
    QList<SagaReviewFlag> flags;
    QString status = QStringLiteral("PENDING");
    std::optional<Json> result;

    bool isFlagged() const { return !flags.isEmpty(); }
    // Waiting for review and not flagged: only such a row can be selected,
    // edited, held or sent.
    bool isReady() const;
    // The drafted text (content.text), empty when there is none.
    QString contentText() const;
    // Nothing when `postId` is missing.
    static std::optional<SagaReviewRow> fromJson(const Json& json);
};

struct SagaReviewSection {
    QString channel;
    QString mode;
    SagaReviewHeader header;
    QList<SagaReviewRow> rows;
    int flaggedCount() const;
    // Nothing when `channel` or `mode` is missing.
    static std::optional<SagaReviewSection> fromJson(const Json& json);
};

struct SagaReviewResponse {
    SagaReviewSaga saga;
    QList<SagaReviewSection> sections;
    SagaReviewPage page;
    // Items of the broadcast the client holds no row for (beyond the pages
    // it fetched); 0 when every item is shown.
    qint64 notShownCount = 0;

    int rowCount() const;
    // Nothing without a valid saga.
    static std::optional<SagaReviewResponse> fromJson(const Json& json);
};

// A review page that is not what the client can read.
class SagaReviewFormatError : public std::runtime_error {
public:
    explicit SagaReviewFormatError(const QString& message)
        : std::runtime_error(message.toStdString())
    { }
};

// Where the review's data comes from.
class SagaReviewDataSource {
public:
    virtual ~SagaReviewDataSource() = default;
    virtual QCoro::Task<SagaReviewResponse> fetchReview(QString sagaId, int limit = 100, int offset = 0) = 0;
    virtual QCoro::Task<> release(QString sagaId, QString scope, QStringList postIds = {},
        std::optional<int> canaryCount = std::nullopt)
        = 0;
    virtual QCoro::Task<> cancel(QString sagaId) = 0;
    virtual QCoro::Task<> regenerate(QString sagaId, QString guidance, QStringList postIds) = 0;
    // `variables` go under "fields"; each member only when given.
    virtual QCoro::Task<> patchPost(QString sagaId, QString postId, std::optional<bool> skip = std::nullopt,
        std::optional<QMap<QString, QString>> variables = std::nullopt)
        = 0;
};

// The general API's "/broadcast/saga/<id>/..." calls. No error toast is
// shown for them: the review reports its failures itself. Ids are
// percent-encoded into the path.
class HttpSagaReviewDataSource : public SagaReviewDataSource {
public:
    explicit HttpSagaReviewDataSource(DioClient* client);

    QCoro::Task<SagaReviewResponse> fetchReview(QString sagaId, int limit = 100, int offset = 0) override;
    QCoro::Task<> release(QString sagaId, QString scope, QStringList postIds = {},
        std::optional<int> canaryCount = std::nullopt) override;
    QCoro::Task<> cancel(QString sagaId) override;
    QCoro::Task<> regenerate(QString sagaId, QString guidance, QStringList postIds) override;
    QCoro::Task<> patchPost(QString sagaId, QString postId, std::optional<bool> skip = std::nullopt,
        std::optional<QMap<QString, QString>> variables = std::nullopt) override;

    // The JSON bodies, as sent.
    static Json releaseBody(const QString& scope, const QStringList& postIds, std::optional<int> canaryCount);
    static Json patchBody(std::optional<bool> skip, const std::optional<QMap<QString, QString>>& variables);

private:
    DioClient& http() const;
    DioClient* _client;
};

// The review's way to its data. fetchReview reads the broadcast page by
// page (100 items each) and merges the pages' sections, up to maxRows
// items; what lies beyond is counted in notShownCount, so the review can
// say how many it does not show.
class SagaReviewApi {
public:
    static constexpr int pageSize = 100;
    static constexpr int maxRows = 1000;

    explicit SagaReviewApi(std::shared_ptr<SagaReviewDataSource> source);

    QCoro::Task<SagaReviewResponse> fetchReview(QString sagaId);
    QCoro::Task<> release(QString sagaId, QString scope, QStringList postIds = {},
        std::optional<int> canaryCount = std::nullopt);
    QCoro::Task<> cancel(QString sagaId);
    QCoro::Task<> regenerate(QString sagaId, QString guidance, QStringList postIds);
    QCoro::Task<> patchPost(QString sagaId, QString postId, std::optional<bool> skip = std::nullopt,
        std::optional<QMap<QString, QString>> variables = std::nullopt);

private:
    std::shared_ptr<SagaReviewDataSource> _source;
};
