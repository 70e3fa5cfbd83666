#include "ui/composer/input_bar.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/attachments/attachment_staging_controller.h"
#include "data/attachments/clipboard_paste_service.h"
#include "data/voice/transcription_service.h"
#include "platform/platform_folders.h"
#include "ui/composer/attachment_strip.h"
#include "ui/composer/composer_requests.h"
#include "ui/composer/duplicate_upload_prompt.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"
#include "ui/voice/voice_dictation_control.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// --- The field ---------------------------------------------------------------

// The message field: grows with its text up to the bar's cap, then scrolls.
// Keys, paste and dropped files go to the bar.
class ComposerField : public QPlainTextEdit {
public:
    explicit ComposerField(InputBar* bar)
        : QPlainTextEdit(bar)
        , _bar(bar)
    {
        setObjectName(QStringLiteral("composerField"));
        setAccessibleName(QStringLiteral("Message"));
        setFrameShape(QFrame::NoFrame);
        setTabChangesFocus(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
        // The style sheet keeps the palette the field had when it was applied,
        // so the ink of the text is taken from the theme on every switch.
        followTheme(this, [this] {
            const QPalette theme = AppTheme::paletteFor(AppTheme::themeOf(this));
            QPalette ink = palette();
            for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
                for (const auto role : { QPalette::Text, QPalette::PlaceholderText, QPalette::Highlight,
                         QPalette::HighlightedText })
                    ink.setColor(group, role, theme.color(group, role));
            setPalette(ink);
        });
        document()->setDocumentMargin(4);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
        // The first character replaces the placeholder's lines with the text's.
        connect(document(), &QTextDocument::contentsChanged, this, [this] {
            if (document()->isEmpty() == _empty)
                return;
            _empty = document()->isEmpty();
            updateGeometry();
        });
    }

    void setMaxHeight(int cap)
    {
        if (cap == _cap)
            return;
        _cap = cap;
        updateGeometry();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int lines = std::max(1, int(document()->documentLayout()->documentSize().height()));
        int content = lines * metrics.lineSpacing() + int(2 * document()->documentMargin()) + 4;
        const int oneLine = metrics.lineSpacing() + int(2 * document()->documentMargin()) + 4;
        // An empty field shows its placeholder wrapped at the field's width:
        // a narrow bar (or a large zoom) grows to its lines rather than
        // cutting the second one off.
        if (document()->isEmpty() && !placeholderText().isEmpty() && viewport()->width() > 0) {
            const int margin = int(document()->documentMargin());
            const QRect wrapped = metrics.boundingRect(
                QRect(0, 0, std::max(1, viewport()->width() - margin), QWIDGETSIZE_MAX),
                Qt::AlignTop | Qt::TextWordWrap, placeholderText());
            const int wrappedLines = std::max(1, qRound(qreal(wrapped.height()) / metrics.lineSpacing()));
            content = std::max(content, wrappedLines * metrics.lineSpacing() + 2 * margin + 4);
        }
        const int cap = std::max(oneLine, ZoomScope::px(this, _cap));
        return QSize(200, std::clamp(content, oneLine, cap));
    }
    QSize minimumSizeHint() const override { return QSize(60, sizeHint().height()); }

protected:
    void changeEvent(QEvent* event) override
    {
        QPlainTextEdit::changeEvent(event);
        // The placeholder is drawn with the viewport's font, which does not
        // always follow the field's (under the shell it falls back to the
        // application's at the next change): it takes the field's as it is.
        if (event->type() == QEvent::FontChange && viewport()->font() != font())
            viewport()->setFont(font());
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // The placeholder wraps again at a new width.
        if (event->oldSize().width() != width() && document()->isEmpty() && !placeholderText().isEmpty())
            updateGeometry();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter sends from the desktop bar; the home-style bar keeps Enter for
        // line breaks and sends on Ctrl+Enter, so the keyboard alone can send.
        const bool sends
            = _bar->_options.style == InputBarStyle::desktop || (event->modifiers() & Qt::ControlModifier);
        if (enter && !(event->modifiers() & Qt::ShiftModifier) && !event->isAutoRepeat() && sends) {
            event->accept();
            _bar->handleSend();
            return;
        }
        if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)
            && !(event->modifiers() & Qt::ShiftModifier)) {
            event->accept();
            if (_bar->_options.enabled)
                runDetached(_bar->handlePaste());
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source->hasUrls() || source->hasImage() || QPlainTextEdit::canInsertFromMimeData(source);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (_bar->takeMimeData(source))
            return;
        if (source->hasText())
            insertPlainText(source->text());
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = _bar->createContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QPlainTextEdit::focusInEvent(event);
        _bar->_focused = true;
        _bar->update();
        Q_EMIT _bar->focusChanged(true);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        _bar->_focused = false;
        _bar->update();
        Q_EMIT _bar->focusChanged(false);
    }

private:
    InputBar* _bar;
    int _cap = 150;
    bool _empty = true;
};

