#include "buses/widget_failure_bus.h"

#include "base/debug_print.h"

namespace {

// A JSON value as text: strings as they are, other scalars in their JSON
// spelling; none for a missing or null value.
std::optional<QString> textOf(const Json& json, const char* key)
{
    if (!json.is_object() || !json.contains(key))
        return std::nullopt;
    const Json& value = json[key];
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

WidgetFailure WidgetFailure::fromJson(const Json& json)
{
    WidgetFailure failure;
    failure.module = textOf(json, "module").value_or(QString());
    failure.shapeId = textOf(json, "shapeId");
    failure.title = textOf(json, "title");
    auto message = textOf(json, "error");
    if (!message)
        message = textOf(json, "message");
    if (message && !message->trimmed().isEmpty())
        failure.message = *message;
    return failure;
}

QString WidgetFailure::displayName() const
{
    if (title && !title->trimmed().isEmpty())
        return title->trimmed();
    QString spaced = module.trimmed();
    if (spaced.isEmpty())
        return QStringLiteral("A card");
    spaced.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word.at(0).toUpper();
    return words.isEmpty() ? QStringLiteral("A card") : words.join(QLatin1Char(' '));
}

WidgetFailureBus& WidgetFailureBus::instance()
{
    static WidgetFailureBus* bus = new WidgetFailureBus;
    return *bus;
}

void WidgetFailureBus::publish(const WidgetFailure& failure)
{
    const QString key = failure.key();
    if (_published.contains(key))
        return;
    _published.insert(key);
    debugPrint(QStringLiteral("[WidgetFailureBus] ") + key + QStringLiteral(": ") + failure.message);
    emit published(failure);
}
