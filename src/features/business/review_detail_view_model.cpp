#include "features/business/review_detail_view_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/core/format_utils.h"
#include "data/pending_actions/pending_actions_client.h"
#include "net/error_translator.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace reviews_view {

namespace {

struct ProviderRow {
    const char* wire;
    const char* label;
    const char* pageTitle;
    const char* headerName;
};

const std::array<ProviderRow, 3>& providers()
{
    static const std::array<ProviderRow, 3> rows { {
        { "google_business_profile", "Google Business Profile", "Google review", "Google Business" },
        { "app_store_connect", "App Store", "App Store review", "App Store" },
        { "google_play_console", "Play Store", "Play Store review", "Play Store" },
    } };
    return rows;
}

const ProviderRow* providerRow(const QString& provider, bool anyCase)
{
    const QString key = anyCase ? provider.toLower() : provider;
    for (const ProviderRow& row : providers()) {
        if (key == QLatin1String(row.wire))
            return &row;
    }
    return nullptr;
}

bool blank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

QString dayMonthYear(const QDateTime& time)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

} // namespace

QList<Choice> stateChoices()
{
    return { { QStringLiteral("drafted"), QStringLiteral("Drafted") },
        { QStringLiteral("replied"), QStringLiteral("Replied") },
        { QStringLiteral("new"), QStringLiteral("New") }, { QStringLiteral("all"), QStringLiteral("All") } };
}

QList<Choice> providerChoices()
{
    QList<Choice> out { { std::nullopt, QStringLiteral("All providers") } };
    for (const ProviderRow& row : providers())
        out.append({ QLatin1String(row.wire), QLatin1String(row.label) });
    return out;
}

QList<Choice> ratingChoices()
{
    QList<Choice> out { { std::nullopt, QStringLiteral("Any rating") } };
    for (int stars = 5; stars >= 1; --stars)
        out.append({ QString::number(stars), QString::number(stars) + QStringLiteral("-star") });
    return out;
}

QString stateLabel(const QString& state)
{
    for (const Choice& choice : stateChoices()) {
        if (choice.value == state)
            return choice.label;
    }
    return state;
}

QString providerPill(const std::optional<QString>& provider)
{
    if (!provider)
        return QStringLiteral("All providers");
    return providerLabel(*provider).value_or(*provider);
}

QString ratingPill(const std::optional<int>& rating)
{
    return rating ? QString::number(*rating) + QStringLiteral("-star") : QStringLiteral("Any rating");
}

std::optional<QString> providerLabel(const QString& provider)
{
    if (const ProviderRow* row = providerRow(provider, false))
        return QLatin1String(row->label);
    return std::nullopt;
}

bool isGoogle(const QString& provider)
{
    return provider.toLower() == QLatin1String("google_business_profile");
}

Tone rowTone(qint64 rating)
{
    if (rating >= 4)
        return Tone::success;
    if (rating == 1 || rating == 2)
        return Tone::critical;
    return Tone::neutral;
}

QString starTile(qint64 rating)
{
    const qint64 stars = std::clamp<qint64>(rating, 0, 5);
    return stars == 0 ? QStringLiteral("\u2014") : QString::number(stars) + QStringLiteral("\u2605");
}

QString rowTitle(const Review& review)
{
    if (!blank(review.title))
        return review.title->trimmed();
    if (!review.subjectName.trimmed().isEmpty())
        return review.subjectName.trimmed();
    return providerLabel(review.provider).value_or(QStringLiteral("Review"));
}

QString excerpt(const QString& body)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString text = QString(body).replace(spaces, QStringLiteral(" ")).trimmed();
    if (text.size() <= 80)
        return text;
    text.truncate(80);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text + QStringLiteral("\u2026");
}

QString subtitle(const Review& review, const QDateTime& now)
{
    const std::optional<QDateTime> when
        = review.vendorUpdatedAt ? review.vendorUpdatedAt : review.vendorCreatedAt;
    const QString age = formatRelativeTime(when, now);
    const QString author = review.authorName.value_or(QString()).trimmed();
    if (author.isEmpty())
        return age;
    return age.isEmpty() ? author : author + QStringLiteral(" \u00B7 ") + age;
}

std::optional<std::pair<QString, Tone>> chip(const Review& review)
{
    if (review.draft)
        return std::pair { QStringLiteral("Reply drafted"), Tone::info };
    if (review.hasVendorResponse())
        return std::pair { QStringLiteral("Replied"), Tone::success };
    return std::nullopt;
}

