#pragma once

#include "base/json.h"
#include "base/loadable.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class SocialPostList;

// Where the tracked page takes the shared social widgets from: the
// `SocialProfileCard` of src/ui/content in its header form and the
// `SocialPostList` of src/ui/social.

// The header card of a tracked Facebook page or Instagram account.
QWidget* makeSocialProfileCard(const Json& item, const QString& platform, const QString& title);

// The posts: the shared social post list over the public posts (no
// comments, no moderation), filled by showSocialPosts().
SocialPostList* makeSocialPostList();

// Shows in `list` the posts' load (its loading, its failure) or `posts`;
// `version` moves on whenever `posts` is another list than the one shown
// before.
void showSocialPosts(SocialPostList* list, const QString& platform, const QList<Json>& posts, quint64 version,
    const LoadState& load, std::function<void()> retry);