// --- The action button -----------------------------------------------------------

// Send, stop, or a spinner while a turn is handed over or uploads run.
// A kit control: a click, Space, Enter or Return act as a tap.
class ComposerActionButton : public KitWidget {
public:
    explicit ComposerActionButton(QWidget* parent)
        : KitWidget(parent)
    {
        setObjectName(QStringLiteral("composerAction"));
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Send"));
        Zoom::setFixedSize(this, 36, 36);
        _spinner = new CircularLoader(this);
        _spinner->setColour(QColor(AppTheme::inkOnFill));
        _spinner->hide();
    }

    void setLook(const QString& state, bool active, int side)
    {
        // Asked on every change of the chat: the same look paints nothing again.
        if (state == _state && active == _active && side == _side)
            return;
        _state = state;
        _active = active;
        _side = side;
        Zoom::setFixedSize(this, side, side);
        const bool spinning = state == QLatin1String("sending") || state == QLatin1String("uploading");
        _spinner->setVisible(spinning);
        _spinner->setColour(
            state == QLatin1String("uploading") ? AppTheme::veil(178) : QColor(AppTheme::inkOnFill));
        placeSpinner();
        setToolTip(state == QLatin1String("stop")     ? QStringLiteral("Stop")
                : state == QLatin1String("uploading") ? QStringLiteral("Waiting for uploads to complete...")
                                                      : QString());
        // What a screen reader says the button does now.
        setAccessibleName(state == QLatin1String("stop") ? QStringLiteral("Stop")
                : state == QLatin1String("voice")        ? QStringLiteral("Voice mode")
                : spinning ? toolTip().isEmpty() ? QStringLiteral("Sending") : toolTip()
                           : QStringLiteral("Send"));
        update();
    }
    std::function<void()> onTap;

protected:
    void resizeEvent(QResizeEvent*) override { placeSpinner(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        QLinearGradient fill(circle.topLeft(), circle.bottomRight());
        if (_active) {
            fill.setColorAt(0, QColor(AppTheme::primary));
            fill.setColorAt(1, QColor(AppTheme::secondary));
        } else {
            fill.setColorAt(0, QColor(AppTheme::idleSendTop));
            fill.setColorAt(1, QColor(AppTheme::idleSendBottom));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
        KitIcon icon = KitIcon::none;
        if (_state == QLatin1String("stop"))
            icon = KitIcon::close;
        else if (_state == QLatin1String("voice"))
            icon = KitIcon::mic;
        else if (_state == QLatin1String("send") || _state == QLatin1String("idle"))
            icon = KitIcon::send;
        if (icon != KitIcon::none) {
            const qreal g = width() * 0.46;
            KitIcons::paint(painter, QRectF(circle.center().x() - g / 2, circle.center().y() - g / 2, g, g),
                icon, QColor(AppTheme::inkOnFill));
        }
        // Focused from the keyboard: the kit's ring, as every control shows it.
        if (showsFocusRing())
            KitPaint::focusRing(painter, this, QRectF(rect()), width() / 2.0);
    }
    void clicked() override
    {
        if (onTap)
            onTap();
    }

private:
    void placeSpinner()
    {
        const int side = width();
        const int s = side / 2;
        _spinner->setGeometry((side - s) / 2, (side - s) / 2, s, s);
    }

    CircularLoader* _spinner;
    QString _state;
    bool _active = false;
    int _side = 36;
};

// --- The attach button -----------------------------------------------------------

// The paperclip turned 45 degrees anticlockwise; the medium border colour
// while the bar takes no input.
class ComposerAttachButton : public QToolButton {
public:
    explicit ComposerAttachButton(QWidget* parent)
        : QToolButton(parent)
    {
        setAutoRaise(true);
        setAttribute(Qt::WA_Hover);
    }

protected:
    // Enter presses it as Space does, like every other control of the bar.
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && event->modifiers() == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                animateClick();
            event->accept();
            return;
        }
        QToolButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::subtleOverlay(this, 0.06));
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        const int inset = ZoomScope::px(this, 7);
        const QRectF glyph = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.translate(glyph.center());
        painter.rotate(-45);
        KitIcons::paint(painter,
            QRectF(-glyph.width() / 2, -glyph.height() / 2, glyph.width(), glyph.height()),
            KitIcon::paperclip, isEnabled() ? AppTheme::txtTertiary(this) : AppTheme::bdrMedium(this));
        painter.resetTransform();
        // Focused from the keyboard: the kit's ring, as every control shows it.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
            KitPaint::focusRing(painter, this, QRectF(rect()), width() / 2.0);
    }
};

