#include "features/trackers/trackers_pages.h"

#include "features/trackers/tracked_social_widgets.h"

#include "base/async.h"
#include "navigation/router.h"
#include "net/error_translator.h"
#include "shell/app_scaffold.h"
#include "ui/content/loading_placeholders.h"
#include "ui/content/paginated_list_view.h"
#include "ui/content/tracked_source_cards.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_glyph.h"
#include "ui/kit/text_action_button.h"
#include "ui/social/social_post_list.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One tracked item as its card, at full width with side margins: a news
// card for news and for any type that is no social platform, else the
// platform's profile card (tappable only where the type opens a detail page).
QWidget* trackerCard(const Json& item, const QString& type, bool opens, QPointer<TrackerListViewModel> model)
{
    auto* row = new QWidget;
    row->setObjectName(u"trackerRow"_s);
    auto* column = new QVBoxLayout(row);
    Zoom::setMargins(row, column, 16, 6, 16, 6);
    const auto onRemove = [model, item] {
        if (model)
            model->remove(item);
    };
    const std::optional<SocialPlatform> platform = socialPlatformFromKey(type);
    if (!platform) {
        column->addWidget(new NewsCard(item, onRemove));
        return row;
    }
    SocialProfileCard::Options options;
    options.onRemove = onRemove;
    if (opens) {
        options.onTap = [model, item] {
            if (model)
                model->open(item);
        };
    }
    column->addWidget(new SocialProfileCard(item, *platform, std::move(options)));
    return row;
}

} // namespace

// ---- the list ----

