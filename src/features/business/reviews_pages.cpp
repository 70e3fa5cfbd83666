#include "features/business/reviews_pages.h"

#include "account_state/scope_context_view_model.h"
#include "base/async.h"
#include "features/business/business_widgets.h"
#include "shell/app_scaffold.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <unordered_map>

namespace {

// The rating in a 36-pixel rounded square tinted with its tone.
class StarTile : public QWidget {
public:
    StarTile(QString text, QColor colour)
        : _text(std::move(text))
        , _colour(colour)
    {
        setFixedSize(ZoomScope::px(this, 36), ZoomScope::px(this, 36));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(_colour, 0.12));
        p.drawRoundedRect(QRectF(rect()), ZoomScope::px(this, 8), ZoomScope::px(this, 8));
        p.setPen(_colour);
        p.setFont(KitPaint::font(this, TextSpec { 13, 700, 0.2, 1.2 }));
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    QColor _colour;
};

} // namespace

QWidget* buildReviewRow(const Review& review, const QDateTime& now)
{
    auto card = new ElegantCard;
    card->setPadding(KitInsets::all(12));
    const ElegantTone tone = reviews_view::rowTone(review.rating);
    auto star = new StarTile(reviews_view::starTile(review.rating), ElegantSurface::toneColour(tone));
    QList<QWidget*> text { business_ui::label(
        reviews_view::rowTitle(review), TextSpec { 15, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary), 1) };
    text << business_ui::label(
        reviews_view::excerpt(review.body), KitText::small, ink(&AppTheme::txtSecondary), 1);
    const QString subtitle = reviews_view::subtitle(review, now);
    if (!subtitle.isEmpty())
        text << business_ui::label(subtitle, KitText::captionLight, ink(&AppTheme::txtTertiary), 1);
    QList<QWidget*> end { business_ui::label(
        reviews_view::isGoogle(review.provider) ? QStringLiteral("G") : QStringLiteral("\u2605"),
        TextSpec { 15, 700, 0.2, 1.2 }, ink(&AppTheme::txtSecondary)) };
    static_cast<KitLabel*>(end.first())->setAlignment(Qt::AlignRight);
    if (const auto chip = reviews_view::chip(review))
        end << new ElegantToneChip(chip->first, chip->second);
    auto row = business_ui::row({ star, business_ui::column(text, 2), business_ui::column(end, 4) });
    static_cast<QHBoxLayout*>(row->layout())->setStretch(1, 1);
    row->layout()->setAlignment(star, Qt::AlignTop);
    card->bodyLayout()->addWidget(row);
    return card;
}

// The rows the list paints: one card widget per review, made on first
// paint, kept off screen, and its picture at the row's width.
class ReviewRowCache {
public:
    explicit ReviewRowCache(QDateTime now)
        : _now(std::move(now))
    { }
    QWidget* rowFor(const Review& review, int index, int width)
    {
        Row& row = _rows[index];
        if (!row.widget) {
            row.widget.reset(buildReviewRow(review, _now));
            // Shown off screen so that its layout runs.
            row.widget->setAttribute(Qt::WA_DontShowOnScreen);
            row.widget->show();
        }
        const int inner = std::max(0, width - 32);
        if (row.widget->width() != inner) {
            const int height = row.widget->heightForWidth(inner);
            row.widget->resize(inner, height > 0 ? height : row.widget->sizeHint().height());
            row.picture = QPixmap();
        }
        return row.widget.get();
    }
    const QPixmap& pictureFor(const Review& review, int index, int width, qreal ratio)
    {
        QWidget* widget = rowFor(review, index, width);
        Row& row = _rows[index];
        if (row.picture.isNull() || row.picture.devicePixelRatio() != ratio) {
            row.picture = QPixmap(widget->size() * ratio);
            row.picture.setDevicePixelRatio(ratio);
            row.picture.fill(Qt::transparent);
            widget->render(&row.picture, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return row.picture;
    }

private:
    struct Row {
        std::unique_ptr<QWidget> widget;
        QPixmap picture;
    };
    QDateTime _now;
    std::unordered_map<int, Row> _rows;
};

ReviewsPage::ReviewsPage(BusinessServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    auto body = new QWidget;
    _column = new QVBoxLayout(body);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    ContextualListContent content;
    content.source = QStringLiteral("reviews.list");
    content.moduleId = QStringLiteral("reviews.list");
    content.title = QStringLiteral("Reviews");
    content.envelopeKey = QStringLiteral("reviews");
    content.emptySummary = QStringLiteral("No reviews to show.");
    _context = new ContextualListView(body, content);

    auto reloadButton = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Reload"));
    connect(reloadButton, &ElegantIconButton::activated, this, &ReviewsPage::reload);
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("reviews"), QStringLiteral("Saying"),
            QStringLiteral(
                "Every review that landed on your Google listing, App Store page, or Play Store page \u2014 "
                "and the replies I have drafted for you."),
            QStringLiteral("What are people"),
            QStringLiteral(
                "a 2-star review on your Whitefield Branch mentioning slow service this Sunday.") } };
    options.showBack = true;
    options.fullBleed = true;
    options.actions = { reloadButton };
    AppScaffold::fill(this, QStringLiteral("Reviews"), _context, options);