// --- The bar ---------------------------------------------------------------------

InputBar::InputBar(AttachmentStagingController* staging, QWidget* parent)
    : QWidget(parent)
    , _staging(staging)
{
    setObjectName(QStringLiteral("inputBar"));
    if (!_staging) {
        _staging = new AttachmentStagingController(this);
        _ownsStaging = true;
    }
    auto* column = new QVBoxLayout(this);
    Zoom::setSpacing(this, column, 6);
    _strip = new AttachmentStrip(64, this);
    _strip->hide();
    column->addWidget(_strip);

    auto* row = new QHBoxLayout;
    Zoom::setSpacing(this, row, 8);
    _attach = new ComposerAttachButton(this);
    _attach->setObjectName(QStringLiteral("attachButton"));
    _attach->setCursor(Qt::PointingHandCursor);
    Zoom::setFixedSize(_attach, 32, 32);
    _attach->setToolTip(QStringLiteral("Upload a new file"));
    row->addWidget(_attach, 0, Qt::AlignBottom);
    _field = new ComposerField(this);
    row->addWidget(_field, 1, Qt::AlignBottom);
    _voiceSlot = new QWidget(this);
    _voiceSlot->setObjectName(QStringLiteral("voiceSlot"));
    auto* voiceLayout = new QHBoxLayout(_voiceSlot);
    voiceLayout->setContentsMargins(0, 0, 0, 0);
    // Live dictation into this bar's field; only the bar that started a
    // dictation receives its transcript.
    static int barCount = 0;
    auto* dictation = new VoiceDictationControl(
        TranscriptionService::instance(), QStringLiteral("input-bar-") + QString::number(++barCount),
        [this] { return text(); }, 28, _voiceSlot);
    voiceLayout->addWidget(dictation);
    connect(dictation, &VoiceDictationControl::transcriptReady, this,
        [this](const QString& dictated) { setText(dictated); });
    connect(dictation, &VoiceDictationControl::errorRaised, this, [this](const QString& message) {
        if (isVisible())
            showError(this, message);
    });
    row->addWidget(_voiceSlot, 0, Qt::AlignBottom);
    _action = new ComposerActionButton(this);
    _action->onTap = [this] { handleAction(); };
    row->addWidget(_action, 0, Qt::AlignBottom);
    column->addLayout(row);

    _disclaimer = new KitLabel({}, KitText::captionLight, ink(&AppTheme::txtTertiary), this);
    _disclaimer->setObjectName(QStringLiteral("barDisclaimer"));
    _disclaimer->setAlignment(Qt::AlignHCenter);
    _disclaimer->hide();
    column->addWidget(_disclaimer);

    connect(_attach, &QToolButton::clicked, this, [this] { openAttachMenu(); });
    connect(_field, &QPlainTextEdit::textChanged, this, [this] {
        refresh();
        if (_onTyping)
            _onTyping();
    });
    connect(_staging, &AttachmentStagingController::changed, this, &InputBar::refresh);
    connect(_strip, &AttachmentStrip::removeRequested, this, [this](const QString& id) {
        if (_staging)
            _staging->remove(id);
    });
    connect(_strip, &AttachmentStrip::duplicateTapped, this, [this](const Attachment& attachment) {
        if (_onDuplicate)
            _onDuplicate(attachment);
        else
            runDetached(showDuplicateUploadPrompt(this, attachment, _staging));
    });
    setOptions(_options);
}

