#pragma once

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;
struct ElegantIconButtonStyle;

// The small glyph buttons of the accounts page's cards and rows and of the
// manage accounts sheet: 6 px around the glyph, rounded 8 px corners; an
// 18 px glyph on a card (an expanded window), 20 px on a row.
ElegantIconButtonStyle accountsActionIconStyle(bool card);

// The object name of an action labelled `label`: "accounts-action-" and the
// label in lower case, words joined by "-".
QString accountsActionName(const QString& label);

// An action glyph whose label is its tooltip and accessible name, in the
// given ink (the secondary text colour without one), in the card or row form.
ElegantIconButton* accountsActionIcon(
    KitIcon icon, const QString& label, std::optional<QRgb> ink, QWidget* parent, bool card = false);

// Gives the action glyphs the size of the card or row form (the ones gone
// meanwhile are passed over).
void setActionIconForm(const QList<QPointer<ElegantIconButton>>& buttons, bool card);

class ElegantToneChip;

// The solid chip of an action in `tone` (a health issue's "Reconnect"):
// tappable, emitting activated().
ElegantToneChip* accountsActionChip(const QString& text, ElegantTone tone, QWidget* parent);

// The solid warning chip of an action on a card, a row or an account row
// ("Review setup", "Finish setup").
ElegantToneChip* accountsWarningChip(const QString& text, QWidget* parent);
