#include "data/business/pipeline.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/business/business_reading.h"
#include "data/business/business_wording.h"
#include "net/dio_client.h"

#include <array>
#include <cstdlib>

namespace {

QString vendorWord()
{
    return QLatin1String(pipelineCrmVendor);
}

QString days(qint64 n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

} // namespace

PipelineStage pipelineStageFrom(const std::optional<QString>& wire)
{
    static const std::array<std::pair<const char*, PipelineStage>, 5> stages { {
        { "NEW", PipelineStage::newLead },
        { "NURTURING", PipelineStage::nurturing },
        { "CALL_SCHEDULED", PipelineStage::callScheduled },
        { "PROPOSAL", PipelineStage::proposal },
        { "NEGOTIATING", PipelineStage::negotiating },
    } };
    if (wire) {
        for (const auto& [text, stage] : stages) {
            if (*wire == QLatin1String(text))
                return stage;
        }
    }
    return PipelineStage::other;
}

QString textForm(PipelineStage stage)
{
    static const std::array<const char*, 6> names { "newLead", "nurturing", "callScheduled", "proposal",
        "negotiating", "other" };
    return QStringLiteral("PipelineStage.") + QLatin1String(names[static_cast<int>(stage)]);
}

PipelineCounts PipelineCounts::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineCounts c;
    c.totalInFunnel = r.truncatedInteger("totalInFunnel");
    c.needsAttentionCount = r.truncatedInteger("needsAttentionCount");
    c.closeToClosingCount = r.truncatedInteger("closeToClosingCount");
    c.callScheduledCount = r.truncatedInteger("callScheduledCount");
    c.stalledCount = r.truncatedInteger("stalledCount");
    return c;
}

PipelineStore PipelineStore::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineStore s;
    s.label = business::text(r, "label", s.label);
    s.isAvailable = business::text(r, "status", QStringLiteral("ok")) != QLatin1String("unavailable");
    return s;
}

std::optional<PipelineChase> PipelineChase::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const json::Reader r(value);
    PipelineChase c;
    c.lastTouchAt = business::date(r, "lastTouchAt");
    if (const std::optional<Json> meta = r.objectIfMap("leadMeta")) {
        const json::Reader m(*meta);
        c.closeProbability = m.optNumber("closeProbability");
        c.sentiment = m.optString("sentiment");
    }
    return c;
}

PipelineLead PipelineLead::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineLead l;
    l.name = business::text(r, "name", l.name);
    l.stage = pipelineStageFrom(r.optString("stageCanonical"));
    l.entityKind = business::text(r, "entityKind", l.entityKind);
    l.storeId = r.optString("storeId");
    l.sourceRecordId = r.optString("sourceRecordId");
    l.needsAttention = r.exactTrue("needsAttention");
    l.closeToClosing = r.exactTrue("closeToClosing");
    l.stalled = r.exactTrue("stalled");
    l.isChaseOnly = business::text(r, "source") == QLatin1String("chase-only");
    l.nextActionAt = business::date(r, "nextActionAt");
    l.contactId = r.optString("contactId");
    if (const Json* chase = r.raw("chase"))
        l.chase = PipelineChase::fromJson(*chase);
    return l;
}

QString PipelineLead::relativeLabel(const QDateTime& now) const
{
    if (stalled)
        return QStringLiteral("stalled \u00B7 past its own follow-up window");
    if (chase && chase->lastTouchAt) {
        const qint64 d = business::wholeDays(*chase->lastTouchAt, now);
        if (d == 0)
            return QStringLiteral("touched today");
        if (d == 1)
            return QStringLiteral("last touched yesterday");
        return QStringLiteral("last touched ") + QString::number(d) + QStringLiteral(" days ago");
    }
    if (!nextActionAt)
        return chase ? QStringLiteral("never touched") : QStringLiteral("no follow-up scheduled");
    const qint64 d = business::wholeDays(now, *nextActionAt);
    if (d < 0)
        return QStringLiteral("follow-up overdue by ") + days(std::llabs(d));
    if (d == 0)
        return QStringLiteral("follow-up due today");
    return QStringLiteral("follow-up in ") + days(d);
}

PipelineData PipelineData::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineData d;
    d.stores = business::list(r, "stores", &PipelineStore::fromJson);
    d.rows = business::list(r, "rows", &PipelineLead::fromJson);
    if (const std::optional<Json> counts = r.objectIfMap("counts"))
        d.counts = PipelineCounts::fromJson(*counts);
    d.outOfFunnelCount = r.truncatedInteger("outOfFunnelCount");
    return d;
}

