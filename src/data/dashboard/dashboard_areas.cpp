#include "data/dashboard/dashboard_areas.h"

#include "base/debug_print.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/widget_preview.h"
#include "net/dio_client.h"
#include "net/shared_flight.h"

#include <algorithm>

namespace {

struct AreaRegistryState {
    QList<AreaDescriptor> current = DashboardAreaRegistry::builtIn();
    bool loaded = false;
    std::shared_ptr<SharedFlight<bool>> pending;
};

AreaRegistryState& areaState()
{
    static AreaRegistryState state;
    return state;
}

QString statusWord(const std::optional<int>& status)
{
    return status ? QString::number(*status) : QStringLiteral("null");
}

QList<AreaDescriptor> sortedByOrder(QList<AreaDescriptor> areas)
{
    std::stable_sort(areas.begin(), areas.end(),
        [](const AreaDescriptor& a, const AreaDescriptor& b) { return a.order < b.order; });
    return areas;
}

std::optional<QString> nonEmptyMetadataText(const HomeWidget& widget, const char* key)
{
    if (!widget.metadata)
        return std::nullopt;
    const std::optional<QString> value = json::lenientString(*widget.metadata, key);
    return value && !value->isEmpty() ? value : std::nullopt;
}

} // namespace

std::optional<AreaDescriptor> AreaDescriptor::tryFromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const Json* key = json::find(json, "key");
    const Json* label = json::find(json, "label");
    const Json* order = json::find(json, "order");
    if (!key || !key->is_string() || key->get<std::string>().empty() || !label || !label->is_string()
        || label->get<std::string>().empty() || !order || !order->is_number())
        return std::nullopt;
    return AreaDescriptor { json::toQString(key->get<std::string>()),
        json::toQString(label->get<std::string>()),
        order->is_number_integer() ? int(order->get<qint64>()) : int(order->get<double>()) };
}

DashboardAreasException::DashboardAreasException(QString message, std::optional<int> statusCode)
    : std::runtime_error(message.toStdString())
    , _message(std::move(message))
    , _status(statusCode)
{ }

QString DashboardAreasException::text() const
{
    return QStringLiteral("DashboardAreasException(") + statusWord(_status) + QStringLiteral("): ")
        + _message;
}

DashboardAreasService::DashboardAreasService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<QList<AreaDescriptor>> DashboardAreasService::getAreas() const
{
    DioClient& client = *_client;
    HttpResponse response;
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        response = co_await client.get(QStringLiteral("/dashboard/areas"), options);
    } catch (const HttpError& e) {
        QString message;
        if (e.body().is_object())
            message = json::lenientString(e.body(), "message").value_or(QString());
        if (message.isEmpty())
            message = e.detail();
        if (message.isEmpty())
            message = QStringLiteral("Couldn't load dashboard areas");
        debugPrint(QStringLiteral("[DashboardAreasService] DioException ") + statusWord(e.status())
            + QStringLiteral(": ") + message);
        throw DashboardAreasException(message, e.status());
    }
    if (response.statusCode() != 200 || !response.hasObjectBody())
        throw DashboardAreasException(QStringLiteral("Unexpected response (")
                + QString::number(response.statusCode()) + QLatin1Char(')'),
            response.statusCode());
    const Json* areas = json::find(response.body(), "areas");
    if (!areas || !areas->is_array() || areas->empty())
        throw DashboardAreasException(
            QStringLiteral("Dashboard areas response was empty or malformed"), std::nullopt);
    QList<AreaDescriptor> out;
    for (const Json& element : *areas) {
        if (auto area = AreaDescriptor::tryFromJson(element))
            out << *area;
    }
    if (out.isEmpty())
        throw DashboardAreasException(
            QStringLiteral("Dashboard areas response had no well-formed entries"), std::nullopt);
    co_return out;
}

QList<AreaDescriptor> DashboardAreaRegistry::builtIn()
{
    return { { QStringLiteral("money"), QStringLiteral("Money"), 0 },
        { QStringLiteral("sales"), QStringLiteral("Sales"), 1 },
        { QStringLiteral("customers"), QStringLiteral("Customers"), 2 },
        { QStringLiteral("messaging"), QStringLiteral("Messages"), 3 },
        { QStringLiteral("reputation"), QStringLiteral("Reputation"), 4 },
        { QStringLiteral("marketing"), QStringLiteral("Marketing"), 5 },
        { QStringLiteral("ops"), QStringLiteral("Operations"), 6 },
        { QStringLiteral("market"), QStringLiteral("Market"), 7 } };
}

QCoro::Task<> DashboardAreaRegistry::ensureLoaded(DioClient* client)
{
    AreaRegistryState& state = areaState();
    if (state.loaded)
        co_return;
    if (state.pending) {
        std::shared_ptr<SharedFlight<bool>> pending = state.pending;
        co_await pending->wait();
        co_return;
    }
    auto flight = std::make_shared<SharedFlight<bool>>();
    state.pending = flight;
    try {
        const QList<AreaDescriptor> areas = co_await DashboardAreasService(client).getAreas();
        if (!areas.isEmpty() && areaState().pending == flight) {
            areaState().current = sortedByOrder(areas);
            areaState().loaded = true;
        }
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[DashboardAreaRegistry] /dashboard/areas fetch failed \u2014 keeping existing "
                           "order/labels (will retry on next ensureLoaded call): ")
            + QString::fromUtf8(e.what()));
    }
    if (areaState().pending == flight)
        areaState().pending.reset();
    flight->complete(true);
}

