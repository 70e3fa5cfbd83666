#include "features/profile/profile_page.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/insights/tracker_types.h"
#include "features/profile/instructions_page.h"
#include "features/profile/profile_glyphs.h"
#include "features/profile/profile_hub_view_model.h"
#include "features/profile/profile_store.h"
#include "features/profile/research_context_page.h"
#include "features/profile/rule_preview.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/content/framed_dialog.h"
#include "ui/content/tracked_source_cards.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

#include <any>

using namespace Qt::StringLiterals;

namespace {

constexpr TextSpec hubSectionTitle { 12, 600, 1.2, 1.4 };

KitLabel* hubSectionHeader(const QString& text)
{
    auto* label = new KitLabel(text, hubSectionTitle, ink(&AppTheme::txtSecondary));
    label->setUpperCase(true);
    return label;
}

// The glyph drawn where a row's SVG asset is not bundled.
QWidget* hubItemIcon(const QString& iconName, bool expanded)
{
    const qreal side = expanded ? 36 : 40;
    CardStyle style;
    style.padding = KitInsets::all(side / 4);
    style.radius = side * 0.3;
    style.elevation = ElegantElevation::standard;
    auto* tile = new ElegantCard(style);
    auto* icon = new KitIconView(profileFallbackGlyph(iconName), side / 2, ink(&AppTheme::txtPrimary));
    icon->setSvg(u"assets/icons/"_s + iconName + u".svg"_s);
    tile->setChild(icon);
    return tile;
}

// A tappable row: icon, title over subtitle, a faint chevron.
ElegantCard* hubRow(const QString& iconName, const QString& title, const QString& subtitle, bool expanded)
{
    CardStyle style;
    style.padding = KitInsets::symmetric(4, 8);
    style.elevation = ElegantElevation::flat;
    style.borderWidth = 0;
    auto* row = new ElegantCard(style);
    row->setTappable(true);
    row->setObjectName(u"hubRow"_s);
    auto* face = new QWidget;
    auto* line = new QHBoxLayout(face);
    line->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(face, line, expanded ? 12 : 16);
    line->addWidget(hubItemIcon(iconName, expanded));
    auto* texts = new QVBoxLayout;
    Zoom::setSpacing(face, texts, 2);
    // One line each, held at that line's height (a row of wrapping labels
    // would otherwise be squeezed to the icon's height), centred by the row.
    const auto oneLine = [](KitLabel* label) {
        label->setMaxLines(1);
        label->setMinimumHeight(label->heightForWidth(QWIDGETSIZE_MAX));
        return label;
    };
    texts->addStretch(1);
    texts->addWidget(oneLine(new KitLabel(title, TextSpec { expanded ? 15.0 : 16.0, 600, 0.2, 1.3 })));
    if (!subtitle.isEmpty())
        texts->addWidget(oneLine(new KitLabel(
            subtitle, TextSpec { expanded ? 13.0 : 14.0, 300, 0.2, 1.3 }, ink(&AppTheme::txtSecondary))));
    texts->addStretch(1);
    line->addLayout(texts, 1);
    line->addWidget(new KitIconView(KitIcon::chevronRight, 18, ink(&AppTheme::txtSecondary, 0.4)));
    row->setChild(face);
    return row;
}

// The rows of one section in one card, a faint rule between them.
ElegantCard* hubRowCard(const QList<ElegantCard*>& rows, bool expanded)
{
    auto* card = new ElegantCard;
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        column->addWidget(rows.at(i));
        if (i + 1 < rows.size()) {
            auto* rule = new QWidget;
            auto* indent = new QHBoxLayout(rule);
            Zoom::setMargins(rule, indent, expanded ? 56 : 72, 0, 0, 0);
            indent->addWidget(new ElegantDivider(0.12));
            column->addWidget(rule);
        }
    }
    card->setChild(face);
    return card;
}

QWidget* hubColumn(std::initializer_list<QWidget*> parts, int spacing = 12)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, spacing);
    for (QWidget* part : parts)
        column->addWidget(part);
    return box;
}

} // namespace

