#include "base/async.h"
#include "data/attachments/attachment_staging_controller.h"
#include "fake_wait.h"
#include "file_dialog_probe.h"
#include "ink_probe.h"
#include "test_environment.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/bound_artifact_chips.h"
#include "ui/composer/attachment_drop_region.h"
#include "ui/composer/attachment_sheet.h"
#include "ui/composer/attachment_strip.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/bundled_fonts.h"
#include "ui/style/zoom_scope.h"
#include "ui/voice/voice_dictation_control.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace {

// Calls `react` whenever the watched widget asks to be laid out again.
class LayoutRequestWatch : public QObject {
public:
    LayoutRequestWatch(QObject* parent, std::function<void()> react)
        : QObject(parent)
        , _react(std::move(react))
    { }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            QMetaObject::invokeMethod(this, _react, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _react;
};

Attachment staged(const QString& id, UploadStatus status)
{
    Attachment a = Attachment::fromLocalFile(
        id + QStringLiteral(".txt"), id, QStringLiteral("/nowhere/") + id, QStringLiteral("text/plain"), 3);
    AttachmentChanges changes;
    changes.uploadStatus = status;
    if (status == UploadStatus::success)
        changes.url = QStringLiteral("https://files.example/") + id;
    return a.copyWith(changes);
}

// Uploads that succeed at once, as the server would answer.
AttachmentIntake::UploadOperation instantUploads()
{
    return [](Attachment a, FileUploadService::ProgressCallback) -> QCoro::Task<Attachment> {
        co_return a.copyWith({ .url = QStringLiteral("https://files.example/") + a.fileName,
            .uploadStatus = UploadStatus::success,
            .uploadProgress = 100 });
    };
}

// The titles of the toasts shown in `widget`'s window, oldest first.
QStringList toastTitles(const QWidget* widget)
{
    QStringList titles;
    if (OverlayHost* host = OverlayHost::of(widget))
        for (const AnimatedToast* toast : host->toastStack()->toasts())
            titles << toast->item().title;
    return titles;
}

// Counts the paint events of the widgets of one window while armed.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QWidget* window)
        : _window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    QHash<QString, int> byName;
    int total = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == _window) {
            ++total;
            ++byName[watched->objectName()];
        }
        return false;
    }

private:
    const QWidget* _window;
};

struct Sent {
    int calls = 0;
    QString text;
    std::optional<QList<Attachment>> attachments;
};

} // namespace

class TstInputBar : public QObject {
    Q_OBJECT

    std::unique_ptr<InputBar> makeBar(InputBarStyle style, Sent& sent, bool accept = true)
    {
        auto bar = std::make_unique<InputBar>();
        InputBarOptions options;
        options.style = style;
        bar->setOptions(options);
        bar->setUploader(instantUploads());
        bar->setSendHandler(
            [&sent, accept](QString text, std::optional<QList<Attachment>> attachments) -> QCoro::Task<bool> {
                ++sent.calls;
                sent.text = text;
                sent.attachments = attachments;
                co_return accept;
            });
        bar->resize(600, 120);
        bar->show();
        return bar;
    }

    QTemporaryDir _dir;

