#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Where the tracked page takes the shared social widgets from once they
// land: `SocialProfileCard` in its header form (the Personalize and profile
// work) and the `SocialPostList` of src/ui/social (the ads and social pages
// work). Until then the plain bodies in social_cards_seam.cpp stand in: a
// card with the name, handle and followers, and rows of the posts' text.

// The header card of a tracked Facebook page or Instagram account.
QWidget* makeSocialProfileCard(const Json& item, const QString& platform, const QString& title);

// The posts: a skeleton while loading, the error with "Retry", "No posts
// yet", else "Recent Posts" and one row per post.
QWidget* makeSocialPostList(const QString& platform, const QList<Json>& posts, bool loading,
    const std::optional<QString>& error, std::function<void()> retry);
