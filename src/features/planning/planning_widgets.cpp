#include "features/planning/planning_widgets.h"

#include "features/planning/keyed_column.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace planning_widgets {

ElegantTone elegantTone(PlanningTone tone)
{
    switch (tone) {
    case PlanningTone::info:
        return ElegantTone::info;
    case PlanningTone::success:
        return ElegantTone::success;
    case PlanningTone::warning:
        return ElegantTone::warning;
    case PlanningTone::critical:
        return ElegantTone::critical;
    case PlanningTone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

QHBoxLayout* glyphRow(KitIcon icon, QWidget* text, const KitInk& colour)
{
    auto* row = new QHBoxLayout;
    // The row has no widget of its own yet: its gap follows the zoom at the text.
    Zoom::setSpacing(text, row, 8);
    row->addWidget(new KitIconView(icon, 16, colour), 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    return row;
}

QHBoxLayout* glyphRow(KitIcon icon, QWidget* text)
{
    return glyphRow(icon, text, ink(&AppTheme::txtSecondary));
}

void addDescription(ElegantCard* card, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    auto* label = new KitLabel(trimmed, KitText::small, ink(&AppTheme::txtSecondary));
    label->setMaxLines(2);
    card->bodyLayout()->addWidget(label);
}

void showActionMenu(QWidget* anchor, const QList<PlanningAction>& actions,
    std::function<void(PlanningAction)> act, int menuWidth)
{
    if (!anchor || actions.isEmpty())
        return;
    QList<ElegantPopupItem<PlanningAction>> items;
    for (PlanningAction action : actions) {
        ElegantPopupItem<PlanningAction> item { action, planning_actions::label(action) };
        item.destructive = planning_actions::isDestructive(action);
        items << item;
    }
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.menuWidth = menuWidth;
    showElegantPopup<PlanningAction>(anchor, items, std::move(act), options);
}

QWidget* detailBody(QWidget* page, LoadFaces*& faces, KeyedColumn*& column)
{
    auto* body = new QWidget;
    auto* margins = new QVBoxLayout(body);
    Zoom::setMargins(body, margins, 24, 16, 24, 32);
    column = new KeyedColumn(ZoomScope::px(page, 12));
    faces = new LoadFaces(column);
    margins->addWidget(faces);
    return body;
}

QString failureText(const QString& message)
{
    return message.isEmpty() ? QStringLiteral("Something went wrong.") : message;
}

QWidget* skeletonFace(QWidget* page, const QList<int>& lines)
{
    auto* face = new QWidget;
    auto* rows = new QVBoxLayout(face);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(ZoomScope::px(page, 12));
    for (int count : lines)
        rows->addWidget(new ElegantRowSkeleton(count));
    rows->addStretch(1);
    return face;
}

} // namespace planning_widgets
