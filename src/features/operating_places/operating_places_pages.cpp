#include "features/operating_places/operating_places_pages.h"

#include "account_state/scope_context_view_model.h"
#include "base/async.h"
#include "features/operating_places/place_widgets.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "shell/scope_choice.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QRgb placesAccent = AppTheme::accent;

// The scroll position of the page around `inside`, put back once a rebuild
// of its rows has been laid out (a rebuild would otherwise jump to the top).
void keepScrollPosition(QWidget* inside)
{
    QWidget* w = inside ? inside->parentWidget() : nullptr;
    while (w && !qobject_cast<QScrollArea*>(w))
        w = w->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(w);
    if (!area)
        return;
    const QPointer<QScrollBar> bar(area->verticalScrollBar());
    const int value = bar->value();
    if (value == 0)
        return;
    QTimer::singleShot(0, bar, [bar, value] {
        if (bar)
            bar->setValue(value);
    });
}

KitLabel* caption(const QString& text)
{
    auto* label = new KitLabel(text, KitText::overline, ink(&AppTheme::txtSecondary));
    return label;
}

KitLabel* secondary(const QString& text)
{
    return new KitLabel(text, KitText::small, ink(&AppTheme::txtSecondary));
}

// A card of account rows separated by thin dividers.
ElegantCard* accountsCard(const QList<LocationScopedStream>& streams,
    const std::function<QString(const LocationScopedStream&)>& note,
    const std::function<void(const LocationScopedStream&)>& open)
{
    auto* card = new ElegantCard;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 0, 0, 0, 0);
    bool first = true;
    for (const LocationScopedStream& stream : streams) {
        if (!first)
            column->addWidget(new ElegantDivider);
        first = false;
        auto* row = new PlaceAccountRow(stream, note ? note(stream) : QString());
        QObject::connect(row, &ElegantCard::activated, row, [open, stream] { open(stream); });
        column->addWidget(row);
    }
    card->setChild(body);
    return card;
}

} // namespace

OperatesSubjectsPage::OperatesSubjectsPage(OperatingPlacesServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services = _services.over(this);
    OperatesSubjectsViewModel::Effects effects;
    effects.page = this;
    const QPointer<OperatesSubjectsPage> self(this);
    effects.pickConstituency = [self]() -> QCoro::Task<std::optional<Subject>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->pickConstituency();
    };
    _model = new OperatesSubjectsViewModel(_services, effects, this);

    _content = new QWidget;
    _column = new QVBoxLayout(_content);
    Zoom::setMargins(_content, _column, 16, 16, 16, 24);
    Zoom::setSpacing(_content, _column, 8);

    _reload = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Reload"));
    connect(_reload, &ElegantIconButton::activated, _model, &OperatesSubjectsViewModel::reload);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.actions = { _reload };
    PageIntroContent intro;
    intro.id = QStringLiteral("profile.operates-subjects");
    intro.title = QStringLiteral("What you run");
    intro.description = QStringLiteral("The things you actually run — your business, your campaign, your "
                                       "branches, your farms. I narrow everything I do to whichever one you "
                                       "tell me to focus on.");
    intro.examples = QStringLiteral("a clothing shop in T. Nagar + an online store, OR a poultry farm in "
                                    "Rajahmundry + a contract-farming network.");
    options.introCard = intro;
    AppScaffold::fill(this, QStringLiteral("What you run"), _content, options);
    connect(_model, &ViewModel::changed, this, &OperatesSubjectsPage::render);
    render();
    _model->load();
}

QCoro::Task<std::optional<Subject>> OperatesSubjectsPage::pickConstituency()
{
    const OperatingPlacesServices services = _services;
    const OverlayContent<Subject> content = [services](const OverlayCloser<Subject>& closer) -> QWidget* {
        return new ConstituencyPicker(
            services, [closer](const Subject& added) { closer.close(added); }, nullptr,
            [closer] { closer.dismiss(); });
    };
    ElegantSheetOptions options; // the picker's own title follows its mode
    options.scrollable = true;
    co_return co_await showElegantSheet<Subject>(this, content, options);
}

