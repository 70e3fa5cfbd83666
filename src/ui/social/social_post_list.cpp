#include "ui/social/social_post_list.h"

#include "base/async.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/social/comment_tile.h"
#include "ui/social/comment_tile_column.h"
#include "ui/social/post_card.h"
#include "ui/social/post_image_carousel.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <stdexcept>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget* postListPlaceholder()
{
    auto card = new ElegantCard(CardStyles::flat);
    auto body = card->bodyLayout();
    Zoom::setSpacing(card, body, 8);
    auto full = new ShimmerLoader(14);
    full->setBorderRadius(4);
    body->addWidget(full);
    auto partial = new ShimmerLoader(14);
    partial->setBorderRadius(4);
    partial->setBlockWidth(200);
    body->addWidget(partial);
    return card;
}

QWidget* postListPlaceholders()
{
    auto face = new QWidget;
    auto column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(face, column, 16);
    for (int i = 0; i < 3; ++i)
        column->addWidget(postListPlaceholder());
    column->addStretch(1);
    return face;
}

} // namespace

SocialPostList::SocialPostList(CommentModerationPort* port, FeaturePresenter presenter,
    std::function<QDateTime()> clock, QWidget* parent)
    : QWidget(parent)
    , _port(port)
    , _model(new SocialPostListModel(port, clock, this))
    , _presenter(std::move(presenter))
    , _clock(std::move(clock))
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    auto holder = new QWidget;
    _postsLayout = new QVBoxLayout(holder);
    _postsLayout->setContentsMargins(0, 0, 0, 0);
    _faces = new LoadFaces(holder);
    _faces->setLoadingFace(postListPlaceholders());
    _faces->setRetryLabel(QStringLiteral("Retry"));
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    _faces->setEmptyContent({ QStringLiteral("No posts yet"), {}, KitIcon::newspaper });
    connect(_faces, &LoadFaces::retryRequested, this, [this] {
        if (_onRetry)
            _onRetry();
    });
    _layout->addWidget(_faces);
    connect(_model, &SocialPostListModel::changed, this, &SocialPostList::rebuild);
    connect(_model, &SocialPostListModel::toast, this, [this](const QString& text, bool error) {
        ToastOptions options;
        options.variant = error ? ToastVariant::error : ToastVariant::success;
        options.duration = std::chrono::milliseconds(error ? 3000 : 2000);
        _presenter.show(text, options);
    });
    connect(_model, &SocialPostListModel::focusApplied, this, [this](const QString& postId) {
        // After the rebuild and its layout.
        QPointer<SocialPostList> guard(this);
        QTimer::singleShot(0, this, [guard, postId] {
            if (guard)
                guard->scrollToPost(postId);
        });
    });
    rebuild();
}

void SocialPostList::setParameters(SocialPostListModel::Parameters parameters, std::function<void()> onRetry)
{
    _onRetry = std::move(onRetry);
    _model->setParameters(std::move(parameters));
}

void SocialPostList::rebuildAll()
{
    _shownVersion = ~quint64(0); // the next rebuild starts over
    rebuild();
}

void SocialPostList::setMedia(Media media)
{
    _media = std::move(media);
    rebuildAll();
}

QList<PostCard*> SocialPostList::cards() const
{
    QList<PostCard*> list;
    if (_faces->phase() != LoadFaces::Phase::content)
        return list;
    for (const QString& id : _shownIds) {
        if (PostCard* card = _cards.value(id))
            list << card;
    }
    return list;
}

PostCard* SocialPostList::cardFor(const QString& postId) const
{
    return _cards.value(postId);
}

void SocialPostList::rebuild()
{
    if (updateInPlace())
        return;
    const auto& params = _model->parameters();
    const bool empty = _model->posts().isEmpty();
    if (!params.load.isLoaded() || empty) {
        // The cards are made again when posts come back: they take no room
        // under the other faces meanwhile.
        if (_content) {
            _content->hide();
            _content->deleteLater();
            _content = nullptr;
            _cards.clear();
        }
        _faces->show(params.load, empty);
        return;
    }
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _cards.clear();
    // Filled while it has no parent, then put in place and shown at once
    // (not by the layout's queued show): a focus scroll measures its cards.
    _content = new QWidget;
    const auto place = qScopeGuard([this] {
        _postsLayout->addWidget(_content);
        _faces->show(_model->parameters().load, false);
        if (isVisible())
            _content->show();
    });
    auto column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_content, column, 16);

    column->addWidget(new KitLabel(
        QStringLiteral("Recent Posts"), KitText::subtitle.withWeight(700), ink(&AppTheme::txtSecondary)));
    for (const NormalizedPost& post : _model->posts()) {
        PostCard* widget = buildCard(post);
        _cards.insert(post.id, widget);
        column->addWidget(widget);
    }
    _shownIds.clear();
    for (const NormalizedPost& post : _model->posts())
        _shownIds << post.id;
    _shownVersion = params.postsVersion;
    _shownExpanded = _model->expandedPostId();
}

