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
// work). The post list is the shared one; until the profile card lands the
// plain body in social_cards_seam.cpp stands in: a card with the name,
// handle and followers.

// The header card of a tracked Facebook page or Instagram account.
QWidget* makeSocialProfileCard(const Json& item, const QString& platform, const QString& title);

// The posts: the shared social post list over the public posts (no
// comments, no moderation).
QWidget* makeSocialPostList(const QString& platform, const QList<Json>& posts, bool loading,
    const std::optional<QString>& error, std::function<void()> retry);