void OperatesSubjectsPage::render()
{
    const OperatesSubjectsState& state = _model->state();
    _reload->setEnabled(!state.loading());
    keepScrollPosition(_content);
    KitLayouts::clear(_column);
    if (state.loading()) {
        for (int i = 0; i < 3; ++i) {
            auto* block = new ElegantCard(
                CardStyle { KitInsets::all(16), 6, ElegantElevation::flat, ink(&AppTheme::bgSecondary) });
            Zoom::setMinimumHeight(block, 56);
            _column->addWidget(block);
        }
        _column->addStretch(1);
        return;
    }
    if (state.groups.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("emptyState"));
        empty->setMaximumWidth(ZoomScope::px(this, 480));
        auto* emptyColumn = new QVBoxLayout(empty);
        Zoom::setMargins(empty, emptyColumn, 0, 48, 0, 0);
        Zoom::setSpacing(empty, emptyColumn, 16);
        auto* line = new KitLabel(QStringLiteral("Tell me what you run and I'll watch each one for you."));
        line->setAlignment(Qt::AlignHCenter);
        emptyColumn->addWidget(line);
        auto* add = new CleanButton(QStringLiteral("Add"));
        connect(add, &CleanButton::activated, _model, [this] { _model->openAdd(); });
        emptyColumn->addWidget(add, 0, Qt::AlignHCenter);
        _column->addWidget(empty, 0, Qt::AlignHCenter);
        _column->addStretch(1);
        return;
    }
    const auto open = [this](const LocationScopedStream& stream) { _model->openConnectionSettings(stream); };
    for (const PlaceGroup& group : state.groups) {
        _column->addWidget(caption(group.caption));
        for (const Subject& subject : group.subjects) {
            auto* row = new PlaceSubjectRow(subject, group.canonical);
            row->setObjectName(QStringLiteral("subject-") + subject.id);
            connect(row, &PlaceSubjectRow::renameRequested, _model,
                [this, subject](const QString& text) { _model->renameSubject(subject, text); });
            connect(row, &PlaceSubjectRow::removeRequested, _model,
                [this, subject] { _model->removeSubject(subject); });
            connect(
                row, &PlaceSubjectRow::editRequested, _model, [this, subject] { _model->openEdit(subject); });
            _column->addWidget(row);
            if (!state.streams.isEmpty()) {
                auto* strip = new PlaceCoverageStrip(state.sections.byPlace.value(subject.id));
                strip->setObjectName(QStringLiteral("branch-coverage-") + subject.id);
                connect(strip, &PlaceCoverageStrip::streamOpened, _model, open);
                _column->addWidget(strip);
            }
        }
        auto* add = new TextActionButton(group.addLabel, nullptr, TextActionButtonStyles::accent);
        add->setIcon(KitIcon::plus);
        const QString category = group.category;
        connect(add, &TextActionButton::activated, _model, [this, category] { _model->openAdd(category); });
        _column->addWidget(add, 0, Qt::AlignLeft);
    }
    if (!state.sections.wholeBusiness.isEmpty()) {
        _column->addWidget(caption(QStringLiteral("WHOLE BUSINESS")));
        _column->addWidget(secondary(QStringLiteral("These accounts aren't tied to any one of these.")));
        _column->addWidget(
            accountsCard(state.sections.wholeBusiness, &OperatesSubjectsViewModel::wholeBusinessNote, open));
    }
    if (!state.sections.needsALook.isEmpty()) {
        _column->addWidget(caption(QStringLiteral("NEEDS A LOOK")));
        _column->addWidget(
            secondary(QStringLiteral("I can't tell where these point anymore — what they were set up for "
                                     "is gone. Open one to point it somewhere else.")));
        _column->addWidget(accountsCard(state.sections.needsALook, {}, open));
    }
    _column->addStretch(1);
}