QList<PipelineStore> PipelineData::unavailableStores() const
{
    QList<PipelineStore> out;
    for (const PipelineStore& store : stores) {
        if (!store.isAvailable)
            out.append(store);
    }
    return out;
}

PipelineService::PipelineService(DioClient* client)
    : _client(client)
{ }

PipelineData PipelineService::read(const Json& body)
{
    return body.is_object() ? PipelineData::fromJson(body) : PipelineData {};
}

QCoro::Task<PipelineData> PipelineService::loadPipeline()
{
    RequestOptions options;
    options.query = { { QStringLiteral("limit"), QStringLiteral("100") } };
    const HttpResponse response
        = co_await _client->get(QStringLiteral("/dashboard/pipeline/resolved"), options);
    if (!response.body().is_object())
        co_return PipelineData {};
    PipelineData data = PipelineData::fromJson(response.body());
    debugPrint(QStringLiteral("[PipelineService] %1 lead(s) across %2 store(s), total=%3")
                   .arg(data.rows.size())
                   .arg(data.stores.size())
                   .arg(data.counts.totalInFunnel));
    co_return data;
}

// --- The row panel's records.

PipelineStageOption PipelineStageOption::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { business::text(r, "value"), business::text(r, "label") };
}

PipelineDetailField PipelineDetailField::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineDetailField f;
    f.key = business::text(r, "key");
    f.label = business::text(r, "label");
    f.value = r.optString("value");
    f.editable = r.exactTrue("editable");
    return f;
}

PipelineChaseDetail PipelineChaseDetail::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineChaseDetail c;
    c.status = business::text(r, "status");
    c.lastTouchAt = business::date(r, "lastTouchAt");
    c.stalledAt = business::date(r, "stalledAt");
    c.sequenceName = r.optString("sequenceName");
    (void)r.optString("stage"); // not shown, but a stage of another kind is a broken answer
    return c;
}

PipelineNoteRef PipelineNoteRef::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineNoteRef n;
    n.id = business::text(r, "id");
    n.title = business::text(r, "title", n.title);
    n.at = business::date(r, "at");
    return n;
}

PipelineVeskSide PipelineVeskSide::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineVeskSide v;
    v.contactId = r.optString("contactId");
    v.contactName = r.optString("contactName");
    v.email = r.optString("email");
    v.phone = r.optString("phone");
    if (const std::optional<Json> chase = r.objectIfMap("chase"))
        v.chase = PipelineChaseDetail::fromJson(*chase);
    v.recentNotes = business::list(r, "recentNotes", &PipelineNoteRef::fromJson);
    return v;
}

QString textForm(PipelineVendorGap gap)
{
    return QStringLiteral("PipelineVendorGap.")
        + (gap == PipelineVendorGap::chaseOnly ? QStringLiteral("chaseOnly") : QStringLiteral("unreachable"));
}

PipelineRowDetail PipelineRowDetail::fromJson(const Json& object)
{
    const json::Reader r(object);
    PipelineRowDetail d;
    d.name = business::text(r, "name", d.name);
    d.storeId = r.optString("storeId");
    d.recordId = r.optString("recordId");
    d.fields = business::list(r, "fields", &PipelineDetailField::fromJson);
    if (const std::optional<Json> vesk = r.objectIfMap("vesk"))
        d.vesk = PipelineVeskSide::fromJson(*vesk);
    const QString gap = business::text(r, "vendorUnavailableReason");
    if (gap == QLatin1String("chase-only"))
        d.vendorGap = PipelineVendorGap::chaseOnly;
    else if (gap == QLatin1String("unreachable"))
        d.vendorGap = PipelineVendorGap::unreachable;
    return d;
}

QString textForm(PipelineWriteFailure failure)
{
    static const std::array<const char*, 5> names { "needsReconsent", "noSuchStore", "fieldNotWritable",
        "vendorRejected", "unreachable" };
    return QStringLiteral("PipelineWriteFailure.") + QLatin1String(names[static_cast<int>(failure)]);
}