bool SocialPostList::updateInPlace()
{
    const auto& params = _model->parameters();
    if (!_content || _faces->phase() != LoadFaces::Phase::content || !params.load.isLoaded()
        || params.postsVersion != _shownVersion || _model->posts().size() != _shownIds.size())
        return false;
    for (int i = 0; i < _shownIds.size(); ++i) {
        if (_model->posts().at(i).id != _shownIds.at(i))
            return false;
    }
    // Only the card that closes and the one that is open change.
    QStringList changed;
    if (_shownExpanded)
        changed << *_shownExpanded;
    if (_model->expandedPostId() && !changed.contains(*_model->expandedPostId()))
        changed << *_model->expandedPostId();
    auto* column = static_cast<QVBoxLayout*>(_content->layout());
    for (const QString& id : changed) {
        const int at = int(_shownIds.indexOf(id));
        PostCard* old = _cards.value(id);
        if (at < 0 || !old)
            continue;
        const int index = column->indexOf(old);
        // The open post's comments again (reordered, hidden, deleted, a
        // reply): the rows in view now are built at once.
        // A reload shows its spinner in between: the count carries over it.
        if (_model->expandedPostId() != id || _shownExpanded != id)
            _commentRowsNow = 0;
        else if (old->commentsSection()) {
            if (auto* rows = old->commentsSection()->findChild<CommentTileColumn*>())
                _commentRowsNow = rows->rowsInViewAndAhead();
        }
        PostCard* widget = buildCard(_model->posts().at(at), _commentRowsNow);
        column->insertWidget(index, widget);
        if (_content->isVisible())
            widget->show();
        // The focus leaving a hidden card goes to the next widget, and the
        // scroll area scrolls to that one: the view would jump. It goes to
        // the new card in place instead.
        if (QWidget* focused = QApplication::focusWidget();
            focused && (focused == old || old->isAncestorOf(focused)))
            widget->setFocus(Qt::OtherFocusReason);
        old->hide();
        old->deleteLater();
        _cards.insert(id, widget);
    }
    _shownExpanded = _model->expandedPostId();
    return true;
}

PostCard* SocialPostList::buildCard(const NormalizedPost& post, int commentRowsNow)
{
    const auto& params = _model->parameters();
    PostCard::Parameters card;
    card.post = post;
    card.isExpanded = _model->expandedPostId() == post.id;
    const QString id = post.id;
    if (_model->canExpand())
        card.onToggle = [this, id] { _model->togglePost(id); };
    if (_port && _model->canShowInsights(post)) {
        PostInsightsArgs request { params.platform, params.platformUserId, post.id, post.text, post.postType,
            post.metrics, post.likes, post.comments, post.shares };
        card.onInsights = [this, request] { showPostInsightsSheet(this, request, insightsFetch()); };
    }
    if (card.isExpanded)
        card.commentsSection = buildComments(commentRowsNow);
    card.openImages = [this](QStringList images, int index) {
        if (_media.openImages)
            _media.openImages(this, images, index);
        else
            PostImageCarousel::open(this, images, index);
    };
    card.openVideo = [this](QString url) {
        if (_media.openVideo)
            _media.openVideo(this, url);
    };
    return new PostCard(std::move(card), _clock);
}

PostInsightsFetch SocialPostList::insightsFetch()
{
    QPointer<SocialPostList> self(this);
    return [self](QString platform, QString accountId, QString postId,
               std::optional<QString> contentType) -> QCoro::Task<Json> {
        if (!self || !self->_port)
            throw std::runtime_error("the post list is gone");
        co_return co_await self->_port->postInsights(platform, accountId, postId, contentType);
    };
}