InputBar::~InputBar()
{
    // QWidget's destructor closes a bar that is a window of its own, which
    // moves the focus out of the field; the field's handler reaches the
    // bar, so the focus leaves while the bar is still whole.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

QSize InputBar::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (layout() && layout()->hasHeightForWidth() && width() > 0)
        hint.setHeight(std::max(hint.height(), layout()->totalHeightForWidth(width())));
    return hint;
}

void InputBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != width() && layout() && layout()->hasHeightForWidth())
        updateGeometry();
}

void InputBar::setOptions(const InputBarOptions& options)
{
    // What paintEvent draws of the card; the parts repaint themselves.
    const bool cardChanged = options.style != _options.style
        || options.horizontalPadding != _options.horizontalPadding || options.mode != _options.mode;
    _options = options;
    const bool home = options.style == InputBarStyle::home;
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (home)
        Zoom::setMargins(this, column, 20, 8, 20, 6);
    else
        Zoom::setMargins(
            this, column, int(options.horizontalPadding) + 12, 10, int(options.horizontalPadding) + 10, 10);
    // Called on every change of the chat (each streamed piece): only what
    // changed is touched, so a long draft is not laid out again.
    if (_field->placeholderText() != options.hint) {
        _field->setPlaceholderText(options.hint);
        // The hint is the field's only label.
        _field->setAccessibleName(options.hint.isEmpty() ? QStringLiteral("Message") : options.hint);
        _field->updateGeometry();
    }
    _field->setMaxHeight(home ? 120 : 150);
    if (_field->isReadOnly() == options.enabled)
        _field->setReadOnly(!options.enabled);
    // The field's text (and its placeholder) at the zoom in force.
    const int pixelSize = home ? 16 : 15;
    if (pixelSize != _fieldPixelSize) {
        _fieldPixelSize = pixelSize;
        Zoom::setFont(_field, _field->font(), pixelSize);
    }
    _attach->setVisible(options.showAttachButton);
    _disclaimer->setVisible(home && options.showDisclaimer && !options.disclaimer.isEmpty());
    _disclaimer->setText(options.disclaimer);
    refresh();
    if (cardChanged)
        update();
}

void InputBar::setVoiceHandler(std::function<void()> onVoice)
{
    _onVoice = std::move(onVoice);
    refresh();
}

void InputBar::setPickFromLibrary(std::function<void()> onPick)
{
    _onPickFromLibrary = std::move(onPick);
    _attach->setToolTip(
        _onPickFromLibrary ? QStringLiteral("Attach a document") : QStringLiteral("Upload a new file"));
}

QString InputBar::text() const
{
    return _field->toPlainText();
}

void InputBar::setText(const QString& text)
{
    if (_field->toPlainText() == text)
        return;
    _field->setPlainText(text);
    QTextCursor cursor = _field->textCursor();
    cursor.movePosition(QTextCursor::End);
    _field->setTextCursor(cursor);
}

