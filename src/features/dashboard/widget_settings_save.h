#pragma once

#include "ui/content/widget_settings_sheet.h"

class DioClient;
struct HomeWidget;

namespace widget_settings {

// What a tile's settings sheet starts from: only for metadata with a
// non-empty "widgetInstanceId"; "synthesisFocus" and "actionPolicy" when
// they are texts, "subject" when it is a map with a non-empty text "id" and
// a text "name".
std::optional<WidgetSettings> settingsFor(const HomeWidget& widget);

// "/dashboard/widget-instance/<id>", the id one encoded path segment.
QString instancePath(const QString& widgetInstanceId);

// The sheet's save over `client` (null: the shared client): PATCH of the
// changed keys; a failed request becomes WidgetSaveError with the error
// answer's body.
WidgetSave saveOver(DioClient* client = nullptr);

// Opens the tile's settings sheet: a dialog from 600 logical pixels of
// window width up, a bottom sheet below. False when the tile has none.
bool openSheet(const QWidget* context, const HomeWidget& widget, const WidgetSave& save);

} // namespace widget_settings