QWidget* SocialPostList::buildComments(int rowsNow)
{
    auto section = new QWidget;
    auto column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    if (_model->loadingComments()) {
        column->addWidget(new CircularLoader, 0, Qt::AlignHCenter);
        return section;
    }
    const QList<SocialComment> comments = _model->sortedComments();
    if (comments.isEmpty()) {
        column->addWidget(
            new KitLabel(QStringLiteral("No comments"), KitText::small, ink(&AppTheme::txtTertiary)));
        return section;
    }
    auto sortRow = new QHBoxLayout;
    sortRow->addWidget(new KitLabel(commentCountLabel(comments.size()), KitText::small.withWeight(600),
                           ink(&AppTheme::txtSecondary)),
        1);
    auto order = new TextActionButton(
        _model->newestFirst() ? QStringLiteral("Newest first") : QStringLiteral("Oldest first"));
    order->setIcon(_model->newestFirst() ? KitIcon::chevronDown : KitIcon::chevronUp);
    order->setObjectName(QStringLiteral("commentOrder"));
    connect(order, &TextActionButton::activated, _model, &SocialPostListModel::toggleOrder);
    sortRow->addWidget(order);
    column->addLayout(sortRow);
    Zoom::addSpacing(section, column, 12);

    auto tileFor = [this](const CommentFields& fields, bool canReply) -> QWidget* {
        CommentTile::Parameters tile;
        tile.author = fields.author;
        tile.text = fields.text;
        tile.timestamp = fields.timestamp;
        tile.likeCount = fields.likeCount;
        tile.isHidden = fields.isHidden;
        const QString id = fields.id;
        const bool hidden = fields.isHidden;
        QPointer<SocialPostList> guard(this);
        if (canReply)
            tile.onReply = [guard, id](QString text) -> QCoro::Task<> {
                if (!guard)
                    co_return;
                co_await guard->_model->replyToComment(id, text);
            };
        tile.onDelete = [this, id] { runDetached(confirmAndDelete(id)); };
        tile.onToggleHide = [this, id, hidden] { runDetached(_model->hideComment(id, !hidden)); };
        return new CommentTile(std::move(tile), _clock);
    };
    // Rows are built as they come into view: a tile is a dozen widgets.
    QList<CommentTileColumn::RowFactory> rows;
    for (const SocialComment& comment : comments) {
        rows << [tileFor, fields = commentFields(comment)] { return tileFor(fields, true); };
        if (const auto* facebook = std::get_if<FacebookComment>(&comment)) {
            for (const FacebookComment& reply : facebook->replies) {
                rows << [tileFor, fields = commentFields(reply)]() -> QWidget* {
                    auto indented = new QWidget;
                    auto line = new QHBoxLayout(indented);
                    Zoom::setMargins(indented, line, 32, 0, 0, 0);
                    line->addWidget(tileFor(fields, false));
                    return indented;
                };
            }
        }
    }
    QScrollArea* area = nullptr;
    for (QWidget* up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    const int view = area ? area->viewport()->height() : window()->height();
    column->addWidget(new CommentTileColumn(
        std::move(rows), std::max(rowsNow, CommentTileColumn::firstScreenRows(this, view))));
    return section;
}

QCoro::Task<> SocialPostList::confirmAndDelete(QString commentId)
{
    QPointer<SocialPostList> self(this);
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Delete comment?");
    request.body = QStringLiteral("This cannot be undone.");
    request.confirmLabel = QStringLiteral("Delete");
    request.destructive = true;
    const std::optional<bool> answer = co_await _presenter.ask(request);
    if (!self || answer != true)
        co_return;
    co_await _model->deleteComment(commentId);
}

void SocialPostList::scrollToPost(const QString& postId)
{
    PostCard* card = cardFor(postId);
    if (!card)
        return;
    QScrollArea* area = nullptr;
    for (QWidget* up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    if (!area || !area->widget())
        return;
    // The rebuilt cards get their places first (each pass lays out one
    // level more: the list, its scroll area's widget, the scroll area).
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = area->verticalScrollBar();
    const int top = card->mapTo(area->widget(), QPoint(0, 0)).y();
    const int viewport = area->viewport()->height();
    // Alignment 0.1: the card's top a tenth of the free height down the view.
    const int target
        = std::clamp(int(top - 0.1 * (viewport - card->height())), bar->minimum(), bar->maximum());
    auto animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(350);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