QPlainTextEdit* InputBar::field() const
{
    return _field;
}

bool InputBar::hasSendableContent() const
{
    return !_field->toPlainText().trimmed().isEmpty() || (_staging && !_staging->isEmpty());
}

bool InputBar::hasActiveUploads() const
{
    return _staging && _staging->hasActiveUploads();
}

bool InputBar::canSend() const
{
    return hasSendableContent() && _options.enabled && !_options.isSending && !_handingOver
        && !_options.isStreaming && !hasActiveUploads();
}

QString InputBar::actionState() const
{
    if (_options.isStreaming)
        return QStringLiteral("stop");
    if (_options.isSending || _handingOver)
        return QStringLiteral("sending");
    if (hasActiveUploads())
        return QStringLiteral("uploading");
    if (hasSendableContent())
        return QStringLiteral("send");
    if (_onVoice)
        return QStringLiteral("voice");
    return QStringLiteral("idle");
}

void InputBar::refresh()
{
    const QList<Attachment> staged = _staging ? _staging->attachments() : QList<Attachment>();
    _strip->setAttachments(staged);
    _strip->setVisible(!staged.isEmpty());
    const QString state = actionState();
    const bool active
        = _options.isStreaming || canSend() || (state == QLatin1String("voice") && _options.enabled);
    _action->setLook(state, active, _options.style == InputBarStyle::home ? 44 : 36);
    _attach->setEnabled(_options.enabled);
}

void InputBar::handleAction()
{
    const QString state = actionState();
    if (state == QLatin1String("stop")) {
        if (_onStop)
            _onStop();
        return;
    }
    if (canSend()) {
        handleSend();
        return;
    }
    if (state == QLatin1String("voice") && _options.enabled && _onVoice)
        _onVoice();
}

void InputBar::handleSend()
{
    runDetached(doSend());
}

QCoro::Task<> InputBar::doSend()
{
    const QString text = _field->toPlainText().trimmed();
    // A refused send changes nothing: the text and the attachments stay.
    if (!hasSendableContent() || !_options.enabled || _options.isSending || _options.isStreaming
        || _handingOver || hasActiveUploads())
        co_return;
    const QList<Attachment> staged = _staging ? _staging->attachments() : QList<Attachment>();
    if (_options.style == InputBarStyle::desktop) {
        for (const Attachment& a : staged)
            debugPrint(QStringLiteral("[DesktopInputBar] attachment ") + a.fileName + QStringLiteral(" — ")
                + uploadStatusName(a.uploadStatus) + QStringLiteral(", uploaded ")
                + (a.isUploaded() ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    const qsizetype failed = std::count_if(staged.begin(), staged.end(),
        [](const Attachment& a) { return a.uploadStatus == UploadStatus::error; });
    if (failed > 0) {
        showWarning(this, QString::number(failed) + QStringLiteral(" file(s) failed to upload"),
            QStringLiteral("Remove them and try again."));
        co_return;
    }
    if (!staged.isEmpty() && !_options.attachmentsRefusal.isEmpty()) {
        showWarning(this, _options.attachmentsRefusal, QStringLiteral("Remove the files to send the text."));
        co_return;
    }
    if (!_onSend)
        co_return;
    _handingOver = true;
    refresh();
    QPointer<InputBar> guard(this);
    bool taken = false;
    try {
        auto task = _onSend(text, staged.isEmpty() ? std::nullopt : std::optional<QList<Attachment>>(staged));
        taken = co_await std::move(task);
    } catch (const std::exception& e) {
        debugPrint(
            QLatin1Char('[') + logTag() + QStringLiteral("] send failed: ") + QString::fromUtf8(e.what()));
        taken = false;
    }
    if (!guard)
        co_return;
    _handingOver = false;
    if (taken) {
        // Only what was sent leaves the bar: text typed meanwhile stays.
        if (_field->toPlainText().trimmed() == text)
            _field->clear();
        if (_staging) {
            for (const Attachment& a : staged)
                _staging->remove(a.id);
        }
        Q_EMIT sent(text);
    }
    refresh();
}

QString InputBar::logTag() const
{
    return _options.style == InputBarStyle::desktop ? QStringLiteral("DesktopInputBar")
                                                    : QStringLiteral("HomeStyleInputBar");
}

bool InputBar::refuseAttaching()
{
    if (_options.attachmentsRefusal.isEmpty())
        return false;
    showWarning(this, _options.attachmentsRefusal);
    return true;
}

QCoro::Task<> InputBar::handlePaste(QClipboard* clipboard)
{
    return doPaste(clipboard);
}

QCoro::Task<> InputBar::doPaste(QClipboard* clipboard)
{
    if (!_options.enabled)
        co_return;
    if (!clipboard)
        clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    const QString text = mime && mime->hasText() ? mime->text() : QString();
    const QList<QUrl> urls = mime ? mime->urls() : QList<QUrl>();
    const bool attachable = mime
        && (mime->hasImage() || mime->hasFormat(QStringLiteral("image/png"))
            || std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); }));
    const int staged = _staging ? _staging->count() : 0;
    if (attachable && staged >= AttachmentIntake::maxStagedFiles) {
        showWarning(this, QStringLiteral("Maximum 10 files allowed"));
    } else if (attachable && !refuseAttaching()) {
        QPointer<InputBar> guard(this);
        const bool taken = co_await attachFromClipboard(false, clipboard);
        if (!guard || taken)
            co_return;
    } else if (attachable) {
        co_return;
    }
    pasteTextAtCursor(text);
}