PipelineWriteResult PipelineWriteResult::fromJson(const Json& object)
{
    static const std::array<std::pair<const char*, PipelineWriteFailure>, 5> reasons { {
        { "needs-reconsent", PipelineWriteFailure::needsReconsent },
        { "no-such-store", PipelineWriteFailure::noSuchStore },
        { "field-not-writable", PipelineWriteFailure::fieldNotWritable },
        { "vendor-rejected", PipelineWriteFailure::vendorRejected },
        { "unreachable", PipelineWriteFailure::unreachable },
    } };
    const json::Reader r(object);
    PipelineWriteResult w;
    w.ok = r.exactTrue("ok");
    const QString reason = business::text(r, "reason");
    for (const auto& [text, failure] : reasons) {
        if (reason == QLatin1String(text))
            w.failure = failure;
    }
    w.detail = r.optString("detail");
    return w;
}

QString PipelineWriteResult::message() const
{
    const bool hasDetail = detail && !detail->trimmed().isEmpty();
    if (!failure) {
        if (ok)
            return QStringLiteral("Saved.");
        return hasDetail ? *detail : QStringLiteral("I couldn't save that change.");
    }
    switch (*failure) {
    case PipelineWriteFailure::needsReconsent:
        return vendorWord() + QStringLiteral(" needs reconnecting before I can make changes for you.");
    case PipelineWriteFailure::noSuchStore:
        return detail ? *detail : QStringLiteral("This one isn't in a CRM you connected.");
    case PipelineWriteFailure::fieldNotWritable:
        return QStringLiteral("I can't change that field from here.");
    case PipelineWriteFailure::vendorRejected:
        return vendorWord()
            + (hasDetail ? QStringLiteral(" refused the change: ") + *detail
                         : QStringLiteral(" refused the change."));
    case PipelineWriteFailure::unreachable:
        break;
    }
    return QStringLiteral("I couldn't reach ") + vendorWord()
        + QStringLiteral(" just now. Try again in a moment.");
}

PipelineRowService::PipelineRowService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<QList<PipelineStageOption>> PipelineRowService::loadStageOptions(
    QString kind, std::optional<QString> storeId)
{
    if (!storeId)
        co_return {};
    try {
        RequestOptions options;
        options.query = { { QStringLiteral("kind"), kind } };
        const QString path
            = QStringLiteral("/dashboard/pipeline/stage-options/") + url_utils::pathSegment(*storeId);
        const HttpResponse response = co_await _client->get(path, options);
        if (!response.body().is_object())
            co_return {};
        co_return business::list(json::Reader(response.body()), "options", &PipelineStageOption::fromJson);
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[PipelineRowService] stage options unavailable: ") + QString::fromUtf8(e.what()));
    }
    co_return {};
}

QCoro::Task<PipelineRowDetail> PipelineRowService::loadDetail(QString kind, QString name,
    std::optional<QString> contactId, std::optional<QString> storeId, std::optional<QString> recordId)
{
    const QString chaseOnly = QStringLiteral("chase-only");
    const QString path = QStringLiteral("/dashboard/pipeline/row/")
        + (storeId ? url_utils::pathSegment(*storeId) : chaseOnly) + QLatin1Char('/')
        + (recordId ? url_utils::pathSegment(*recordId) : chaseOnly);
    RequestOptions options;
    options.query = { { QStringLiteral("kind"), kind }, { QStringLiteral("name"), name } };
    if (contactId)
        options.query.append({ QStringLiteral("contactId"), *contactId });
    const HttpResponse response = co_await _client->get(path, options);
    if (!response.body().is_object()) {
        PipelineRowDetail bare;
        bare.name = name;
        co_return bare;
    }
    co_return PipelineRowDetail::fromJson(response.body());
}

QCoro::Task<PipelineWriteResult> PipelineRowService::write(
    QString storeId, QString recordId, QString kind, QMap<QString, QString> changes)
{
    Json changeMap = Json::object();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        changeMap[json::toStd(it.key())] = json::toStd(it.value());
    Json body { { "kind", json::toStd(kind) }, { "changes", std::move(changeMap) } };
    const QString path = QStringLiteral("/dashboard/pipeline/row/") + url_utils::pathSegment(storeId)
        + QLatin1Char('/') + url_utils::pathSegment(recordId);
    const HttpResponse response = co_await _client->patch(path, std::move(body));
    if (!response.body().is_object()) {
        PipelineWriteResult refused;
        refused.failure = PipelineWriteFailure::unreachable;
        co_return refused;
    }
    co_return PipelineWriteResult::fromJson(response.body());
}
