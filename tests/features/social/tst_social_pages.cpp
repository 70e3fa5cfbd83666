#include "data/artifacts/media_artifacts.h"
#include "features/social/account_detail_page.h"
#include "features/social/account_detail_view_model.h"
#include "features/social/campaigns_analytics_page.h"
#include "features/social/post_video_dialog.h"
#include "features/social/your_activity_page.h"
#include "features/social/your_activity_view_model.h"
#include "ui/artifact_viewers/media_player_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"
#include "ui/social/post_card.h"
#include "ui/social/profile_header.h"
#include "ui/social/social_post_list.h"

#include "test_environment.h"

#include <QScopeGuard>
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

    void theVideoControlsSitCentredUnderThePicture()
    {
        // A player that opens at once: 1 h 2 min 3 s long, 20 min in.
        class StillPlayer final : public MediaPlayerController {
        public:
            using MediaPlayerController::MediaPlayerController;
            void open(const QString&) override
            {
                QMetaObject::invokeMethod(
                    this, [this] { Q_EMIT ready(); }, Qt::QueuedConnection);
            }
            void play() override
            {
                playing = true;
                Q_EMIT progressed();
            }
            void pause() override
            {
                playing = false;
                Q_EMIT progressed();
            }
            bool isPlaying() const override { return playing; }
            qint64 positionMs() const override { return position; }
            qint64 durationMs() const override { return 3723000; }
            void seek(qint64 ms) override
            {
                position = ms;
                Q_EMIT progressed();
            }
            void setRate(double) override { }
            void setVolume(double) override { }
            double aspectRatio() const override { return 16.0 / 9.0; }
            bool playing = false;
            qint64 position = 1200000;
        };
        StillPlayer* player = nullptr;
        media_players::setFactory([&](bool, QObject* parent) { return player = new StillPlayer(parent); });
        auto reset = qScopeGuard([] { media_players::setFactory({}); });

        QWidget window;
        window.resize(700, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PostVideoDialog* dialog = PostVideoDialog::open(&window, QStringLiteral("https://media.test/v.mp4"));
        QTRY_COMPARE(dialog->state(), PostVideoDialog::State::playing);
        QVERIFY(player->playing);
        PostVideoControls* controls = dialog->controls();
        QTRY_VERIFY(controls->isVisible() && controls->width() > 0);
        QCOMPARE(controls->positionLabel()->text(), QStringLiteral("20:00"));
        QCOMPARE(controls->lengthLabel()->text(), QStringLiteral("1:02:03"));

        // 16 from the sides and 24 above the bottom.
        const QRect box(controls->mapTo(dialog, QPoint(0, 0)), controls->size());
        QCOMPARE(box.left(), 16);
        QCOMPARE(dialog->width() - box.right() - 1, 16);
        QCOMPARE(dialog->height() - box.bottom() - 1, 24);

        // Position, button and length make one row centred on the dialog,
        // the times 16 from the button, in white at 70 % and 12 px.
        ElegantIconButton* play = controls->playButton();
        KitLabel* position = controls->positionLabel();
        KitLabel* length = controls->lengthLabel();
        QCOMPARE(play->width(), 32);
        QCOMPARE(play->geometry().left() - position->geometry().right() - 1, 16);
        QCOMPARE(length->geometry().left() - play->geometry().right() - 1, 16);
        const int rowMiddle = (position->geometry().left() + length->geometry().right() + 1) / 2;
        QVERIFY(qAbs(rowMiddle - controls->width() / 2) <= 1);
        for (KitLabel* time : { position, length }) {
            QCOMPARE(time->colour().rgb(), QColor(Qt::white).rgb());
            QVERIFY(qAbs(time->colour().alphaF() - 0.7) < 0.01);
            QCOMPARE(time->textSpec().size, 12);
        }
        QCOMPARE(play->geometry().top() - controls->progress()->geometry().bottom() - 1, 8);

        // The played part is the accent, the rest a faint white track.
        PostVideoProgress* progress = controls->progress();
        const QImage shot
            = dialog->grab(QRect(progress->mapTo(dialog, QPoint(0, 0)), progress->size())).toImage();
        const int y = int(progress->track().center().y() * shot.devicePixelRatio());
        const QColor played = shot.pixelColor(int(shot.width() * 0.1), y);
        QCOMPARE(played.rgb(), QColor(0xD97548).rgb());
        const QColor rest = shot.pixelColor(int(shot.width() * 0.9), y);
        QVERIFY2(rest.red() == rest.blue() && rest.red() > 15 && rest.red() < 50, qPrintable(rest.name()));

        // A press seeks to the point under it; play and pause swap.
        QTest::mouseClick(
            progress, Qt::LeftButton, {}, QPoint(progress->width() / 2, progress->height() / 2));
        QVERIFY(qAbs(player->position - 3723000 / 2) < 3723000 / progress->width() + 1);
        QCOMPARE(position->text(), artifact_viewers::playerClockText(player->position));
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(!player->playing);
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(player->playing);
        dialog->close();
        delete dialog;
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

    // A failed load offers "Retry", which loads again; a refresh that brings
    // the same accounts keeps their cards (and the focus in them).
    void yourActivityRetriesAndKeepsItsCards()
    {
        int calls = 0;
        SocialServices services;
        services.accounts = [&calls](QString) -> QCoro::Task<QList<SMAccount>> {
            if (++calls == 1)
                throw std::runtime_error("down");
            SMAccount a;
            a.id = QStringLiteral("a1");
            a.platform = QStringLiteral("INSTAGRAM");
            a.displayName = QStringLiteral("Acme");
            co_return QList<SMAccount> { a };
        };
        YourActivityPage page(services);
        page.resize(1000, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        QVERIFY(page.accountCards().isEmpty());
        TextActionButton* retry = faces->currentFace()->findChild<TextActionButton*>();
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Retry"));
        Q_EMIT retry->activated();
        QTRY_COMPARE(page.accountCards().size(), 1);
        QCOMPARE(calls, 2);
        QPointer<QWidget> card = page.accountCards().first();
        card->setFocus();
        page.viewModel()->refresh();
        QTRY_COMPARE(calls, 3);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(page.accountCards(), QList<QWidget*> { card.data() });
    }
};

VESK_TEST_MAIN(TstSocialPages)
#include "tst_social_pages.moc"
