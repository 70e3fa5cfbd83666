#include "kit_test_helpers.h"
#include "test_environment.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>

using namespace Qt::StringLiterals;
using Phase = LoadFaces::Phase;
Q_DECLARE_METATYPE(QList<LoadFaces::Phase>)

namespace {

bool showsText(QWidget* root, const QString& text)
{
    for (KitLabel* label : root->findChildren<KitLabel*>()) {
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    }
    return false;
}

// The retry button of the failure on show, if any.
PrimaryButton* shownButton(LoadFaces* faces)
{
    for (PrimaryButton* button : faces->findChildren<PrimaryButton*>()) {
        if (button->isVisibleTo(faces))
            return button;
    }
    return nullptr;
}

// The quiet retry of the failure on show, if any.
TextActionButton* shownTextButton(LoadFaces* faces)
{
    for (TextActionButton* button : faces->findChildren<TextActionButton*>()) {
        if (button->isVisibleTo(faces))
            return button;
    }
    return nullptr;
}

// A load state as a view model would hold it.
struct StateOf : LoadState {
    StateOf(LoadPhase phase, bool hasValue, const QString& error = {})
    {
        _phase = phase;
        _hasValue = hasValue;
        _error = error;
    }
};

void go(LoadFaces* faces, Phase phase)
{
    switch (phase) {
    case Phase::loading:
        faces->setLoading();
        break;
    case Phase::failed:
        faces->setFailed(QStringLiteral("Could not load."));
        break;
    case Phase::empty:
        faces->setEmpty({ QStringLiteral("Nothing here") });
        break;
    case Phase::content:
        faces->showContent();
        break;
    }
}

// A page's content: a scroll area over a tall column with two fields.
struct Content {
    QWidget* root = new QWidget;
    QScrollArea* scroll = new QScrollArea;
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;

    Content()
    {
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        auto* inner = new QWidget;
        inner->setMinimumHeight(3000);
        auto* fields = new QVBoxLayout(inner);
        fields->addWidget(first);
        fields->addWidget(second);
        fields->addStretch(1);
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        column->addWidget(scroll);
    }
};

} // namespace

class TestLoadFaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { useTheme(false); }

    // Whatever came before, the last phase's face alone shows, and the
    // content is the one widget given (never rebuilt, never deleted).
    void showsTheLastPhaseAndKeepsTheContent_data()
    {
        QTest::addColumn<QList<Phase>>("sequence");
        QTest::newRow("starts loading") << QList<Phase> {};
        QTest::newRow("loaded") << QList<Phase> { Phase::loading, Phase::content };
        QTest::newRow("failed") << QList<Phase> { Phase::loading, Phase::failed };
        QTest::newRow("empty") << QList<Phase> { Phase::loading, Phase::empty };
        QTest::newRow("reload after a failure")
            << QList<Phase> { Phase::loading, Phase::failed, Phase::loading, Phase::content };
        QTest::newRow("content, reload, failure")
            << QList<Phase> { Phase::content, Phase::loading, Phase::failed };
        QTest::newRow("failed twice, then content")
            << QList<Phase> { Phase::failed, Phase::failed, Phase::content };
        QTest::newRow("empty, then content, then empty")
            << QList<Phase> { Phase::empty, Phase::content, Phase::empty };
        QTest::newRow("content twice") << QList<Phase> { Phase::content, Phase::content };
    }
    void showsTheLastPhaseAndKeepsTheContent()
    {
        QFETCH(QList<Phase>, sequence);
        KitHost host;
        Content content;
        QPointer<QWidget> given = content.root;
        auto* faces = host.add(new LoadFaces(content.root));
        host.show();
        for (Phase phase : sequence) {
            go(faces, phase);
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const Phase expected = sequence.isEmpty() ? Phase::loading : sequence.last();
        QCOMPARE(faces->phase(), expected);
        QVERIFY(given);
        QCOMPARE(faces->content(), given.data());
        QCOMPARE(content.root->parentWidget(), faces);
        QWidget* face = faces->currentFace();
        QVERIFY(face);
        QVERIFY(face->isVisible());
        int shown = 0;
        for (QWidget* child : faces->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            shown += child->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        QCOMPARE(content.root->isVisible(), expected == Phase::content);
        QCOMPARE(faces->findChild<FriendlyErrorView*>() != nullptr
                && faces->findChild<FriendlyErrorView*>()->isVisible(),
            expected == Phase::failed);
    }

    // A reload (loading, a failure, a retry, content again) leaves the
    // content as it was: the keyboard focus goes back to the field that had
    // it and the list stays scrolled where it was.
    void reloadKeepsFocusAndScrollInTheContent_data()
    {
        QTest::addColumn<QList<Phase>>("reload");
        QTest::newRow("loading") << QList<Phase> { Phase::loading };
        QTest::newRow("loading, failed") << QList<Phase> { Phase::loading, Phase::failed };
        QTest::newRow("failed, loading, empty")
            << QList<Phase> { Phase::failed, Phase::loading, Phase::empty };
    }
    void reloadKeepsFocusAndScrollInTheContent()
    {
        QFETCH(QList<Phase>, reload);
        KitHost host;
        auto* outside = host.add(new QLineEdit);
        Content content;
        auto* faces = host.add(new LoadFaces(content.root));
        faces->setMinimumHeight(400);
        faces->showContent();
        host.show();
        QApplication::setActiveWindow(host.window.get());
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
        content.second->setFocus(Qt::TabFocusReason);
        QVERIFY(content.second->hasFocus());
        content.scroll->verticalScrollBar()->setValue(900);

        for (Phase phase : reload) {
            go(faces, phase);
            QApplication::processEvents();
        }
        QVERIFY(!content.second->hasFocus());
        faces->showContent();
        QApplication::processEvents();
        QTRY_VERIFY(content.second->hasFocus());
        QCOMPARE(content.scroll->verticalScrollBar()->value(), 900);

        // Focus the person put elsewhere while the content was away stays
        // there.
        go(faces, Phase::loading);
        outside->setFocus(Qt::MouseFocusReason);
        QVERIFY(outside->hasFocus());
        faces->showContent();
        QApplication::processEvents();
        QVERIFY(outside->hasFocus());
    }

    // Each click on the retry button asks once, whatever the label and
    // however often the failure was shown or replaced, also when the answer
    // to the click is another failure at once.
    void retryAsksOncePerClick_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("textStyle");
        QTest::newRow("default") << QString() << QStringLiteral("Try again") << false;
        QTest::newRow("page's own label")
            << QStringLiteral("Try Again") << QStringLiteral("Try Again") << false;
        QTest::newRow("short label") << QStringLiteral("Retry") << QStringLiteral("Retry") << false;
        QTest::newRow("quiet text button") << QString() << QStringLiteral("Try again") << true;
    }
    void retryAsksOncePerClick()
    {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(bool, textStyle);
        KitHost host;
        auto* faces = host.add(new LoadFaces(new QWidget));
        if (!label.isEmpty())
            faces->setRetryLabel(label);
        if (textStyle)
            faces->setRetryStyle(LoadFaces::RetryStyle::text);
        int asked = 0;
        connect(faces, &LoadFaces::retryRequested, faces, [&] {
            ++asked;
            faces->setFailed(QStringLiteral("Still down (%1).").arg(asked));
        });
        faces->setFailed(QStringLiteral("Down."));
        faces->setFailed(QStringLiteral("Down."));
        host.show();
        for (int click = 1; click <= 3; ++click) {
            PrimaryButton* button = shownButton(faces);
            TextActionButton* quiet = shownTextButton(faces);
            // One retry on show, in the style the page asked for.
            QCOMPARE(!button, textStyle);
            QCOMPARE(!quiet, !textStyle);
            QWidget* clicked = textStyle ? static_cast<QWidget*>(quiet) : button;
            QCOMPARE(textStyle ? quiet->text() : button->text(), shown);
            QTest::mouseClick(clicked, Qt::LeftButton);
            QCOMPARE(asked, click);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(showsText(faces, QStringLiteral("Still down (%1).").arg(click)));
        }
        QSignalSpy retries(faces, &LoadFaces::retryRequested);
        faces->setPhase(Phase::loading);
        faces->showContent();
        QCOMPARE(retries.count(), 0);
    }

    // Each face says what the page gives it, and nothing of the other faces.
    void facesShowTheirTexts_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QString body = QStringLiteral("Invite someone to start.");
        QTest::newRow("loading without a line")
            << int(Phase::loading) << QString() << QStringList {}
            << QStringList { QStringLiteral("Could not load."), QStringLiteral("No people yet") };
        QTest::newRow("loading with a line")
            << int(Phase::loading) << QStringLiteral("Loading your card...")
            << QStringList { QStringLiteral("Loading your card...") } << QStringList {};
        QTest::newRow("failed") << int(Phase::failed) << QStringLiteral("Could not load.")
                                << QStringList { QStringLiteral("Could not load.") }
                                << QStringList { QStringLiteral("No people yet"), body };
        QTest::newRow("empty with its content")
            << int(Phase::empty) << QString() << QStringList { QStringLiteral("No people yet"), body }
            << QStringList { QStringLiteral("Could not load.") };
        QTest::newRow("empty with a title of the moment")
            << int(Phase::empty) << QStringLiteral("No matches")
            << QStringList { QStringLiteral("No matches"), body }
            << QStringList { QStringLiteral("No people yet") };
    }
    void facesShowTheirTexts()
    {
        QFETCH(int, phase);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        KitHost host;
        auto* faces = host.add(new LoadFaces(new QWidget));
        faces->setEmptyContent(
            { QStringLiteral("No people yet"), QStringLiteral("Invite someone to start.") });
        host.show();
        faces->setFailed(QStringLiteral("Could not load."));
        faces->setPhase(Phase::empty);
        faces->setPhase(Phase(phase), text);
        QApplication::processEvents();
        for (const QString& line : shown)
            QVERIFY2(showsText(faces, line), qPrintable(line));
        for (const QString& line : hidden)
            QVERIFY2(!showsText(faces, line), qPrintable(line));
        if (Phase(phase) == Phase::loading) {
            auto* loader = faces->findChild<CircularLoader*>();
            QVERIFY(loader && loader->isVisible());
        }
    }

    // A message wider than the card wraps, and the card is as tall as its
    // lines, with the card's retry or with the quiet one under it.
    void longFailureShowsEveryLine_data()
    {
        QTest::addColumn<bool>("textStyle");
        QTest::newRow("card's retry") << false;
        QTest::newRow("quiet retry") << true;
    }
    void longFailureShowsEveryLine()
    {
        QFETCH(bool, textStyle);
        KitHost host(420, 700);
        auto* faces = new LoadFaces(new QWidget);
        host.column->addWidget(faces, 1);
        if (textStyle)
            faces->setRetryStyle(LoadFaces::RetryStyle::text);
        const QString message = QStringLiteral(
            "I couldn't find that account. Reconnect it from Settings, then try again in a little while.");
        faces->setFailed(message);
        host.show();
        KitLabel* shown = nullptr;
        for (KitLabel* label : faces->findChildren<KitLabel*>()) {
            if (label->isVisibleTo(faces) && label->text() == message)
                shown = label;
        }
        QVERIFY(shown);
        const int needed = shown->heightForWidth(shown->width());
        QVERIFY(needed > shown->fontMetrics().height()); // it wraps
        QVERIFY2(shown->height() >= needed, qPrintable(u"%1 < %2"_qs.arg(shown->height()).arg(needed)));
    }

    // No retry label: the failure shows without a button.
    void failureWithoutRetryHasNoButton()
    {
        KitHost host;
        auto* faces = host.add(new LoadFaces(new QWidget));
        faces->setRetryLabel(QString());
        faces->setFailed(QStringLiteral("Not allowed."));
        host.show();
        QVERIFY(showsText(faces, QStringLiteral("Not allowed.")));
        QVERIFY(!shownButton(faces));
    }

    // The page's loading face and empty action are the page's widgets: they
    // stay the same objects while the empty texts change.
    void pageFacesAreKept()
    {
        KitHost host;
        auto* faces = host.add(new LoadFaces(new QWidget));
        auto* rows = new ShimmerLoader(40);
        faces->setLoadingFace(rows);
        QPointer<PrimaryButton> action = new PrimaryButton(QStringLiteral("Invite"));
        faces->setEmptyAction(action);
        host.show();
        faces->setLoading(QStringLiteral("ignored"));
        QVERIFY(rows->isVisible());
        QVERIFY(!faces->findChild<CircularLoader*>());
        // Given before any empty phase, the action shows only with the empty face.
        QVERIFY(!action->isVisible());
        faces->setEmpty({ QStringLiteral("No people yet") });
        faces->setEmpty({ QStringLiteral("No matches") });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(action);
        QVERIFY(action->isVisible());
        QVERIFY(showsText(faces, QStringLiteral("No matches")));
        QVERIFY(!showsText(faces, QStringLiteral("No people yet")));
        QSignalSpy pressed(action.data(), &PrimaryButton::activated);
        QTest::mouseClick(action, Qt::LeftButton);
        QCOMPARE(pressed.count(), 1);
    }

    // A page's own empty or failed face stands for the kit's: it shows for
    // its phase whatever texts and retry settings come after it, a second
    // face replaces it (the first is deleted), and null brings the kit's
    // face back with the page's latest texts.
    void ownFacesStandForTheKitFaces_data()
    {
        QTest::addColumn<int>("phase");
        QTest::newRow("empty") << int(Phase::empty);
        QTest::newRow("failed") << int(Phase::failed);
    }
    // A loading face of placeholder rows taller than the content does not
    // hold the content's page open below it once the content shows, in the
    // size a layout asks for nor in its height for a width; while the
    // content lies under the loading face, both count.
    void aHiddenTallFaceDoesNotHoldTheShownOnesSize()
    {
        KitHost host;
        const auto columnOf = [](int height) {
            auto* face = new QWidget;
            auto* column = new QVBoxLayout(face);
            column->setContentsMargins(0, 0, 0, 0);
            auto* block = new QWidget;
            block->setFixedHeight(height);
            column->addWidget(block);
            return face;
        };
        QWidget* content = columnOf(80);
        auto* faces = host.add(new LoadFaces(content));
        faces->setLoadingFace(columnOf(400));
        host.show();
        faces->setLoading();
        QVERIFY(faces->sizeHint().height() >= 400);
        faces->showContent();
        QCOMPARE(faces->sizeHint().height(), 80);
        QCOMPARE(faces->hasHeightForWidth(), content->hasHeightForWidth());
        if (faces->hasHeightForWidth())
            QCOMPARE(faces->heightForWidth(200), content->heightForWidth(200));

        faces->setContentUnderLoading(true);
        faces->setLoading();
        QVERIFY2(faces->sizeHint().height() >= 400, "the content under the loading face lays out with it");
    }

    void ownFacesStandForTheKitFaces()
    {
        QFETCH(int, phase);
        const bool empty = Phase(phase) == Phase::empty;
        KitHost host;
        auto* faces = host.add(new LoadFaces(new QWidget));
        host.show();
        const auto give = [&](QWidget* face) {
            if (empty)
                faces->setEmptyFace(face);
            else
                faces->setFailedFace(face);
        };
        const auto show = [&](const QString& text) {
            if (empty)
                faces->setEmpty({ text, QStringLiteral("Nothing to list.") });
            else
                faces->setFailed(text);
        };
        // The action is given before the own face: it outlives the kit's
        // state the own face replaces.
        faces->setEmptyAction(new PrimaryButton(QStringLiteral("Add")));
        QPointer<QWidget> first = new QWidget;
        give(first);
        show(QStringLiteral("First"));
        faces->setRetryLabel(QStringLiteral("Retry"));
        faces->setFailedTitle(QStringLiteral("Down"));
        show(QStringLiteral("Second"));
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(faces->currentFace(), first.data());
        QVERIFY(first->isVisible());
        QVERIFY(!faces->findChild<FriendlyErrorView*>());
        if (empty)
            QVERIFY(!faces->findChild<ElegantEmptyState*>());
        QVERIFY(!shownButton(faces));
        give(first); // the same face again changes nothing
        QCOMPARE(faces->currentFace(), first.data());

        QPointer<QWidget> second = new QWidget;
        give(second);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QCOMPARE(faces->currentFace(), second.data());
        QVERIFY(second->isVisible());

        give(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
        QCOMPARE(faces->phase(), Phase(phase));
        QVERIFY(faces->currentFace()->isVisible());
        QVERIFY(showsText(faces, QStringLiteral("Second")));
        if (empty) {
            QVERIFY(faces->findChild<ElegantEmptyState*>());
            QVERIFY(showsText(faces, QStringLiteral("Nothing to list.")));
            QCOMPARE(shownButton(faces)->text(), QStringLiteral("Add"));
        } else {
            QVERIFY(showsText(faces, QStringLiteral("Down")));
            QCOMPARE(shownButton(faces)->text(), QStringLiteral("Retry"));
        }
    }

    // Content that loads only while shown lies under the loading face: both
    // show, the face on top and over the whole content. Every other phase
    // shows its face alone, and between loading and content the content is
    // never hidden.
    void contentUnderLoadingStaysShown_data()
    {
        QTest::addColumn<QList<Phase>>("sequence");
        QTest::newRow("starts loading") << QList<Phase> {};
        QTest::newRow("loaded") << QList<Phase> { Phase::loading, Phase::content };
        QTest::newRow("loaded, reloading") << QList<Phase> { Phase::content, Phase::loading };
        QTest::newRow("reloaded") << QList<Phase> { Phase::content, Phase::loading, Phase::content };
        QTest::newRow("failed") << QList<Phase> { Phase::loading, Phase::failed };
        QTest::newRow("retried after a failure") << QList<Phase> { Phase::failed, Phase::loading };
        QTest::newRow("empty, loading") << QList<Phase> { Phase::empty, Phase::loading };
        QTest::newRow("failed, loading, empty")
            << QList<Phase> { Phase::failed, Phase::loading, Phase::empty };
    }
    void contentUnderLoadingStaysShown()
    {
        QFETCH(QList<Phase>, sequence);
        KitHost host;
        Content content;
        auto* faces = host.add(new LoadFaces(content.root));
        faces->setMinimumHeight(400);
        faces->setContentUnderLoading(true);
        host.show();
        int hides = 0;
        struct HideCounter : QObject {
            int* count;
            explicit HideCounter(int* c)
                : count(c)
            { }
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Hide)
                    ++*count;
                return false;
            }
        } counter(&hides);
        content.root->installEventFilter(&counter);
        for (Phase phase : sequence) {
            go(faces, phase);
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        const Phase expected = sequence.isEmpty() ? Phase::loading : sequence.last();
        QCOMPARE(faces->phase(), expected);
        QWidget* face = faces->currentFace();
        QVERIFY(face && face->isVisible());
        QList<QWidget*> shown;
        for (QWidget* child : faces->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                shown << child;
        }
        if (expected == Phase::loading) {
            QCOMPARE(shown.size(), 2);
            QVERIFY(content.root->isVisible());
            QCOMPARE(content.root->geometry(), face->geometry());
            QWidget* top = faces->childAt(faces->rect().center());
            QVERIFY(top == face || face->isAncestorOf(top));
        } else {
            QCOMPARE(shown, QList<QWidget*> { face });
        }
        const bool onlyLoadingAndContent = std::all_of(sequence.begin(), sequence.end(),
            [](Phase phase) { return phase == Phase::loading || phase == Phase::content; });
        if (onlyLoadingAndContent)
            QCOMPARE(hides, 0);
    }

    // One call shows a view model's load state; a reload or a failure over
    // a loaded value covers it unless the page keeps the content.
    void showsALoadState_data()
    {
        QTest::addColumn<int>("load");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<Phase>("face");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, LoadPhase load, bool value, bool empty, bool keep, Phase face,
                             const QString& text = {}) {
            QTest::newRow(name) << int(load) << value << empty << keep << face << text;
        };
        row("not asked yet", LoadPhase::idle, false, false, false, Phase::loading);
        row("first load", LoadPhase::loading, false, false, true, Phase::loading);
        row("reload covers", LoadPhase::loading, true, false, false, Phase::loading);
        row("reload keeps", LoadPhase::loading, true, false, true, Phase::content);
        row("loaded", LoadPhase::loaded, true, false, false, Phase::content);
        row("loaded nothing", LoadPhase::loaded, true, true, false, Phase::empty, u"Nothing yet"_s);
        row("failed", LoadPhase::failed, false, false, true, Phase::failed, u"I couldn't load that."_s);
        row("failed without words", LoadPhase::failed, false, false, false, Phase::failed,
            u"Something went wrong."_s);
        row("failure covers", LoadPhase::failed, true, false, false, Phase::failed,
            u"I couldn't load that."_s);
        row("failure keeps", LoadPhase::failed, true, false, true, Phase::content);
    }
    void showsALoadState()
    {
        QFETCH(int, load);
        QFETCH(bool, hasValue);
        QFETCH(bool, empty);
        QFETCH(bool, keep);
        QFETCH(Phase, face);
        QFETCH(QString, text);
        auto* content = new QWidget;
        LoadFaces faces(content);
        faces.setEmptyContent({ u"Nothing yet"_s, {} });
        const bool words = QString::fromLatin1(QTest::currentDataTag()) != u"failed without words"_s;
        const StateOf state(LoadPhase(load), hasValue, words ? u"I couldn't load that."_s : QString());
        faces.show(state, empty, keep ? LoadFaces::OverValue::content : LoadFaces::OverValue::faces);
        QCOMPARE(faces.phase(), face);
        if (!text.isEmpty()) {
            QVERIFY(faces.faceText());
            QCOMPARE(faces.faceText()->text(), text);
        }
        QCOMPARE(faces.currentFace() == content, face == Phase::content);
    }

    // The kept loading line and failure message show through one call: the
    // line under the spinner while nothing is settled, the error as the
    // failure's heading over the kept message, and neither once loaded. The
    // faces failed once before with other words, which must not stay.
    void keptTextsShowThroughALoadState_data()
    {
        QTest::addColumn<int>("load");
        QTest::addColumn<QString>("error");
        QTest::addColumn<Phase>("face");
        QTest::addColumn<QStringList>("shown");
        const QString line = u"Loading presentation…"_s;
        const QString again = u"Pull down to try again."_s;
        QTest::newRow("not asked yet")
            << int(LoadPhase::idle) << QString() << Phase::loading << QStringList { line };
        QTest::newRow("loading") << int(LoadPhase::loading) << QString() << Phase::loading
                                 << QStringList { line };
        QTest::newRow("failed") << int(LoadPhase::failed) << u"I couldn't load this."_s << Phase::failed
                                << QStringList { u"I couldn't load this."_s, again };
        QTest::newRow("failed without words") << int(LoadPhase::failed) << QString() << Phase::failed
                                              << QStringList { u"Something went wrong."_s, again };
        QTest::newRow("loaded") << int(LoadPhase::loaded) << QString() << Phase::content << QStringList {};
    }
    void keptTextsShowThroughALoadState()
    {
        QFETCH(int, load);
        QFETCH(QString, error);
        QFETCH(Phase, face);
        QFETCH(QStringList, shown);
        KitHost host;
        auto* faces = host.add(new LoadFaces(new QWidget));
        faces->setLoadingText(u"Loading presentation…"_s);
        faces->setFailedMessage(u"Pull down to try again."_s);
        host.show();
        faces->show(StateOf(LoadPhase::failed, false, u"Earlier trouble"_s), false);
        faces->show(StateOf(LoadPhase(load), load == int(LoadPhase::loaded), error), false);
        QApplication::processEvents();
        QCOMPARE(faces->phase(), face);
        for (const QString& text : shown)
            QVERIFY2(showsText(faces, text), qPrintable(text));
        for (const QString& text : { u"Earlier trouble"_s, u"Loading presentation…"_s,
                 u"Pull down to try again."_s, u"I couldn't load this."_s }) {
            if (!shown.contains(text))
                QVERIFY2(!showsText(faces, text), qPrintable(text));
        }
        if (face == Phase::failed)
            QCOMPARE(faces->faceText()->text(), u"Pull down to try again."_s);
    }

    // A line given by the loading call wins over the kept one, for that
    // call only; a kept line set while loading shows at once.
    void loadingLineOfACallWinsOverTheKeptOne()
    {
        KitHost host;
        auto* faces = host.add(new LoadFaces(new QWidget));
        host.show();
        faces->setLoadingText(u"Opening…"_s);
        QApplication::processEvents();
        QVERIFY(showsText(faces, u"Opening…"_s));
        faces->setLoading(u"Saving…"_s);
        QVERIFY(showsText(faces, u"Saving…"_s));
        QVERIFY(!showsText(faces, u"Opening…"_s));
        faces->showContent();
        faces->setLoading();
        QVERIFY(showsText(faces, u"Opening…"_s));
        faces->setLoadingText(QString());
        QVERIFY(!showsText(faces, u"Opening…"_s));
        QVERIFY(faces->findChild<CircularLoader*>()->isVisible());
    }
};

VESK_TEST_MAIN(TestLoadFaces)
#include "tst_load_faces.moc"
