#include "features/profile/what_i_make_page.h"

#include "features/profile/what_i_make_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/setup_list_page.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget* categoryLabel(const SkillGroup& group)
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("skillCategory"));
    auto* column = new QVBoxLayout(block);
    Zoom::setMargins(block, column, 4, 12, 4, 8);
    Zoom::setSpacing(block, column, 2);
    auto* caption = new KitLabel(group.caption, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
    caption->setObjectName(QStringLiteral("skillCategoryCaption"));
    column->addWidget(caption);
    auto* line = new KitLabel(group.line, KitText::small, ink(&AppTheme::txtTertiary));
    line->setObjectName(QStringLiteral("skillCategoryLine"));
    column->addWidget(line);
    return block;
}

QWidget* skillCard(const SkillCatalogItem& item)
{
    // The list lays rows edge to edge: each card keeps its gap below it.
    auto* row = new QWidget;
    auto* rowLayout = new QVBoxLayout(row);
    Zoom::setMargins(row, rowLayout, 0, 0, 0, 12);
    auto* card = new ElegantCard;
    rowLayout->addWidget(card);
    card->setObjectName(QStringLiteral("skillCard"));
    auto* head = new QHBoxLayout;
    Zoom::setSpacing(card, head, 8);
    auto* label = new KitLabel(item.label, KitText::heading);
    label->setObjectName(QStringLiteral("skillLabel"));
    head->addWidget(label);
    if (WhatIMakeViewModel::isEarlyVersion(item)) {
        auto* chip = new ElegantToneChip(QStringLiteral("Early version"), ElegantTone::neutral);
        chip->setObjectName(QStringLiteral("skillEarlyVersion"));
        head->addWidget(chip, 0, Qt::AlignVCenter);
    }
    head->addStretch(1);
    card->bodyLayout()->addLayout(head);
    if (!item.description.isEmpty()) {
        auto* description = new KitLabel(item.description, KitText::body, ink(&AppTheme::txtSecondary));
        description->setObjectName(QStringLiteral("skillDescription"));
        card->bodyLayout()->addWidget(description);
    }
    return row;
}

} // namespace

WhatIMakePage::WhatIMakePage(ProfileServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new WhatIMakeViewModel(std::move(services), this))
{
    setObjectName(QStringLiteral("whatIMakePage"));
    _page = new SetupListPage(QStringLiteral("What I can make"),
        PageIntroContent { QStringLiteral("what-i-make"), QStringLiteral("I can make"),
            QStringLiteral("Everything I can produce for you, and what each one gives you. Ask for any of "
                           "these in chat."),
            QStringLiteral("What"),
            QStringLiteral("\"Draft a two-page proposal I can download and send.\"") });
    _page->setSkeletonCount(4);
    connect(_page, &SetupListPage::refreshRequested, _vm, [this] { _vm->load(); });
    AppScaffold::fill(this, QStringLiteral("What I can make"), _page);
    connect(_vm, &ViewModel::changed, this, &WhatIMakePage::render);
    render();
    _vm->load();
}

void WhatIMakePage::render()
{
    const WhatIMakeState& s = _vm->state();
    _page->show(s.items);
    if (!s.items.isLoaded())
        return;
    const QList<SkillCatalogItem> items = _vm->items();
    if (items.isEmpty()) {
        _page->setItems(1, [](int) -> QWidget* {
            return new ElegantEmptyState({ QStringLiteral("Nothing here yet"),
                QStringLiteral(
                    "More outputs will appear here as Vesk expands what it can create for you.") });
        });
        return;
    }
    // One row per category label and per entry, in the groups' order.
    struct Row {
        int group;
        int item; // -1: the group's label
    };
    const QList<SkillGroup> groups = WhatIMakeViewModel::groups(items);
    QList<Row> rows;
    for (int g = 0; g < groups.size(); ++g) {
        rows.append({ g, -1 });
        for (int i = 0; i < groups[g].items.size(); ++i)
            rows.append({ g, i });
    }
    _page->setItems(int(rows.size()), [groups, rows](int index) -> QWidget* {
        const Row row = rows.value(index);
        const SkillGroup& group = groups[row.group];
        return row.item < 0 ? categoryLabel(group) : skillCard(group.items[row.item]);
    });
}