TrackerListPage::TrackerListPage(QString type, TrackersServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
{
    if (!_services.openTrackedPage) {
        const QPointer<QWidget> guard(this);
        const TrackersServices base = _services;
        _services.openTrackedPage = [guard, base](QString platform, Json item) {
            Router* router = routerFor(guard);
            if (router)
                runDetached(router->pushPage(new TrackedPageDetailPage(platform, item, base)));
        };
    }
    _model = new TrackerListViewModel(std::move(type), _services, this);
    auto* body = new QWidget;
    _slot = new QVBoxLayout(body);
    _slot->setContentsMargins(0, 0, 0, 0);
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    auto* add = new ElegantIconButton(KitIcon::plus, _model->addTooltip());
    connect(add, &ElegantIconButton::activated, _model, &TrackerListViewModel::add);
    options.actions = { add };
    AppScaffold::fill(this, _model->title(), body, options);
    connect(_model, &ViewModel::changed, this, &TrackerListPage::rebuildList);
    rebuildList();
}

void TrackerListPage::rebuildList()
{
    if (_builtFor == _model->state().refresh && _list)
        return;
    _builtFor = _model->state().refresh;
    if (_list) {
        // Later: the Remove button that led here lies inside the old list.
        _slot->removeWidget(_list);
        _list->hide();
        _list->deleteLater();
    }
    const QPointer<TrackerListViewModel> model(_model);
    PaginatedListSettings settings;
    settings.pageSize = TrackerListViewModel::pageSize;
    settings.loadMoreThreshold = TrackerListViewModel::nextPageAt;
    settings.skeletonCount = 5;
    _list = new PaginatedListView<Json>(
        [model](int page, int limit) -> QCoro::Task<PaginatedResponse<Json>> {
            if (!model)
                co_return PaginatedResponse<Json> {};
            co_return co_await model->fetchPage(page, limit);
        },
        {}, {}, settings, this);
    const QString type = _model->type().key;
    const bool opens = _model->opensDetail();
    _list->setRowWidgetBuilder(
        [type, opens, model](const Json& item, int) { return trackerCard(item, type, opens, model); });
    _list->setSkeletonBuilder([] { return new TrackerItemSkeleton; });
    _list->setErrorBuilder([](std::exception_ptr error, std::function<void()> retry) -> QWidget* {
        const FriendlyError friendly = translateError(error);
        auto* view = new FriendlyErrorView(FriendlyErrorContent { friendly.title, friendly.message });
        QObject::connect(view, &FriendlyErrorView::retryRequested, view, [retry] { retry(); });
        return view;
    });
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    // The type's logo, or its monogram where the application ships no picture.
    auto* glyph = new ProviderGlyph(_model->type().iconName, ink(&AppTheme::txtTertiary, 0.5), 64);
    glyph->setObjectName(u"trackerTypeGlyph"_s);
    emptyColumn->addWidget(glyph, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(
        new KitLabel(_model->emptyTitle(), KitText::subtitle, ink(&AppTheme::txtSecondary)), 0,
        Qt::AlignHCenter);
    emptyColumn->addWidget(
        new KitLabel(_model->emptyBody(), KitText::small, ink(&AppTheme::txtTertiary)), 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    _list->setEmptyState(empty);
    _slot->addWidget(_list, 1);
}

// ---- the form ----

TrackerFormPage::TrackerFormPage(QString type, TrackersServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
    , _model(new TrackerFormViewModel(std::move(type), _services, this))
{
    auto* content = new QWidget;
    content->setMaximumWidth(ZoomScope::px(content, 560));
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 0, 24, 0, 48);
    Zoom::setSpacing(content, column, 12);
    column->addWidget(new KitLabel(_model->heading(), KitText::heading));
    column->addWidget(new KitLabel(_model->subheading(), KitText::small, ink(&AppTheme::txtSecondary)));
    auto* card = new ElegantCard;
    auto* fields = new QWidget;
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(fields, fieldColumn, 16); // a field's label reads with its own box, not the one above
    _name = new ElegantTextField;
    _name->setLabel(u"Name"_s);
    _name->setHint(u"Enter a name for this tracker"_s);
    _url = new ElegantTextField;
    _url->setLabel(_model->type().urlLabel);
    _url->setHint(_model->type().urlHint);
    _url->setKeyboard(ElegantTextField::Keyboard::url);
    _description = new ElegantTextField;
    _description->setLabel(u"Description (Optional)"_s);
    _description->setHint(u"Add a description for this tracker"_s);
    _description->setLines(2, 3);
    for (ElegantTextField* field : { _name, _url, _description })
        fieldColumn->addWidget(field);
    connect(_name, &ElegantTextField::textChanged, _model, &TrackerFormViewModel::setName);
    connect(_url, &ElegantTextField::textChanged, _model, &TrackerFormViewModel::setUrl);
    connect(_description, &ElegantTextField::textChanged, _model, &TrackerFormViewModel::setDescription);
    card->setChild(fields);
    column->addWidget(card);
    _wideCard = card;
    _fieldColumn = fieldColumn;
    // The narrower form: a card of its own for each field.
    for (int i = 0; i < 3; ++i) {
        auto* fieldCard = new ElegantCard;
        fieldCard->setObjectName(u"trackerFieldCard"_s);
        auto* holder = new QWidget;
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        fieldCard->setChild(holder);
        fieldCard->hide();
        column->addWidget(fieldCard);
        _fieldCards << fieldCard;
        _fieldCardColumns << holderColumn;
    }
    _submit = new PrimaryButton(u"Add Tracker"_s);
    connect(_submit, &PrimaryButton::activated, _model, &TrackerFormViewModel::submitAndLeave);
    column->addWidget(_submit, 0, Qt::AlignRight);
    column->addStretch(1);
    _column = column;

    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    centre->addWidget(content, 4);
    centre->addStretch(1);
    _centre = centre;

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    const QPointer<TrackerFormViewModel> model(_model);
    options.onBack = [model] {
        if (model)
            model->leave();
    };
    // No "Hide keyboard" in the top bar: a desktop has no on-screen keyboard.
    _scaffold = AppScaffold::fill(this, _model->title(), holder, options);
    connect(_model, &ViewModel::changed, this, &TrackerFormPage::render);
    render();

    // Any other way out (the shell's menu, a link) asks the same question.
    if (Router* router = routerFor(this)) {
        router->setLeaveCheck(this, [model]() -> QCoro::Task<bool> {
            if (!model || !model->hasUnsavedChanges())
                co_return true;
            model->leave(); // asks, and leaves by itself when it may
            co_return false;
        });
    }
}

TrackerFormPage::~TrackerFormPage() = default;

void TrackerFormPage::render()
{
    const TrackerFormState& state = _model->state();
    _name->setErrorText(state.nameError);
    _url->setErrorText(state.urlError);
    _submit->setEnabled(!state.submitting());
    _submit->setText(state.submitting() ? u"Saving..."_s : u"Add Tracker"_s);
}

void TrackerFormPage::mousePressEvent(QMouseEvent* event)
{
    // A press beside the fields takes the focus from them.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

void TrackerFormPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool expanded = event->size().width() >= ZoomScope::px(this, 840);
    _model->setExpanded(expanded);
    applyForm(expanded);
}

void TrackerFormPage::applyForm(bool expanded)
{
    if (_formExpanded == expanded)
        return;
    _formExpanded = expanded;
    // Expanded: the three fields in one card and "Add Tracker" at its right,
    // the form centred at most 560 wide. Narrower: a card for each field and
    // "Add Tracker" across the form's width, the form filling the page.
    const QList<ElegantTextField*> fields { _name, _url, _description };
    // In a card of its own a field draws no outline until it has the focus
    // or an error; in the shared card it keeps the kit's outline.
    TextFieldStyle look = TextFieldStyles::standard;
    if (!expanded)
        look.idleBorder = 0;
    for (int i = 0; i < fields.size(); ++i) {
        if (expanded)
            _fieldColumn->addWidget(fields.at(i));
        else
            _fieldCardColumns.at(i)->addWidget(fields.at(i));
        fields.at(i)->setFieldStyle(look);
        _fieldCards.at(i)->setVisible(!expanded);
    }
    _wideCard->setVisible(expanded);
    _submit->setFillWidth(!expanded);
    _column->setAlignment(_submit, expanded ? Qt::AlignRight : Qt::Alignment());
    _centre->setStretch(0, expanded ? 1 : 0);
    _centre->setStretch(2, expanded ? 1 : 0);
}

bool TrackerFormPage::formExpanded() const
{
    return _formExpanded;
}

// ---- the tracked page ----

TrackedPageDetailPage::TrackedPageDetailPage(
    QString platform, Json item, TrackersServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
    , _model(new TrackedPageViewModel(std::move(platform), std::move(item), _services, this))
{
    _content = new QWidget;
    _column = new QVBoxLayout(_content);
    Zoom::setSpacing(_content, _column, 24);
    _column->addWidget(makeSocialProfileCard(_model->item(), _model->platform(), _model->title()));
    _posts = makeSocialPostList();
    _column->addWidget(_posts);
    _column->addStretch(1);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.fullBleed = true;
    AppScaffold::fill(this, _model->title(), _content, options);
    connect(_model, &ViewModel::changed, this, &TrackedPageDetailPage::render);
    installScreenContext(this);
    render();
    _model->load();
}

void TrackedPageDetailPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int side = TrackedPageViewModel::sidePadding(
        event->size().width() * 100 / std::max(1, ZoomScope::px(this, 100)));
    Zoom::setMargins(_content, _column, side, 20, side, 20);
}

void TrackedPageDetailPage::render()
{
    const TrackedPageState& state = _model->state();
    const QList<Json> posts = _model->posts();
    if (posts != _shownPosts) {
        _shownPosts = posts;
        ++_postsVersion;
    }
    const QPointer<TrackedPageViewModel> model(_model);
    showSocialPosts(_posts, _model->platform(), posts, _postsVersion, state.posts, [model] {
        if (model)
            model->refresh();
    });
}
