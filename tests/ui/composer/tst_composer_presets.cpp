#include "fake_wait.h"
#include "focus_ring_probe.h"
#include "test_environment.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/composer/prompt_suggestions.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"
#include "workspace/active_screen_context.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

QList<InteractionPreset> presets(int count)
{
    QList<InteractionPreset> list;
    for (int i = 0; i < count; ++i)
        list << InteractionPreset { QStringLiteral("p%1").arg(i), QStringLiteral("Label %1").arg(i),
            QStringLiteral("Prompt %1").arg(i) };
    return list;
}

struct Note {
    QString id;
    QString title;
};

ContextualListContent notesContent(const QList<Note>& notes)
{
    ContextualListContent content;
    content.source = QStringLiteral("notes.list");
    content.moduleId = QStringLiteral("notes.list");
    content.title = QStringLiteral("Notes");
    content.envelopeKey = QStringLiteral("notes");
    content.emptySummary = QStringLiteral("No notes yet.");
    content.setItems<Note>(
        notes,
        [](const Note& n) {
            return Json { { "id", json::toStd(n.id) }, { "title", json::toStd(n.title) } };
        },
        [](const QList<Note>& all) {
            return std::optional<QString>(QString::number(all.size()) + QStringLiteral(" notes"));
        });
    return content;
}

// Whether `widget` draws the kit's focus ring when it paints now.

} // namespace

