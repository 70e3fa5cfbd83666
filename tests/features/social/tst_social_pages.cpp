#include "features/social/account_detail_page.h"
#include "features/social/account_detail_view_model.h"
#include "features/social/campaigns_analytics_page.h"
#include "features/social/post_video_dialog.h"
#include "features/social/your_activity_page.h"
#include "features/social/your_activity_view_model.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/social/post_card.h"
#include "ui/social/profile_header.h"
#include "ui/social/social_post_list.h"

#include "test_environment.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class NoComments final : public CommentModerationPort {
public:
    QStringList calls;
    QCoro::Task<QList<SocialComment>> comments(bool, QString account, QString postId) override
    {
        calls << account + QLatin1Char(' ') + postId;
        co_return QList<SocialComment> {};
    }
    QCoro::Task<> hide(bool, QString, QString, bool) override { co_return; }
    QCoro::Task<> remove(bool, QString, QString) override { co_return; }
    QCoro::Task<> reply(bool, QString, QString, QString) override { co_return; }
};

QStringList pageTexts(QWidget* root)
{
    QStringList out;
    for (KitLabel* label : root->findChildren<KitLabel*>()) {
        if (label->isVisibleTo(root))
            out << label->text();
    }
    return out;
}

SocialServices instagramServices(NoComments* port, int posts)
{
    SocialServices services;
    services.instagramProfile = [](QString) -> QCoro::Task<InstagramProfile> {
        InstagramProfile p;
        p.username = QStringLiteral("acme.shop");
        p.biography = QStringLiteral("We sell <b>things</b>");
        p.followersCount = 1234;
        co_return p;
    };
    services.instagramPosts = [posts](QString) -> QCoro::Task<QList<InstagramPost>> {
        QList<InstagramPost> list;
        for (int i = 0; i < posts; ++i) {
            InstagramPost post;
            post.id = QStringLiteral("m%1").arg(i);
            post.caption = QStringLiteral("Caption %1").arg(i);
            list << post;
        }
        co_return list;
    };
    services.moderation = [port] { return port; };
    return services;
}

} // namespace

class TstSocialPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accountPageShowsTheProfileAndOpensTheFocusedPost()
    {
        NoComments port;
        AccountDetailPage page(QStringLiteral("instagram"), QStringLiteral("ig1"), QStringLiteral("m14"),
            instagramServices(&port, 20));
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.findChild<ProfileHeader*>());
        QTRY_COMPARE(page.postList()->cards().size(), 20);
        QTRY_VERIFY(pageTexts(&page).contains(QStringLiteral("acme.shop")));
        const QStringList texts = pageTexts(&page);
        QVERIFY(texts.contains(QStringLiteral("acme.shop")));
        QVERIFY(texts.contains(QStringLiteral("We sell <b>things</b>"))); // plain text
        QVERIFY(texts.contains(QStringLiteral("1.2K")));
        QCOMPARE(page.viewModel()->title(), QStringLiteral("Instagram"));
        // The focused post opens with its comments and comes into view.
        QTRY_COMPARE(port.calls, QStringList { QStringLiteral("ig1 m14") });
        QTRY_VERIFY(page.scrollArea()->verticalScrollBar()->value() > 0);
        // Content stays at most 800 wide and centred.
        const QRect list = page.postList()->geometry();
        QVERIFY(list.width() <= 800);
    }

    void narrowWindowsPlayAVideoOverTheWindow()
    {
        NoComments port;
        SocialServices services = instagramServices(&port, 0);
        services.instagramPosts = [](QString) -> QCoro::Task<QList<InstagramPost>> {
            InstagramPost reel;
            reel.id = QStringLiteral("r1");
            reel.mediaType = QStringLiteral("REEL");
            reel.mediaUrl = QStringLiteral("https://media.test/r1.mp4");
            co_return QList<InstagramPost> { reel };
        };
        for (const int width : { 700, 1000 }) {
            AccountDetailPage page(
                QStringLiteral("instagram"), QStringLiteral("ig1"), std::nullopt, services);
            page.resize(width, 700);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QTRY_COMPARE(page.postList()->cards().size(), 1);
            PostMediaView* media = page.postList()->cards().first()->mediaView();
            QTRY_VERIFY(media->isVisible() && media->width() > 0);
            QTest::mouseClick(media, Qt::LeftButton, {}, media->rect().center());
            auto dialog = page.findChild<PostVideoDialog*>();
            // Without a player installed it fails, and says so.
            QCOMPARE(dialog != nullptr, width < 840);
            if (dialog)
                QCOMPARE(dialog->state(), PostVideoDialog::State::failed);
        }
    }

    void otherPlatformsReadComingSoon()
    {
        int calls = 0;
        SocialServices services;
        services.instagramProfile = [&](QString) -> QCoro::Task<InstagramProfile> {
            ++calls;
            co_return InstagramProfile {};
        };
        AccountDetailPage page(QStringLiteral("tiktok"), QStringLiteral("t1"), std::nullopt, services);
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QStringList texts = pageTexts(&page);
        QVERIFY(texts.contains(QStringLiteral("tiktok details")));
        QVERIFY(texts.contains(QStringLiteral("Detail view coming soon")));
        QVERIFY(!page.postList());
        QCOMPARE(calls, 0);
    }

    void campaignsPageSaysReportingIsOnTheWay()
    {
        CampaignsAnalyticsPage page;
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(pageTexts(&page).contains(QStringLiteral("Campaign reporting is on the way")));
    }

    void accountCardsOpenTheirPage()
    {
        QStringList pushed;
        SocialServices services;
        services.accounts = [](QString) -> QCoro::Task<QList<SMAccount>> {
            SMAccount a;
            a.id = QStringLiteral("a1");
            a.platform = QStringLiteral("INSTAGRAM");
            a.platformUserId = QStringLiteral("ig/1");
            a.displayName = QStringLiteral("Acme");
            SMAccount b;
            b.id = QStringLiteral("b1");
            b.platform = QStringLiteral("FACEBOOK");
            co_return QList<SMAccount> { a, b };
        };
        services.push = [&](const QString& location) { pushed << location; };
        YourActivityPage page(services);
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.accountCards().size(), 2);
        QTRY_VERIFY(pageTexts(&page).contains(QStringLiteral("2 connected accounts")));
        auto* first = qobject_cast<ElegantCard*>(page.accountCards().first());
        QVERIFY(first);
        Q_EMIT first->activated();
        QCOMPARE(pushed, QStringList { QStringLiteral("/your-activity/instagram/ig%2F1") });
        // Three columns above 900 wide.
        QTRY_VERIFY(page.accountCards().at(1)->geometry().top() == first->geometry().top());
        page.viewModel()->togglePlatform(QStringLiteral("FACEBOOK"));
        QCOMPARE(page.accountCards().size(), 1);
    }
};

VESK_TEST_MAIN(TstSocialPages)
#include "tst_social_pages.moc"