QCoro::Task<bool> InputBar::attachFromClipboard(bool announce, QClipboard* clipboard)
{
    if (!_options.enabled || refuseAttaching())
        co_return false;
    if (!clipboard)
        clipboard = QGuiApplication::clipboard();
    const int staged = _staging ? _staging->count() : 0;
    if (staged >= AttachmentIntake::maxStagedFiles) {
        showWarning(this, QStringLiteral("Maximum 10 files allowed"));
        co_return false;
    }
    QPointer<InputBar> guard(this);
    QList<PastedFile> files;
    try {
        auto read = ClipboardPasteService::read(AttachmentIntake::maxStagedFiles - staged, clipboard);
        files = co_await std::move(read);
    } catch (const std::exception& e) {
        debugPrint(QLatin1Char('[') + logTag() + QStringLiteral("] Clipboard read failed: ")
            + QString::fromUtf8(e.what()));
    }
    if (!guard)
        co_return false;
    if (files.isEmpty()) {
        if (announce && isVisible())
            showInfo(this, QStringLiteral("No image in the clipboard"));
        co_return false;
    }
    QList<LocalFile> local;
    for (const PastedFile& f : files)
        local.append(LocalFile { f.path, f.name, f.mimeType });
    co_await addLocalFiles(local);
    co_return true;
}

QMenu* InputBar::createContextMenu()
{
    QMenu* menu = _field->createStandardContextMenu();
    if (_options.style == InputBarStyle::home) {
        menu->addSeparator();
        QAction* paste = menu->addAction(QStringLiteral("Paste image"));
        paste->setObjectName(QStringLiteral("pasteImage"));
        paste->setEnabled(_options.enabled);
        QPointer<InputBar> guard(this);
        connect(paste, &QAction::triggered, this, [guard, menu] {
            menu->hide();
            if (guard)
                runDetached(guard->attachFromClipboard(true));
        });
    }
    return menu;
}

void InputBar::pasteTextAtCursor(const QString& text)
{
    if (text.isEmpty())
        return;
    QTextCursor cursor = _field->textCursor();
    cursor.insertText(text);
    _field->setTextCursor(cursor);
}