ProfilePage::ProfilePage(ProfileServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(u"profilePage"_s);
    _services.presenter = _services.presenter.orKitOver(this);
    if (!_services.editInstructions) {
        QPointer<ProfilePage> self(this);
        _services.editInstructions
            = [self](QString title, QString text) -> QCoro::Task<std::optional<QString>> {
            Router* router = routerFor(self);
            if (!router)
                co_return std::nullopt;
            auto* page = new InstructionsPage(title, text);
            const std::any result = co_await router->pushPage(page);
            if (const auto* text = std::any_cast<QString>(&result))
                co_return *text;
            co_return std::nullopt;
        };
    }
    if (!_services.editResearchContext) {
        QPointer<ProfilePage> self(this);
        const ProfileServices inner = _services;
        _services.editResearchContext = [self, inner](QString text) -> QCoro::Task<> {
            Router* router = routerFor(self);
            if (!router)
                co_return;
            auto* page = new ResearchContextPage(text, inner);
            co_await router->pushPage(page);
        };
    }
    _model = new ProfileHubViewModel(_services, this);

    auto* body = new QWidget;
    body->setObjectName(u"profileBody"_s);
    _column = new QVBoxLayout(body);
    Zoom::setMargins(body, _column, 16, 16, 16, 32);
    // The content is rebuilt in its host on each render; the faces keep the
    // host across loads.
    _contentHost = new QWidget;
    _contentHost->setObjectName(u"profileContent"_s);
    _contentLayout = new QVBoxLayout(_contentHost);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    _faces = new LoadFaces(_contentHost);
    _faces->setRetryLabel(u"Retry"_s);
    connect(_faces, &LoadFaces::retryRequested, this, [this] { runDetached(_model->load()); });
    _column->addWidget(_faces);

    auto* refresh = new ElegantIconButton(KitIcon::refresh, u"Refresh"_s);
    refresh->setObjectName(u"profileRefresh"_s);
    connect(refresh, &ElegantIconButton::activated, this, [this] { runDetached(_model->refresh()); });

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.actions = { refresh };
    // Back goes to the page this one was opened from, and asks before
    // leaving the app only where there is nothing to go back to.
    options.onBack = [this] { back(); };
    _scaffold = AppScaffold::fill(this, u"Personalize"_s, body, options);

    const ProfileCompetitorsSlot competitors = buildProfileCompetitors();
    _competitors = competitors.widget;
    _model->setCompetitorsReload(competitors.reload);

    connect(_model, &ViewModel::changed, this, &ProfilePage::render);
    _expanded = layout_breakpoint::isExpanded(this);
    render();
    runDetached(_model->load());
    // The form follows the width class, which the zoom moves as well as a resize.
    layout_breakpoint::followWidthClass(this, [this] { followWidth(); });
}

ProfilePage::~ProfilePage()
{
    // The competitors section is kept across renders, not in the layout.
    if (_competitors && _competitors->parent() == nullptr)
        delete _competitors;
}

void ProfilePage::followWidth()
{
    const bool expanded = layout_breakpoint::isExpanded(this);
    if (expanded != _expanded) {
        _expanded = expanded;
        render();
    }
}

void ProfilePage::back()
{
    // The router's step whenever it has a page to go to; only with nowhere
    // to go back to does it ask about leaving the app.
    Router* router = routerFor(this);
    if (router && router->canGoBack()) {
        router->back();
        return;
    }
    QPointer<ProfilePage> self(this);
    runDetached([](QPointer<ProfilePage> page) -> QCoro::Task<> {
        ElegantConfirmOptions options;
        options.body = u"Are you sure you want to exit?"_s;
        // Enter and the first focus stay in the app; a further back request
        // closes this question instead of asking again.
        options.destructive = true;
        const QString title = u"Exit App"_s;
        const QString confirm = u"Exit"_s;
        const std::optional<bool> yes = co_await showElegantConfirm(page, title, confirm, options);
        if (!page || !yes || !*yes)
            co_return;
        if (page->_services.quitApplication)
            page->_services.quitApplication();
        else
            QCoreApplication::quit();
    }(self));
}