bool DashboardAreaRegistry::isLoaded()
{
    return areaState().loaded;
}

std::optional<QString> DashboardAreaRegistry::labelFor(const QString& key)
{
    for (const AreaDescriptor& area : areaState().current) {
        if (area.key == key)
            return area.label;
    }
    for (const AreaDescriptor& area : builtIn()) {
        if (area.key == key)
            return area.label;
    }
    return std::nullopt;
}

QStringList DashboardAreaRegistry::order()
{
    QStringList keys;
    for (const AreaDescriptor& area : areaState().current)
        keys << area.key;
    return keys;
}

void DashboardAreaRegistry::resetForTesting()
{
    areaState() = AreaRegistryState();
}

namespace tile_ordering {

namespace {

ModuleShapeLookup& moduleShapeLookup()
{
    static ModuleShapeLookup lookup;
    return lookup;
}

} // namespace

void setModuleShapeLookup(ModuleShapeLookup lookup)
{
    moduleShapeLookup() = std::move(lookup);
}

std::optional<QString> shapeIdForHomeWidget(const HomeWidget& widget)
{
    if (auto shape = nonEmptyMetadataText(widget, "shapeId"))
        return shape;
    if (const ModuleShapeLookup& lookup = moduleShapeLookup())
        return lookup(widget.id);
    return std::nullopt;
}

std::optional<QString> areaForHomeWidget(const HomeWidget& widget)
{
    return nonEmptyMetadataText(widget, "areaKey");
}

QString widgetAreaLabel(const QString& areaKey)
{
    if (auto label = DashboardAreaRegistry::labelFor(areaKey))
        return *label;
    QStringList parts = areaKey.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part[0] = part.at(0).toUpper();
    return parts.join(QLatin1Char(' '));
}

QList<HomeWidget> pinAnalyticsFirst(const QList<HomeWidget>& widgets)
{
    std::optional<HomeWidget> analytics;
    std::optional<HomeWidget> conversations;
    QList<HomeWidget> rest;
    for (const HomeWidget& widget : widgets) {
        if (!analytics && widget.id.startsWith(QLatin1String("analytics")))
            analytics = widget;
        else if (!conversations && widget.id.startsWith(QLatin1String("conversations")))
            conversations = widget;
        else
            rest << widget;
    }
    QList<HomeWidget> out;
    if (analytics)
        out << *analytics;
    if (conversations)
        out << *conversations;
    out << rest;
    return out;
}

bool shouldRenderHomeWidget(const HomeWidget& widget, const DashboardConfigViewModel& config)
{
    if (HomeWidgetPreview::hasRenderableContent(widget))
        return true;
    if (!config.loaded())
        return false;
    const std::optional<QString> shape = shapeIdForHomeWidget(widget);
    return shape && config.isSticky(*shape);
}

QList<HomeWidget> orderHomeWidgetsForRender(
    const QList<HomeWidget>& widgets, const DashboardConfigViewModel& config)
{
    if (!config.loaded())
        return pinAnalyticsFirst(widgets);
    QHash<QString, int> orderOf;
    for (const WidgetCustomization& c : config.visibleCustomizations())
        orderOf.insert(c.shapeId, c.order);
    QSet<QString> hidden;
    for (const WidgetCustomization& c : config.customizations()) {
        if (c.hidden)
            hidden.insert(c.shapeId);
    }
    QList<std::pair<int, HomeWidget>> kept;
    for (const HomeWidget& widget : widgets) {
        const std::optional<QString> shape = shapeIdForHomeWidget(widget);
        if (shape && hidden.contains(*shape))
            continue;
        kept.append({ shape ? orderOf.value(*shape, 999999) : 999999, widget });
    }
    std::stable_sort(
        kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<HomeWidget> out;
    for (const auto& entry : kept)
        out << entry.second;
    return out;
}

QList<WidgetAreaSection> groupWidgetIndicesByArea(const QList<int>& indices, const QList<HomeWidget>& widgets)
{
    QList<int> valid;
    for (int index : indices) {
        if (index >= 0 && index < widgets.size())
            valid << index;
    }
    const auto groups = groupItemsByArea<int>(
        valid, [&widgets](const int& index) { return areaForHomeWidget(widgets.at(index)); });
    QList<WidgetAreaSection> sections;
    for (const auto& [key, members] : groups)
        sections << WidgetAreaSection { key, members };
    return sections;
}

QStringList spliceBandOrder(
    const QStringList& fullOrder, const QSet<QString>& bandMembers, const QStringList& newBandOrder)
{
    QStringList out;
    qsizetype next = 0;
    for (const QString& id : fullOrder) {
        if (bandMembers.contains(id) && next < newBandOrder.size())
            out << newBandOrder.at(next++);
        else
            out << id;
    }
    return out;
}

} // namespace tile_ordering
