#pragma once

#include "data/insights/sm_account.h"
#include "net/http_request.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>

class DioClient;

// The user's connected social accounts: the account list on the general API
// host; profiles, posts, comments and their moderation, post insights and
// public posts on the social media host. Stateless.
//
// Every call logs "[SMAccountService] <operation> error: <error>" and
// rethrows when its request or its reading fails; an unexpected but
// well-formed reply gives the empty list or object.
class SMAccountService {
public:
    // `userId` gives the user id the requests send; the caller reads it from
    // the session (the session context's id, else the signed-in user's);
    // none sends "".
    SMAccountService(DioClient* client, std::function<QString()> userId);

    QCoro::Task<QList<SMAccount>> getAccounts(QString category);
    QCoro::Task<QList<InstagramPost>> getInstagramPosts(QString accountId);
    QCoro::Task<QList<FacebookPost>> getFacebookPosts(QString pageId);
    QCoro::Task<InstagramProfile> getInstagramProfile(QString accountId);
    QCoro::Task<FacebookProfile> getFacebookProfile(QString pageId);
    QCoro::Task<QList<InstagramComment>> getInstagramComments(QString igUserId, QString mediaId);
    QCoro::Task<QList<FacebookComment>> getFacebookComments(QString pageId, QString postId);
    QCoro::Task<> hideInstagramComment(QString igUserId, QString commentId, bool hidden);
    QCoro::Task<> hideFacebookComment(QString pageId, QString commentId, bool hidden);
    QCoro::Task<> deleteInstagramComment(QString igUserId, QString commentId);
    QCoro::Task<> deleteFacebookComment(QString pageId, QString commentId);
    QCoro::Task<> replyToInstagramComment(QString igUserId, QString commentId, QString message);
    QCoro::Task<> replyToFacebookComment(QString pageId, QString commentId, QString message);
    QCoro::Task<Json> getLinkedInPostInsights(QString providerId, QString postUrn);
    QCoro::Task<Json> getInstagramPostInsights(QString igUserId, QString mediaId);
    QCoro::Task<Json> getFacebookPostInsights(
        QString pageId, QString postId, std::optional<QString> contentType = std::nullopt);
    QCoro::Task<QList<Json>> getPublicInstagramPosts(QString handle);
    QCoro::Task<QList<Json>> getPublicFacebookPosts(QString url);

private:
    DioClient& client() const;
    QString userId() const;
    // Sends to the social media host (`smPath`) or, with `onApiHost`, to the
    // general API host; gives the decoded reply body.
    // `quiet`: a failure shows no error toast (its caller words it).
    QCoro::Task<Json> request(QByteArray method, QString path, Json body, QueryParams query,
        bool onApiHost = false, bool quiet = false);
    QCoro::Task<> moderate(const char* operation, QString smPath, Json body);
    QCoro::Task<Json> insights(
        const char* operation, QByteArray method, QString smPath, Json body, QueryParams query);

    DioClient* _client;
    std::function<QString()> _userId;
};
