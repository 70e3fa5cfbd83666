#include "features/competitors/competitors_pages.h"

#include "base/async.h"
#include "features/competitors/competitor_presentation.h"
#include "features/competitors/handle_cleaning.h"
#include "shell/app_scaffold.h"
#include "ui/kit/card_grid.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_glyph.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace cp = competitor_presentation;

namespace {

void clearBox(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout())
            clearBox(inner);
        delete item;
    }
}

KitLabel* mutedLine(const QString& text)
{
    return new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
}

// The rounded square with the indigo-to-purple gradient and the initials.
class InitialsAvatar : public QWidget {
public:
    InitialsAvatar(const QString& initials, qreal logicalSize, QWidget* parent = nullptr)
        : QWidget(parent)
        , _initials(initials)
        , _size(logicalSize)
    {
        const int side = ZoomScope::px(this, _size);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(AppTheme::primary));
        gradient.setColorAt(1, QColor::fromRgba(AppTheme::secondary));
        QPainterPath path;
        path.addRoundedRect(rect(), width() * 0.25, width() * 0.25);
        p.fillPath(path, gradient);
        QFont font = this->font();
        font.setPixelSize(int(width() * 0.38));
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(QColor::fromRgba(AppTheme::inkOnFill));
        p.drawText(rect(), Qt::AlignCenter, _initials);
    }

private:
    QString _initials;
    qreal _size;
};

QWidget* platformGlyph(const QString& platform, const QColor& accent, qreal size)
{
    // The platform's logo in its accent (its monogram without a picture).
    auto* glyph = new ProviderGlyph(cp::platformIcon(platform), fixedInk(accent.rgba()), size);
    glyph->setObjectName(u"platformGlyph"_s);
    return glyph;
}

QWidget* platformChip(const CompetitorAccount& account)
{
    const QColor accent = cp::platformAccent(account.platform);
    auto* chip = new ElegantCard(
        CardStyle { KitInsets::symmetric(8, 4), 12, ElegantElevation::flat, fixedInk(accent.rgba(), 0.10) });
    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(face, row, 4);
    row->addWidget(platformGlyph(account.platform, accent, 12));
    row->addWidget(new KitLabel(
        u"@"_s + cp::shownHandle(account.platformHandle), KitText::captionSemiBold, fixedInk(accent.rgba())));
    chip->setChild(face);
    return chip;
}

QWidget* competitorCard(const CompetitorPerson& person, CompetitorsPageViewModel* model)
{
    auto* card = new ElegantCard;
    card->setTappable(true);
    const QString id = person.competitorUserId;
    QObject::connect(card, &ElegantCard::activated, model, [model, id] { model->openDetail(id); });
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 8);
    auto* top = new QHBoxLayout;
    top->addWidget(new InitialsAvatar(cp::initials(person.name), 40));
    auto* names = new QVBoxLayout;
    auto* name = new KitLabel(person.name, KitText::subtitle);
    name->setMaxLines(1);
    names->addWidget(name);
    names->addWidget(mutedLine(cp::channelsLine(int(person.accounts.size()))));
    top->addLayout(names, 1);
    auto* remove = new ElegantIconButton(KitIcon::trash, u"Remove"_s);
    QObject::connect(remove, &ElegantIconButton::activated, model, [model, id] { model->remove(id); });
    top->addWidget(remove, 0, Qt::AlignTop);
    column->addLayout(top);
    if (const std::optional<QString> label = cp::firstLabel(person.accounts)) {
        column->addWidget(new KitLabel(*label, KitText::small.withItalic(), ink(&AppTheme::txtSecondary)));
    }
    if (!person.accounts.isEmpty()) {
        auto* chips = new QWidget;
        auto* flow = new KitFlowLayout(chips, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const CompetitorAccount& account : person.accounts)
            flow->addWidget(platformChip(account));
        column->addWidget(chips);
    }
    card->setChild(body);
    return card;
}

} // namespace

// ---- the page ----

