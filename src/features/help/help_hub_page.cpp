#include "features/help/help_hub_page.h"

#include "data/core/help_catalog.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_filter_bar.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <tuple>

namespace {

constexpr CardStyle exampleStyle { KitInsets::symmetric(12, 8), 6, ElegantElevation::flat,
    ink(&AppTheme::bgSecondary) };

const QString helpFilterAsset = QStringLiteral("assets/icons/filter.svg");

// Each topic's asset and the outline glyph drawn when the build ships no
// such file (it ships few).
std::pair<QString, KitIcon> topicIcon(HelpTopic topic)
{
    const auto asset = [](const char* name) -> QString {
        return QStringLiteral("assets/icons/") + QLatin1String(name) + QStringLiteral(".svg");
    };
    switch (topic) {
    case HelpTopic::goalsStrategy:
        return { asset("target"), KitIcon::target };
    case HelpTopic::watching:
        return { asset("eye_open"), KitIcon::bell };
    case HelpTopic::dashboard:
        return { asset("home"), KitIcon::home };
    case HelpTopic::approvals:
        return { asset("check"), KitIcon::checkCircle };
    case HelpTopic::checkIns:
        return { asset("automated"), KitIcon::calendar };
    case HelpTopic::messaging:
        return { asset("messaging"), KitIcon::messageSquare };
    case HelpTopic::office:
        return { asset("office"), KitIcon::briefcase };
    case HelpTopic::publishing:
        return { asset("post"), KitIcon::send };
    case HelpTopic::teamSupporters:
        return { asset("team"), KitIcon::users };
    case HelpTopic::analytics:
        return { asset("analytics"), KitIcon::barChart };
    case HelpTopic::ads:
        return { asset("campaign"), KitIcon::trendingUp };
    case HelpTopic::money:
        return { asset("business"), KitIcon::heartHandshake };
    case HelpTopic::personalizing:
        return { asset("personalized"), KitIcon::settings };
    case HelpTopic::research:
        return { asset("article"), KitIcon::newspaper };
    case HelpTopic::documents:
        return { asset("documents"), KitIcon::fileText };
    case HelpTopic::creating:
        return { asset("magic"), KitIcon::sparkles };
    case HelpTopic::accounts:
        return { asset("account"), KitIcon::user };
    }
    return { helpFilterAsset, KitIcon::filter };
}

QWidget* glyph(KitIcon icon)
{
    auto* view = new KitIconView(icon, 18, ink(&AppTheme::txtTertiary));
    return view;
}

} // namespace

HelpHubPage::HelpHubPage(HelpHubStart start, HelpServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _model = new HelpHubViewModel(std::move(services), start, this);
    _search = new KitTextController(this);

    // Controls bar.
    auto* bar = new ElegantFilterBar;
    auto* field = new PageSearchField(_search, QStringLiteral("Search prompts and how-tos"));
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addControl(field);
    _typeButton = new ElegantDropdownButton(help_hub::typeLabel(start.type));
    _topicButton = new ElegantDropdownButton(help_hub::topicLabel(start.topic));
    bar->addControl(_typeButton);
    bar->addControl(_topicButton);
    connect(_typeButton, &ElegantDropdownButton::activated, this, &HelpHubPage::openTypeMenu);
    connect(_topicButton, &ElegantDropdownButton::activated, this, &HelpHubPage::openTopicMenu);
    connect(_search, &KitTextController::textChanged, _model, &HelpHubViewModel::setQuery);

    // The list: every row once, in display order.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 8);
    const QList<HelpPrompt>& prompts = help_catalog::prompts();
    const QList<HelpHowTo>& howTos = help_catalog::howTos();
    for (const HelpRow& row : help_hub::allRows()) {
        QWidget* widget = nullptr;
        switch (row.kind) {
        case HelpRow::Kind::group: {
            auto* label = new ElegantSectionLabel(help_topic::label(row.topic));
            label->setContentsMargins(0, ZoomScope::px(this, 12), 0, 0);
            widget = label;
            break;
        }
        case HelpRow::Kind::howTo:
            widget = buildHowTo(howTos.at(row.index));
            break;
        case HelpRow::Kind::prompt:
            widget = buildPrompt(prompts.at(row.index));
            break;
        }
        column->addWidget(widget);
        _rows << widget;
    }
    column->addStretch(1);
    _scroll = KitLayouts::plainScrollArea(new QScrollArea);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setWidget(list);

    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(
        new KitIconView(KitIcon::search, 32, ink(&AppTheme::txtTertiary)), 0, Qt::AlignHCenter);
    auto* emptyText
        = new KitLabel(QString::fromUtf8(help_hub::emptyText), KitText::body, ink(&AppTheme::txtSecondary));
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    _empty = empty;

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    // The frame's band centres the page at most 1,280 pixels wide; the
    // gutters keep the bar and the rows off a narrow window's edges.
    Zoom::setMargins(body, bodyColumn, 16, 8, 16, 0);
    Zoom::setSpacing(body, bodyColumn, 12);
    bodyColumn->addWidget(bar);
    bodyColumn->addWidget(_scroll, 1);
    bodyColumn->addWidget(_empty, 1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("profile.help"), QStringLiteral("Help"),
            QStringLiteral(
                "Things you can ask me to do, and step-by-step guides. Copy a prompt into chat, or follow a "
                "how-to. Search or filter to find what you need."),
            {}, {} } };
    options.showBack = true;
    AppScaffold::fill(this, QStringLiteral("Help"), body, options);

    connect(_model, &ViewModel::changed, this, &HelpHubPage::render);
    render();
}

