#pragma once

#include <QtGlobal>

class CleanButton;
class ElegantTextField;
class QString;
class QVBoxLayout;
class QWidget;
class TextActionButton;
enum class CleanButtonVariant;

// Measures and small helpers the signed-out pages share.
namespace SignInPageParts {

// Between a field and what follows it, in logical pixels.
constexpr qreal fieldGap = 16;
// The full-width buttons of the signed-out pages.
constexpr qreal buttonHeight = 48;

// A step's column: no margins, no spacing (the pages add their own gaps).
QVBoxLayout* stepColumn(QWidget* step);

// Sets the field's text only when it differs, so that the caret stays where
// the user left it while the view model echoes their typing.
void showText(ElegantTextField* field, const QString& text);

// A tall button of those pages (15 px above and below its label) that
// stretches across its row.
CleanButton* tallButton(const QString& label, CleanButtonVariant variant, QWidget* parent);

// The footer under a page's card holding `link` centred.
QWidget* centredFooter(TextActionButton* link);

} // namespace SignInPageParts
