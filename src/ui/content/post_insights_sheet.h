#pragma once

#include "base/json.h"
#include "base/loadable.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// What the insights of one social post are shown for.
struct PostInsightsArgs {
    QString platform; // compared upper-cased: FACEBOOK, INSTAGRAM, LINKEDIN, TWITTER, YOUTUBE
    std::optional<QString> platformUserId; // the account's id on its platform
    QString postId;
    std::optional<QString> postText;
    std::optional<QString> contentType; // the Facebook post type
    std::optional<Json> localMetrics; // the metrics that came with the post
    qint64 likes = 0;
    qint64 comments = 0;
    qint64 shares = 0;
};

// Asks the platform's insights of a post: the platform upper-cased
// ("FACEBOOK", "INSTAGRAM" or "LINKEDIN"), the account's id, the post's id
// and the Facebook post type. Throws on failure.
using PostInsightsFetch = std::function<QCoro::Task<Json>(
    QString platform, QString platformUserId, QString postId, std::optional<QString> contentType)>;

// The face of the insights sheet: the title row, the post's text, the
// engagement tiles and the performance figures, fetched once.
class PostInsightsView : public QWidget {
    Q_OBJECT
public:
    PostInsightsView(PostInsightsArgs args, PostInsightsFetch fetch, QWidget* parent = nullptr);

    // The figures' load: the post's own metrics at once, else the server's
    // (an object; an empty one when the platform gives none).
    const Loadable<Json>& insights() const { return _insights; }
    bool hasLocalMetrics() const;
    // "Public Metrics" for the post's own metrics, "Performance" for the
    // server's figures; empty while nothing shows under it.
    QString insightsHeading() const;

    static QString errorText() { return QStringLiteral("Could not load insights"); }
    static QString emptyText() { return QStringLiteral("No insights data available"); }

Q_SIGNALS:
    void closeRequested();

private:
    void start();
    QCoro::Task<> fetchInsights();
    void render();

    PostInsightsArgs _args;
    PostInsightsFetch _fetch;
    Loadable<Json> _insights;
    QVBoxLayout* _figures = nullptr;
};

// Shows the insights of a post over the window of `context`: a panel at the
// right edge on windows of 840 logical pixels and more, a draggable bottom
// sheet below that. Returns at once; closing drops a fetch still running.
void showPostInsightsSheet(const QWidget* context, PostInsightsArgs args, PostInsightsFetch fetch);
