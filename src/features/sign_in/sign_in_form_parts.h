#pragma once

#include <QtGlobal>

class ElegantTextField;
class QString;
class QVBoxLayout;
class QWidget;

// The spacing and the small building steps the signed-out forms share.
namespace sign_in_form {

// Between a form's fields; also the room an error notice opens.
inline constexpr qreal fieldGap = 16;
// The least height of a form's full-width button.
inline constexpr qreal buttonHeight = 48;

// A column on `step` without margins or spacing.
QVBoxLayout* stepColumn(QWidget* step);
// Writes the view model's text into a field only when it differs, so the
// cursor stays where the user left it.
void showText(ElegantTextField* field, const QString& text);

} // namespace sign_in_form