CompetitorsPage::CompetitorsPage(CompetitorsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
{
    if (!_services.addDialog) {
        const QPointer<QWidget> guard(this);
        const CompetitorsServices base = _services;
        _services.addDialog = [guard, base]() -> QCoro::Task<std::optional<bool>> {
            if (!guard)
                co_return std::nullopt;
            co_return co_await showAddCompetitorDialog(guard, base);
        };
    }
    _model = new CompetitorsPageViewModel(_services, this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 16, 16, 16, 24);
    Zoom::setSpacing(content, column, 16);

    _search = new KitTextController(this);
    ElegantListControls::Settings bar;
    bar.searchController = _search;
    bar.searchHint = u"Search your competitors"_s;
    bar.wideBreakpoint = 640;
    auto* add = new PrimaryButton(u"Add competitor"_s);
    connect(add, &PrimaryButton::activated, _model, &CompetitorsPageViewModel::add);
    bar.primaryAction = add;
    _controls = new ElegantListControls(bar);
    connect(_search, &KitTextController::textChanged, _model, &CompetitorsPageViewModel::setSearchText);
    column->addWidget(_controls);

    // The content is the grid, or the line saying the search found nothing.
    auto* found = new QWidget;
    auto* foundColumn = new QVBoxLayout(found);
    foundColumn->setContentsMargins(0, 0, 0, 0);
    _noMatch = mutedLine(u"Nothing matches your search."_s);
    _grid = new CardGrid;
    _grid->setViewFirst(true); // a search changes the cards in view first
    _grid->setSpacing(ZoomScope::px(_grid, 16));
    _gridBox = _grid;
    foundColumn->addWidget(_noMatch);
    foundColumn->addWidget(_gridBox);
    _faces = new LoadFaces(found);
    auto* emptyAdd = new PrimaryButton(u"Add competitor"_s);
    connect(emptyAdd, &PrimaryButton::activated, _model, &CompetitorsPageViewModel::add);
    _faces->setEmptyContent({ u"No competitors added yet"_s, QString(), KitIcon::users });
    _faces->setEmptyAction(emptyAdd);
    column->addWidget(_faces);
    column->addStretch(1);

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.introCard = PageIntroContent { u"profile.competitors"_s, u"Competitors"_s,
        u"The people, brands, or candidates I should watch on your behalf."_s, u"Who are"_s,
        u"the two opponents in your race, OR the three clothing shops on your street."_s };
    AppScaffold::fill(this, u"Competitors"_s, content, options);
    connect(_model, &ViewModel::changed, this, &CompetitorsPage::render);
    render();
    _model->load();
}

void CompetitorsPage::rebuildCards()
{
    _grid->clear();
    _cards.clear();
    _builtFrom = _model->persons();
    for (const CompetitorPerson& person : _builtFrom) {
        QWidget* card = competitorCard(person, _model);
        _grid->addCard(card);
        _cards << card;
    }
}

void CompetitorsPage::placeCards()
{
    const int available = _gridBox->width() > 0 ? _gridBox->width() : width();
    _columns = columnsFor(available);
    _grid->setSpacing(ZoomScope::px(this, 16));
    _grid->setColumns(_columns);
    _grid->showCards(_model->displayedIndexes());
}

void CompetitorsPage::render()
{
    const CompetitorsPageState& state = _model->state();
    const QList<CompetitorPerson>& persons = _model->persons();
    _controls->setVisible(_model->controlsShown());
    if (!state.persons.isLoaded() || persons.isEmpty()) {
        _faces->show(state.persons, persons.isEmpty());
        return;
    }
    bool same = _builtFrom.size() == persons.size();
    for (int i = 0; same && i < persons.size(); ++i)
        same = _builtFrom.at(i).competitorUserId == persons.at(i).competitorUserId
            && _builtFrom.at(i).accounts.size() == persons.at(i).accounts.size();
    if (!same)
        rebuildCards();
    _faces->show(state.persons, false);
    const bool none = _model->displayedIndexes().isEmpty();
    _noMatch->setVisible(none);
    _gridBox->setVisible(!none);
    if (!none)
        placeCards();
}

void CompetitorsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (_model->state().persons.isSettled() && !_cards.isEmpty())
        placeCards();
}

// ---- the add dialog ----