    _query.subjectId = _services.scopeContext().currentSubjectId();
    connect(&_services.scopeContext(), &ScopeContextViewModel::changed, this, &ReviewsPage::focusChanged);
    rebuildFilters();
    reload();
}

ReviewsPage::~ReviewsPage() = default;

void ReviewsPage::focusChanged()
{
    const std::optional<QString> focus = _services.scopeContext().currentSubjectId();
    if (focus == _query.subjectId)
        return;
    _query.subjectId = focus;
    reload();
}

void ReviewsPage::chooseState(const QString& state)
{
    if (state == _query.state)
        return;
    _query.state = state;
    rebuildFilters();
    reload();
}

void ReviewsPage::chooseProvider(const std::optional<QString>& provider)
{
    if (provider == _query.provider)
        return;
    _query.provider = provider;
    rebuildFilters();
    reload();
}

void ReviewsPage::chooseRating(const std::optional<int>& rating)
{
    if (rating == _query.rating)
        return;
    _query.rating = rating;
    rebuildFilters();
    reload();
}

void ReviewsPage::rebuildFilters()
{
    QPointer<ReviewsPage> self(this);
    auto dropdown
        = [](const QString& label, const QList<reviews_view::Choice>& choices,
              const std::optional<QString>& current, std::function<void(std::optional<QString>)> chosen) {
              ListControlsDropdown d;
              d.label = label;
              for (const reviews_view::Choice& choice : choices) {
                  d.options.append({ choice.value ? QVariant(*choice.value) : QVariant(QString()),
                      choice.label, KitIcon::none, choice.value == current });
              }
              d.onSelected = [chosen](const QVariant& value) {
                  const QString text = value.toString();
                  chosen(text.isEmpty() ? std::nullopt : std::optional(text));
              };
              return d;
          };
    ElegantListControls::Settings settings;
    settings.wideBreakpoint = 640;
    settings.filters = {
        dropdown(reviews_view::stateLabel(_query.state), reviews_view::stateChoices(), _query.state,
            [self](std::optional<QString> v) {
                if (self && v)
                    self->chooseState(*v);
            }),
        dropdown(reviews_view::providerPill(_query.provider), reviews_view::providerChoices(),
            _query.provider,
            [self](std::optional<QString> v) {
                if (self)
                    self->chooseProvider(v);
            }),
        dropdown(reviews_view::ratingPill(_query.rating), reviews_view::ratingChoices(),
            _query.rating ? std::optional(QString::number(*_query.rating)) : std::nullopt,
            [self](std::optional<QString> v) {
                if (self)
                    self->chooseRating(v ? std::optional(v->toInt()) : std::nullopt);
            }),
    };
    auto bar = new ElegantListControls(settings);
    auto holder = new QWidget;
    auto layout = new QVBoxLayout(holder);
    Zoom::setMargins(holder, layout, 16, 16, 16, 12);
    layout->addWidget(bar);
    if (_filters) {
        _column->replaceWidget(_filters, holder);
        _filters->deleteLater();
    } else {
        _column->insertWidget(0, holder);
    }
    _filters = holder;
}

// Back from a review (approved and posted, skipped, a draft regenerated),
// the list is read again: it shows the review's new state.
QCoro::Task<> ReviewsPage::openReview(QString location)
{
    QPointer<ReviewsPage> self(this);
    const BusinessServices services = _services;
    auto opening = services.openUntilBack(std::move(location));
    co_await std::move(opening);
    if (self)
        self->reload();
}

