#pragma once

#include "features/planning/planning_actions.h"
#include "features/planning/work_list_source.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QList>
#include <QString>

#include <functional>

class KeyedColumn;

class ElegantCard;
class LoadFaces;
class QHBoxLayout;
class QWidget;

// Small widgets and menus the planning pages share.
namespace planning_widgets {

// The kit's look for a planning tone.
ElegantTone elegantTone(PlanningTone tone);

// A drawn glyph before `text`, both in one row.
QHBoxLayout* glyphRow(KitIcon icon, QWidget* text, const KitInk& colour);
QHBoxLayout* glyphRow(KitIcon icon, QWidget* text);

// The secondary two-line description under a card's title; nothing for a
// blank text.
void addDescription(ElegantCard* card, const QString& text);

// The actions menu under `anchor` (nothing for no actions); `act` runs with
// the chosen one, destructive ones drawn in the critical tone.
void showActionMenu(QWidget* anchor, const QList<PlanningAction>& actions,
    std::function<void(PlanningAction)> act, int menuWidth = 200);

// The body of a detail page: the page's margins around its faces (handed
// back in `faces`), whose content is a keyed column of its sections (handed
// back in `column`).
QWidget* detailBody(QWidget* page, LoadFaces*& faces, KeyedColumn*& column);

// What a failed load says: its message, or a plain word when it has none.
QString failureText(const QString& message);

// A loading face of placeholder rows, one per entry of `lines` with that
// many lines each.
QWidget* skeletonFace(QWidget* page, const QList<int>& lines);

} // namespace planning_widgets
