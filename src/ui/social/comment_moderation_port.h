#pragma once

#include <optional>

#include "base/json.h"

#include "ui/social/social_comment.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class SMAccountService;

// What the post list asks of the social host for one connected account: its
// comments and their moderation. `facebook` picks the Facebook calls, else the
// Instagram ones. Every call fails by throwing.
class CommentModerationPort {
public:
    virtual ~CommentModerationPort() = default;
    virtual QCoro::Task<QList<SocialComment>> comments(bool facebook, QString accountId, QString postId) = 0;
    virtual QCoro::Task<> hide(bool facebook, QString accountId, QString commentId, bool hidden) = 0;
    virtual QCoro::Task<> remove(bool facebook, QString accountId, QString commentId) = 0;
    virtual QCoro::Task<> reply(bool facebook, QString accountId, QString commentId, QString message) = 0;
    // A post's insights from the platform (upper-cased: "FACEBOOK",
    // "INSTAGRAM" or "LINKEDIN"). A port without them throws, which the
    // insights sheet shows as its load failure.
    virtual QCoro::Task<Json> postInsights(
        QString platform, QString accountId, QString postId, std::optional<QString> contentType);
};

// The port over the social account service (not owned; it must outlive the
// port).
class SMAccountModeration final : public CommentModerationPort {
public:
    explicit SMAccountModeration(SMAccountService* service);
    QCoro::Task<QList<SocialComment>> comments(bool facebook, QString accountId, QString postId) override;
    QCoro::Task<> hide(bool facebook, QString accountId, QString commentId, bool hidden) override;
    QCoro::Task<> remove(bool facebook, QString accountId, QString commentId) override;
    QCoro::Task<> reply(bool facebook, QString accountId, QString commentId, QString message) override;
    QCoro::Task<Json> postInsights(
        QString platform, QString accountId, QString postId, std::optional<QString> contentType) override;

private:
    SMAccountService* m_service;
};