QString replyState(const Review& review)
{
    if (review.hasVendorResponse())
        return QStringLiteral("replied");
    return review.draft ? QStringLiteral("drafted") : QStringLiteral("new");
}

EmptyText emptyText(const QString& state)
{
    if (state == QLatin1String("replied"))
        return { QStringLiteral("No replies sent yet"),
            QStringLiteral("Once you approve a reply, it shows up here.") };
    if (state == QLatin1String("new")) {
        return { QStringLiteral("No new reviews"),
            QStringLiteral(
                "Quiet on the review front \u2014 I'll surface the next one as soon as it lands.") };
    }
    if (state == QLatin1String("all"))
        return { QStringLiteral("No reviews this week"), QString() };
    return { QStringLiteral("No drafts waiting on you"),
        QStringLiteral("I'll line one up here the moment a review needs your sign-off.") };
}

QString summary(const QList<Review>& items)
{
    qint64 drafted = 0;
    qint64 replied = 0;
    for (const Review& review : items) {
        if (review.hasVendorResponse())
            ++replied;
        else if (review.draft)
            ++drafted;
    }
    const QString count = QString::number(items.size()) + QStringLiteral(" reviews");
    if (drafted == 0 && replied == 0)
        return count;
    QStringList parts;
    if (drafted > 0)
        parts << QString::number(drafted) + QStringLiteral(" drafted");
    if (replied > 0)
        parts << QString::number(replied) + QStringLiteral(" replied");
    return count + QStringLiteral(" \u00B7 ") + parts.join(QStringLiteral(", "));
}

Json serialize(const Review& review)
{
    Json out { { "id", json::toStd(review.reviewId) }, { "provider", json::toStd(review.provider) },
        { "rating", review.rating } };
    if (!blank(review.title))
        out["title"] = json::toStd(*review.title);
    if (review.authorName)
        out["author"] = json::toStd(*review.authorName);
    if (!review.subjectName.isEmpty())
        out["subject"] = json::toStd(review.subjectName);
    out["state"] = json::toStd(replyState(review));
    return out;
}

QString detailRoute(const Review& review)
{
    return QStringLiteral("/reviews/") + url_utils::pathSegment(review.provider) + QLatin1Char('/')
        + url_utils::pathSegment(review.reviewId);
}

QString detailTitle(const Review& review)
{
    if (!review.subjectName.isEmpty())
        return review.subjectName;
    if (const ProviderRow* row = providerRow(review.provider, true))
        return QLatin1String(row->pageTitle);
    return QStringLiteral("Review");
}

QString headerName(const QString& provider)
{
    if (const ProviderRow* row = providerRow(provider, true))
        return QLatin1String(row->headerName);
    return provider;
}

Tone headerTone(qint64 rating)
{
    if (rating <= 2)
        return Tone::critical;
    return rating == 3 ? Tone::warning : Tone::success;
}

QString starRow(qint64 rating)
{
    const qint64 stars = std::clamp<qint64>(rating, 0, 5);
    return QString(stars, QChar(0x2605)) + QString(5 - stars, QChar(0x2606));
}

QString authorAndDate(const Review& review)
{
    const QString author = review.authorName.value_or(QString()).trimmed();
    const QString date = review.vendorCreatedAt ? dayMonthYear(*review.vendorCreatedAt) : QString();
    if (!author.isEmpty() && !date.isEmpty())
        return QStringLiteral("\u2014 ") + author + QStringLiteral(" \u00B7 ") + date;
    if (!author.isEmpty())
        return QStringLiteral("\u2014 ") + author;
    if (!date.isEmpty())
        return QStringLiteral("\u2014 ") + date;
    return {};
}

QString repliedAt(const Review& review)
{
    return review.vendorUpdatedAt ? dayMonthYear(*review.vendorUpdatedAt) : QString();
}

Json serializeDetail(const Review& review)
{
    Json out { { "id", json::toStd(review.reviewId) }, { "provider", json::toStd(review.provider) },
        { "subjectName", json::toStd(review.subjectName) }, { "rating", review.rating } };
    if (!blank(review.title))
        out["title"] = json::toStd(*review.title);
    if (!review.body.trimmed().isEmpty())
        out["body"] = json::toStd(review.body);
    if (review.hasVendorResponse())
        out["responseText"] = json::toStd(*review.responseText);
    return out;
}

} // namespace reviews_view

ReviewDetailViewModel::ReviewDetailViewModel(
    QString provider, QString reviewId, BusinessServices services, QObject* parent)
    : StateViewModel(parent)
    , _provider(std::move(provider))
    , _reviewId(std::move(reviewId))
    , _services(std::move(services))
{ }

void ReviewDetailViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> ReviewDetailViewModel::doLoad()
{
    QPointer<ReviewDetailViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    ReviewsService service(_services.http());
    const QString provider = _provider;
    const QString reviewId = _reviewId;
    std::optional<Review> review;
    std::exception_ptr failure;
    try {
        review = co_await service.getReview(provider, reviewId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    _state.review = review;
    _state.mayManage = _services.may(QStringLiteral("reviews_manage"));
    if (failure)
        _state.load.fail(translateError(failure, QStringLiteral("this review")).message);
    else
        _state.load.set({});
    syncDraft();
    Q_EMIT changed();
}

void ReviewDetailViewModel::syncDraft()
{
    if (!_state.review || !_state.review->draft)
        _state.draftText.reset();
    else
        _state.draftText = _state.review->draft->draftReplyText;
}

void ReviewDetailViewModel::setDraftText(const QString& text)
{
    if (!_state.draftText || *_state.draftText == text)
        return;
    _state.draftText = text;
    Q_EMIT changed();
}

ReviewDetailViewModel::ReplySection ReviewDetailViewModel::replySection() const
{
    if (!_state.review)
        return ReplySection::none;
    const Review& r = *_state.review;
    if (r.draft && !r.responseText && _state.draftText)
        return ReplySection::draft;
    if (!r.draft && !r.responseText)
        return ReplySection::noDraftHint;
    return ReplySection::none;
}

bool ReviewDetailViewModel::canApprove() const
{
    return canDecide() && _state.draftText && !_state.draftText->trimmed().isEmpty();
}

void ReviewDetailViewModel::approve()
{
    if (!canApprove() || !_state.review || !_state.review->draft)
        return;
    runDetached(doDecide(QStringLiteral("approve")));
}

void ReviewDetailViewModel::skip()
{
    if (!canDecide() || !_state.review || !_state.review->draft)
        return;
    runDetached(doDecide(QStringLiteral("reject")));
}

void ReviewDetailViewModel::regenerate()
{
    if (!canDecide() || !_state.review || !_state.review->draft)
        return;
    runDetached(doRegenerate());
}

QCoro::Task<> ReviewDetailViewModel::doDecide(QString verb)
{
    QPointer<ReviewDetailViewModel> self(this);
    update(&ReviewDetailState::busy, true);
    const QString id = _state.review->draft->pendingActionId;
    const bool approving = verb == QLatin1String("approve");
    PendingActionsClient client(_services.http());
    bool ok = false;
    try {
        if (approving) {
            const Json body { { "draftText", json::toStd(_state.draftText.value_or(QString())) } };
            co_await client.approve(id, body);
        } else {
            const Json body { { "rejectionReason", "operator_skip" } };
            co_await client.reject(id, body);
        }
        ok = true;
    } catch (...) { }
    if (!self)
        co_return;
    const FeaturePresenter presenter = _services.presenter;
    if (!ok) {
        update(&ReviewDetailState::busy, false);
        presenter.error(
            approving ? QStringLiteral("Could not post the reply") : QStringLiteral("Could not skip"),
            QStringLiteral("Please try again."));
        co_return;
    }
    presenter.success(approving ? QStringLiteral("Reply posted") : QStringLiteral("Skipped"));
    Q_EMIT closeRequested(); // the page goes back when the router can; the controls stay off
}

QCoro::Task<> ReviewDetailViewModel::doRegenerate()
{
    QPointer<ReviewDetailViewModel> self(this);
    update(&ReviewDetailState::busy, true);
    const QString id = _state.review->draft->pendingActionId;
    PendingActionsClient client(_services.http());
    bool posted = false;
    try {
        co_await client.regenerateDraft(id, std::nullopt);
        posted = true;
    } catch (...) { }
    if (!self)
        co_return;
    if (!posted) {
        update(&ReviewDetailState::busy, false);
        _services.presenter.error(
            QStringLiteral("Could not regenerate"), QStringLiteral("Please try again."));
        co_return;
    }
    ReviewsService service(_services.http());
    const QString provider = _provider;
    const QString reviewId = _reviewId;
    std::optional<Review> fresh;
    try {
        fresh = co_await service.getReview(provider, reviewId);
    } catch (...) { }
    if (!self)
        co_return;
    if (fresh)
        _state.review = fresh;
    syncDraft();
    _state.busy = false;
    Q_EMIT changed();
}