void ReviewsPage::reload()
{
    const ReviewsQuery query = _query;
    DioClient* client = _services.http();
    auto fetch = [client, query](std::optional<QString> cursor, int) -> QCoro::Task<CursorPage<Review>> {
        ReviewsService service(client);
        ReviewsQuery asked = query;
        asked.cursor = cursor;
        const ReviewsListPage page = co_await service.listReviews(asked);
        co_return CursorPage<Review> { page.items, page.nextCursor };
    };
    // The rows live as long as the list that paints them.
    auto cache = std::make_shared<ReviewRowCache>(_services.now());
    auto paint = [cache](
                     QPainter& p, const QRect& rect, const Review& item, int index, const PagedRowState&) {
        const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        p.drawPixmap(rect.topLeft() + QPoint(16, 4), cache->pictureFor(item, index, rect.width(), ratio));
    };
    auto height = [cache](const Review& item, int index, int width) {
        return cache->rowFor(item, index, width)->height() + 8;
    };
    PaginatedListSettings settings;
    settings.pageSize = ReviewsService::pageSize;
    settings.loadMoreWithinPixels = 200;
    settings.retryRowAfterFailure = true;
    settings.skeletonCount = 3;
    settings.listInsets = QMargins(0, 0, 0, 24);
    auto list = new PaginatedListView<Review>(fetch, paint, height, settings);
    list->setSkeletonBuilder([] { return new ElegantRowSkeleton(2); });
    list->setRowNamer([](const Review& review) {
        const QString title = review.title.value_or(QString());
        return title.isEmpty() ? review.authorName.value_or(review.subjectName) : title;
    });
    const reviews_view::EmptyText empty = reviews_view::emptyText(query.state);
    list->setEmptyState(new CenteredOnDesktop(
        new ElegantEmptyState({ empty.title, empty.body, KitIcon::messageSquare, {} })));
    QPointer<ReviewsPage> self(this);
    list->setOnItemsLoaded([self](const QList<Review>& items) {
        if (self)
            self->itemsLoaded(items);
    });
    connect(list, &PaginatedListBase::rowActivated, this, [this](int index) {
        if (_list && index < _list->items().size())
            runDetached(openReview(reviews_view::detailRoute(_list->items()[index])));
    });
    if (_list) {
        _column->replaceWidget(_list, list);
        _list->deleteLater();
    } else {
        _column->addWidget(list, 1);
    }
    _list = list;
    itemsLoaded({});
}

void ReviewsPage::itemsLoaded(const QList<Review>& items)
{
    ContextualListContent content = _context->content();
    content.setItems<Review>(items, &reviews_view::serialize,
        [](const QList<Review>& all) -> std::optional<QString> { return reviews_view::summary(all); });
    _context->setContent(content);
}

// --- One review.

ReviewDetailPage::ReviewDetailPage(
    QString provider, QString reviewId, BusinessServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    if (!_services.presenter.toast)
        _services.presenter = _services.presenter.orKitOver(this);
    _model = new ReviewDetailViewModel(std::move(provider), std::move(reviewId), _services, this);
    _root = new QVBoxLayout(this);
    _root->setContentsMargins(0, 0, 0, 0);
    // Loading, a failure and a missing review show in their own frame (no
    // back button); the review in one of its own, built for what it shows.
    _faces = new LoadFaces;
    auto skeleton = new QWidget;
    auto skeletonColumn = new QVBoxLayout(skeleton);
    for (int i = 0; i < 3; ++i)
        skeletonColumn->addWidget(new ElegantRowSkeleton(3));
    skeletonColumn->addStretch(1);
    _faces->setLoadingFace(new CenteredOnDesktop(skeleton, 800, 24));
    _faces->setFailedTitle(QStringLiteral("I couldn't load this review"));
    connect(_faces, &LoadFaces::retryRequested, _model, &ReviewDetailViewModel::load);
    AppScaffoldOptions facesOptions;
    facesOptions.fullBleed = true;
    _facesFrame = new AppScaffold(title(), _faces, facesOptions);
    _root->addWidget(_facesFrame);
    connect(_model, &ViewModel::changed, this, [this] {
        if (!_editing)
            render();
    });
    connect(_model, &ReviewDetailViewModel::closeRequested, this, [this] { _services.back(); });
    installScreenContext(this);
    render();
    _model->load();
}

