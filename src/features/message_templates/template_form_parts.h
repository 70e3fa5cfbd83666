#pragma once

#include <QString>

#include <functional>

class ElegantTextField;
class KitLabel;
class PrimaryButton;
class QVBoxLayout;
class QWidget;
template<typename T> class TypedElegantSelect;

// The pieces every template form is built of.
namespace template_form_parts {

// A section's caption.
KitLabel* caption(const QString& text);
// The label above a drop-down.
KitLabel* label(const QString& text);
// A line of explanation, wrapping.
KitLabel* note(const QString& text);
// The language drop-down of every template form: the languages in their
// order, each with the globe (a code not among them is listed as itself so
// that a stored template shows it), showing `code`; a choice calls
// `onChosen`. The form sets the value back and locks it on edit.
TypedElegantSelect<QString>* languageSelect(
    const QString& code, std::function<void(const QString&)> onChosen);
ElegantTextField* field(const QString& label, const QString& hint, const QString& help = {});

// What a form does when its view model closes it: back to the page under it.
void popForm();
// The column of a form's `body` (24 px sides, 16 above, 96 below, items 12 apart).
QVBoxLayout* formColumn(QWidget* body);
// Ends `column` with the full-width submit button labelled `label`.
PrimaryButton* addSubmit(QVBoxLayout* column, const QString& label);
// Fills `page` with the scaffold (back button, scrolling) titled `title` around `body`.
void fillWithScaffold(QWidget* page, const QString& title, QWidget* body);

} // namespace template_form_parts