ConstituencyPicker::ConstituencyPicker(OperatingPlacesServices services,
    ConstituencyPickerViewModel::Close close, QWidget* parent, std::function<void()> cancel)
    : QWidget(parent)
{
    const auto cancelButton = [this, cancel] {
        auto* button = new TextActionButton(QStringLiteral("Cancel"));
        KitLayouts::setShown(button, bool(cancel));
        connect(button, &TextActionButton::activated, this, [cancel] {
            if (cancel)
                cancel();
        });
        _cancelButtons << button;
        return button;
    };
    services.presenter = services.presenter.orKitOver(this);
    _model = new ConstituencyPickerViewModel(services, std::move(close), this);
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 0, 0, 0);
    Zoom::setSpacing(this, column, 8);
    _title = new KitLabel(QString(), KitText::title);
    column->addWidget(_title);

    _searchFace = new QWidget;
    auto* search = new QVBoxLayout(_searchFace);
    Zoom::setMargins(_searchFace, search, 0, 0, 0, 0);
    Zoom::setSpacing(_searchFace, search, 8);
    auto* countries = new QHBoxLayout;
    search->addWidget(secondary(QStringLiteral("Country")));
    for (const auto& [code, name] : { std::pair { "IN", "India" }, std::pair { "US", "USA" } }) {
        auto* choice = new TextActionButton(QString::fromLatin1(name));
        choice->setObjectName(QStringLiteral("country-") + QString::fromLatin1(code));
        const QString country = QString::fromLatin1(code);
        connect(choice, &TextActionButton::activated, _model,
            [this, country] { _model->chooseCountry(country); });
        countries->addWidget(choice);
    }
    countries->addStretch(1);
    search->addLayout(countries);
    auto* state = new ElegantTextField;
    state->setHint(QStringLiteral("State (optional)"));
    connect(state, &ElegantTextField::submitted, _model, &ConstituencyPickerViewModel::submitState);
    auto* level = new ElegantTextField;
    level->setHint(QStringLiteral("Level (optional)"));
    connect(level, &ElegantTextField::submitted, _model, &ConstituencyPickerViewModel::submitLevel);
    auto* name = new ElegantTextField;
    name->setHint(QStringLiteral("Search by name"));
    connect(name, &ElegantTextField::textChanged, _model, &ConstituencyPickerViewModel::setSearchText);
    search->addWidget(state);
    search->addWidget(level);
    search->addWidget(name);
    auto* resultsBox = new QWidget;
    _results = new QVBoxLayout(resultsBox);
    Zoom::setMargins(resultsBox, _results, 0, 0, 0, 0);
    search->addWidget(resultsBox);
    auto* custom = new TextActionButton(
        QStringLiteral("Don't see it? Add custom"), nullptr, TextActionButtonStyles::accent);
    connect(custom, &TextActionButton::activated, _model, [this] { _model->setCustomMode(true); });
    auto* searchActions = new QHBoxLayout;
    searchActions->addWidget(custom);
    searchActions->addStretch(1);
    searchActions->addWidget(cancelButton());
    search->addLayout(searchActions);
    column->addWidget(_searchFace);

    _customFace = new QWidget;
    auto* customColumn = new QVBoxLayout(_customFace);
    Zoom::setMargins(_customFace, customColumn, 0, 0, 0, 0);
    Zoom::setSpacing(_customFace, customColumn, 8);
    customColumn->addWidget(new KitLabel(
        QStringLiteral("I'll watch this as a custom constituency. You can rename it any time.")));
    customColumn->addWidget(secondary(QStringLiteral("Constituency name")));
    _customName = new ElegantTextField;
    connect(_customName, &ElegantTextField::textChanged, _model, &ConstituencyPickerViewModel::setCustomName);
    connect(_customName, &ElegantTextField::submitted, _model, &ConstituencyPickerViewModel::addCustom);
    auto* back
        = new TextActionButton(QStringLiteral("Back to search"), nullptr, TextActionButtonStyles::accent);
    back->setObjectName(QStringLiteral("backToSearch"));
    connect(back, &TextActionButton::activated, _model, [this] { _model->setCustomMode(false); });
    _add = new CleanButton(QStringLiteral("Add"));
    connect(_add, &CleanButton::activated, _model, &ConstituencyPickerViewModel::addCustom);
    customColumn->addWidget(_customName);
    customColumn->addWidget(back, 0, Qt::AlignLeft);
    auto* customActions = new QHBoxLayout;
    customActions->addStretch(1);
    customActions->addWidget(cancelButton());
    customActions->addWidget(_add);
    customColumn->addLayout(customActions);
    column->addWidget(_customFace);
    column->addStretch(1);

    connect(_model, &ViewModel::changed, this, &ConstituencyPicker::render);
    render();
    _model->open();
}

