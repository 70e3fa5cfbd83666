#pragma once

#include "base/loadable.h"
#include "base/tone.h"
#include "base/view_model.h"
#include "data/insights/reviews_service.h"
#include "features/business/business_services.h"

#include <QCoro/QCoroTask>
#include <QTextDocument>

// What the reviews list and a review's own page show, and the decisions on
// a drafted reply.

namespace reviews_view {

struct Choice {
    std::optional<QString> value; // none: all providers / any rating
    QString label;
};
// "drafted", "replied", "new", "all" with their labels, in menu order.
QList<Choice> stateChoices();
QList<Choice> providerChoices(); // "All providers" first
QList<Choice> ratingChoices(); // "Any rating", then 5 down to 1
QString stateLabel(const QString& state);
QString providerPill(const std::optional<QString>& provider);
QString ratingPill(const std::optional<int>& rating);
// "Google Business Profile", "App Store", "Play Store"; none for another.
std::optional<QString> providerLabel(const QString& provider);
bool isGoogle(const QString& provider);

// The list row.
Tone rowTone(qint64 rating); // 1-2 critical, 3 and below 1 neutral, 4+ success
QString starTile(qint64 rating); // "5★" (clamped), "—" for 0
QString rowTitle(const Review& review);
QString excerpt(const QString& body); // one line, 80 characters and "…"
QString subtitle(const Review& review, const QDateTime& now);
std::optional<std::pair<QString, Tone>> chip(const Review& review);
// "replied", "new" or "drafted", as the assistant is told.
QString replyState(const Review& review);

struct EmptyText {
    QString title;
    QString body;
};
EmptyText emptyText(const QString& state);

// The screen context of the list.
QString summary(const QList<Review>& items);
Json serialize(const Review& review);

// "/reviews/{provider}/{id}", each one encoded path segment.
QString detailRoute(const Review& review);

// --- The review's own page.
QString detailTitle(const Review& review);
QString headerName(const QString& provider);
Tone headerTone(qint64 rating); // 2 or less critical, 3 warning, 4+ success
QString starRow(qint64 rating); // "★★★☆☆"
QString authorAndDate(const Review& review);
QString repliedAt(const Review& review);
Json serializeDetail(const Review& review);

} // namespace reviews_view

struct ReviewDetailState {
    // The review's fetch: failed, the friendly error with "Try again"; an
    // answer without a review is loaded, the unavailable page.
    LoadOnly load;
    std::optional<Review> review;
    bool busy = false; // a decision is on its way
    std::optional<QString> draftText; // the editor's text; exists while the review has a draft
    bool mayManage = true;

    bool loading() const { return !load.isSettled(); }
    bool failed() const { return load.hasFailed(); }
    // The unavailable page's text: the failure's, or that no review was found.
    std::optional<QString> error() const
    {
        if (load.hasFailed())
            return load.error();
        if (load.isLoaded() && !review)
            return QStringLiteral("Review not found.");
        return std::nullopt;
    }
};

// One review: loading, the draft editor's text, and approve, skip and
// redraft through the review's pending action.
class ReviewDetailViewModel : public StateViewModel<ReviewDetailState> {
    Q_OBJECT
public:
    ReviewDetailViewModel(
        QString provider, QString reviewId, BusinessServices services, QObject* parent = nullptr);

    const QString& provider() const { return _provider; }
    const QString& reviewId() const { return _reviewId; }

    void load();
    void setDraftText(const QString& text);
    // Which reply section shows.
    enum class ReplySection { none, draft, noDraftHint };
    ReplySection replySection() const;
    // "Approve & post" needs something to post.
    bool canApprove() const;
    bool canDecide() const { return !_state.busy && _state.mayManage; }

    void approve();
    void skip();
    void regenerate();

Q_SIGNALS:
    // A decision went through and the page should close.
    void closeRequested();

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doDecide(QString verb);
    QCoro::Task<> doRegenerate();
    void syncDraft();

    QString _provider;
    QString _reviewId;
    BusinessServices _services;
};
