#include "data/connections/vendor_location_service.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/http_error.h"

namespace {

std::optional<int> vendorLocationStatus(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& http) {
        if (http.response())
            return http.status();
    } catch (...) { }
    return std::nullopt;
}

QString vendorLocationErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) { }
    return QStringLiteral("unknown error");
}

QString vendorLocationPath(const QString& connectionId, const char* tail)
{
    return QStringLiteral("/bios/vendor-locations/") + url_utils::pathSegment(connectionId)
        + QString::fromLatin1(tail);
}

} // namespace

VendorLocationProposalRow VendorLocationProposalRow::fromJson(const Json& value)
{
    const json::Reader r(value);
    VendorLocationProposalRow row;
    row.vendorLocationKey = r.string("vendorLocationKey");
    row.vendorDisplayName = r.string("vendorDisplayName");
    row.proposedSubjectId = r.optString("proposedSubjectId");
    row.confidence = r.number("confidence", 0);
    row.currentlyConfirmedBy = r.optString("currentlyConfirmedBy");
    row.currentlyMappedSubjectId = r.optString("currentlyMappedSubjectId");
    row.currentlyAnswer = r.optString("currentlyAnswer");
    return row;
}

VendorLocationProposalsResult VendorLocationProposalsResult::fromJson(const Json& value)
{
    const json::Reader r(value);
    VendorLocationProposalsResult out;
    out.provider = r.string("provider");
    r.optString("connectionId"); // must be text when present; not kept
    const Json* places = r.raw("places");
    if (places && places->is_array())
        for (const Json& item : *places)
            if (item.is_object()) {
                const OperatorPlace place = OperatorPlace::fromJson(item);
                if (!place.subjectId.isEmpty() && !place.name.isEmpty())
                    out.places.append(place);
            }
    const Json* proposals = r.raw("proposals");
    if (proposals && proposals->is_array())
        for (const Json& item : *proposals)
            if (item.is_object())
                out.proposals.append(VendorLocationProposalRow::fromJson(item));
    return out;
}

Json VendorLocationMappingInput::toJson() const
{
    return Json { { "vendorLocationKey", json::toStd(vendorLocationKey) },
        { "subjectId", json::orNull(subjectId) }, { "answer", json::toStd(answer) },
        { "vendorDisplayName", json::toStd(vendorDisplayName) } };
}

VendorLocationConfirmResult VendorLocationConfirmResult::fromJson(const Json& value)
{
    const json::Reader r(value);
    VendorLocationConfirmResult out;
    out.confirmed = r.optInteger("confirmed");
    out.mapped = r.optInteger("mapped");
    out.notABranch = r.optInteger("notABranch");
    out.wholeBusiness = r.optInteger("wholeBusiness");
    return out;
}

VendorLocationService::VendorLocationService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<VendorLocationProposalsResult> VendorLocationService::fetchProposals(QString connectionId) const
{
    DioClient& client = *_client;
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await client.get(vendorLocationPath(connectionId, "/proposals"));
        if (!response.hasObjectBody())
            throw std::runtime_error("Unexpected proposals response shape");
        co_return VendorLocationProposalsResult::fromJson(response.body());
    } catch (...) {
        failure = std::current_exception();
    }
    const std::optional<int> status = vendorLocationStatus(failure);
    if (status == 404)
        throw VendorLocationConnectionNotFoundException();
    if (status == 400)
        throw VendorLocationUnsupportedProviderException();
    debugPrint(
        QStringLiteral("[VendorLocationService] fetchProposals error: ") + vendorLocationErrorText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<VendorLocationConfirmResult> VendorLocationService::confirmMappings(
    QString connectionId, QList<VendorLocationMappingInput> mappings) const
{
    DioClient& client = *_client;
    Json list = Json::array();
    for (const VendorLocationMappingInput& mapping : mappings)
        list.push_back(mapping.toJson());
    const Json body { { "mappings", list } };
    std::exception_ptr failure;
    std::optional<Json> refusal;
    try {
        const HttpResponse response
            = co_await client.post(vendorLocationPath(connectionId, "/confirm"), body);
        if (!response.hasObjectBody())
            throw std::runtime_error("Unexpected confirm response shape");
        co_return VendorLocationConfirmResult::fromJson(response.body());
    } catch (const HttpError& http) {
        failure = std::current_exception();
        if (http.response())
            refusal = http.body();
    } catch (...) {
        failure = std::current_exception();
    }
    const std::optional<int> status = vendorLocationStatus(failure);
    if (status == 404)
        throw VendorLocationConnectionNotFoundException();
    if (status == 400) {
        if (refusal && refusal->is_object()) {
            const auto reason = refusal->find("reason");
            if (reason != refusal->end() && reason->is_string()
                && reason->get<std::string>() == "place-not-owned") {
                QStringList offending;
                const auto ids = refusal->find("offending");
                if (ids != refusal->end() && ids->is_array())
                    for (const Json& id : *ids)
                        if (id.is_string())
                            offending << QString::fromStdString(id.get<std::string>());
                throw VendorLocationPlaceNotOwnedException(offending);
            }
        }
        throw VendorLocationUnsupportedProviderException();
    }
    debugPrint(
        QStringLiteral("[VendorLocationService] confirmMappings error: ") + vendorLocationErrorText(failure));
    std::rethrow_exception(failure);
}

QString vendorDisplayNameForProvider(const QString& provider)
{
    if (provider == QLatin1String("google_business_profile"))
        return QStringLiteral("Google Business Profile");
    if (provider == QLatin1String("app_store_connect"))
        return QStringLiteral("App Store Connect");
    if (provider == QLatin1String("google_play_console"))
        return QStringLiteral("Google Play");
    if (provider == QLatin1String("amazon_seller_central"))
        return QStringLiteral("Amazon Seller Central");
    if (provider.isEmpty())
        return QStringLiteral("this account");
    QStringList words;
    for (QString part : provider.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        part[0] = part[0].toUpper();
        words << part;
    }
    return words.join(QLatin1Char(' '));
}