    QString writeFile(const QString& name, const QByteArray& bytes = "abc")
    {
        QFile f(_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

private Q_SLOTS:
    void enterSendsOnlyInTheDesktopBar()
    {
        Sent sent;
        auto desktop = makeBar(InputBarStyle::desktop, sent);
        desktop->setText(QStringLiteral("first"));
        QTest::keyClick(desktop->field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(sent.calls, 0);
        QCOMPARE(desktop->text(), QStringLiteral("first\n"));
        QTest::keyClicks(desktop->field(), QStringLiteral("line  "));
        QTest::keyClick(desktop->field(), Qt::Key_Return);
        QTRY_COMPARE(sent.calls, 1);
        QCOMPARE(sent.text, QStringLiteral("first\nline"));
        QVERIFY(!sent.attachments);
        QCOMPARE(desktop->text(), QString());

        Sent homeSent;
        auto home = makeBar(InputBarStyle::home, homeSent);
        home->setText(QStringLiteral("a"));
        QTest::keyClick(home->field(), Qt::Key_Return);
        QCOMPARE(homeSent.calls, 0);
        QCOMPARE(home->text(), QStringLiteral("a\n"));
        home->handleAction();
        QTRY_COMPARE(homeSent.calls, 1);
    }

    // A turn can be sent from the keyboard alone in both bars: Ctrl+Enter in
    // the field, or Tab to the action button (passing Dictate when it can
    // start) and Space or Enter there. "Tab" walks to the action button.
    void theKeyboardAloneSends_data()
    {
        QTest::addColumn<bool>("home");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("narrow, Ctrl+Enter") << true << QStringList { QStringLiteral("Ctrl+Return") };
        QTest::newRow("narrow, Ctrl+keypad Enter") << true << QStringList { QStringLiteral("Ctrl+Enter") };
        QTest::newRow("narrow, Tab then Space")
            << true << QStringList { QStringLiteral("Tab"), QStringLiteral("Space") };
        QTest::newRow("narrow, Tab then Enter")
            << true << QStringList { QStringLiteral("Tab"), QStringLiteral("Return") };
        QTest::newRow("wide, Tab then Space")
            << false << QStringList { QStringLiteral("Tab"), QStringLiteral("Space") };
    }

    void theKeyboardAloneSends()
    {
        QFETCH(bool, home);
        QFETCH(QStringList, keys);
        Sent sent;
        auto bar = makeBar(home ? InputBarStyle::home : InputBarStyle::desktop, sent);
        bar->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(bar.get()));
        bar->setText(QStringLiteral("hello"));
        bar->field()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), bar->field());
        auto* dictate = bar->voiceSlot()->findChild<TextActionButton*>();
        QVERIFY(dictate);
        for (const QString& key : keys) {
            if (key != QLatin1String("Tab")) {
                const QKeyCombination combination = QKeySequence(key)[0];
                QTest::keyClick(
                    QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
                continue;
            }
            QList<QWidget*> visited;
            for (int i = 0;
                 i < 4 && QApplication::focusWidget()->objectName() != QLatin1String("composerAction"); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget();
            }
            QWidget* action = QApplication::focusWidget();
            QCOMPARE(action->objectName(), QStringLiteral("composerAction"));
            QCOMPARE(visited.contains(dictate), dictate->isEnabled());
            // Reached by Tab, the button wears the kit's focus ring.
            KitPaint::forgetLastFocusRingWidget();
            action->repaint();
            QCOMPARE(KitPaint::lastFocusRingWidget(), action);
        }
        QTRY_COMPARE(sent.calls, 1);
        QCOMPARE(sent.text, QStringLiteral("hello"));
        QCOMPARE(bar->text(), QString());
    }

    // Nothing typed or attached leaves the bar unless the send was taken.
    void refusedOrFailedSendsKeepEverything_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("handlerCalls");
        QTest::addColumn<bool>("kept");
        QTest::newRow("taken") << false << true << int(UploadStatus::success) << 1 << false;
        QTest::newRow("reply streaming") << true << true << int(UploadStatus::success) << 0 << true;
        QTest::newRow("engine refused or failed")
            << false << false << int(UploadStatus::success) << 1 << true;
        QTest::newRow("a file failed") << false << true << int(UploadStatus::error) << 0 << true;
        QTest::newRow("still uploading") << false << true << int(UploadStatus::uploading) << 0 << true;
        QTest::newRow("duplicate undecided") << false << true << int(UploadStatus::duplicate) << 0 << true;
    }
    void refusedOrFailedSendsKeepEverything()
    {
        QFETCH(bool, streaming);
        QFETCH(bool, accept);
        QFETCH(int, status);
        QFETCH(int, handlerCalls);
        QFETCH(bool, kept);
        Sent sent;
        auto bar = makeBar(InputBarStyle::desktop, sent, accept);
        InputBarOptions options = bar->options();
        options.isStreaming = streaming;
        bar->setOptions(options);
        bar->staging()->add(staged(QStringLiteral("f1"), UploadStatus(status)));
        bar->setText(QStringLiteral("keep me"));
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QVERIFY(fakeSettle());
        QCOMPARE(sent.calls, handlerCalls);
        QCOMPARE(bar->text(), kept ? QStringLiteral("keep me") : QString());
        QCOMPARE(bar->staging()->count(), kept ? 1 : 0);
        if (handlerCalls)
            QCOMPARE(sent.attachments->size(), 1);
    }