bool InputBar::takeMimeData(const QMimeData* mime)
{
    if (!mime || !_options.enabled)
        return false;
    QList<LocalFile> files;
    int folders = 0;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir())
            ++folders;
        else
            files.append(LocalFile::fromPath(info.filePath()));
    }
    if (folders > 0) {
        showWarning(this,
            folders == 1 ? QStringLiteral("Skipped a folder")
                         : QStringLiteral("Skipped ") + QString::number(folders) + QStringLiteral(" folders"),
            QStringLiteral("Drop individual files instead."));
    }
    if (!files.isEmpty()) {
        if (!refuseAttaching())
            runDetached(addLocalFiles(files));
        return true;
    }
    if (folders > 0)
        return true;
    if (mime->hasImage() && !mime->hasText()) {
        // A copied picture without a file: the paste service writes it out.
        auto* clipboard = QGuiApplication::clipboard();
        if (clipboard && clipboard->mimeData() == mime) {
            runDetached(handlePaste(clipboard));
            return true;
        }
    }
    return false;
}

QCoro::Task<> InputBar::addLocalFiles(QList<LocalFile> files)
{
    if (refuseAttaching())
        co_return;
    QPointer<InputBar> guard(this);
    auto shown = [guard] { return guard && guard->isVisible(); };
    AttachmentIntake::DuplicateHandler onDuplicate = [guard](const Attachment& duplicate) {
        if (!guard)
            return;
        if (guard->_onDuplicate)
            guard->_onDuplicate(duplicate);
        else
            runDetached(showDuplicateUploadPrompt(guard, duplicate, guard->_staging));
    };
    auto onError = [guard](const QString& title) {
        if (guard)
            showError(guard, title);
    };
    auto onWarning = [guard](const QString& title, const std::optional<QString>& message) {
        if (guard)
            showWarning(guard, title, message.value_or(QString()));
    };
    AttachmentIntake::WriteBackTest canWriteBack;
    if (_ownsStaging)
        canWriteBack = [shown] { return shown(); };
    const AttachmentIntake::UploadOperation upload = ComposerRequests::uploadOr(_upload);
    co_await AttachmentIntake::addFiles(
        std::move(files), logTag(), onDuplicate, onError, onWarning, _staging, upload, canWriteBack);
}

void InputBar::pickFiles()
{
    if (refuseAttaching())
        return;
    if (_staging && _staging->count() >= AttachmentIntake::maxStagedFiles)
        return;
    QStringList paths;
    try {
        paths = _picker ? _picker(this)
                        : QFileDialog::getOpenFileNames(
                            this, QStringLiteral("Attach files"), PlatformFolders::documents());
    } catch (const std::exception& e) {
        debugPrint(QLatin1Char('[') + logTag() + QStringLiteral("] Error picking file: ")
            + QString::fromUtf8(e.what()));
        return;
    }
    QList<LocalFile> files;
    for (const QString& path : paths)
        files.append(LocalFile::fromPath(path));
    if (!files.isEmpty())
        runDetached(addLocalFiles(files));
}