void ConstituencyPicker::render()
{
    const ConstituencyPickerState& state = _model->state();
    _title->setText(
        state.customMode ? QStringLiteral("Add a constituency") : QStringLiteral("Pick a constituency"));
    const bool enteringCustom = state.customMode && !_customFace->isVisibleTo(this);
    _searchFace->setVisible(!state.customMode);
    _customFace->setVisible(state.customMode);
    if (enteringCustom)
        _customName->setFocus();
    _add->setText(state.adding ? QStringLiteral("Adding…") : QStringLiteral("Add"));
    for (const auto& [code, name] : { std::pair { "IN", "India" }, std::pair { "US", "USA" } }) {
        if (auto* choice
            = findChild<TextActionButton*>(QStringLiteral("country-") + QString::fromLatin1(code)))
            choice->setText((state.country == QLatin1String(code) ? QStringLiteral("✓ ") : QString())
                + QString::fromLatin1(name));
    }
    _add->setEnabled(_model->canAddCustom());
    for (QWidget* cancelButton : _cancelButtons)
        cancelButton->setEnabled(!state.adding);
    QString key = state.searching() ? QStringLiteral("searching") : QString();
    for (const CanonicalConstituency& entry : state.results)
        key += entry.id + QLatin1Char('|');
    if (key == _shownKey)
        return;
    _shownKey = key;
    KitLayouts::clear(_results);
    if (state.searching()) {
        _results->addWidget(secondary(QStringLiteral("Searching…")));
        return;
    }
    if (state.results.isEmpty()) {
        _results->addWidget(secondary(QStringLiteral("No matches yet — try a different state or term.")));
        return;
    }
    for (const CanonicalConstituency& entry : state.results) {
        auto* row = new ElegantCard(
            CardStyle { KitInsets::symmetric(8, 6), 6, ElegantElevation::flat, fixedInk(0, 0) });
        row->setTappable(true);
        auto* body = new QWidget;
        auto* lines = new QVBoxLayout(body);
        Zoom::setMargins(body, lines, 0, 0, 0, 0);
        lines->addWidget(new KitLabel(entry.name, KitText::subtitle));
        lines->addWidget(secondary(ConstituencyPickerViewModel::resultDetail(entry)));
        row->setChild(body);
        connect(row, &ElegantCard::activated, _model, [this, entry] { _model->pick(entry); });
        _results->addWidget(row);
    }
}