    // Under a zoom the bar scales as one: its text (and placeholder), its
    // buttons, its padding and its gaps all follow the factor, whether the
    // bar was built under the zoom or put there afterwards.
    void theBarScalesAsOneWithTheZoom_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<bool>("home");
        QTest::newRow("0.6 desktop") << 0.6 << false;
        QTest::newRow("1.5 desktop") << 1.5 << false;
        QTest::newRow("1.5 home") << 1.5 << true;
        QTest::newRow("2.0 home") << 2.0 << true;
    }
    void theBarScalesAsOneWithTheZoom()
    {
        QFETCH(qreal, zoom);
        QFETCH(bool, home);
        ZoomScope scope;
        auto* layout = new QVBoxLayout(&scope);
        auto* bar = new InputBar;
        InputBarOptions options;
        options.style = home ? InputBarStyle::home : InputBarStyle::desktop;
        options.hint = QStringLiteral("Ask anything");
        bar->setOptions(options);
        layout->addWidget(bar);
        scope.resize(900, 400);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        auto* attach = bar->findChild<QWidget*>(QStringLiteral("attachButton"));
        auto* action = bar->findChild<QWidget*>(QStringLiteral("composerAction"));
        QVERIFY(attach && action);
        struct Sizes {
            int attach, action, font, left, top, spacing;
        };
        auto measure = [&] {
            return Sizes { attach->width(), action->width(), bar->field()->font().pixelSize(),
                bar->layout()->contentsMargins().left(), bar->layout()->contentsMargins().top(),
                bar->layout()->spacing() };
        };
        const Sizes plain = measure();
        scope.setFactor(zoom);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const Sizes zoomed = measure();
        auto scaled = [zoom](int logical) { return int(std::lround(logical * zoom)); };
        QCOMPARE(zoomed.attach, scaled(plain.attach));
        QCOMPARE(zoomed.action, scaled(plain.action));
        QCOMPARE(zoomed.font, scaled(plain.font));
        QCOMPARE(zoomed.left, scaled(plain.left));
        QCOMPARE(zoomed.top, scaled(plain.top));
        QCOMPARE(zoomed.spacing, scaled(plain.spacing));
        // A change of style under the zoom keeps it.
        options.style = home ? InputBarStyle::desktop : InputBarStyle::home;
        bar->setOptions(options);
        QCOMPARE(bar->field()->font().pixelSize(), scaled(home ? 15 : 16));
    }

    // A bar too narrow for its placeholder on one line (a large zoom in a
    // narrow pane) grows to the placeholder's lines instead of cutting them
    // off, and the first character gives the field the text's height again.
    void aWrappedPlaceholderIsNotCutOff()
    {
        ZoomScope scope;
        auto* layout = new QVBoxLayout(&scope);
        auto* bar = new InputBar;
        InputBarOptions options;
        options.style = InputBarStyle::desktop;
        options.hint = QStringLiteral("What can I do for you today?");
        bar->setOptions(options);
        layout->addWidget(bar);
        scope.resize(900, 300);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QPlainTextEdit* field = bar->field();
        const auto placeholderHeight = [field] {
            const QRect wrapped = field->fontMetrics().boundingRect(
                QRect(0, 0, field->viewport()->width() - int(field->document()->documentMargin()), 100000),
                Qt::AlignTop | Qt::TextWordWrap, field->placeholderText());
            return wrapped.height();
        };
        const int oneLine = field->height();
        QVERIFY(placeholderHeight() < 2 * field->fontMetrics().height()); // one line

        scope.setFactor(2.0);
        scope.resize(420, 300);
        QTRY_VERIFY(placeholderHeight() > 3 * field->fontMetrics().height() / 2); // wrapped
        QTRY_VERIFY2(field->viewport()->height() >= placeholderHeight(),
            qPrintable(QStringLiteral("%1 < %2").arg(field->viewport()->height()).arg(placeholderHeight())));

        bar->setText(QStringLiteral("Hi"));
        QTRY_VERIFY(field->height() < placeholderHeight());
        scope.setFactor(1.0);
        scope.resize(900, 300);
        QTRY_COMPARE(field->height(), oneLine);
    }

    // The placeholder shows whole at every zoom and every width the bar
    // can have: what the field paints of it holds all the ink of the text
    // wrapped at the field's width, so no line is cut by the field, the
    // card or the window.
    void thePlaceholderShowsWholeAtEveryWidthAndZoom_data()
    {
        QTest::addColumn<bool>("home");
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("zoom");
        const QList<qreal> zooms { 0.6, 1.0, 1.5, 2.0 };
        for (const bool home : { true, false }) {
            const QList<int> widths = home ? QList<int> { 360, 560, 760 } : QList<int> { 480, 720, 1280 };
            for (const int width : widths)
                for (const qreal zoom : zooms)
                    // The window is at least 360 wide at the zoom in force.
                    if (width >= 360 * zoom)
                        QTest::addRow("%s %d x%.1f", home ? "home" : "desktop", width, zoom)
                            << home << width << zoom;
        }
    }
    void thePlaceholderShowsWholeAtEveryWidthAndZoom()
    {
        QFETCH(bool, home);
        QFETCH(int, width);
        QFETCH(qreal, zoom);
        ZoomScope scope;
        auto* bar = new InputBar(nullptr, &scope);
        InputBarOptions options;
        options.style = home ? InputBarStyle::home : InputBarStyle::desktop;
        options.hint = QStringLiteral("What can I do for you today?");
        options.showDisclaimer = true;
        options.disclaimer = QStringLiteral("Vesk AI may make mistakes. Please double-check its output.");
        bar->setOptions(options);
        // Placed as the shell places the composer over a narrow page: along
        // the window's bottom at the height the bar asks for.
        const auto place = [&] {
            const int height = std::min(scope.height(), bar->sizeHint().height());
            bar->setGeometry(0, scope.height() - height, scope.width(), height);
        };
        LayoutRequestWatch watch(&scope, place);
        scope.installEventFilter(&watch);
        // Shown first, then zoomed a step at a time, as the keys do.
        scope.resize(width, 700);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        for (qreal step = 1.0; std::abs(step - zoom) > 0.01; step += zoom > step ? 0.1 : -0.1) {
            scope.setFactor(step);
            QCoreApplication::processEvents();
        }
        scope.setFactor(zoom);
        QPlainTextEdit* field = bar->field();
        QWidget* viewport = field->viewport();

        // The ink of the placeholder as the field paints it.
        const auto inkOf = [](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += qAlpha(image.pixel(x, y)) > 96 ? 1 : 0;
            return count;
        };
        const auto painted = [&] {
            QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            viewport->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            return inkOf(image);
        };
        // The same text wrapped at the same width on an unbounded sheet.
        const auto whole = [&] {
            const int margin = int(field->document()->documentMargin());
            QImage image(viewport->width(), 20 * viewport->fontMetrics().lineSpacing(),
                QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setFont(viewport->font());
            painter.setPen(field->palette().color(QPalette::PlaceholderText));
            painter.drawText(QRect(margin, margin, viewport->width() - margin, image.height()),
                Qt::AlignTop | Qt::TextWordWrap, field->placeholderText());
            painter.end();
            return inkOf(image);
        };
        place();
        QTRY_VERIFY2(painted() >= whole() * 97 / 100,
            qPrintable(QStringLiteral("painted %1 of %2 (field %3x%4)")
                           .arg(painted())
                           .arg(whole())
                           .arg(field->width())
                           .arg(field->height())));
        // The field lies inside the card, and the card inside the window.
        QVERIFY(bar->rect().contains(QRect(field->mapTo(bar, QPoint()), field->size())));
        QVERIFY(scope.rect().contains(bar->geometry()));
    }

    void textTypedDuringTheHandOverStays()
    {
        InputBar bar;
        bar.show();
        AttachmentStagingController* staging = bar.staging();
        bar.setSendHandler([&bar, staging](QString, std::optional<QList<Attachment>>) -> QCoro::Task<bool> {
            // The leader goes on typing and attaches another file meanwhile.
            bar.setText(QStringLiteral("next question"));
            staging->add(staged(QStringLiteral("later"), UploadStatus::success));
            co_return true;
        });
        bar.staging()->add(staged(QStringLiteral("sent"), UploadStatus::success));
        bar.setText(QStringLiteral("first"));
        bar.handleSend();
        QTRY_VERIFY(!bar.isHandingOver());
        QCOMPARE(bar.text(), QStringLiteral("next question"));
        QCOMPARE(bar.staging()->count(), 1);
        QCOMPARE(bar.staging()->attachments().first().id, QStringLiteral("later"));
    }

    // Each bar mounts its own dictation control; a transcript lands only in
    // the bar whose control took it.
    void dictationWritesIntoItsOwnBar()
    {
        InputBar first;
        InputBar second;
        auto* own = first.voiceSlot()->findChild<VoiceDictationControl*>();
        auto* other = second.voiceSlot()->findChild<VoiceDictationControl*>();
        QVERIFY(own && other);
        QVERIFY(own->targetId() != other->targetId());
        second.setText(QStringLiteral("kept"));
        Q_EMIT own->transcriptReady(QStringLiteral("dictated words"));
        QCOMPARE(first.text(), QStringLiteral("dictated words"));
        QCOMPARE(second.text(), QStringLiteral("kept"));
    }

    void pasteStagesFilesOrInsertsText()
    {
        Sent sent;
        auto bar = makeBar(InputBarStyle::desktop, sent);
        auto* text = new QMimeData;
        text->setText(QStringLiteral("pasted"));
        QGuiApplication::clipboard()->setMimeData(text);
        bar->setText(QStringLiteral("ab"));
        QTextCursor cursor = bar->field()->textCursor();
        cursor.setPosition(1);
        bar->field()->setTextCursor(cursor);
        QTest::keyClick(bar->field(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(bar->text(), QStringLiteral("apastedb"));
        QCOMPARE(bar->field()->textCursor().position(), 7);

        auto* files = new QMimeData;
        files->setUrls({ QUrl::fromLocalFile(writeFile(QStringLiteral("notes.txt"))) });
        QGuiApplication::clipboard()->setMimeData(files);
        QTest::keyClick(bar->field(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(bar->staging()->count(), 1);
        QTRY_VERIFY(bar->staging()->attachments().first().isUploaded());
        QCOMPARE(bar->text(), QStringLiteral("apastedb"));
        QCOMPARE(bar->actionState(), QStringLiteral("send"));
    }

    void dropsTakeFilesAndSkipFolders()
    {
        Sent sent;
        auto bar = makeBar(InputBarStyle::home, sent);
        QMimeData dropped;
        dropped.setUrls(
            { QUrl::fromLocalFile(writeFile(QStringLiteral("a.csv"))), QUrl::fromLocalFile(_dir.path()) });
        QVERIFY(bar->takeMimeData(&dropped));
        QTRY_COMPARE(bar->staging()->count(), 1);
        QCOMPARE(bar->staging()->attachments().first().fileName, QStringLiteral("a.csv"));
    }

    void thePageDropRegionStagesFilesWhileEnabled()
    {
        QWidget page;
        page.resize(400, 300);
        page.show();
        AttachmentStagingController staging;
        AttachmentDropRegion region(&page, &staging);
        region.setUploader(instantUploads());
        QMimeData dropped;
        QTemporaryDir folderA;
        QTemporaryDir folderB;
        dropped.setUrls({ QUrl::fromLocalFile(folderA.path()), QUrl::fromLocalFile(folderB.path()),
            QUrl::fromLocalFile(writeFile(QStringLiteral("c.pdf"))) });
        bool allowed = false;
        region.setEnabledTest([&allowed] { return allowed; });
        QVERIFY(!region.handleDrop(&dropped));
        QVERIFY(fakeSettle());
        QCOMPARE(staging.count(), 0);
        allowed = true;
        QVERIFY(region.handleDrop(&dropped));
        QTRY_COMPARE(staging.count(), 1);
        QCOMPARE(staging.attachments().first().fileName, QStringLiteral("c.pdf"));
        QVERIFY(!region.isDragging());
    }

    void modesThatCannotCarryFilesRefuseThem()
    {
        Composer composer;
        ComposerInputs inputs;
        ComposerCapabilities::Options options;
        options.literalBinding = LiteralSendBinding::whatsappDm(QStringLiteral("+1"), QStringLiteral("Ana"));
        inputs.capabilities = ComposerCapabilities::create(options);
        inputs.mode = ComposerMode::you;
        inputs.wide = true;
        composer.setInputs(inputs);
        composer.show();
        InputBar* bar = composer.bar();
        QVERIFY(!bar->options().attachmentsRefusal.isEmpty());
        QVERIFY(!bar->findChild<QWidget*>(QStringLiteral("attachButton"))->isVisible());
        QMimeData dropped;
        dropped.setUrls({ QUrl::fromLocalFile(writeFile(QStringLiteral("b.txt"))) });
        // Taken (not pasted as text) but refused with a message: nothing staged.
        QVERIFY(bar->takeMimeData(&dropped));
        QVERIFY(fakeSettle());
        QCOMPARE(bar->staging()->count(), 0);

        // Files staged before the switch are not sent and not dropped.
        int calls = 0;
        bar->setSendHandler([&calls](QString, std::optional<QList<Attachment>>) -> QCoro::Task<bool> {
            ++calls;
            co_return true;
        });
        bar->staging()->add(staged(QStringLiteral("s"), UploadStatus::success));
        bar->setText(QStringLiteral("hi"));
        bar->handleSend();
        QVERIFY(fakeSettle());
        QCOMPARE(calls, 0);
        QCOMPARE(bar->staging()->count(), 1);
        QCOMPARE(bar->text(), QStringLiteral("hi"));

        // Back with the assistant, files may come along again.
        inputs.mode = ComposerMode::youPlusAiRefine;
        inputs.capabilities = nullptr;
        composer.setInputs(inputs);
        QVERIFY(bar->options().attachmentsRefusal.isEmpty());
        bar->handleSend();
        QTRY_COMPARE(calls, 1);
    }

    void tilesShowTheStagingListAndRemoveOnTheBadge()
    {
        Sent sent;
        auto bar = makeBar(InputBarStyle::desktop, sent);
        bar->staging()->add(staged(QStringLiteral("x"), UploadStatus::uploading));
        bar->staging()->add(staged(QStringLiteral("y"), UploadStatus::error));
        auto* strip = bar->findChild<AttachmentStrip*>();
        QTRY_COMPARE(strip->tiles().size(), 2);
        QCOMPARE(bar->actionState(), QStringLiteral("uploading"));
        AttachmentTile* tile = strip->tiles().at(1);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->removeRect().center());
        QCOMPARE(bar->staging()->count(), 1);
        QCOMPARE(strip->tiles().size(), 1);
    }

    void aGivenStagingListIsSharedNotOwned()
    {
        AttachmentStagingController shared;
        {
            InputBar bar(&shared);
            QVERIFY(!bar.ownsStaging());
            bar.staging()->add(staged(QStringLiteral("k"), UploadStatus::success));
        }
        QCOMPARE(shared.count(), 1);
    }

    void theComposerPicksTheBarByWidth()
    {
        Composer composer;
        ComposerInputs inputs;
        inputs.wide = false;
        composer.setInputs(inputs);
        QCOMPARE(composer.bar()->options().style, InputBarStyle::home);
        QVERIFY(composer.bar()->options().showDisclaimer);
        QVERIFY(!composer.showsDisclaimerLine());
        inputs.wide = true;
        composer.setInputs(inputs);
        QCOMPARE(composer.bar()->options().style, InputBarStyle::desktop);
        QVERIFY(composer.showsDisclaimerLine());
        QCOMPARE(composer.bar()->field()->placeholderText(), QStringLiteral("What can I do for you today?"));
        QVERIFY(composer.bar()->voiceSlot());
    }
    // The home bar squares its bottom corners only where it sits on the
    // window's bottom edge; set inside a page with room below it (the
    // embedded chats) it is rounded all round.
    void theHomeBarRoundsItsBottomUnlessDocked()
    {
        for (const int below : { 0, 8 }) {
            QWidget window;
            window.setAutoFillBackground(true);
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, Qt::magenta);
            window.setPalette(palette);
            auto* column = new QVBoxLayout(&window);
            column->setContentsMargins(8, 8, 8, below);
            auto* bar = new InputBar;
            InputBarOptions options;
            options.style = InputBarStyle::home;
            bar->setOptions(options);
            column->addWidget(bar);
            window.resize(600, 160);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QImage shot = window.grab().toImage();
            const QRect at = bar->geometry();
            const QColor corner = shot.pixelColor(at.left() + 1, at.bottom() - 1);
            const QColor top = shot.pixelColor(at.left() + 1, at.top() + 1);
            QCOMPARE(top, QColor(Qt::magenta)); // the top corners always round
            if (below == 0)
                QVERIFY2(corner != QColor(Qt::magenta), "a docked bar fills its bottom corner");
            else
                QVERIFY2(corner == QColor(Qt::magenta), "a bar inside a page rounds its bottom corner");
        }
    }

    // The home bar's sheet: each source goes through the intake; a
    // cancelled picker stages nothing; a full list warns without asking.
    void homeSheetSourcesStageTheirFiles_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("alreadyStaged");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("pickerAsked");
        QTest::newRow("gallery, two photos") << int(AttachmentPick::gallery) << 2 << 0 << 2 << true;
        QTest::newRow("camera, one photo") << int(AttachmentPick::camera) << 1 << 0 << 1 << true;
        QTest::newRow("document") << int(AttachmentPick::document) << 1 << 3 << 4 << true;
        QTest::newRow("cancelled") << int(AttachmentPick::gallery) << 0 << 0 << 0 << true;
        QTest::newRow("ten staged") << int(AttachmentPick::document) << 1 << 10 << 10 << false;
    }
    void homeSheetSourcesStageTheirFiles()
    {
        QFETCH(int, source);
        QFETCH(int, picked);
        QFETCH(int, alreadyStaged);
        QFETCH(int, expected);
        QFETCH(bool, pickerAsked);
        Sent sent;
        auto bar = makeBar(InputBarStyle::home, sent);
        for (int i = 0; i < alreadyStaged; ++i)
            bar->staging()->add(staged(QStringLiteral("s%1").arg(i), UploadStatus::success));
        QList<AttachmentPick> asked;
        QStringList paths;
        for (int i = 0; i < picked; ++i)
            paths << writeFile(QStringLiteral("pick%1.png").arg(i));
        bar->setSourcePicker([&asked, paths](AttachmentPick from) -> QCoro::Task<QStringList> {
            asked << from;
            co_return paths;
        });
        runDetached(bar->pickFrom(AttachmentPick(source)));
        QTRY_COMPARE(bar->staging()->count(), expected);
        QVERIFY(fakeSettle());
        QCOMPARE(bar->staging()->count(), expected);
        QCOMPARE(!asked.isEmpty(), pickerAsked);
        if (!asked.isEmpty())
            QCOMPARE(int(asked.first()), source);
        QCOMPARE(
            toastTitles(bar.get()).contains(QStringLiteral("Maximum 10 files allowed")), alreadyStaged >= 10);
    }

    // Every system file dialog of the composer opens in the user's
    // documents, never in the folder the program was started from.
    void fileDialogsOpenInTheDocuments_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("desktop attach button") << -1;
        QTest::newRow("desktop attach button, Enter") << -2;
        QTest::newRow("desktop attach button, Space") << -3;
        QTest::newRow("sheet: library") << int(AttachmentPick::gallery);
        QTest::newRow("sheet: document") << int(AttachmentPick::document);
    }
    void fileDialogsOpenInTheDocuments()
    {
        QFETCH(int, source);
        const QString documents
            = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(QDir(documents).exists());
        QVERIFY(documents != QDir::cleanPath(QDir::currentPath()));
        Sent sent;
        auto bar = makeBar(InputBarStyle::desktop, sent);
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        const QString folder = fileDialogFolder([&bar, source] {
            auto* attach = bar->findChild<QWidget*>(QStringLiteral("attachButton"));
            if (source == -1) {
                QTest::mouseClick(attach, Qt::LeftButton);
            } else if (source < -1) {
                attach->setFocus(Qt::TabFocusReason);
                QTest::keyClick(attach, source == -2 ? Qt::Key_Return : Qt::Key_Space);
            } else if (source == int(AttachmentPick::gallery))
                attachment_sheet::pickGallery(bar.get());
            else
                attachment_sheet::pickDocuments(bar.get());
        });
        QCOMPARE(folder, documents);
        QVERIFY(fakeSettle());
        QVERIFY(!bar->hasSendableContent());
    }

    // The attach button of the home bar opens the sheet; a row's tap closes
    // it and runs that source. Without a camera its row says so and does
    // nothing.
    void theAttachButtonOpensTheSourceSheet()
    {
        Sent sent;
        auto bar = makeBar(InputBarStyle::home, sent);
        QList<AttachmentPick> asked;
        bar->setSourcePicker([&asked](AttachmentPick from) -> QCoro::Task<QStringList> {
            asked << from;
            co_return QStringList();
        });
        QTest::mouseClick(bar->findChild<QWidget*>(QStringLiteral("attachButton")), Qt::LeftButton);
        QWidget* sheet = nullptr;
        QTRY_VERIFY((sheet = bar->window()->findChild<QWidget*>(QStringLiteral("attachmentSheet"))));
        const QList<QWidget*> rows = sheet->findChildren<QWidget*>(QStringLiteral("attachmentOption"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(2)->accessibleName(), QStringLiteral("Choose document"));
        QTRY_VERIFY(rows.at(2)->isVisible());
        QTest::mouseClick(rows.at(2), Qt::LeftButton);
        QTRY_COMPARE(asked, QList<AttachmentPick> { AttachmentPick::document });

        QList<AttachmentPick> chosen;
        std::unique_ptr<QWidget> noCamera(
            attachment_sheet::createBody([&chosen](AttachmentPick from) { chosen << from; }, false));
        noCamera->resize(400, 500);
        noCamera->show();
        const QList<QWidget*> options = noCamera->findChildren<QWidget*>(QStringLiteral("attachmentOption"));
        QTest::mouseClick(options.at(1), Qt::LeftButton);
        QTest::mouseClick(options.at(0), Qt::LeftButton);
        QCOMPARE(chosen, QList<AttachmentPick> { AttachmentPick::gallery });
        QVERIFY(attachment_sheet::documentFilter().contains(QStringLiteral("*.pptx")));
    }

    // "Paste image" (home bar only) stages the clipboard's picture, or says
    // there is none; it never pastes text.
    void thePasteImageEntryStagesOrSaysThereIsNone()
    {
        Sent sent;
        auto desktop = makeBar(InputBarStyle::desktop, sent);
        std::unique_ptr<QMenu> desktopMenu(desktop->createContextMenu());
        QVERIFY(!desktopMenu->findChild<QAction*>(QStringLiteral("pasteImage")));

        auto bar = makeBar(InputBarStyle::home, sent);
        auto* text = new QMimeData;
        text->setText(QStringLiteral("just words"));
        QGuiApplication::clipboard()->setMimeData(text);
        std::unique_ptr<QMenu> menu(bar->createContextMenu());
        QAction* pasteImage = menu->findChild<QAction*>(QStringLiteral("pasteImage"));
        QVERIFY(pasteImage);
        pasteImage->trigger();
        QTRY_VERIFY(toastTitles(bar.get()).contains(QStringLiteral("No image in the clipboard")));
        QCOMPARE(bar->text(), QString());
        QCOMPARE(bar->staging()->count(), 0);

        // Plain Ctrl+V with the same clipboard pastes the text silently.
        const int toasts = int(toastTitles(bar.get()).size());
        QTest::keyClick(bar->field(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(bar->text(), QStringLiteral("just words"));
        QCOMPARE(toastTitles(bar.get()).size(), toasts);

        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        std::unique_ptr<QMenu> again(bar->createContextMenu());
        again->findChild<QAction*>(QStringLiteral("pasteImage"))->trigger();
        QTRY_COMPARE(bar->staging()->count(), 1);
        QCOMPARE(bar->text(), QStringLiteral("just words"));
    }

    // A dictation failure of this bar shows as an error toast.
    void aDictationFailureShowsAsAToast()
    {
        Sent sent;
        auto bar = makeBar(InputBarStyle::desktop, sent);
        auto* dictation = bar->voiceSlot()->findChild<VoiceDictationControl*>();
        Q_EMIT dictation->errorRaised(QStringLiteral("Microphone unplugged"));
        QCOMPARE(toastTitles(bar.get()), QStringList { QStringLiteral("Microphone unplugged") });
    }

    // The files bound to the conversation sit above the input, for that
    // conversation only; none bound or no conversation: no strip height.
    // The composer hands the bar its options on every change of the chat
    // (each streamed piece): the same options paint nothing again, a change
    // of the action (send to stop) repaints the action button.
    void unchangedOptionsPaintNothing()
    {
        Sent sent;
        auto bar = makeBar(InputBarStyle::desktop, sent);
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        InputBarOptions options = bar->options();
        options.isStreaming = true;
        bar->setOptions(options);
        QWidget* action = bar->findChild<QWidget*>(QStringLiteral("composerAction"));
        QVERIFY(action);
        QCoreApplication::processEvents();

        PaintCounter paints(bar.get());
        for (int piece = 0; piece < 5; ++piece) {
            bar->setOptions(options);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(paints.total, 0);

        options.isStreaming = false;
        bar->setOptions(options);
        QTRY_VERIFY(paints.byName.value(QStringLiteral("composerAction")) > 0);
    }

    // The typed text follows a switch of the theme made after the bar was
    // built, in both bars (the home bar is the narrow window's composer).
    void theTypedTextFollowsTheTheme_data()
    {
        QTest::addColumn<bool>("home");
        QTest::newRow("desktop") << false;
        QTest::newRow("home") << true;
    }
    void theTypedTextFollowsTheTheme()
    {
        QFETCH(bool, home);
        ThemeController::instance().setDark(false, false);
        Sent sent;
        auto bar = makeBar(home ? InputBarStyle::home : InputBarStyle::desktop, sent);
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        bar->setText(QStringLiteral("hello there"));
        QPlainTextEdit* field = bar->field();
        QCOMPARE(field->palette().color(QPalette::Text), AppTheme::txtPrimary(field));
        const QColor light = AppTheme::txtPrimary(field);

        ThemeController::instance().setDark(true, false);
        QCoreApplication::processEvents();
        const QColor dark = AppTheme::txtPrimary(field);
        QVERIFY(dark != light);
        QCOMPARE(field->palette().color(QPalette::Active, QPalette::Text), dark);
        QCOMPARE(field->palette().color(QPalette::Inactive, QPalette::Text), dark);
        QCOMPARE(field->palette().color(QPalette::PlaceholderText), AppTheme::txtTertiary(field));

        ThemeController::instance().setDark(false, false);
        QCoreApplication::processEvents();
        QCOMPARE(field->palette().color(QPalette::Text), light);
    }

    void theBoundFilesStripFollowsTheConversation()
    {
        Composer composer;
        ComposerInputs inputs;
        inputs.wide = true;
        composer.setInputs(inputs);
        QVERIFY(!composer.boundArtifacts());
        QList<BoundArtifact> five;
        for (int i = 0; i < 5; ++i) {
            BoundArtifact a;
            a.artifactId = QStringLiteral("b%1").arg(i);
            a.kind = QStringLiteral("pdf");
            a.fileName = QStringLiteral("b%1.pdf").arg(i);
            five << a;
        }
        ArtifactPanelPort::instance().hydrateBindings(QStringLiteral("conv-1"), five);
        inputs.boundConversationId = QStringLiteral("conv-1");
        composer.setInputs(inputs);
        BoundArtifactChipStrip* strip = composer.boundArtifacts();
        QVERIFY(strip);
        QCOMPARE(strip->chipCount(), 4);
        QCOMPARE(strip->moreText(), QStringLiteral("+1 more"));
        // Redrawn with the same conversation: the same strip.
        composer.setInputs(inputs);
        QCOMPARE(composer.boundArtifacts(), strip);
        inputs.boundConversationId = QStringLiteral("conv-2");
        composer.setInputs(inputs);
        QVERIFY(composer.boundArtifacts() && composer.boundArtifacts() != strip);
        QCOMPARE(composer.boundArtifacts()->chipCount(), 0);
        QVERIFY(composer.boundArtifacts()->isHidden());
        inputs.boundConversationId.reset();
        composer.setInputs(inputs);
        QVERIFY(!composer.boundArtifacts());
    }

    // The paperclip keeps its place in its button under the zoom: it is
    // drawn as large, relative to the button, as at factor 1. Last: it loads
    // the client's faces (the icons among them), which then stay.
    void theAttachGlyphScalesWithItsButton_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("0.6") << 0.6;
        QTest::newRow("2.0") << 2.0;
    }
    void theAttachGlyphScalesWithItsButton()
    {
        QFETCH(qreal, zoom);
        QVERIFY(AppTheme::loadInterfaceFonts());
        ZoomScope scope;
        auto* layout = new QVBoxLayout(&scope);
        auto* bar = new InputBar;
        layout->addWidget(bar);
        scope.resize(900, 400);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        auto* attach = bar->findChild<QWidget*>(QStringLiteral("attachButton"));
        QVERIFY(attach);
        // The width of what the button paints.
        const auto attachInk = [attach] { return inkWidth(attach); };
        const int plain = attachInk();
        QVERIFY(plain > 4);
        scope.setFactor(zoom);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_COMPARE(attach->width(), int(std::lround(32 * zoom)));
        const int zoomed = attachInk();
        QVERIFY2(std::abs(zoomed - plain * zoom) <= 2,
            qPrintable(QStringLiteral("%1 px at 1.0, %2 px at %3").arg(plain).arg(zoomed).arg(zoom)));
    }
};

VESK_TEST_MAIN(TstInputBar)
#include "tst_input_bar.moc"