void ProfilePage::render()
{
    const ProfileHubState& state = _model->state();
    if (state.isLoading()) {
        // The skeleton takes the form of the layout it stands for.
        if (!_skeletonExpanded || *_skeletonExpanded != _expanded) {
            _skeletonExpanded = _expanded;
            _faces->setLoadingFace(buildSkeleton());
        }
        _faces->show(state.load, false);
    } else if (!state.profile) {
        _faces->show(state.load, false);
        _faces->currentFace()->setObjectName(u"profileError"_s);
    } else {
        // Keep the competitors section (its own state) out of the old content.
        if (_competitors)
            _competitors->setParent(nullptr);
        _researchPreview = nullptr;
        if (_content) {
            _contentLayout->removeWidget(_content);
            delete _content;
        }
        _content = buildContent();
        _contentLayout->addWidget(_content);
        // A failed reload keeps the profile on show.
        _faces->show(state.load, false, LoadFaces::OverValue::content);
    }
    _rendered = true;
}

QWidget* ProfilePage::content() const
{
    return _faces->currentFace();
}

QWidget* ProfilePage::buildSkeleton()
{
    auto* box = new QWidget;
    box->setObjectName(u"profileSkeleton"_s);
    auto* column = new QVBoxLayout(box);
    Zoom::setSpacing(box, column, 16);
    auto* card = new QHBoxLayout;
    auto* circle = new ShimmerLoader(56);
    circle->setShape(ShimmerLoader::Shape::circle);
    circle->setBlockWidth(56);
    card->addWidget(circle);
    auto* bars = new QVBoxLayout;
    auto* name = new ShimmerLoader(16);
    name->setBlockWidth(160);
    bars->addWidget(name);
    auto* mail = new ShimmerLoader(12);
    mail->setBlockWidth(220);
    bars->addWidget(mail);
    card->addLayout(bars, 1);
    column->addLayout(card);
    auto* sections = _expanded ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    Zoom::setSpacing(box, sections, 16);
    for (int s = 0; s < 3; ++s) {
        auto* section = new QVBoxLayout;
        auto* title = new ShimmerLoader(12);
        title->setBlockWidth(140);
        section->addWidget(title);
        auto* subtitle = new ShimmerLoader(10);
        subtitle->setBlockWidth(100);
        section->addWidget(subtitle);
        for (int r = 0; r < 3; ++r) {
            auto* row = new QHBoxLayout;
            auto* square = new ShimmerLoader(36);
            square->setBlockWidth(36);
            square->setBorderRadius(10);
            row->addWidget(square);
            auto* lines = new QVBoxLayout;
            lines->addWidget(new ShimmerLoader(12));
            auto* shorter = new ShimmerLoader(10);
            shorter->setBlockWidth(90);
            lines->addWidget(shorter);
            row->addLayout(lines, 1);
            section->addLayout(row);
        }
        sections->addLayout(section, 1);
    }
    column->addLayout(sections);
    return box;
}

QWidget* ProfilePage::buildContent()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 24);
    column->addWidget(buildProfileCard());
    // The leader's research text is theirs to read: a member sees it only
    // when the acting membership grants research_view, as on About You.
    const bool research = !_services.sectionGate || _services.sectionGate(u"research_view"_s);
    if (_expanded) {
        column->addWidget(buildTrackers());
        column->addWidget(buildPrompts());
        if (research)
            column->addWidget(buildResearch(800, 0));
    } else {
        if (research)
            column->addWidget(buildResearch(200, 5));
        column->addWidget(buildTrackers());
        column->addWidget(buildPrompts());
    }
    // The category divider.
    auto* rule = new ElegantDivider(0.18);
    rule->setObjectName(u"profileCategoryRule"_s);
    auto* matters
        = new KitLabel(u"WHAT MATTERS TO YOU"_s, TextSpec { 12, 700, 2.0, 1.4 }, fixedInk(AppTheme::accent));
    column->addWidget(hubColumn({ rule, matters }, 8));
    column->addWidget(buildDecisions());
    if (_competitors)
        column->addWidget(_competitors);
    return box;
}