void InputBar::openAttachMenu()
{
    if (!_options.enabled)
        return;
    if (_options.style == InputBarStyle::home) {
        runDetached(openAttachmentSheet());
        return;
    }
    if (!_onPickFromLibrary) {
        pickFiles();
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    Zoom::setMinimumWidth(menu, 220);
    menu->addAction(QStringLiteral("Upload a new file"), this, [this] { pickFiles(); });
    menu->addAction(QStringLiteral("Pick from your library"), this, [this] {
        if (_onPickFromLibrary)
            _onPickFromLibrary();
    });
    menu->popup(_attach->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
}

QCoro::Task<> InputBar::openAttachmentSheet()
{
    if (refuseAttaching())
        co_return;
    QPointer<InputBar> guard(this);
    const bool camera = _sourcePicker ? true : attachment_sheet::cameraAvailable();
    const OverlayContent<int> content = [camera](const OverlayCloser<int>& closer) {
        return attachment_sheet::createBody(
            [closer](AttachmentPick source) { closer.close(int(source)); }, camera);
    };
    const ElegantRawSheetOptions options { AppTheme::bgCard(this), std::nullopt, 24, false };
    const std::optional<int> chosen = co_await showElegantRawSheet<int>(this, content, options);
    if (!guard || !chosen)
        co_return;
    co_await pickFrom(AttachmentPick(*chosen));
}

QCoro::Task<> InputBar::pickFrom(AttachmentPick source)
{
    if (refuseAttaching())
        co_return;
    if (_staging && _staging->count() >= AttachmentIntake::maxStagedFiles) {
        showWarning(this, QStringLiteral("Maximum 10 files allowed"));
        co_return;
    }
    QPointer<InputBar> guard(this);
    QStringList paths;
    try {
        if (_sourcePicker) {
            paths = co_await _sourcePicker(source);
        } else if (source == AttachmentPick::gallery) {
            paths = attachment_sheet::pickGallery(this);
        } else if (source == AttachmentPick::document) {
            paths = attachment_sheet::pickDocuments(this);
        } else if (const std::optional<QString> photo = co_await attachment_sheet::takePhoto(this)) {
            paths << *photo;
        }
    } catch (const std::exception& e) {
        const char* line = source == AttachmentPick::gallery ? "Error picking from gallery: "
            : source == AttachmentPick::camera               ? "Error taking photo: "
                                                             : "Error picking document: ";
        debugPrint(
            QStringLiteral("[HomeStyleInputBar] ") + QString::fromLatin1(line) + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!guard || paths.isEmpty())
        co_return;
    QList<LocalFile> files;
    for (const QString& path : std::as_const(paths))
        files.append(LocalFile::fromPath(path));
    co_await guard->addLocalFiles(files);
}

bool InputBar::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

bool InputBar::meetsWindowBottom() const
{
    const QWidget* top = window();
    return top == this || mapTo(top, QPoint(0, height())).y() >= top->height();
}

void InputBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool home = _options.style == InputBarStyle::home;
    QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!home)
        card.adjust(_options.horizontalPadding, 0, -_options.horizontalPadding, 0);
    const bool docked = home && meetsWindowBottom();
    const auto outline = [home, docked](const QRectF& box) {
        QPainterPath shape;
        if (docked) {
            // Docked on the window's bottom edge: only the top corners round.
            const qreal r = 24;
            shape.moveTo(box.left(), box.bottom());
            shape.lineTo(box.left(), box.top() + r);
            shape.quadTo(box.topLeft(), QPointF(box.left() + r, box.top()));
            shape.lineTo(box.right() - r, box.top());
            shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + r));
            shape.lineTo(box.bottomRight());
            shape.closeSubpath();
        } else if (home) {
            // Set inside a page (an embedded chat), away from the window's edge:
            // a card rounded all round.
            shape.addRoundedRect(box, 24, 24);
        } else {
            shape.addRoundedRect(box, 16, 16);
        }
        return shape;
    };
    painter.fillPath(outline(card), AppTheme::bgCard(this));
    if (_focused) {
        // The kit's ring, in its ink and width, laid just inside the edge: it
        // stands out at 3:1 from the field and from the page round it.
        const qreal width = 2 * ZoomScope::factorAt(this);
        const qreal in = width / 2 - 0.5;
        painter.setPen(QPen(AppTheme::focusRingInk(this), width));
        painter.drawPath(outline(card.adjusted(in, in, -in, -in)));
        return;
    }
    QPen pen;
    if (_options.mode == ComposerMode::you) {
        pen = QPen(AppTheme::withAlpha(QColor(AppTheme::primary), 0.3), 1);
    } else {
        pen = QPen(AppTheme::withAlpha(AppTheme::bdrNeutral(this), 0.35), 1);
    }
    painter.setPen(pen);
    painter.drawPath(outline(card));
}

AttachmentStagingController* InputBar::staging() const
{
    return _staging;
}