BranchFormPage::BranchFormPage(
    QString category, std::optional<Subject> subject, OperatingPlacesServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services = _services.over(this);
    BranchFormViewModel::Effects effects;
    const QPointer<BranchFormPage> self(this);
    effects.leaveSaved = [self] {
        if (self)
            self->leave(true);
    };
    _model = new BranchFormViewModel(std::move(category), std::move(subject), _services, effects, this);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 16, 16, 16, 24);
    Zoom::setSpacing(body, column, 12);
    column->addWidget(
        new KitLabel(QStringLiteral("Name"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    _name = new ElegantTextField;
    _name->setText(_model->state().name);
    _name->setHint(QStringLiteral("Name of the ") + _model->noun());
    connect(_name, &ElegantTextField::textChanged, _model, &BranchFormViewModel::setName);
    connect(_name, &ElegantTextField::submitted, _model, &BranchFormViewModel::submit);
    column->addWidget(_name);
    _coverage = new QWidget;
    _coverageColumn = new QVBoxLayout(_coverage);
    Zoom::setMargins(_coverage, _coverageColumn, 0, 0, 0, 0);
    Zoom::setSpacing(_coverage, _coverageColumn, 8);
    column->addWidget(_coverage);
    _banner = new KitLabel(QString(), KitText::small);
    _bannerCard = new ElegantCard;
    _bannerCard->setAccentColour(QColor::fromRgba(placesAccent));
    _bannerCard->setChild(_banner);
    column->addWidget(_bannerCard);
    _save = new CleanButton(QStringLiteral("Save"));
    connect(_save, &CleanButton::activated, _model, &BranchFormViewModel::submit);
    column->addWidget(_save, 0, Qt::AlignRight);
    column->addStretch(1);

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.onBack = [self] {
        if (Router* router = self ? Router::of(self) : nullptr)
            router->backOr(QStringLiteral("/profile/operates-subjects"));
    };
    AppScaffold::fill(this, _model->title(), body, options);
    connect(_model, &ViewModel::changed, this, &BranchFormPage::render);
    render();
    _model->loadCoverage();
    if (_model->isAdding())
        _name->setFocus();
}

BranchFormPage::~BranchFormPage() = default;

void BranchFormPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const QPointer<BranchFormViewModel> model(_model);
    _leaveCheck.shown(this, [model]() -> QCoro::Task<bool> {
        if (!model)
            co_return true;
        co_return co_await model->mayLeave();
    });
}

void BranchFormPage::leave(bool saved)
{
    Router* router = Router::of(this);
    if (!router)
        return;
    router->runUnasked(
        [router, saved] { router->backOr(QStringLiteral("/profile/operates-subjects"), saved); });
}

void BranchFormPage::render()
{
    const BranchFormState& state = _model->state();
    _name->setErrorText(state.nameError.value_or(QString()));
    _save->setText(state.saving() ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    _save->setEnabled(_model->canSave());
    _bannerCard->setVisible(state.banner.has_value());
    _banner->setText(state.banner.value_or(QString()));

    keepScrollPosition(_coverage);
    KitLayouts::clear(_coverageColumn);
    const QString noun = _model->noun();
    if (state.coverageLoading()) {
        _coverageColumn->addWidget(new KitLabel(
            QStringLiteral("What does this ") + noun + QStringLiteral(" use?"), KitText::subtitle));
        auto* skeleton = new ElegantCard(
            CardStyle { KitInsets::all(0), 6, ElegantElevation::flat, ink(&AppTheme::bgSecondary) });
        Zoom::setFixedHeight(skeleton, 168);
        _coverageColumn->addWidget(skeleton);
        return;
    }
    if (!_model->showsCoverage())
        return;
    _coverageColumn->addWidget(
        new KitLabel(QStringLiteral("What does this ") + noun + QStringLiteral(" use?"), KitText::subtitle));
    _coverageColumn->addWidget(
        secondary(QStringLiteral("Turn on every account whose numbers should include this ") + noun
            + QLatin1Char('.')));
    const QList<LocationScopedStream> split = _model->splitStreams();
    if (!split.isEmpty()) {
        auto* card = new ElegantCard;
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        Zoom::setMargins(body, rows, 0, 0, 0, 0);
        bool first = true;
        for (const LocationScopedStream& stream : split) {
            if (!first)
                rows->addWidget(new ElegantDivider);
            first = false;
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            Zoom::setMargins(row, line, 0, 6, 0, 6);
            auto* text = new QVBoxLayout;
            text->addWidget(new KitLabel(stream.label, KitText::subtitle));
            const QStringList lines = _model->toggleRowLines(stream);
            for (const QString& l : lines) {
                const bool failed = l.startsWith(QLatin1String("Couldn't save"));
                text->addWidget(new KitLabel(
                    l, KitText::small, failed ? fixedInk(placesAccent) : ink(&AppTheme::txtSecondary)));
            }
            line->addLayout(text, 1);
            auto* toggle = new ElegantSwitch(_model->isOn(stream));
            toggle->setEnabled(!state.saving() && !_model->isLockedToThisPlace(stream.id));
            const QString id = stream.id;
            connect(toggle, &ElegantSwitch::toggled, _model,
                [this, id](bool on) { _model->toggleStream(id, on); });
            line->addWidget(toggle, 0, Qt::AlignVCenter);
            rows->addWidget(row);
        }
        card->setChild(body);
        _coverageColumn->addWidget(card);
    }
    const QList<LocationScopedStream> whole = _model->wholeBusinessStreams();
    if (!whole.isEmpty()) {
        _coverageColumn->addWidget(new KitLabel(
            QStringLiteral("Not split by ") + noun, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
        auto* card = new ElegantCard;
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        Zoom::setMargins(body, rows, 0, 0, 0, 0);
        bool first = true;
        for (const LocationScopedStream& stream : whole) {
            if (!first)
                rows->addWidget(new ElegantDivider);
            first = false;
            rows->addWidget(new KitLabel(stream.label, KitText::subtitle));
            if (const std::optional<QString> account = stream.accountSubtitle())
                rows->addWidget(secondary(*account));
            rows->addWidget(secondary(_model->wholeBusinessLine(stream)));
        }
        card->setChild(body);
        _coverageColumn->addWidget(card);
    }
}
