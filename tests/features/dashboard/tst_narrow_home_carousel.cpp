#include "account_state/scope_context_view_model.h"
#include "fake_wait.h"
#include "features/dashboard/mobile_widget_carousel.h"
#include "features/dashboard/tile_accordion_group.h"
#include "focus_ring_probe.h"
#include "ink_probe.h"
#include "platform/memory_preferences_store.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_reveal_box.h"

#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using BoolList = QList<bool>;

namespace {

HomeWidget carouselTile(const QString& id, Json metadata = Json::object())
{
    HomeWidget widget;
    widget.id = id;
    widget.title = QStringLiteral("Tile ") + id;
    if (metadata.empty())
        metadata = Json { { "previewItems",
            Json::array({ Json { { "id", "r1" }, { "title", "First" }, { "route", "/tasks/1" } },
                Json { { "id", "r2" }, { "title", "Second" } } }) } };
    widget.metadata = std::move(metadata);
    return widget;
}

QList<HomeWidget> carouselTiles(int count)
{
    QList<HomeWidget> out;
    for (int i = 0; i < count; ++i)
        out << carouselTile(QStringLiteral("t%1").arg(i));
    return out;
}

Json analysedMetadata()
{
    return Json { { "previewItems", Json::array({ Json { { "id", "r1" }, { "title", "Row" } } }) },
        { "analysis",
            Json { { "headline", "Replies are slowing" }, { "bullets", Json::array({ "Two late" }) } } },
        { "suggestedActions", Json::array({ Json { { "title", "Answer Ana" }, { "route", "/chat" } } }) } };
}

QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFixedHeight(40);
    return label;
}

QList<TileSection> labelledSections(const QStringList& titles)
{
    QList<TileSection> out;
    for (const QString& title : titles)
        out << TileSection { title, plainLabel(title), std::nullopt, std::nullopt };
    return out;
}

} // namespace

