#pragma once

#include "base/json.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the post insights sheet is opened with.
struct PostInsightsRequest {
    QString platform;
    std::optional<QString> platformUserId;
    QString postId;
    std::optional<QString> text;
    std::optional<QString> postType;
    std::optional<Json> metrics;
    qint64 likes = 0;
    qint64 comments = 0;
    qint64 shares = 0;
};

// The post insights sheet over `from`, or nothing while the sheet has not
// landed: the cards then hide their insights mark.
std::function<void(QWidget* from, PostInsightsRequest request)> postInsightsOpener();
