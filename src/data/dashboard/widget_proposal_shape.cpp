#include "data/dashboard/widget_proposal_shape.h"

namespace {

QString specTextForm(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value && !value->is_null() ? json::printed(*value) : QString();
}

} // namespace

std::optional<WidgetSize> widgetSizeFromWire(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return fromWire<WidgetSize>(text->toLower());
}

WidgetProposalDisposition widgetProposalDispositionFromWire(const std::optional<QString>& text)
{
    return text && text->toLower() == QLatin1String("update") ? WidgetProposalDisposition::update
                                                              : WidgetProposalDisposition::create;
}

WidgetSpec WidgetSpec::fromJson(const Json& json)
{
    const json::Reader read(json);
    WidgetSpec spec;
    const std::optional<QString> shape = read.optString("shapeId");
    if (shape && !shape->trimmed().isEmpty())
        spec.shapeId = *shape;
    spec.subjectId = specTextForm(json, "subjectId");
    spec.synthesisFocus = specTextForm(json, "synthesisFocus");
    spec.actionPolicy = specTextForm(json, "actionPolicy");
    spec.size = widgetSizeFromWire(read.optString("size"));
    if (const Json* order = json::find(json, "order"); order && order->is_number())
        spec.order = order->is_number_integer() ? int(order->get<qint64>()) : int(order->get<double>());
    spec.updatesWidgetId = read.optString("updatesWidgetId");
    return spec;
}

Json WidgetSpec::toJson() const
{
    Json out { { "shapeId", json::toStd(shapeId) }, { "subjectId", json::toStd(subjectId) },
        { "synthesisFocus", json::toStd(synthesisFocus) }, { "actionPolicy", json::toStd(actionPolicy) } };
    if (size)
        out["size"] = json::toStd(toWire(*size));
    if (order)
        out["order"] = *order;
    if (updatesWidgetId)
        out["updatesWidgetId"] = json::toStd(*updatesWidgetId);
    return out;
}

WidgetSpec WidgetSpec::copyWith(std::optional<QString> newFocus, std::optional<QString> newPolicy,
    std::optional<WidgetSize> newSize) const
{
    WidgetSpec copy = *this;
    if (newFocus)
        copy.synthesisFocus = *newFocus;
    if (newPolicy)
        copy.actionPolicy = *newPolicy;
    if (newSize)
        copy.size = newSize;
    return copy;
}
