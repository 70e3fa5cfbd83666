#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Where the tracked page takes the shared social widgets from: the
// `SocialProfileCard` of src/ui/content in its header form and the
// `SocialPostList` of src/ui/social.

// The header card of a tracked Facebook page or Instagram account.
QWidget* makeSocialProfileCard(const Json& item, const QString& platform, const QString& title);

// The posts: the shared social post list over the public posts (no
// comments, no moderation).
QWidget* makeSocialPostList(const QString& platform, const QList<Json>& posts, bool loading,
    const std::optional<QString>& error, std::function<void()> retry);