class TstComposerPresets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theGridShowsAtMostThreeCards_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("five") << 5 << 3;
    }
    void theGridShowsAtMostThreeCards()
    {
        QFETCH(int, given);
        QFETCH(int, shown);
        ChatPresetGrid grid(presets(given));
        QStringList tapped;
        grid.setTapHandler([&tapped](const QString& prompt) { tapped << prompt; });
        grid.resize(400, 400);
        grid.show();
        QCOMPARE(grid.cards().size(), shown);
        QCOMPARE(grid.height() > 0, shown > 0);
        if (shown == 0)
            return;
        QTest::mouseClick(grid.cards().last(), Qt::LeftButton);
        QCOMPARE(tapped, QStringList { QStringLiteral("Prompt %1").arg(shown - 1) });
        // Cards fill the row less 16 px each side.
        QCOMPARE(grid.cards().first()->width(), 400 - 32);
    }

    // Under a zoom the pills measure their label and padding at the factor
    // and the row grows with them, so a large zoom cuts no pill off.
    void pillsAndTheirRowFollowTheZoom()
    {
        ZoomScope scope;
        auto* row = new PromptSuggestions(presets(2), &scope);
        QWidget* pill = row->pills().first();
        const QSize plain = pill->sizeHint();
        QCOMPARE(row->scrollArea()->maximumHeight(), plain.height());
        scope.setFactor(2.0);
        const QSize zoomed = pill->sizeHint();
        QVERIFY2(zoomed.height() >= 2 * plain.height() - 3 && zoomed.width() >= 2 * plain.width() - 6,
            qPrintable(QStringLiteral("%1x%2").arg(zoomed.width()).arg(zoomed.height())));
        QCOMPARE(row->scrollArea()->maximumHeight(), zoomed.height());
        scope.setFactor(1.0);
        QCOMPARE(pill->sizeHint(), plain);
        QCOMPARE(row->scrollArea()->maximumHeight(), plain.height());
    }

    void pillsHandTheWholePresetAndFollowTheFade()
    {
        PromptSuggestions row(presets(4));
        QList<InteractionPreset> tapped;
        row.setTapHandler([&tapped](const InteractionPreset& p) { tapped << p; });
        row.resize(300, 80);
        row.show();
        QCOMPARE(row.pills().size(), 4);
        // Too wide for 300 px: the row scrolls instead of squeezing the pills.
        QTRY_VERIFY(row.scrollArea()->horizontalScrollBar()->maximum() > 0);
        QVERIFY(row.pills().first()->width() >= row.pills().first()->sizeHint().width());
        QTest::mouseClick(row.pills().at(1), Qt::LeftButton);
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().id, QStringLiteral("p1"));
        QCOMPARE(tapped.first().prompt, QStringLiteral("Prompt 1"));

        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(row.scrollArea()->graphicsEffect());
        QVERIFY(effect);
        row.setFade(0.25);
        QVERIFY(effect->isEnabled());
        QCOMPARE(effect->opacity(), 0.25);
        row.setFade(3);
        QCOMPARE(row.fade(), 1.0);

        PromptSuggestions empty({});
        empty.show();
        QCOMPARE(empty.height(), 0);
    }

    // A card or pill reached with Tab draws the kit's ring; once clicked it
    // draws none, and none after the focus left it.
    void presetsReachedByTabShowTheRing_data()
    {
        QTest::addColumn<bool>("cards");
        QTest::newRow("cards") << true;
        QTest::newRow("pills") << false;
    }
    void presetsReachedByTabShowTheRing()
    {
        QFETCH(bool, cards);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        column->addWidget(field);
        QList<QWidget*> faces;
        if (cards) {
            auto* grid = new ChatPresetGrid(presets(3), &window);
            column->addWidget(grid);
            faces = grid->cards();
        } else {
            auto* row = new PromptSuggestions(presets(2), &window);
            column->addWidget(row);
            faces = row->pills();
        }
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        field->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QWidget* first = faces.first();
        for (int i = 0; i < 4 && QApplication::focusWidget() != first; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        QVERIFY(drawsFocusRing(first));
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), faces.at(1));
        QVERIFY(!drawsFocusRing(first));
        QVERIFY(drawsFocusRing(faces.at(1)));

        QTest::mouseClick(faces.at(1), Qt::LeftButton);
        QVERIFY(!drawsFocusRing(faces.at(1)));
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), first);
        QVERIFY(!drawsFocusRing(first));
    }

    // The snapshot of a list: one module, counted, summarised, its items
    // under the envelope key; an empty list gives the empty summary and an
    // empty envelope.
    void theSnapshotDescribesTheList()
    {
        const ScreenSnapshot none = ContextualListView::buildSnapshot(notesContent({}));
        QCOMPARE(none.source, QStringLiteral("notes.list"));
        QCOMPARE(none.modules.size(), 1);
        QCOMPARE(none.modules.first().itemCount, 0);
        QCOMPARE(none.modules.first().summary, std::optional<QString>(QStringLiteral("No notes yet.")));
        QVERIFY(none.modules.first().envelope.is_object() && none.modules.first().envelope.empty());
        QVERIFY(none.capturedAt.endsWith(QLatin1Char('Z')));
        QVERIFY(!none.intent && !none.targetEntityId);

        const ScreenSnapshot two = ContextualListView::buildSnapshot(
            notesContent({ { QStringLiteral("n1"), QStringLiteral("First") },
                { QStringLiteral("n2"), QStringLiteral("Second") } }));
        const ScreenSnapshotModule& module = two.modules.first();
        QCOMPARE(module.moduleId, QStringLiteral("notes.list"));
        QCOMPARE(module.title, QStringLiteral("Notes"));
        QCOMPARE(module.itemCount, 2);
        QCOMPARE(module.summary, std::optional<QString>(QStringLiteral("2 notes")));
        QCOMPARE(module.envelope.size(), 1u);
        QCOMPARE(module.envelope["notes"].size(), 2u);
        QCOMPARE(module.envelope["notes"][1]["title"].get<std::string>(), std::string("Second"));
    }

    // Installed after the first frame, again with new items; the last view
    // to install serves; releasing either view clears the builder.
    void theViewInstallsItsBuilderWhileItIsShown()
    {
        ActiveScreenContext context;
        QWidget page;
        page.resize(400, 300);
        page.show();
        auto* child = new QLabel(QStringLiteral("the list"));
        auto* first = new ContextualListView(child, notesContent({}), &page, &context);
        first->show();
        QCOMPARE(first->child(), child);
        QVERIFY(!context.builder());
        QTRY_VERIFY(context.builder());
        QVERIFY(!context.route());
        QCOMPARE(context.snapshotForRoute(QStringLiteral("/anything"))->modules.first().itemCount, 0);

        first->setContent(notesContent({ { QStringLiteral("n1"), QStringLiteral("One") } }));
        QCOMPARE(context.snapshotForRoute(QStringLiteral("/notes"))->modules.first().itemCount, 1);

        auto* second = new ContextualListView(new QLabel, notesContent({}), &page, &context);
        second->show();
        QTRY_COMPARE(context.snapshotForRoute(QStringLiteral("/notes"))->modules.first().itemCount, 0);
        delete first;
        QVERIFY(!context.builder());
        delete second;
        QVERIFY(!context.builder());

        // A view that is never shown installs nothing.
        auto* hidden = new ContextualListView(new QLabel, notesContent({}), nullptr, &context);
        QVERIFY(fakeSettle());
        QVERIFY(!hidden->isInstalled());
        delete hidden;
    }
};

VESK_TEST_MAIN(TstComposerPresets)
#include "tst_composer_presets.moc"
