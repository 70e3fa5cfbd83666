#pragma once

#include "data/planning/rule_wording.h"
#include "ui/kit/elegant_surface.h"

#include <QList>
#include <QWidget>

class KitFlowLayout;

// Pieces the rule pages share.
namespace rule_parts {
ElegantTone tone(rule_wording::Tone tone);
// A wrap of small tone chips, 8 pixels apart both ways; none for no chips.
QWidget* chipWrap(const QList<rule_wording::Chip>& chips, QWidget* parent = nullptr);
QWidget* chipWrap(const QStringList& labels, QWidget* parent = nullptr);
} // namespace rule_parts
