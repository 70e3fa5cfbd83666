#pragma once

#include "features/planning/planning_actions.h"
#include "features/planning/work_list_source.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>

enum class StrategyTone;

class KeyedColumn;
class KitLabel;
struct PaginatedListSettings;
class QVBoxLayout;

class ElegantCard;
class LoadFaces;
class QHBoxLayout;
class QWidget;

// Small widgets and menus the planning pages share.
namespace planning_widgets {

// The kit's look for a planning tone, and for a strategy's.
ElegantTone elegantTone(PlanningTone tone);
ElegantTone elegantTone(StrategyTone tone);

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

// The body of a page over a paged list: `head`, the column of the widgets
// above the list (`column`, spaced at the page's zoom), over `listSlot`,
// where the list goes.
QWidget* pagedBody(QWidget* page, QWidget*& head, QVBoxLayout*& column, QVBoxLayout*& listSlot);

// The hidden "Nothing matches your search." line added to `column`, in line
// with the rows under it; the page shows its band (the label's parent).
KitLabel* addNoMatchLine(QVBoxLayout* column);

// The settings of a planning page's paged list, `pageSize` rows a page.
PaginatedListSettings pagedListSettings(int pageSize);

// The face of a paged list whose load failed: the translated error about
// `what` ("your goals") with its retry.
std::function<QWidget*(std::exception_ptr error, std::function<void()> retry)> listErrorBuilder(QString what);

} // namespace planning_widgets
