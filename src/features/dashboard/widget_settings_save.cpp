#include "features/dashboard/widget_settings_save.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/dashboard/home_widget.h"
#include "features/dashboard/widget_tile_rules.h"
#include "navigation/route_utils.h"
#include "net/dio_client.h"
#include "net/error_translator.h"
#include "net/http_error.h"

namespace widget_settings {

namespace {

std::optional<QString> textAt(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

QCoro::Task<WidgetSaveReply> patchInstance(DioClient* client, QString id, Json patch)
{
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const HttpResponse response = co_await client->patch(instancePath(id), std::move(patch), options);
        co_return WidgetSaveReply { response.statusCode(), response.isJson() ? response.body() : Json() };
    } catch (const HttpError& e) {
        // The sheet shows this text: the friendly form, never the request line.
        throw WidgetSaveError(friendlyErrorMessage(e).toStdString(), e.body());
    }
}

} // namespace

std::optional<WidgetSettings> settingsFor(const HomeWidget& widget)
{
    const std::optional<QString> id = widget_tile::widgetInstanceId(widget);
    if (!id)
        return std::nullopt;
    const Json& meta = *widget.metadata;
    WidgetSettings settings;
    settings.widgetInstanceId = *id;
    settings.synthesisFocus = textAt(meta, "synthesisFocus");
    settings.actionPolicy = textAt(meta, "actionPolicy");
    if (const Json* subject = json::find(meta, "subject"); subject && subject->is_object()) {
        const std::optional<QString> subjectId = textAt(*subject, "id");
        const std::optional<QString> name = textAt(*subject, "name");
        if (subjectId && !subjectId->isEmpty() && name)
            settings.subject = WidgetSubject { *subjectId, *name };
    }
    return settings;
}

QString instancePath(const QString& widgetInstanceId)
{
    return QStringLiteral("/dashboard/widget-instance/") + url_utils::pathSegment(widgetInstanceId);
}

WidgetSave saveOver(DioClient* client)
{
    DioClient* target = client ? client : &DioClient::instance();
    // A plain lambda that starts a coroutine taking its arguments by value,
    // so nothing of the lambda is needed once the request runs.
    return
        [target](QString id, Json patch) { return patchInstance(target, std::move(id), std::move(patch)); };
}

} // namespace widget_settings

namespace widget_settings {

bool openSheet(const QWidget* context, const HomeWidget& widget, const WidgetSave& save)
{
    const std::optional<WidgetSettings> settings = settingsFor(widget);
    if (!settings)
        return false;
    if (ResponsiveUtils::windowWidth(context) >= 600)
        runDetached(WidgetSettingsSheet::showOnDesktop(context, *settings, save));
    else
        runDetached(WidgetSettingsSheet::showOnMobile(context, *settings, save));
    return true;
}

} // namespace widget_settings
