#pragma once

#include "data/attachments/attachment.h"
#include "data/attachments/attachment_intake.h"
#include "ui/composer/attachment_sheet.h"
#include "workspace/composer_mode.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AttachmentStagingController;
class AttachmentStrip;
class ComposerActionButton;
class ComposerField;
class KitLabel;
class QClipboard;
class QHBoxLayout;
class QMenu;
class QMimeData;
class QToolButton;

// The two configurations of the one input bar: the rounded card of wide
// windows (Enter sends) and the docked home-style card of narrow ones
// (Enter makes a new line; sending is by the button).
enum class InputBarStyle { desktop, home };

// What the composer hands the bar on every change.
struct InputBarOptions {
    InputBarStyle style = InputBarStyle::desktop;
    QString hint;
    bool enabled = true;
    bool isSending = false; // a turn is being handed over
    bool isStreaming = false; // a reply streams: the action button stops it
    bool showAttachButton = true;
    ComposerMode mode = ComposerMode::youPlusAiRefine;
    // Home style: the line at the foot of the card.
    bool showDisclaimer = false;
    QString disclaimer;
    // Set when the current mode cannot carry attachments: attaching is
    // refused with this text and nothing staged is sent.
    QString attachmentsRefusal;
    double horizontalPadding = 0; // desktop: the space left and right of the card
};

// The chat input bar: the staged attachments with their progress and remove
// badges, the attach button, a growing text field, the voice slot and one
// action button (send, stop, or a spinner while busy). Files come in
// through the file picker, paste (Ctrl+V, the field's context menu) and
// drops on the field (QMimeData), all through the shared attachment intake.
//
// Nothing typed or attached is lost: the text and the attachments leave the
// bar only when the send handler reports that the message was taken; a
// send refused (a reply streams, uploads run, a file failed) or one the
// handler reports as failed keeps both.
class InputBar : public QWidget {
    Q_OBJECT
public:
    // Resolves to true once the message was taken (the bar then empties
    // itself), false when it was refused or failed (the bar keeps it all).
    using SendHandler
        = std::function<QCoro::Task<bool>(QString text, std::optional<QList<Attachment>> attachments)>;
    using DuplicateHandler = std::function<void(const Attachment& duplicate)>;

    // `staging` null: the bar keeps a list of its own.
    explicit InputBar(AttachmentStagingController* staging = nullptr, QWidget* parent = nullptr);
    ~InputBar() override;

    void setOptions(const InputBarOptions& options);
    const InputBarOptions& options() const { return _options; }
    void setSendHandler(SendHandler handler) { _onSend = std::move(handler); }
    void setStopHandler(std::function<void()> onStop) { _onStop = std::move(onStop); }
    // Unset: the action button on an empty field does nothing.
    void setVoiceHandler(std::function<void()> onVoice);
    // Set: the attach button offers the leader's library next to uploading.
    void setPickFromLibrary(std::function<void()> onPick);
    void setTypingHandler(std::function<void()> onTyping) { _onTyping = std::move(onTyping); }
    // Unset: the duplicate-upload prompt.
    void setDuplicateHandler(DuplicateHandler handler) { _onDuplicate = std::move(handler); }
    // Unset: the installed one (ComposerRequests). Tests put a fake here.
    void setUploader(AttachmentIntake::UploadOperation upload) { _upload = std::move(upload); }
    // Unset: the platform file dialog. Gives the picked paths.
    void setFilePicker(std::function<QStringList(QWidget* parent)> picker) { _picker = std::move(picker); }
    // Unset: the platform pickers of the home-style sheet (gallery, camera,
    // documents). Gives the picked paths; empty when cancelled.
    using SourcePicker = std::function<QCoro::Task<QStringList>(AttachmentPick source)>;
    void setSourcePicker(SourcePicker picker) { _sourcePicker = std::move(picker); }

    QString text() const;
    void setText(const QString& text);
    QPlainTextEdit* field() const;
    // The place of the voice control, left of the action button: empty here;
    // the voice control is mounted into its layout.
    QWidget* voiceSlot() const { return _voiceSlot; }
    AttachmentStagingController* staging() const;
    bool ownsStaging() const { return _ownsStaging; }

    bool hasSendableContent() const;
    bool hasActiveUploads() const;
    bool canSend() const;
    bool isHandingOver() const { return _handingOver; }
    // What the action button shows: "stop", "sending", "uploading", "send",
    // "voice" or "idle".
    QString actionState() const;

    // The send of the button and of Enter (desktop).
    void handleSend();
    void handleAction();
    // Ctrl+V: files or an image on the clipboard are staged, else the text
    // is pasted at the caret.
    QCoro::Task<> handlePaste(QClipboard* clipboard = nullptr);
    // Files and images of a paste or drop; true when something was taken as
    // attachments (else the caller inserts the text).
    bool takeMimeData(const QMimeData* mime);
    QCoro::Task<> addLocalFiles(QList<LocalFile> files);
    void pickFiles();
    // Home style: the sheet of sources the attach button opens.
    QCoro::Task<> openAttachmentSheet();
    // One source of the sheet: at 10 staged files the warning, else the
    // picker and the intake. A cancelled picker stages nothing.
    QCoro::Task<> pickFrom(AttachmentPick source);
    // Stages the clipboard's files or picture; true when something was
    // staged. `announce`: say so when there was none.
    QCoro::Task<bool> attachFromClipboard(bool announce, QClipboard* clipboard = nullptr);
    // The field's context menu: the usual entries and, in the home style,
    // "Paste image". The caller owns it.
    QMenu* createContextMenu();

    // The height the bar needs at its present width: the disclaimer wraps
    // to a second line on a narrow bar (or a large zoom), and whoever
    // places the bar on its size hint leaves room for it instead of
    // squeezing the field's row, its placeholder and its buttons. The
    // layouts above ask a height-for-width child at their own preferred
    // width, wider than the window, so the bar answers by its size hint.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    void sent(const QString& text);
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the bar's bottom edge lies on its window's: only there does
    // the home style square its bottom corners.
    bool meetsWindowBottom() const;
    friend class ComposerField;
    QCoro::Task<> doSend();
    QCoro::Task<> doPaste(QClipboard* clipboard);
    void pasteTextAtCursor(const QString& text);
    bool refuseAttaching();
    void refresh();
    void openAttachMenu();
    QString logTag() const;

    InputBarOptions _options;
    QPointer<AttachmentStagingController> _staging;
    bool _ownsStaging = false;
    SendHandler _onSend;
    std::function<void()> _onStop;
    std::function<void()> _onVoice;
    std::function<void()> _onPickFromLibrary;
    std::function<void()> _onTyping;
    DuplicateHandler _onDuplicate;
    AttachmentIntake::UploadOperation _upload;
    std::function<QStringList(QWidget*)> _picker;
    SourcePicker _sourcePicker;

    ComposerField* _field = nullptr;
    AttachmentStrip* _strip = nullptr;
    QToolButton* _attach = nullptr;
    QWidget* _voiceSlot = nullptr;
    ComposerActionButton* _action = nullptr;
    KitLabel* _disclaimer = nullptr;
    bool _handingOver = false;
    bool _focused = false;
    int _fieldPixelSize = 0;
};