const Review* ReviewDetailPage::entity() const
{
    const auto& review = _model->state().review;
    return review ? &*review : nullptr;
}

Json ReviewDetailPage::serialize(const Review& review) const
{
    return reviews_view::serializeDetail(review);
}

QString ReviewDetailPage::title() const
{
    const ReviewDetailState& s = _model->state();
    if (s.loading())
        return QStringLiteral("Loading\u2026");
    if (!s.review)
        return QStringLiteral("Review unavailable");
    return reviews_view::detailTitle(*s.review);
}

void ReviewDetailPage::render()
{
    if (_shown) {
        _root->removeWidget(_shown);
        _shown->hide();
        _shown->deleteLater();
        _shown = nullptr;
    }
    const ReviewDetailState& s = _model->state();
    if (s.loading() || !s.review) {
        _facesFrame->setTitle(title());
        if (s.load.isLoaded())
            _faces->setEmptyContent(
                { s.error().value_or(QStringLiteral("Review not found.")), {}, KitIcon::none, {} });
        _faces->show(s.load, true);
        _facesFrame->show();
        return;
    }
    _facesFrame->hide();
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    _shown = new AppScaffold(title(), buildBody(), options);
    _root->addWidget(_shown);
}

QWidget* ReviewDetailPage::buildBody()
{
    const ReviewDetailState& s = _model->state();
    const Review& review = *s.review;
    const BusinessServices services = _services;
    auto content = new QWidget;
    auto column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 0, 20, 0, 24);
    Zoom::setSpacing(content, column, 12);

    // Header.
    auto header = new ElegantCard;
    header->setPadding(KitInsets::all(20));
    header->setAccentColour(ElegantSurface::toneColour(reviews_view::headerTone(review.rating)));
    const QString glyph
        = reviews_view::isGoogle(review.provider) ? QStringLiteral("G") : QStringLiteral("\u2605");
    auto mark = business_ui::label(glyph, KitText::heading, ink(&AppTheme::txtSecondary));
    mark->setFixedWidth(ZoomScope::px(mark, 36));
    QStringList where { reviews_view::headerName(review.provider) };
    for (const std::optional<QString>& part : { review.surface, review.territory }) {
        if (part && !part->isEmpty())
            where << *part;
    }
    auto stars = business_ui::row({ business_ui::label(reviews_view::starRow(review.rating),
                                        KitText::subtitle, ink(&AppTheme::txtPrimary)),
        business_ui::label(QString::number(review.rating) + QStringLiteral("/5"),
            TextSpec { 14, 600, 0.2, 1.4 }, ink(&AppTheme::txtSecondary)) });
    static_cast<QHBoxLayout*>(stars->layout())->addStretch(1);
    auto who = business_ui::column({ stars,
        business_ui::label(
            where.join(QStringLiteral(" \u00B7 ")), KitText::small, ink(&AppTheme::txtSecondary), 1) });
    auto top = business_ui::row({ mark, who });
    static_cast<QHBoxLayout*>(top->layout())->setStretch(1, 1);
    header->bodyLayout()->addWidget(top);
    if (review.title && !review.title->trimmed().isEmpty())
        header->bodyLayout()->addWidget(
            business_ui::label(*review.title, TextSpec { 18, 700, 0.2, 1.4 }, ink(&AppTheme::txtPrimary)));
    const QString byline = reviews_view::authorAndDate(review);
    if (!byline.isEmpty())
        header->bodyLayout()->addWidget(
            business_ui::label(byline, KitText::small, ink(&AppTheme::txtSecondary)));
    if (review.vendorUrl && !review.vendorUrl->isEmpty()) {
        auto open
            = new TextActionButton(QStringLiteral("Open on ") + reviews_view::headerName(review.provider));
        const QString url = *review.vendorUrl;
        connect(open, &TextActionButton::activated, this, [services, url] { services.openOutside(url); });
        header->bodyLayout()->addWidget(open, 0, Qt::AlignLeft);
    }
    column->addWidget(header);

    // The review.
    column->addWidget(new ElegantSectionLabel(QStringLiteral("What I am seeing")));
    auto bodyCard = new ElegantCard;
    bodyCard->setPadding(KitInsets::all(20));
    if (review.body.trimmed().isEmpty()) {
        bodyCard->bodyLayout()->addWidget(
            business_ui::label(QStringLiteral("Star rating only \u2014 no review text."),
                TextSpec { 16, 400, 0.2, 1.55, true }, ink(&AppTheme::txtSecondary)));
    } else {
        bodyCard->bodyLayout()->addWidget(
            business_ui::label(review.body.trimmed(), KitText::body, ink(&AppTheme::txtPrimary)));
    }
    if (review.hasVendorResponse()) {
        bodyCard->bodyLayout()->addWidget(new ElegantDivider);
        auto replied
            = business_ui::row({ new ElegantToneChip(QStringLiteral("Replied"), ElegantTone::success),
                business_ui::label(
                    reviews_view::repliedAt(review), KitText::small, ink(&AppTheme::txtTertiary)) });
        static_cast<QHBoxLayout*>(replied->layout())->addStretch(1);
        bodyCard->bodyLayout()->addWidget(replied);
        bodyCard->bodyLayout()->addWidget(
            business_ui::label(review.responseText->trimmed(), KitText::body, ink(&AppTheme::txtPrimary)));
    }
    column->addWidget(bodyCard);

    // The reply.
    switch (_model->replySection()) {
    case ReviewDetailViewModel::ReplySection::draft: {
        column->addWidget(new ElegantSectionLabel(QStringLiteral("What I would do next")));
        auto card = new ElegantCard;
        card->setPadding(KitInsets::all(20));
        auto editor = new ElegantTextField;
        editor->setKeyboard(ElegantTextField::Keyboard::multiline);
        editor->setLines(4, 14);
        editor->setHint(QStringLiteral("Edit the draft reply\u2026"));
        editor->setText(s.draftText.value_or(QString()));
        editor->setReadOnly(!_model->canDecide());
        card->bodyLayout()->addWidget(editor);
        if (s.mayManage) {
            auto approve = new PrimaryButton(QStringLiteral("Approve & post"));
            approve->setEnabled(_model->canApprove());
            auto regenerate = new TextActionButton(QStringLiteral("Regenerate"));
            regenerate->setEnabled(_model->canDecide());
            auto skip = new TextActionButton(QStringLiteral("Skip"));
            skip->setEnabled(_model->canDecide());
            connect(approve, &PrimaryButton::activated, _model, &ReviewDetailViewModel::approve);
            connect(regenerate, &TextActionButton::activated, _model, &ReviewDetailViewModel::regenerate);
            connect(skip, &TextActionButton::activated, _model, &ReviewDetailViewModel::skip);
            QPointer<PrimaryButton> approveGuard(approve);
            connect(editor, &ElegantTextField::textChanged, this, [this, approveGuard](const QString& text) {
                _editing = true;
                _model->setDraftText(text);
                _editing = false;
                if (approveGuard)
                    approveGuard->setEnabled(_model->canApprove());
            });
            auto buttons = business_ui::row({ approve, regenerate, skip });
            static_cast<QHBoxLayout*>(buttons->layout())->addStretch(1);
            card->bodyLayout()->addWidget(buttons);
        } else {
            card->bodyLayout()->addWidget(business_ui::label(
                QStringLiteral("View only \u2014 ask the owner to approve or edit this draft."),
                KitText::small, ink(&AppTheme::txtSecondary)));
        }
        column->addWidget(card);
        break;
    }
    case ReviewDetailViewModel::ReplySection::noDraftHint: {
        column->addWidget(new ElegantSectionLabel(QStringLiteral("What I would do next")));
        auto card = new ElegantCard;
        card->setPadding(KitInsets::all(20));
        card->bodyLayout()->addWidget(
            business_ui::label(QStringLiteral("No reply drafted \u2014 the assistant skipped this one."),
                KitText::body, ink(&AppTheme::txtSecondary)));
        column->addWidget(card);
        break;
    }
    case ReviewDetailViewModel::ReplySection::none:
        break;
    }
    column->addStretch(1);

    auto scroll = KitLayouts::plainScrollArea(new QScrollArea);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(new CenteredOnDesktop(content, 800, 24));
    return scroll;
}