QWidget* HelpHubPage::buildPrompt(const HelpPrompt& prompt)
{
    auto* examples = new QWidget;
    auto* column = new QVBoxLayout(examples);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 8);
    for (const QString& example : prompt.examples) {
        auto* inner = new QWidget;
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        auto* text = new KitLabel(example, KitText::small);
        row->addWidget(text, 1);
        auto* copy = new ElegantIconButton(KitIcon::copy, QStringLiteral("Copy"));
        row->addWidget(copy, 0, Qt::AlignTop);
        connect(
            copy, &ElegantIconButton::activated, _model, [this, example] { _model->copyExample(example); });
        column->addWidget(new ElegantCard(inner, exampleStyle, nullptr));
    }
    auto* accordion = new ElegantAccordion(new KitLabel(prompt.question, KitText::subtitle), examples);
    accordion->setLeading(glyph(KitIcon::lightbulb));
    return accordion;
}

QWidget* HelpHubPage::buildHowTo(const HelpHowTo& howTo)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 10);
    column->addWidget(new KitLabel(howTo.summary, KitText::small, ink(&AppTheme::txtSecondary)));
    for (int i = 0; i < howTo.steps.size(); ++i) {
        auto* row = new QHBoxLayout;
        Zoom::setSpacing(this, row, 8);
        row->addWidget(new KitLabel(QString::number(i + 1) + QLatin1Char('.'), TextSpec { 14, 600, 0.2, 1.4 },
                           fixedInk(AppTheme::accent)),
            0, Qt::AlignTop);
        row->addWidget(new KitLabel(howTo.steps.at(i).text, KitText::small), 1);
        column->addLayout(row);
    }
    if (howTo.action) {
        auto* button = new PrimaryButton(howTo.action->label);
        const HelpActionKind kind = howTo.action->kind;
        connect(button, &PrimaryButton::activated, _model, [this, kind] { _model->runAction(kind); });
        column->addWidget(button, 0, Qt::AlignLeft);
        _actionButtons << button;
    }
    auto* accordion = new ElegantAccordion(new KitLabel(howTo.title, KitText::subtitle), content);
    accordion->setLeading(glyph(KitIcon::tableOfContents));
    return accordion;
}

void HelpHubPage::render()
{
    const HelpHubState& s = _model->state();
    _typeButton->setLabel(help_hub::typeLabel(s.type));
    _topicButton->setLabel(help_hub::topicLabel(s.topic));
    const QList<bool> shown = _model->rowVisibility();
    bool any = false;
    for (int i = 0; i < _rows.size(); ++i) {
        _rows.at(i)->setVisible(shown.at(i));
        any = any || shown.at(i);
    }
    _scroll->setVisible(any);
    _empty->setVisible(!any);
    for (PrimaryButton* button : std::as_const(_actionButtons))
        button->setEnabled(!s.busy);
}

namespace help_hub {

QList<ElegantPopupItem<HelpTypeFilter>> typeMenuItems(HelpTypeFilter current)
{
    QList<ElegantPopupItem<HelpTypeFilter>> items;
    for (HelpTypeFilter type : { HelpTypeFilter::all, HelpTypeFilter::prompts, HelpTypeFilter::howTos }) {
        ElegantPopupItem<HelpTypeFilter> item { type, help_hub::typeLabel(type) };
        if (type == HelpTypeFilter::all) {
            item.iconAsset = helpFilterAsset;
            item.icon = KitIcon::filter;
        } else {
            item.icon = type == HelpTypeFilter::prompts ? KitIcon::lightbulb : KitIcon::tableOfContents;
        }
        item.selected = type == current;
        items << item;
    }
    return items;
}

QList<ElegantPopupItem<int>> topicMenuItems(std::optional<HelpTopic> current)
{
    QList<ElegantPopupItem<int>> items;
    ElegantPopupItem<int> all { -1, help_topic::allTopicsLabel() };
    all.iconAsset = helpFilterAsset;
    all.icon = KitIcon::filter;
    all.selected = !current;
    items << all;
    for (HelpTopic topic : help_topic::all()) {
        ElegantPopupItem<int> item { static_cast<int>(topic), help_topic::label(topic) };
        std::tie(item.iconAsset, item.icon) = topicIcon(topic);
        item.selected = current == topic;
        items << item;
    }
    return items;
}

} // namespace help_hub

void HelpHubPage::openTypeMenu()
{
    const QList<ElegantPopupItem<HelpTypeFilter>> items = help_hub::typeMenuItems(_model->state().type);
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    const QPointer<HelpHubViewModel> model(_model);
    showElegantPopup<HelpTypeFilter>(
        _typeButton, items,
        [model](const HelpTypeFilter& type) {
            if (model)
                model->setType(type);
        },
        options);
}

void HelpHubPage::openTopicMenu()
{
    // -1 stands for "All topics".
    const QList<ElegantPopupItem<int>> items = help_hub::topicMenuItems(_model->state().topic);
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    const QPointer<HelpHubViewModel> model(_model);
    showElegantPopup<int>(
        _topicButton, items,
        [model](const int& value) {
            if (!model)
                return;
            model->setTopic(
                value < 0 ? std::nullopt : std::optional<HelpTopic>(static_cast<HelpTopic>(value)));
        },
        options);
}
