#pragma once

#include <QString>

class ElegantTextField;
class KitLabel;

// The pieces every template form is built of.
namespace template_form_parts {

// A section's caption.
KitLabel* caption(const QString& text);
// A line of explanation, wrapping.
KitLabel* note(const QString& text);
ElegantTextField* field(const QString& label, const QString& hint, const QString& help = {});

} // namespace template_form_parts
