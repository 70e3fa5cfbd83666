#include "features/planning/planning_widgets.h"

#include "data/planning/strategy.h"
#include "features/planning/keyed_column.h"
#include "net/error_translator.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/friendly_error_view.h"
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

ElegantTone elegantTone(StrategyTone tone)
{
    switch (tone) {
    case StrategyTone::info:
        return ElegantTone::info;
    case StrategyTone::success:
        return ElegantTone::success;
    case StrategyTone::warning:
        return ElegantTone::warning;
    case StrategyTone::critical:
        return ElegantTone::critical;
    case StrategyTone::neutral:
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

QWidget* pagedBody(QWidget* page, QWidget*& head, QVBoxLayout*& column, QVBoxLayout*& listSlot)
{
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    head = new QWidget;
    column = new QVBoxLayout(head);
    column->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(head);
    listSlot = new QVBoxLayout;
    listSlot->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addLayout(listSlot, 1);
    column->setSpacing(ZoomScope::px(page, 12));
    return body;
}

KitLabel* addNoMatchLine(QVBoxLayout* column)
{
    auto* noMatch = new KitLabel(
        QStringLiteral("Nothing matches your search."), KitText::body, ink(&AppTheme::txtSecondary));
    auto* band = new CenteredOnDesktop(noMatch, list_band::maxWidth, list_band::margin);
    band->hide();
    column->addWidget(band);
    return noMatch;
}

PaginatedListSettings pagedListSettings(int pageSize)
{
    PaginatedListSettings settings;
    settings.pageSize = pageSize;
    settings.loadMoreThreshold = 0.85;
    settings.skeletonCount = 4;
    settings.listInsets = QMargins(16, 8, 16, 8);
    return settings;
}

std::function<QWidget*(std::exception_ptr error, std::function<void()> retry)> listErrorBuilder(QString what)
{
    return [what](std::exception_ptr error, std::function<void()> retry) -> QWidget* {
        const FriendlyError friendly = translateError(error, what);
        auto* view = new FriendlyErrorView(FriendlyErrorContent { friendly.title, friendly.message });
        QObject::connect(view, &FriendlyErrorView::retryRequested, view, [retry] { retry(); });
        return view;
    };
}

} // namespace planning_widgets