class TstNarrowHomeCarousel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openSectionsFollowTheSectionCount_data()
    {
        QTest::addColumn<BoolList>("before");
        QTest::addColumn<int>("count");
        QTest::addColumn<BoolList>("after");
        QTest::newRow("first group of one opens") << BoolList {} << 1 << BoolList { true };
        QTest::newRow("empty group given two") << BoolList {} << 2 << BoolList { true, false };
        QTest::newRow("grows: new section closed")
            << BoolList { true, false } << 3 << BoolList { true, false, false };
        QTest::newRow("grows: a closed first stays closed")
            << BoolList { false, true } << 3 << BoolList { false, true, false };
        QTest::newRow("same count keeps all") << BoolList { false, true } << 2 << BoolList { false, true };
        QTest::newRow("shrinks keeps the rest")
            << BoolList { true, true, false } << 2 << BoolList { true, true };
        QTest::newRow("emptied") << BoolList { true } << 0 << BoolList {};
    }
    void openSectionsFollowTheSectionCount()
    {
        QFETCH(BoolList, before);
        QFETCH(int, count);
        QFETCH(BoolList, after);
        QCOMPARE(tile_accordion::resizeExpanded(before, count), after);
    }

    void accordionTogglesOneSectionAndKeepsStateAcrossNewContent()
    {
        TileAccordionGroup group;
        group.resize(360, 600);
        group.setSections(labelledSections({ QStringLiteral("The data"), QStringLiteral("Seeing") }));
        group.show();
        QCOMPARE(group.expanded(), (BoolList { true, false }));
        QVERIFY(!group.body(1)->isVisibleTo(&group));
        group.toggle(1);
        QCOMPARE(group.expanded(), (BoolList { true, true }));
        QVERIFY(group.body(1)->isVisibleTo(&group));
        group.toggle(0);
        QCOMPARE(group.expanded(), (BoolList { false, true }));
        // New titles and bodies with the same count: nothing reopens.
        group.setSections(labelledSections({ QStringLiteral("Other"), QStringLiteral("Titles") }));
        QCOMPARE(group.expanded(), (BoolList { false, true }));
        QVERIFY(!group.body(0)->isVisibleTo(&group));
        // A tap on a header is the same flip.
        qobject_cast<QAbstractButton*>(group.header(0))->click();
        QCOMPARE(group.expanded(), (BoolList { true, true }));
        // Its label starts at the left, not in the middle of a wide header.
        group.resize(480, group.sizeHint().height());
        QTRY_VERIFY(group.header(0)->width() > 300);
        const QImage face = group.header(0)->grab().toImage();
        const QRgb blank = face.pixel(face.width() - 1, face.height() / 2);
        int firstInk = face.width();
        for (int x = 0; x < face.width() && firstInk == face.width(); ++x) {
            for (int y = 0; y < face.height(); ++y) {
                if (face.pixel(x, y) != blank) {
                    firstInk = x;
                    break;
                }
            }
        }
        QVERIFY2(firstInk < face.width() / 6, qPrintable(QString::number(firstInk)));
        // One section: closing it leaves only its header.
        TileAccordionGroup single;
        single.setSections(labelledSections({ QStringLiteral("Only") }));
        single.toggle(0);
        QCOMPARE(single.expanded(), (BoolList { false }));
        // It slides shut, then leaves.
        QVERIFY(single.header(0));
        QTRY_VERIFY(!single.body(0)->isVisibleTo(&single));
    }

    void aSectionSlidesOpenRatherThanJumping()
    {
        TileAccordionGroup group;
        group.resize(360, 600);
        group.setSections(labelledSections({ QStringLiteral("The data"), QStringLiteral("Seeing") }));
        group.show();
        auto* holder = static_cast<KitRevealBox*>(group.body(1)->parentWidget());
        QCOMPARE(holder->height(), 0);
        group.toggle(1);
        QVERIFY(group.body(1)->isVisibleTo(&group));
        // Right after the tap the body has not yet its full height...
        const int full = holder->naturalHeight(holder->width());
        QVERIFY(full > 0);
        QVERIFY(holder->height() < full);
        // ... and has it once the fold is done.
        QTRY_COMPARE_WITH_TIMEOUT(holder->height(), full, 2000);
    }

    void laterHeadersSitAtTheBottom()
    {
        TileAccordionGroup group;
        group.resize(360, 600);
        group.setSections(
            labelledSections({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
        group.show();
        QVERIFY(fakeWaitFor([&] { return group.slack() > 0; }));
        QTRY_VERIFY(group.header(2)->geometry().bottom() >= 600 - 12);
        QCOMPARE(tile_accordion::slackFor(600, 700, 50), 0); // overfull: no slack
        QCOMPARE(tile_accordion::slackFor(600, 450, 50), 200); // the current slack is not counted twice
    }

    void rowCapFollowsTheCardHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("visual");
        QTest::addColumn<bool>("actions");
        QTest::addColumn<int>("cap");
        QTest::newRow("tall with visual and actions") << 1000 << true << true << 6;
        QTest::newRow("400 plain") << 400 << false << false << 3;
        QTest::newRow("very tall caps at 8") << 2000 << false << false << 8;
        QTest::newRow("one row of room is raised to 2") << 220 << false << false << 2;
        QTest::newRow("nothing left") << 144 << false << false << 2;
        QTest::newRow("less than reserved") << 300 << true << false << 2;
    }
    void rowCapFollowsTheCardHeight()
    {
        QFETCH(int, height);
        QFETCH(bool, visual);
        QFETCH(bool, actions);
        QFETCH(int, cap);
        QCOMPARE(mobile_carousel::capForHeight(height, visual, actions), cap);
    }

    void headerTexts()
    {
        QCOMPARE(mobile_carousel::headerText(0, 0, true, true), QStringLiteral("COMPILING INSIGHTS  …"));
        QCOMPARE(mobile_carousel::headerText(2, 5, false, true), QStringLiteral("REFRESHING  ·  2 / 5"));
        QCOMPARE(mobile_carousel::headerText(1, 3, false, false), QStringLiteral("INSIGHTS  ·  1 / 3"));
    }

    void pagingHeaderAndChevrons()
    {
        MobileWidgetCarousel carousel;
        carousel.resize(400, 700);
        MobileCarouselInputs inputs;
        inputs.widgets = carouselTiles(3);
        carousel.setInputs(inputs);
        carousel.show();
        QCOMPARE(carousel.headerLabel(), QStringLiteral("INSIGHTS  ·  1 / 3"));
        QVERIFY(!carousel.previousButton()->isVisibleTo(&carousel));
        QVERIFY(carousel.nextButton()->isVisibleTo(&carousel));
        carousel.nextButton()->click();
        QTRY_COMPARE(carousel.currentPage(), 1);
        QTRY_VERIFY(carousel.previousButton()->isVisibleTo(&carousel));
        // The card in view is centred with its neighbours peeking in.
        QTRY_VERIFY(std::abs(carousel.card(1)->geometry().center().x() - 200) <= 2);
        QVERIFY(carousel.card(0)->geometry().right() > 0);
        QVERIFY(carousel.card(2)->geometry().left() < 400);

        // On the last page the last tile goes: the page moves back one.
        carousel.jumpTo(2);
        QCOMPARE(carousel.headerLabel(), QStringLiteral("INSIGHTS  ·  3 / 3"));
        QVERIFY(!carousel.nextButton()->isVisibleTo(&carousel));
        inputs.widgets = carouselTiles(2);
        carousel.setInputs(inputs);
        QCOMPARE(carousel.currentPage(), 1);
        QCOMPARE(carousel.headerLabel(), QStringLiteral("INSIGHTS  ·  2 / 2"));
        QVERIFY(std::abs(carousel.card(1)->geometry().center().x() - 200) <= 2);

        // One tile: 1 / 1 and no chevrons.
        inputs.widgets = carouselTiles(1);
        carousel.setInputs(inputs);
        QCOMPARE(carousel.headerLabel(), QStringLiteral("INSIGHTS  ·  1 / 1"));
        QVERIFY(!carousel.previousButton()->isVisibleTo(&carousel));
        QVERIFY(!carousel.nextButton()->isVisibleTo(&carousel));

        // Every tile gone: index 0 and no space taken, even while refreshing.
        inputs.widgets = {};
        inputs.isRefreshing = true;
        carousel.setInputs(inputs);
        QCOMPARE(carousel.currentPage(), 0);
        QVERIFY(!carousel.isVisible());
    }

    // Under a zoom the carousel's own header scales with the cards: its
    // monogram, its "INSIGHTS", its chevrons and the card's section headers
    // (their text and their padding).
    void theHeaderAndSectionHeadersFollowTheZoom_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("0.6") << 0.6;
        QTest::newRow("2.0") << 2.0;
    }
    void theHeaderAndSectionHeadersFollowTheZoom()
    {
        QFETCH(qreal, zoom);
        ZoomScope scope;
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        auto* carousel = new MobileWidgetCarousel;
        column->addWidget(carousel);
        scope.resize(400, 700);
        MobileCarouselInputs inputs;
        inputs.widgets = carouselTiles(3);
        carousel->setInputs(inputs);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        auto* title = carousel->findChild<QLabel*>(QStringLiteral("carouselHeaderText"));
        auto* group = carousel->card(0)->findChild<TileAccordionGroup*>();
        QVERIFY(title && group && group->header(0));
        auto* monogram = carousel->findChild<QWidget*>(QStringLiteral("carouselMonogram"));
        QVERIFY(monogram);
        // The width of what the monogram paints.
        const auto monogramInk = [monogram] { return inkWidth(monogram); };
        struct Sizes {
            int title, chevron, section, sectionHeight, monogram;
        };
        const auto measure = [&] {
            return Sizes { QFontInfo(title->font()).pixelSize(),
                QFontInfo(carousel->nextButton()->font()).pixelSize(),
                QFontInfo(group->header(0)->font()).pixelSize(), group->header(0)->sizeHint().height(),
                monogramInk() };
        };
        const Sizes plain = measure();
        scope.setFactor(zoom);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const Sizes zoomed = measure();
        const auto near
            = [zoom](int zoomedSize, int plainSize) { return std::abs(zoomedSize - plainSize * zoom) <= 2; };
        QVERIFY2(near(zoomed.title, plain.title), qPrintable(QString::number(zoomed.title)));
        QVERIFY2(near(zoomed.chevron, plain.chevron), qPrintable(QString::number(zoomed.chevron)));
        QVERIFY2(near(zoomed.section, plain.section), qPrintable(QString::number(zoomed.section)));
        QVERIFY2(near(zoomed.monogram, plain.monogram),
            qPrintable(QStringLiteral("%1 at 1.0, %2").arg(plain.monogram).arg(zoomed.monogram)));
        QVERIFY2(near(zoomed.sectionHeight, plain.sectionHeight),
            qPrintable(QStringLiteral("%1 at 1.0, %2").arg(plain.sectionHeight).arg(zoomed.sectionHeight)));
    }

    void theScopeButtonShowsOnlyWithSubjectsAndNamesTheFocus()
    {
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        ScopeContextViewModel scope;
        MobileWidgetCarousel carousel;
        carousel.resize(400, 700);
        MobileCarouselInputs inputs;
        inputs.widgets = carouselTiles(2);
        inputs.scope = &scope;
        carousel.setInputs(inputs);
        carousel.show();
        QVERIFY(!carousel.scopeButton()->isVisibleTo(&carousel));
        Subject acme;
        acme.id = QStringLiteral("s1");
        acme.name = QStringLiteral("Acme Bakery");
        scope.setAvailableSubjects({ acme });
        QVERIFY(carousel.scopeButton()->isVisibleTo(&carousel));
        QCOMPARE(carousel.scopeButton()->toolTip(), QStringLiteral("What you run"));
        QVERIFY(!carousel.scopeButton()->isActive());
        scope.setScope(QStringLiteral("s1"));
        QCOMPARE(carousel.scopeButton()->toolTip(), QStringLiteral("Focused on Acme Bakery"));
        QVERIFY(carousel.scopeButton()->isActive());
        // While the first tiles are compiled there is no scope button.
        inputs.widgets = {};
        inputs.isLoading = true;
        carousel.setInputs(inputs);
        QVERIFY(!carousel.scopeButton()->isVisibleTo(&carousel));
    }

    void dragsPageAndPullingDownRefreshesOnce()
    {
        MobileWidgetCarousel carousel;
        carousel.resize(400, 700);
        int refreshes = 0;
        int taps = 0;
        MobileCarouselInputs inputs;
        inputs.widgets = carouselTiles(3);
        inputs.onRefresh = [&refreshes] { ++refreshes; };
        inputs.onWidgetTap = [&taps](const HomeWidget&) { ++taps; };
        carousel.setInputs(inputs);
        carousel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&carousel));
        // Over the painted tile, where a plain click is a tap.
        QWidget* target = carousel.card(0)->sections()->body(0);
        QTRY_VERIFY(target->height() > 40);
        const auto drag = [target](QPoint from, QPoint to) {
            // The pointer's screen position does not follow the card it drags.
            const QPoint origin = target->mapToGlobal(QPoint(0, 0));
            QTest::mousePress(target, Qt::LeftButton, {}, from);
            for (int step = 1; step <= 10; ++step) {
                const QPoint at = from + (to - from) * step / 10;
                QMouseEvent move(QEvent::MouseMove, at, origin + at, Qt::NoButton, Qt::LeftButton, {});
                QCoreApplication::sendEvent(target, &move);
            }
            QTest::mouseRelease(target, Qt::LeftButton, {}, to);
            QCoreApplication::processEvents();
        };
        QVERIFY(!carousel.pullSpinner()->isVisible());
        drag({ 100, 20 }, { 100, 240 });
        QCOMPARE(refreshes, 1); // once per pull, however far it goes
        QCOMPARE(carousel.currentPage(), 0);
        // The spinner stays past the release until the refresh it asked for ends.
        QVERIFY(carousel.pullSpinner()->isVisible());
        QVERIFY(carousel.pullSpinner()->geometry().top() > 0);
        inputs.isRefreshing = true;
        carousel.setInputs(inputs);
        QVERIFY(carousel.pullSpinner()->isVisible());
        inputs.isRefreshing = false;
        carousel.setInputs(inputs);
        QVERIFY(!carousel.pullSpinner()->isVisible());
        drag({ 300, 20 }, { 40, 30 });
        QTRY_COMPARE(carousel.currentPage(), 1);
        QCOMPARE(refreshes, 1);
        QCOMPARE(taps, 0); // neither drag was a tap
        QTest::mouseClick(target, Qt::LeftButton, {}, { 100, 20 });
        QTRY_COMPARE(taps, 1);
    }

    void loadingAndRefreshingStates()
    {
        MobileWidgetCarousel carousel;
        carousel.resize(400, 700);
        MobileCarouselInputs inputs;
        inputs.isLoading = true;
        carousel.setInputs(inputs);
        carousel.show();
        QVERIFY(carousel.isVisible());
        QVERIFY(carousel.showsSkeleton());
        QCOMPARE(carousel.headerLabel(), QStringLiteral("COMPILING INSIGHTS  …"));
        QVERIFY(carousel.isBreathing());
        QVERIFY(!carousel.previousButton()->isVisibleTo(&carousel));
        QVERIFY(!carousel.nextButton()->isVisibleTo(&carousel));
        QVERIFY(fakeWaitFor([&] { return carousel.monogramOpacity() < 0.95; }));

        // Tiles arrive while the flag is still set: the pager shows them.
        inputs.widgets = carouselTiles(2);
        carousel.setInputs(inputs);
        QVERIFY(!carousel.showsSkeleton());

        inputs.isLoading = false;
        inputs.isRefreshing = true;
        carousel.setInputs(inputs);
        QCOMPARE(carousel.headerLabel(), QStringLiteral("REFRESHING  ·  1 / 2"));
        QVERIFY(carousel.isBreathing());
        inputs.isRefreshing = false;
        carousel.setInputs(inputs);
        QVERIFY(!carousel.isBreathing());
        QCOMPARE(carousel.monogramOpacity(), 1.0);
        QCOMPARE(carousel.headerLabel(), QStringLiteral("INSIGHTS  ·  1 / 2"));

        // Tiles that may not be shown count as none.
        inputs.shouldRender = [](const HomeWidget&) { return false; };
        carousel.setInputs(inputs);
        QVERIFY(!carousel.isVisible());
    }

    void cardSectionsRowsAndKeptState()
    {
        MobileWidgetCarousel carousel;
        carousel.resize(420, 900);
        QStringList opened;
        MobileCarouselInputs inputs;
        inputs.widgets
            = { carouselTile(QStringLiteral("a"), analysedMetadata()), carouselTile(QStringLiteral("b")) };
        inputs.onOpenRoute = [&opened](const QString& route) { opened << route; };
        inputs.refreshingIds = { QStringLiteral("b") };
        carousel.setInputs(inputs);
        carousel.show();
        MobileCarouselCard* card = carousel.card(0);
        QCOMPARE(card->sections()->sectionCount(), 3);
        QCOMPARE(card->tileInputs().size, WidgetTileSize::large);
        QVERIFY(card->tileInputs().has(TileFlag::sectioned));
        QVERIFY(!card->tileInputs().has(TileFlag::isRefreshing));
        QVERIFY(carousel.card(1)->tileInputs().has(TileFlag::isRefreshing));
        QCOMPARE(carousel.card(1)->sections()->sectionCount(), 1);

        // The painted body leaves out what the sections show.
        WidgetTileInputs plain = card->tileInputs();
        plain.set(TileFlag::sectioned, false);
        QVERIFY(WidgetTileLayout(card->tileInputs(), 380, &carousel).height()
            < WidgetTileLayout(plain, 380, &carousel).height());

        // A section opened on a card stays open when the tiles update.
        card->sections()->toggle(2);
        inputs.refreshingIds = {};
        carousel.setInputs(inputs);
        QCOMPARE(carousel.card(0), card);
        QCOMPARE(card->sections()->expanded(), (BoolList { true, false, true }));

        // A tapped row opens its route; a row without one does nothing.
        MobileCarouselCard* second = carousel.card(1);
        carousel.jumpTo(1);
        QWidget* canvas = second->sections()->body(0);
        QTRY_VERIFY(canvas->isVisible() && canvas->height() > 0);
        for (int y = 0; y < canvas->height(); y += 4) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() / 4, y));
            QCoreApplication::processEvents();
        }
        QVERIFY(!opened.isEmpty());
        QCOMPARE(opened.filter(QStringLiteral("/tasks/1")).size(), opened.size());
    }

    // Tab goes from the header's chevron through the card in view and on past
    // it (the cards beside it are no stops), each stop with the kit's ring;
    // Up and Down walk the card's places, the tile's own among them, Left and
    // Right page, Enter and Space do what a click does.
    void theKeyboardWalksTheHeaderAndTheCardInView()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        auto* carousel = new MobileWidgetCarousel;
        auto* after = new QLineEdit;
        column->addWidget(before);
        column->addWidget(carousel, 1);
        column->addWidget(after);
        QStringList opened;
        QStringList tapped;
        Json analysed = analysedMetadata();
        analysed["previewItems"]
            = Json::array({ Json { { "id", "r1" }, { "title", "First" }, { "route", "/tasks/1" } },
                Json { { "id", "r2" }, { "title", "Second" } } });
        MobileCarouselInputs inputs;
        inputs.widgets = { carouselTile(QStringLiteral("a"), analysed), carouselTile(QStringLiteral("b")),
            carouselTile(QStringLiteral("c")) };
        inputs.onOpenRoute = [&opened](const QString& route) { opened << route; };
        inputs.onWidgetTap = [&tapped](const HomeWidget& widget) { tapped << widget.id; };
        inputs.onRefreshWidget = [](const HomeWidget&) {}; // gives the tile its menu
        carousel->setInputs(inputs);
        window.resize(420, 900);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        MobileCarouselCard* card = carousel->card(0);
        TileAccordionGroup* sections = card->sections();
        QWidget* canvas = card->tileCanvas();
        const auto focused = [] { return QApplication::focusWidget(); };
        const auto press = [&focused](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(focused(), key, modifiers);
        };

        before->setFocus(Qt::OtherFocusReason);
        QList<QWidget*> stops;
        for (int i = 0; i < 12 && focused() != after; ++i) {
            press(Qt::Key_Tab);
            if (focused() != after) {
                stops << focused();
                QVERIFY2(drawsFocusRing(focused()), focused()->metaObject()->className());
            }
        }
        QCOMPARE(stops,
            (QList<QWidget*> { carousel->nextButton(), sections->header(0), canvas, sections->header(1),
                sections->header(2) }));

        // Up from the last header: the closed section, then the tile's places
        // from its last (a row without a route, its row with one, its menu,
        // the tile itself), then the first header; no further.
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), sections->header(2));
        press(Qt::Key_Up);
        QCOMPARE(focused(), sections->header(1));
        press(Qt::Key_Up);
        QCOMPARE(focused(), canvas);
        QVERIFY(card->tileShowsFocusRing());
        QCOMPARE(card->focusedTilePlace()->hit, (WidgetTileHit { WidgetTileHit::Kind::row, 1 }));
        press(Qt::Key_Up);
        press(Qt::Key_Return);
        QTRY_COMPARE(opened, QStringList { QStringLiteral("/tasks/1") });
        press(Qt::Key_Up);
        QCOMPARE(card->focusedTilePlace()->hit.kind, WidgetTileHit::Kind::more);
        press(Qt::Key_Up);
        press(Qt::Key_Space);
        QTRY_COMPARE(tapped, QStringList { QStringLiteral("a") });
        QVERIFY(drawsFocusRing(canvas));
        press(Qt::Key_Up);
        QCOMPARE(focused(), sections->header(0));
        press(Qt::Key_Up);
        QCOMPARE(focused(), sections->header(0));

        // Down again into the tile at its first place, through it, and Enter
        // and Space open the sections below; the suggestion is a stop of its own.
        press(Qt::Key_Down);
        QCOMPARE(focused(), canvas);
        QCOMPARE(card->focusedTilePlace()->hit.kind, WidgetTileHit::Kind::tile);
        for (int i = 0; i < 4; ++i)
            press(Qt::Key_Down);
        QCOMPARE(focused(), sections->header(1));
        press(Qt::Key_Return);
        QCOMPARE(sections->expanded(), (BoolList { true, true, false }));
        press(Qt::Key_Down);
        press(Qt::Key_Space);
        QCOMPARE(sections->expanded(), (BoolList { true, true, true }));
        press(Qt::Key_Down);
        auto* suggestion = qobject_cast<QPushButton*>(focused());
        QVERIFY(suggestion && suggestion->text().startsWith(QStringLiteral("Answer Ana")));
        QTRY_VERIFY(drawsFocusRing(suggestion)); // once the section has slid open
        press(Qt::Key_Enter);
        QCOMPARE(opened.last(), QStringLiteral("/chat"));

        // Right pages on; the focus goes with the page to its tile, and Tab
        // from there leaves the carousel (the next card is no stop).
        press(Qt::Key_Right);
        QTRY_COMPARE(carousel->currentPage(), 1);
        QTRY_COMPARE(focused(), carousel->card(1)->tileCanvas());
        QVERIFY(drawsFocusRing(focused()));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), after);
        press(Qt::Key_Backtab);
        press(Qt::Key_Left);
        QTRY_COMPARE(carousel->currentPage(), 0);
        QTRY_COMPARE(focused(), canvas);

        // The chevron pages by Enter; when it goes at the last page, the
        // other one takes the focus.
        press(Qt::Key_Backtab);
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), carousel->nextButton());
        press(Qt::Key_Return);
        QTRY_COMPARE(carousel->currentPage(), 1);
        QCOMPARE(focused(), carousel->nextButton());
        press(Qt::Key_Space);
        QTRY_COMPARE(carousel->currentPage(), 2);
        QTRY_COMPARE(focused(), carousel->previousButton());
        QVERIFY(drawsFocusRing(focused()));
    }

    // Drawn in both themes, wide and narrow; VESK_GRAB_DIR keeps the pictures.
    void cardsAndSkeletonPaintInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("loading");
        QTest::newRow("light narrow") << false << 420 << false;
        QTest::newRow("dark narrow") << true << 420 << false;
        QTest::newRow("light wide") << false << 760 << false;
        QTest::newRow("dark skeleton") << true << 420 << true;
    }
    void cardsAndSkeletonPaintInBothThemes()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(bool, loading);
        ThemeController::instance().setDark(dark, false);
        QWidget frame;
        frame.setAutoFillBackground(true);
        QPalette palette = frame.palette();
        palette.setColor(QPalette::Window, AppTheme::bg(&frame));
        frame.setPalette(palette);
        auto* carousel = new MobileWidgetCarousel(&frame);
        MobileCarouselInputs inputs;
        if (loading)
            inputs.isLoading = true;
        else
            inputs.widgets = { carouselTile(QStringLiteral("a"), analysedMetadata()),
                carouselTile(QStringLiteral("b")), carouselTile(QStringLiteral("c")) };
        carousel->setInputs(inputs);
        frame.resize(width, 760);
        carousel->setGeometry(0, 12, width, 736);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Something beyond the background is drawn in the middle of the card.
        const QColor background = AppTheme::bg(&frame);
        QImage image;
        const auto drawn = [&] {
            image = frame.grab().toImage();
            int count = 0;
            for (int y = 60; y < 400; y += 3)
                if (image.pixelColor(width / 2, y) != background)
                    ++count;
            return count;
        };
        QTRY_VERIFY(drawn() > 20);
        if (const QString dir = qEnvironmentVariable("VESK_GRAB_DIR"); !dir.isEmpty())
            image.save(dir
                + QStringLiteral("/carousel-%1.png")
                      .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        ThemeController::instance().setDark(false, false);
    }
};

QTEST_MAIN(TstNarrowHomeCarousel)
#include "tst_narrow_home_carousel.moc"