QWidget* ProfilePage::buildProfileCard()
{
    const std::optional<Json>& profile = _model->state().profile;
    auto* card = new ElegantCard;
    card->setObjectName(u"profileCard"_s);
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    Zoom::setSpacing(face, top, 14);
    NormalizedSocialProfile avatar;
    avatar.imageUrl = profile_store::profileText(profile, "avatar");
    top->addWidget(new TrackedSourceAvatar(56, false, avatar));
    auto* names = new QVBoxLayout;
    auto* name = new KitLabel(profile_store::profileText(profile, "name"), KitText::title);
    name->setObjectName(u"profileName"_s);
    names->addWidget(name);
    names->addWidget(new KitLabel(
        profile_store::profileText(profile, "email"), KitText::small, ink(&AppTheme::txtSecondary)));
    top->addLayout(names, 1);
    column->addLayout(top);
    const QString introduction = profile_store::profileText(profile, "introduction");
    if (!introduction.isEmpty()) {
        column->addWidget(new ElegantDivider(0.08));
        auto* intro = new KitLabel(introduction, KitText::small, ink(&AppTheme::txtSecondary));
        intro->setObjectName(u"profileIntroduction"_s);
        intro->setMaxLines(_expanded ? 3 : 4);
        column->addWidget(intro);
    }
    card->setChild(face);
    return card;
}

QWidget* ProfilePage::buildResearch(int limit, int lineCap)
{
    const QString text = profile_store::researchContext(_model->state().profile);
    auto* card = new ElegantCard;
    card->setObjectName(u"profileResearch"_s);
    card->setTappable(true);
    connect(card, &ElegantCard::activated, this, [this] { runDetached(_model->openResearchContext()); });
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(face, column, 10);
    _researchPreview = text.isEmpty()
        ? new KitLabel(u"Tap to add your research context..."_s, KitText::small, ink(&AppTheme::txtSecondary))
        : new KitLabel(profile_store::researchPreview(text, limit), KitText::small);
    _researchPreview->setObjectName(u"profileResearchPreview"_s);
    _researchPreview->setMaxLines(lineCap);
    column->addWidget(_researchPreview);
    auto* edit = new QHBoxLayout;
    edit->addStretch(1);
    const KitInk accent = fixedInk(AppTheme::accent);
    edit->addWidget(new KitIconView(text.isEmpty() ? KitIcon::plus : KitIcon::pencil, 14, accent));
    edit->addWidget(
        new KitLabel(text.isEmpty() ? u"Add Context"_s : u"Edit"_s, KitText::captionSemiBold, accent));
    edit->addStretch(1);
    column->addLayout(edit);
    card->setChild(face);
    return hubColumn({ hubSectionHeader(u"WHAT I KNOW ABOUT YOU"_s), card });
}

QWidget* ProfilePage::buildTrackers()
{
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(hubSectionHeader(u"WHAT DO YOU WANT ME TO TRACK FOR YOU?"_s), 1, Qt::AlignVCenter);
    auto* add = new CleanButton(u"Add"_s, CleanButtonVariant::outline);
    add->setObjectName(u"profileAddTracker"_s);
    add->setIcon(KitIcon::plus);
    connect(add, &CleanButton::activated, this, &ProfilePage::openAddTracker);
    row->addWidget(add);
    QList<ElegantCard*> rows;
    for (const TrackerType& type : tracker_types::hubRows()) {
        ElegantCard* item = hubRow(type.iconName, type.rowTitle, type.rowSubtitle, _expanded);
        const QString location = u"/profile/track/"_s + url_utils::pathSegment(type.key);
        connect(item, &ElegantCard::activated, this, [this, location] {
            const ProfileServices services = _services;
            runDetached([](ProfileServices s, QString where) -> QCoro::Task<> { co_await s.open(where); }(
                                                                 services, location));
        });
        rows << item;
    }
    return hubColumn({ head, hubRowCard(rows, _expanded) });
}

