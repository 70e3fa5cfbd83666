#include "kit_test_helpers.h"
#include "test_environment.h"

#include "ui/kit/clean_chat_list_item.h"
#include "ui/kit/clean_notification_list_item.h"
#include "ui/kit/clean_update_list_item.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/list_item_format.h"
#include "ui/kit/provider_icons.h"

#include <QPainter>
#include <QSignalSpy>

class TestKitListItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useTheme(false); }

    void relativeTime_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("label");
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("Just now");
        QTest::newRow("future") << qint64(-3600) << QStringLiteral("Just now");
        QTest::newRow("5 min") << qint64(5 * 60 + 30) << QStringLiteral("5m ago");
        QTest::newRow("61 min") << qint64(61 * 60) << QStringLiteral("1h ago");
        QTest::newRow("23h59") << qint64(23 * 3600 + 59 * 60) << QStringLiteral("23h ago");
        QTest::newRow("6 days") << qint64(6 * 86400 + 100) << QStringLiteral("6d ago");
    }
    void relativeTime()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, label);
        const QDateTime now(QDate(2025, 3, 12), QTime(12, 0));
        QCOMPARE(ListItemFormat::relativeTime(now.addSecs(-secondsAgo), now), label);
    }

    void relativeTimeAfterAWeekShowsTheDate()
    {
        const QDateTime now(QDate(2025, 3, 12), QTime(12, 0));
        QCOMPARE(ListItemFormat::relativeTime(now.addDays(-7), now), QStringLiteral("05 Mar"));
        QCOMPARE(ListItemFormat::relativeTime(QDateTime(QDate(2023, 11, 20), QTime(9, 0)), now),
            QStringLiteral("20 Nov"));
    }

    void notificationIcons_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("icon");
        QTest::newRow("lower case approval")
            << QStringLiteral("pending_approval") << int(KitIcon::checkCircle);
        QTest::newRow("dash form") << QStringLiteral("PENDING-APPROVAL") << int(KitIcon::checkCircle);
        QTest::newRow("empty") << QString() << int(KitIcon::bell);
        QTest::newRow("unknown") << QStringLiteral("UNKNOWN") << int(KitIcon::bell);
        QTest::newRow("x") << QStringLiteral("x") << int(KitIcon::hash);
        QTest::newRow("telegram") << QStringLiteral("Telegram") << int(KitIcon::send);
        QTest::newRow("reel") << QStringLiteral("NEW_REEL") << int(KitIcon::camera);
    }
    void notificationIcons()
    {
        QFETCH(QString, type);
        QFETCH(int, icon);
        QCOMPARE(int(ListItemFormat::notificationIcon(type)), icon);
    }

    void importanceAndScore_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("9") << 9.0 << QStringLiteral("Critical") << QStringLiteral("9/10");
        QTest::newRow("8.96") << 8.96 << QStringLiteral("Important") << QStringLiteral("9/10");
        QTest::newRow("7.5") << 7.5 << QStringLiteral("Important") << QStringLiteral("7.5/10");
        QTest::newRow("7.25") << 7.25 << QStringLiteral("Important") << QStringLiteral("7.3/10");
        QTest::newRow("8") << 8.0 << QStringLiteral("Important") << QStringLiteral("8/10");
        QTest::newRow("3.04") << 3.04 << QStringLiteral("Routine") << QStringLiteral("3/10");
    }
    void importanceAndScore()
    {
        QFETCH(double, score);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QCOMPARE(ListItemFormat::importanceLabel(score), label);
        QCOMPARE(ListItemFormat::scoreText(score), text);
    }

    void providerIconAssets_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("asset");
        QTest::newRow("Twitter") << QStringLiteral("Twitter") << QString()
                                 << QStringLiteral("assets/icons/x.svg");
        QTest::newRow("TWITTER") << QStringLiteral("TWITTER") << QString()
                                 << QStringLiteral("assets/icons/x.svg");
        QTest::newRow("x") << QStringLiteral("x") << QString() << QStringLiteral("assets/icons/x.svg");
        QTest::newRow("meta_ads") << QStringLiteral("meta_ads") << QString()
                                  << QStringLiteral("assets/icons/facebook.svg");
        QTest::newRow("rtsp_camera") << QStringLiteral("rtsp_camera") << QString()
                                     << QStringLiteral("assets/icons/automated.svg");
        QTest::newRow("connection") << QStringLiteral("connection") << QString()
                                    << QStringLiteral("assets/icons/automated.svg");
        QTest::newRow("unknown + fallback")
            << QStringLiteral("myspace") << QStringLiteral("assets/icons/website.svg")
            << QStringLiteral("assets/icons/website.svg");
        QTest::newRow("not trimmed") << QStringLiteral(" youtube") << QString() << QString();
        QTest::newRow("empty + fallback") << QString() << QStringLiteral("assets/icons/article.svg")
                                          << QStringLiteral("assets/icons/article.svg");
    }
    void providerIconAssets()
    {
        QFETCH(QString, key);
        QFETCH(QString, fallback);
        QFETCH(QString, asset);
        const auto result
            = providerIconAsset(key, fallback.isEmpty() ? std::nullopt : std::optional<QString>(fallback));
        QCOMPARE(result.value_or(QString()), asset);
        QCOMPARE(result.has_value(), !asset.isEmpty());
    }

    void developmentChip_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("chip");
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("1") << 1 << QString();
        QTest::newRow("4") << 4 << QStringLiteral("+3 more");
    }
    void developmentChip()
    {
        QFETCH(int, count);
        QFETCH(QString, chip);
        CleanUpdateListItem::Content c;
        c.title = QStringLiteral("Story");
        c.developmentCount = count;
        QCOMPARE(CleanUpdateListItem(c).developmentChipText(), chip);
    }

    void updateItemFooterAndThumbnail()
    {
        KitImageSource::setFetcher({}); // nothing can be fetched
        KitHost host(600, 600);
        CleanUpdateListItem::Content c;
        c.title = QStringLiteral("City council votes");
        c.summary = QStringLiteral("The vote passed.");
        c.platform = QStringLiteral("youtube");
        c.date = QStringLiteral("Mar 3");
        c.thumbnailUrl = QUrl(QStringLiteral("https://example.invalid/t.jpg"));
        c.isVideo = true;
        auto* scored = host.add(new CleanUpdateListItem([&] {
            auto s = c;
            s.importance = 9.2;
            return s;
        }()));
        auto* plain = host.add(new CleanUpdateListItem(c));
        host.show();
        QVERIFY(scored->hasFooter());
        QVERIFY(!plain->hasFooter());
        QVERIFY(scored->height() > plain->height());
        QCOMPARE(plain->thumbnailState(), CleanUpdateListItem::ThumbnailState::failed);

        QSignalSpy spy(scored, &CleanUpdateListItem::activated);
        click(scored, QPoint(scored->width() / 2, scored->height() - 4)); // on the footer band
        QCOMPARE(spy.count(), 0);
        click(scored, QPoint(scored->width() / 2, 20));
        QCOMPARE(spy.count(), 1);
    }

    void chatAndNotificationRows()
    {
        KitHost host(500, 500);
        auto* chat = host.add(new CleanChatListItem({ QStringLiteral("Plan launch"),
            QStringLiteral("Drafted the post"), QStringLiteral("assets/icons/conversation.svg"),
            QDateTime::currentDateTime().addSecs(-120) }));
        auto* unread = host.add(new CleanNotificationListItem({ QStringLiteral("New reply"),
            QStringLiteral("Body"), QDateTime::currentDateTime(), false, QStringLiteral("MESSAGE") }));
        auto* read = host.add(new CleanNotificationListItem({ QStringLiteral("New reply"),
            QStringLiteral("Body"), QDateTime::currentDateTime(), true, QStringLiteral("MESSAGE") }));
        host.show();
        QCOMPARE(chat->timeLabel(), QStringLiteral("2m ago"));
        QSignalSpy spy(chat, &CleanChatListItem::activated);
        click(chat);
        QCOMPARE(spy.count(), 1);
        // Unread rows sit on the secondary surface; read ones are transparent.
        const QImage u = renderWidget(unread), r = renderWidget(read);
        QVERIFY(near(u.pixelColor(unread->width() - 3, 3), AppTheme::bgSecondary(unread)));
        QCOMPARE(r.pixelColor(read->width() - 3, 3).alpha(), 0);
    }

    // Lists that paint their conversation rows (no widget per row) draw
    // exactly what the row widget draws, resting and hovered, at any zoom.
    void paintedChatRowMatchesTheWidget_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QString>("preview");
        QTest::newRow("zoom 1") << 1.0 << QStringLiteral("Drafted the post for Tuesday");
        QTest::newRow("zoom 1.25, long preview") << 1.25 << QStringLiteral("word ").repeated(60);
        QTest::newRow("no preview") << 1.0 << QString();
    }
    void paintedChatRowMatchesTheWidget()
    {
        QFETCH(qreal, zoom);
        QFETCH(QString, preview);
        KitHost host(420, 400, zoom);
        const CleanChatListItem::Content content { QStringLiteral("Plan launch"), preview,
            QStringLiteral("assets/icons/conversation.svg"), QDateTime::currentDateTime().addSecs(-120) };
        auto* row = host.add(new CleanChatListItem(content));
        host.show();
        QCOMPARE(CleanChatListItem::heightFor(row, content, row->width()), row->height());
        auto painted = [&](bool hovered) {
            QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            CleanChatListItem::paintRow(p, row, row->rect(), content, hovered);
            return image;
        };
        const QPointF at(40, 20);
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), at);
        QApplication::sendEvent(row, &leave);
        const QImage resting = renderWidget(row);
        QCOMPARE(painted(false), resting);
        QHoverEvent enter(QEvent::HoverEnter, at, row->mapToGlobal(at), QPointF(-1, -1));
        QApplication::sendEvent(row, &enter);
        QVERIFY(row->isHovered());
        const QImage hovered = renderWidget(row);
        QVERIFY(hovered != resting);
        QCOMPARE(painted(true), hovered);
    }

    // Card rows keep an image of their drawing between paints; it must follow
    // the theme, hover, read state and a loaded thumbnail like a fresh row.
    void cachedRowsRepaintWhenWhatTheyShowChanges()
    {
        KitImageSource::setFetcher({});
        KitHost host(600, 700);
        CleanUpdateListItem::Content c;
        c.title = QStringLiteral("City council votes");
        c.summary = QStringLiteral("The vote passed.");
        c.platform = QStringLiteral("news");
        c.date = QStringLiteral("Mar 3");
        c.thumbnailUrl = QUrl(QStringLiteral("https://example.invalid/t.jpg"));
        auto* card = host.add(new CleanUpdateListItem(c));
        const CleanNotificationListItem::Content note { QStringLiteral("New reply"), QStringLiteral("Body"),
            QDateTime::currentDateTime().addSecs(-7200), false, QStringLiteral("MESSAGE") };
        auto* unread = host.add(new CleanNotificationListItem(note));
        host.show();
        const QPointF at(40, 20);
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), at);
        QApplication::sendEvent(card, &leave); // whatever the pointer did
        const QImage lightCard = renderWidget(card), lightNote = renderWidget(unread);
        QCOMPARE(renderWidget(card), lightCard);

        useTheme(true);
        const QImage darkCard = renderWidget(card);
        QVERIFY(darkCard != lightCard);
        {
            KitHost fresh(600, 700);
            auto* again = fresh.add(new CleanUpdateListItem(c));
            auto* againNote = fresh.add(new CleanNotificationListItem(note));
            fresh.show();
            QApplication::sendEvent(again, &leave);
            QCOMPARE(darkCard, renderWidget(again));
            QCOMPARE(renderWidget(unread), renderWidget(againNote));
        }
        useTheme(false);
        QCOMPARE(renderWidget(card), lightCard);

        QHoverEvent enter(QEvent::HoverEnter, at, card->mapToGlobal(at), QPointF(-1, -1));
        QApplication::sendEvent(card, &enter);
        QVERIFY(card->isHovered());
        QVERIFY(renderWidget(card) != lightCard);
        QApplication::sendEvent(card, &leave);
        QCOMPARE(renderWidget(card), lightCard);

        QImage thumb(96, 72, QImage::Format_ARGB32_Premultiplied);
        thumb.fill(Qt::red);
        card->setThumbnail(thumb);
        const QImage withThumb = renderWidget(card);
        QVERIFY(withThumb != lightCard);
        QCOMPARE(withThumb.pixelColor(20 + 48, withThumb.height() / 2 + 10), QColor(Qt::red));

        unread->setRead(true);
        QVERIFY(renderWidget(unread) != lightNote);
    }
};

VESK_TEST_MAIN(TestKitListItems)
#include "tst_kit_list_items.moc"