QCoro::Task<std::optional<bool>> showAddCompetitorDialog(const QWidget* context, CompetitorsServices services)
{
    const OverlayContent<bool> content = [services](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* face = new QWidget;
        Zoom::setMaximumWidth(face, 520);
        auto* model = new AddCompetitorViewModel(services, face);
        QObject::connect(model, &AddCompetitorViewModel::added, face, [closer] { closer.close(true); });
        auto* column = new QVBoxLayout(face);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(face, column, 8);
        column->addWidget(
            mutedLine(u"Paste a profile URL or just the handle — fill in any channels you want to track."_s));
        column->addWidget(
            new KitLabel(u"Label (optional)"_s, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        auto* label = new ElegantTextField;
        label->setHint(u"e.g. Main rival"_s);
        QObject::connect(label, &ElegantTextField::textChanged, model, &AddCompetitorViewModel::setLabel);
        column->addWidget(label);
        column->addWidget(
            new KitLabel(u"Channels"_s, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        const QList<CompetitorPlatformSpec>& specs = handle_cleaning::specs();
        QList<QPointer<ElegantTextField>> fields;
        for (int i = 0; i < specs.size(); ++i) {
            const CompetitorPlatformSpec& spec = specs.at(i);
            auto* field = new ElegantTextField;
            // The address up to the handle sits inside the field, before
            // what is typed; the field has no hint of its own.
            field->setPrefixText(spec.prefix);
            field->setHelperText(u"e.g. "_s + spec.example);
            field->setFormatter([model, i](const QString& text) { return model->editHandle(i, text); });
            QObject::connect(field, &ElegantTextField::editingFinished, model, [model, field, i] {
                const QString cleaned = model->commitHandle(i);
                if (field->text() != cleaned)
                    field->setText(cleaned);
            });
            column->addWidget(field);
            fields << field;
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new TextActionButton(u"Cancel"_s);
        auto* add = new TextActionButton(u"Add"_s);
        QObject::connect(cancel, &TextActionButton::activated, face, [closer] { closer.close(false); });
        QObject::connect(add, &TextActionButton::activated, model, [model, fields] {
            for (int i = 0; i < fields.size(); ++i) {
                const QString cleaned = model->commitHandle(i);
                if (fields.at(i) && fields.at(i)->text() != cleaned)
                    fields.at(i)->setText(cleaned);
            }
            model->submit();
        });
        buttons->addWidget(cancel);
        buttons->addWidget(add);
        column->addLayout(buttons);
        auto sync = [model, cancel, add] {
            add->setEnabled(model->canSubmit());
            cancel->setEnabled(!model->state().submitting());
            add->setText(model->state().submitting() ? u"Adding…"_s : u"Add"_s);
        };
        QObject::connect(model, &ViewModel::changed, face, sync);
        sync();
        return face;
    };
    ElegantSheetOptions options;
    options.title = u"Add competitor"_s;
    options.scrollable = true;
    co_return co_await showElegantSheet<bool>(context, content, options);
}

// ---- the detail ----

CompetitorDetailPage::CompetitorDetailPage(
    QString competitorUserId, CompetitorsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
    , _model(new CompetitorDetailViewModel(std::move(competitorUserId), _services, this))
{
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    Zoom::setMargins(content, _column, 16, 16, 16, 24);
    Zoom::setSpacing(content, _column, 16);
    _faces = new LoadFaces(content);
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    connect(_faces, &LoadFaces::retryRequested, _model, &CompetitorDetailViewModel::load);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    _scaffold = AppScaffold::fill(this, _model->title(), _faces, options);
    connect(_model, &ViewModel::changed, this, &CompetitorDetailPage::render);
    installScreenContext(this);
    render();
    _model->load();
}

const CompetitorDetail* CompetitorDetailPage::entity() const
{
    const std::optional<CompetitorDetail>& detail = _model->state().detail.value();
    return detail ? &*detail : nullptr;
}

Json CompetitorDetailPage::serialize(const CompetitorDetail&) const
{
    return _model->snapshotContent().value_or(Json::object());
}

void CompetitorDetailPage::render()
{
    const CompetitorDetailState& state = _model->state();
    _scaffold->setTitle(_model->title());
    if (!state.detail.isLoaded()) {
        if (!state.detail.hasFailed())
            _built = false;
        _faces->show(state.detail, false);
        return;
    }
    // The detail is built once per load; a platform filter changes only the
    // activity under it.
    if (!_built) {
        _built = true;
        buildDetail();
    }
    if (_platformTabs)
        _platformTabs->setSelectedValue(state.selectedPlatform);
    if (_platformSelect)
        _platformSelect->setCurrentValue(state.selectedPlatform);
    fillActivity();
    _faces->showContent();
}

void CompetitorDetailPage::buildDetail()
{
    const CompetitorDetailState& state = _model->state();
    clearBox(_column);
    _platformTabs = nullptr;
    _platformSelect = nullptr;
    const CompetitorDetail& detail = *state.detail.value();
    const CompetitorPerson& person = detail.person;

    // Header.
    auto* header = new QHBoxLayout;
    header->addWidget(new InitialsAvatar(cp::initials(person.name), 56));
    auto* names = new QVBoxLayout;
    auto* name = new KitLabel(person.name, KitText::title);
    name->setMaxLines(1);
    names->addWidget(name);
    names->addWidget(
        mutedLine(cp::channelsAcrossLine(int(person.accounts.size()), int(person.platforms().size()))));
    if (const std::optional<QString> label = cp::firstLabel(person.accounts)) {
        names->addWidget(new KitLabel(*label, KitText::small.withItalic(), ink(&AppTheme::txtSecondary)));
    }
    header->addLayout(names, 1);
    _column->addLayout(header);

    // Accounts.
    auto* accounts = new ElegantCard;
    auto* accountsBody = new QWidget;
    auto* accountRows = new QVBoxLayout(accountsBody);
    accountRows->setContentsMargins(0, 0, 0, 0);
    for (const CompetitorAccount& account : person.accounts) {
        auto* row = new ElegantCard(
            CardStyle { KitInsets::all(8), 6, ElegantElevation::flat, ink(&AppTheme::bgCard) });
        const bool openable = cp::profileUrl(account.platform, account.platformHandle).has_value();
        row->setTappable(openable);
        connect(
            row, &ElegantCard::activated, _model, [model = _model, account] { model->openAccount(account); });
        auto* face = new QWidget;
        auto* line = new QHBoxLayout(face);
        line->setContentsMargins(0, 0, 0, 0);
        const QColor accent = cp::platformAccent(account.platform, true);
        line->addWidget(platformGlyph(account.platform, accent, 18));
        auto* texts = new QVBoxLayout;
        auto* title = new KitLabel(cp::accountTitle(account), KitText::subtitle);
        title->setMaxLines(1);
        texts->addWidget(title);
        texts->addWidget(mutedLine(
            cp::platformLabel(account.platform) + u" · @"_s + cp::shownHandle(account.platformHandle)));
        line->addLayout(texts, 1);
        if (openable)
            line->addWidget(new KitIconView(KitIcon::externalLink, 16, ink(&AppTheme::txtTertiary)));
        row->setChild(face);
        accountRows->addWidget(row);
    }
    accounts->setChild(accountsBody);
    _column->addWidget(accounts);

    // Analytics placeholder.
    auto* placeholder = new ElegantCard(
        CardStyle { KitInsets::all(16), 6, ElegantElevation::flat, ink(&AppTheme::bgSecondary) });
    auto* placeholderFace = new QWidget;
    auto* placeholderRow = new QHBoxLayout(placeholderFace);
    placeholderRow->setContentsMargins(0, 0, 0, 0);
    placeholderRow->addWidget(
        new KitIconView(KitIcon::trendingUp, 20, ink(&AppTheme::txtTertiary)), 0, Qt::AlignTop);
    auto* placeholderTexts = new QVBoxLayout;
    placeholderTexts->addWidget(new KitLabel(u"Follower growth — coming soon"_s, KitText::subtitle));
    placeholderTexts->addWidget(
        mutedLine(u"We'll plot competitor follower counts over time once the collection "
                  u"pipeline ships. Activity feed below works today."_s));
    placeholderRow->addLayout(placeholderTexts, 1);
    placeholder->setChild(placeholderFace);
    _column->addWidget(placeholder);

    // Activity.
    // The window line sits on the heading's text line, close after it.
    auto* heading = new QHBoxLayout;
    Zoom::setSpacing(this, heading, 6);
    heading->addWidget(new KitLabel(u"Recent activity"_s, KitText::subtitle), 0, Qt::AlignBottom);
    heading->addWidget(
        new KitLabel(cp::windowLine(detail.activityWindowHours), KitText::small, ink(&AppTheme::txtTertiary)),
        0, Qt::AlignBottom);
    heading->addStretch(1);
    _column->addLayout(heading);
    const QStringList options = _model->availablePlatforms();
    if (options.size() >= 2) {
        if (cp::filterIsSegmented(int(options.size()))) {
            QList<ElegantSegmentedOption> segments;
            for (const QString& option : options)
                segments << ElegantSegmentedOption { option, cp::filterLabel(option) };
            auto* control = new ElegantSegmentedControl(segments);
            _platformTabs = control;
            connect(control, &ElegantSegmentedControl::valueChosen, _model,
                [model = _model](const QVariant& value) { model->selectPlatform(value.toString()); });
            _column->addWidget(control, 0, Qt::AlignLeft);
        } else {
            QList<ElegantSelectOption> entries;
            for (const QString& option : options)
                entries << ElegantSelectOption { option, cp::filterLabel(option) };
            auto* select = new ElegantSelect(entries);
            select->setPlaceholder(u"Select"_s);
            _platformSelect = select;
            connect(select, &ElegantSelect::valueChosen, _model,
                [model = _model](const QVariant& value) { model->selectPlatform(value.toString()); });
            _column->addWidget(select, 0, Qt::AlignLeft);
        }
    }
    _activity = new QVBoxLayout;
    _activity->setContentsMargins(0, 0, 0, 0);
    _column->addLayout(_activity);
    _column->addStretch(1);
}

void CompetitorDetailPage::fillActivity()
{
    const CompetitorDetail& detail = *_model->state().detail.value();
    clearBox(_activity);
    const QList<CompetitorActivityItem> items = _model->filteredActivity();
    if (items.isEmpty()) {
        auto* empty = new ElegantCard(
            CardStyle { KitInsets::all(24), 6, ElegantElevation::flat, ink(&AppTheme::bgSecondary) });
        auto* face = new QWidget;
        auto* lines = new QVBoxLayout(face);
        lines->addWidget(
            new KitIconView(KitIcon::activity, 24, ink(&AppTheme::txtTertiary)), 0, Qt::AlignHCenter);
        auto* text
            = mutedLine(cp::emptyActivityText(int(detail.activity.size()), detail.activityWindowHours));
        text->setAlignment(Qt::AlignHCenter);
        lines->addWidget(text);
        empty->setChild(face);
        _activity->addWidget(empty);
    } else {
        auto* list = new ElegantCard;
        auto* listFace = new QWidget;
        auto* rows = new QVBoxLayout(listFace);
        rows->setContentsMargins(0, 0, 0, 0);
        const QDateTime now = _model->now();
        for (const CompetitorActivityItem& item : items) {
            auto* row = new ElegantCard(
                CardStyle { KitInsets::all(8), 6, ElegantElevation::flat, ink(&AppTheme::bgCard) });
            const bool openable = item.sourceUrl && !item.sourceUrl->isEmpty();
            row->setTappable(openable);
            connect(
                row, &ElegantCard::activated, _model, [model = _model, item] { model->openActivity(item); });
            auto* face = new QWidget;
            auto* line = new QHBoxLayout(face);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(
                platformGlyph(item.platform, cp::platformAccent(item.platform, true), 18), 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            auto* title = new KitLabel(item.title, KitText::small);
            title->setMaxLines(2);
            texts->addWidget(title);
            texts->addWidget(
                new KitLabel(cp::sourceLabel(item.source) + u" · "_s + cp::relativeTime(item.createdAt, now),
                    KitText::captionLight, ink(&AppTheme::txtTertiary)));
            line->addLayout(texts, 1);
            if (openable)
                line->addWidget(
                    new KitIconView(KitIcon::externalLink, 16, ink(&AppTheme::txtTertiary)), 0, Qt::AlignTop);
            row->setChild(face);
            rows->addWidget(row);
        }
        list->setChild(listFace);
        _activity->addWidget(list);
    }
}

// ---- the hub's section ----

CompetitorsSection::CompetitorsSection(CompetitorsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
    , _model(new CompetitorsSectionViewModel(_services, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(
        new KitLabel(u"WHO ARE YOUR COMPETITORS?"_s, KitText::overline, ink(&AppTheme::txtSecondary)), 1);
    auto* add = new TextActionButton(u"Add"_s);
    connect(add, &TextActionButton::activated, this, &CompetitorsSection::openAddDialog);
    header->addWidget(add);
    column->addLayout(header);
    auto* box = new ElegantCard(
        CardStyle { KitInsets::all(12), 6, ElegantElevation::flat, ink(&AppTheme::bgCard) });
    auto* body = new QWidget;
    _body = new QVBoxLayout(body);
    _body->setContentsMargins(0, 0, 0, 0);
    box->setChild(body);
    column->addWidget(box);
    connect(_model, &ViewModel::changed, this, &CompetitorsSection::render);
    render();
    _model->reload();
}

void CompetitorsSection::render()
{
    clearBox(_body);
    const CompetitorsSectionState& state = _model->state();
    if (state.loading()) {
        for (int i = 0; i < 3; ++i) {
            auto* bar = new ElegantCard(
                CardStyle { KitInsets::all(0), 4, ElegantElevation::flat, ink(&AppTheme::bgSecondary) });
            Zoom::setFixedHeight(bar, 12);
            if (i != 1)
                Zoom::setMaximumWidth(bar, 120);
            _body->addWidget(bar);
        }
        return;
    }
    if (state.rows.isEmpty())
        _body->addWidget(mutedLine(u"No competitors added yet"_s), 0, Qt::AlignHCenter);
    for (const Competitor& row : state.rows) {
        auto* line = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        auto* top = new QHBoxLayout;
        top->addWidget(new KitLabel(row.handle, KitText::subtitle));
        top->addWidget(
            new KitLabel(row.platform.toLower(), KitText::captionLight, ink(&AppTheme::txtSecondary)));
        top->addStretch(1);
        texts->addLayout(top);
        if (CompetitorsSectionViewModel::showsName(row))
            texts->addWidget(mutedLine(row.name));
        line->addLayout(texts, 1);
        auto* remove = new ElegantIconButton(KitIcon::close, u"Remove"_s);
        connect(remove, &ElegantIconButton::activated, _model, [model = _model, row] { model->remove(row); });
        line->addWidget(remove);
        _body->addLayout(line);
    }
    auto* add = new TextActionButton(u"Add Competitor"_s);
    connect(add, &TextActionButton::activated, this, &CompetitorsSection::openAddDialog);
    _body->addWidget(add, 0, Qt::AlignHCenter);
}

void CompetitorsSection::openAddDialog()
{
    const QPointer<CompetitorsSectionViewModel> model(_model);
    const OverlayContent<bool> content = [model](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* face = new QWidget;
        Zoom::setMaximumWidth(face, 400);
        auto* column = new QVBoxLayout(face);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(mutedLine(u"Track a competitor on social media"_s));
        column->addWidget(
            new KitLabel(u"Platform"_s, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        auto* platform
            = new ElegantSelect({ { u"TWITTER"_s, u"Twitter / X"_s }, { u"LINKEDIN"_s, u"LinkedIn"_s },
                { u"INSTAGRAM"_s, u"Instagram"_s }, { u"YOUTUBE"_s, u"YouTube"_s } });
        platform->setCurrentValue(u"TWITTER"_s);
        connect(platform, &ElegantSelect::valueChosen, platform,
            [platform](const QVariant& v) { platform->setCurrentValue(v); });
        column->addWidget(platform);
        column->addWidget(new KitLabel(u"Handle"_s, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        auto* handle = new ElegantTextField;
        handle->setHint(u"e.g. @username"_s);
        column->addWidget(handle);
        column->addWidget(
            new KitLabel(u"Label (optional)"_s, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        auto* label = new ElegantTextField;
        label->setHint(u"e.g. Main rival"_s);
        column->addWidget(label);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new CleanButton(u"Cancel"_s, CleanButtonVariant::ghost);
        auto* add = new CleanButton(u"Add"_s);
        connect(cancel, &CleanButton::activated, face, [closer] { closer.close(false); });
        connect(add, &CleanButton::activated, face, [model, closer, platform, handle, label, add] {
            if (!model || handle->text().trimmed().isEmpty())
                return;
            add->setEnabled(false);
            const QPointer<CleanButton> button(add);
            const QString key = platform->currentValue().toString();
            const QString typed = handle->text();
            const QString labelText = label->text();
            runDetached([](QPointer<CompetitorsSectionViewModel> m, OverlayCloser<bool> c,
                            QPointer<CleanButton> b, QString k, QString h, QString l) -> QCoro::Task<> {
                if (!m)
                    co_return;
                const bool ok = co_await m->addAccount(k, h, l);
                if (ok)
                    c.close(true);
                else if (b)
                    b->setEnabled(true);
            }(model, closer, button, key, typed, labelText));
        });
        buttons->addWidget(cancel);
        buttons->addWidget(add);
        column->addLayout(buttons);
        return face;
    };
    ElegantSheetOptions options;
    options.title = u"Add Competitor"_s;
    runDetached(showElegantSheet<bool>(this, content, options));
}