QWidget* ProfilePage::buildPrompts()
{
    QList<ElegantCard*> rows;
    for (const profile_store::CreationPromptRow& prompt : profile_store::creationPromptRows()) {
        ElegantCard* item = hubRow(prompt.iconName, prompt.title, prompt.subtitle, _expanded);
        const QString key = prompt.key;
        const QString title = prompt.title;
        connect(item, &ElegantCard::activated, this,
            [this, key, title] { runDetached(_model->editPrompt(key, title)); });
        rows << item;
    }
    return hubColumn(
        { hubSectionHeader(u"HOW SHOULD I CREATE CONTENT FOR YOU?"_s), hubRowCard(rows, _expanded) });
}

QWidget* ProfilePage::buildDecisions()
{
    RulePreviewOptions options;
    options.shown = ProfileHubViewModel::shownDecisions(_expanded);
    auto* preview = new RulePreview(_model->state().decisions, options);
    connect(preview, &RulePreview::ruleOpened, this, [this](const QString& id) {
        const ProfileServices services = _services;
        const QString location = u"/decisions/"_s + url_utils::pathSegment(id);
        runDetached([](ProfileServices s, QString where) -> QCoro::Task<> { co_await s.open(where); }(
                                                             services, location));
    });
    connect(preview, &RulePreview::allOpened, this, [this] {
        const ProfileServices services = _services;
        const QString location = u"/decisions"_s;
        runDetached([](ProfileServices s, QString where) -> QCoro::Task<> { co_await s.open(where); }(
                                                             services, location));
    });
    return hubColumn({ hubSectionHeader(u"WHAT SHOULD I AUTOMATE FOR YOU?"_s), preview });
}

void ProfilePage::openAddTracker()
{
    QPointer<ProfilePage> self(this);
    runDetached([](QPointer<ProfilePage> page) -> QCoro::Task<> {
        const bool expanded = page && page->_expanded;
        const OverlayContent<QString> content = [expanded](const OverlayCloser<QString>& closer) -> QWidget* {
            CardStyle face;
            face.fill = ink(&AppTheme::bg);
            face.padding = KitInsets::all(20);
            face.radius = 12;
            face.elevation = ElegantElevation::lifted;
            auto* dialog = new ElegantCard(face);
            dialog->setObjectName(u"profileAddTrackerDialog"_s);
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            Zoom::setSpacing(body, column, 8);
            column->addWidget(new KitLabel(u"Add Tracker"_s, KitText::title));
            column->addWidget(new KitLabel(
                u"Choose a content source to track"_s, KitText::small, ink(&AppTheme::txtSecondary)));
            Zoom::addSpacing(body, column, 4);
            for (const TrackerType& type : tracker_types::hubRows()) {
                ElegantCard* row = hubRow(type.iconName, type.rowTitle, QString(), expanded);
                row->setObjectName(u"profileAddTracker_"_s + type.key);
                const QString key = type.key;
                QObject::connect(row, &ElegantCard::activated, row, [closer, key] { closer.close(key); });
                column->addWidget(row);
            }
            auto* cancel = new CleanButton(u"Cancel"_s, CleanButtonVariant::ghost);
            cancel->setObjectName(u"profileAddTrackerCancel"_s);
            QObject::connect(cancel, &CleanButton::activated, cancel, [closer] { closer.dismiss(); });
            column->addWidget(cancel, 0, Qt::AlignRight);
            dialog->setChild(body);
            return dialog;
        };
        FramedDialogFrame frame;
        frame.insetX = 16;
        frame.insetY = 24;
        frame.maxWidth = 400;
        const std::optional<QString> type = co_await showFramedDialog<QString>(page, content, frame);
        if (!page || !type)
            co_return;
        co_await page->_model->addTracker(*type);
    }(self));
}
