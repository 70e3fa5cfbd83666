#include "features/planning/work_row_card.h"

#include "features/planning/planning_widgets.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

WorkRowCard::WorkRowCard(WorkRow row, Handlers handlers, QWidget* context, QWidget* parent)
    : QWidget(parent)
    , _row(std::move(row))
    , _handlers(std::move(handlers))
{
    const auto px = [context](qreal v) { return ZoomScope::px(context, v); };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, px(12));
    _card = new ElegantCard;
    _card->setAccessibleName(_row.title);
    auto* line = new QHBoxLayout;
    auto* name = new KitLabel(_row.title, KitText::subtitle);
    name->setMaxLines(2);
    line->addWidget(name, 1);
    line->addWidget(
        new ElegantToneChip(_row.status, planning_widgets::elegantTone(_row.statusTone)), 0, Qt::AlignTop);
    const QString id = _row.id;
    if (_row.studio) {
        auto* studio = new ElegantIconButton(KitIcon::pencil, QStringLiteral("Open studio"));
        studio->setFixedSize(px(32), px(32));
        connect(studio, &ElegantIconButton::activated, this, [this, id] {
            if (_handlers.openStudio)
                _handlers.openStudio(id);
        });
        line->addWidget(studio, 0, Qt::AlignTop);
    }
    _manage = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Manage"));
    _manage->setFixedSize(px(32), px(32));
    _manage->setEnabled(!_row.menu.isEmpty());
    connect(_manage, &ElegantIconButton::activated, this, [this, id] {
        // The handler outlives the row: a row scrolled away while its menu
        // is open still gets its action carried out.
        planning_widgets::showActionMenu(
            _manage, _row.menu, [act = _handlers.act, id](PlanningAction action) {
                if (act)
                    act(id, action);
            });
    });
    line->addWidget(_manage, 0, Qt::AlignTop);
    _card->bodyLayout()->addLayout(line);
    if (_row.opens) {
        _card->setTappable(true);
        connect(_card, &ElegantCard::activated, this, [this, id] {
            if (_handlers.open)
                _handlers.open(id);
        });
    }
    planning_widgets::addDescription(_card, _row.description);
    if (!_row.meta.isEmpty())
        _card->bodyLayout()->addWidget(new KitLabel(_row.meta, KitText::small, ink(&AppTheme::txtTertiary)));
    if (!_row.note.isEmpty()) {
        auto* note = new KitLabel(_row.note, KitText::small, ink(&AppTheme::warningClr));
        QFont font = note->font();
        font.setItalic(true);
        note->setFont(font);
        _card->bodyLayout()->addWidget(note);
    }
    if (!_row.chips.isEmpty()) {
        auto* strip = new QWidget;
        auto* flow = new KitFlowLayout(strip, px(6), px(6));
        for (const WorkRow::Chip& chip : _row.chips)
            flow->addWidget(new ElegantToneChip(chip.text, planning_widgets::elegantTone(chip.tone)));
        _card->bodyLayout()->addWidget(strip);
    }
    outer->addWidget(_card);
}
