#include "ui/content/widget_settings_sheet.h"

#include "base/async.h"
#include "ui/content/content_fonts.h"
#include "ui/content/framed_dialog.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kRetryText = QStringLiteral("Couldn't save just now — try again");
constexpr QRgb kErrorRed = AppTheme::errorRed;

using ContentFonts::pixelFont;

QString normalised(const std::optional<QString>& text)
{
    return text.value_or(QString()).trimmed();
}

Json textOrNull(const QString& text)
{
    return text.isEmpty() ? Json(nullptr) : Json(text.toStdString());
}

QString boxStyle(const QWidget* context, const char* type)
{
    return QStringLiteral("%1 { background: rgba(0,0,0,6); border: none; border-radius: 6px; padding: 12px;"
                          " color: %2; font-size: 16px; }")
        .arg(QLatin1String(type), AppTheme::txtPrimary(context).name(QColor::HexArgb));
}

QLabel* fieldLabel(const QString& text, const QWidget* context)
{
    auto label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(14, QFont::DemiBold));
    followThemeInk(label, &AppTheme::txtPrimary);
    return label;
}

void setHintColour(QWidget* field, const QWidget* context)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, AppTheme::withAlpha(AppTheme::txtTertiary(context), 0.6));
    field->setPalette(pal);
}

std::optional<QString> textMember(const Json& body, const char* key)
{
    if (!body.is_object())
        return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

// ---- LabelledTextArea ------------------------------------------------------

LabelledTextArea::LabelledTextArea(
    const QString& label, const QString& hint, const QString& text, int lines, int maxLength, QWidget* parent)
    : QWidget(parent)
    , _edit(new QPlainTextEdit)
    , _counter(new QLabel)
    , _maxLength(maxLength)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(fieldLabel(label, this));
    Zoom::addSpacing(this, column, 6);
    _edit->setPlaceholderText(hint);
    _edit->setStyleSheet(boxStyle(this, "QPlainTextEdit"));
    _edit->setFont(pixelFont(16));
    _edit->setTabChangesFocus(true);
    _edit->setLineWrapMode(lines > 1 ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHintColour(_edit, this);
    const int lineHeight = QFontMetrics(pixelFont(16)).lineSpacing();
    Zoom::setFixedHeight(_edit, lines * lineHeight + 24 + 2 * int(_edit->document()->documentMargin()));
    column->addWidget(_edit);
    _counter->setFont(pixelFont(12));
    _counter->setAlignment(Qt::AlignRight);
    followThemeInk(
        _counter, [](const QWidget* at) { return AppTheme::withAlpha(AppTheme::txtTertiary(at), 0.7); });
    column->addWidget(_counter);
    connect(_edit, &QPlainTextEdit::textChanged, this, [this] { enforceLimit(); });
    setText(text);
}

QString LabelledTextArea::text() const
{
    return _edit->toPlainText();
}

void LabelledTextArea::setText(const QString& text)
{
    _edit->setPlainText(text);
}

void LabelledTextArea::setFieldEnabled(bool enabled)
{
    _edit->setReadOnly(!enabled);
    _edit->setEnabled(enabled);
}

QString LabelledTextArea::counterText() const
{
    return _counter->text();
}

void LabelledTextArea::enforceLimit()
{
    const QString text = _edit->toPlainText();
    if (text.size() > _maxLength) {
        QTextCursor cursor = _edit->textCursor();
        const int position = std::min(cursor.position(), _maxLength);
        const QSignalBlocker blocker(_edit);
        _edit->setPlainText(text.left(_maxLength));
        cursor = _edit->textCursor();
        cursor.setPosition(position);
        _edit->setTextCursor(cursor);
    }
    _counter->setText(QStringLiteral("%1/%2").arg(_edit->toPlainText().size()).arg(_maxLength));
}

// ---- WidgetSettingsSheet ---------------------------------------------------

Json WidgetSettingsSheet::buildPatch(const WidgetSettings& original, const QString& focus,
    const QString& policy, const std::optional<WidgetSubject>& subject)
{
    Json patch = Json::object();
    const QString newFocus = focus.trimmed();
    if (newFocus != normalised(original.synthesisFocus))
        patch["synthesisFocus"] = textOrNull(newFocus);
    const QString newPolicy = policy.trimmed();
    if (newPolicy != normalised(original.actionPolicy))
        patch["actionPolicy"] = textOrNull(newPolicy);
    const std::optional<QString> oldId
        = original.subject ? std::optional(original.subject->id) : std::nullopt;
    const std::optional<QString> newId = subject ? std::optional(subject->id) : std::nullopt;
    if (oldId != newId)
        patch["subjectId"] = newId ? Json(newId->toStdString()) : Json(nullptr);
    return patch;
}

QString WidgetSettingsSheet::saveErrorText(const Json& body, const QString& message)
{
    if (auto m = textMember(body, "message"))
        return *m;
    if (auto e = textMember(body, "error"))
        return *e;
    if (!message.isEmpty())
        return message;
    return kRetryText;
}

WidgetSettingsSheet::WidgetSettingsSheet(WidgetSettings settings, WidgetSave save, QWidget* parent)
    : KitWidget(parent)
    , _settings(std::move(settings))
    , _save(std::move(save))
    , _subject(_settings.subject)
    , _subjectBox(new QLineEdit)
    , _clearSubject(new ElegantIconButton(
          KitIcon::close, QStringLiteral("Stop watching this"), nullptr, ElegantIconButtonStyle { 28, 18 }))
    , _focus(new LabelledTextArea(QStringLiteral("What I'm watching for"),
          QStringLiteral("e.g. spikes in mortality, anything off-trend at peak hour"),
          _settings.synthesisFocus.value_or(QString()), 4))
    , _policy(new LabelledTextArea(QStringLiteral("How I should help"),
          QStringLiteral("e.g. ping me on WhatsApp when anything looks wrong"),
          _settings.actionPolicy.value_or(QString()), 3))
    , _errorLabel(new QLabel)
    , _errorGap(new QWidget)
    , _cancel(new TextActionButton(QStringLiteral("Cancel")))
    , _saveButton(new PrimaryButton(
          QStringLiteral("Save"), nullptr, PrimaryButtonStyle { KitInsets::symmetric(20, 12), 8, 44 }))
    , _spinner(new CircularLoader(_saveButton, CircularLoaderStyle { 18, 2, AppTheme::inkOnFill }))
{
    setObjectName(QStringLiteral("WidgetSettingsSheet"));
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto card = new ElegantCard(CardStyle { KitInsets { 20, 20, 20, 16 }, 6, ElegantElevation::standard });
    outer->addWidget(card);
    QVBoxLayout* column = card->bodyLayout();
    column->setSpacing(0);

    column->addWidget(new ElegantSectionLabel(QStringLiteral("Tune this widget")));
    Zoom::addSpacing(this, column, 16);
    column->addWidget(fieldLabel(QStringLiteral("What is this watching?"), this));
    Zoom::addSpacing(this, column, 6);
    auto subjectRow = new QHBoxLayout;
    subjectRow->setContentsMargins(0, 0, 0, 0);
    _subjectBox->setObjectName(QStringLiteral("subjectBox"));
    _subjectBox->setReadOnly(true);
    _subjectBox->setPlaceholderText(QStringLiteral("Nothing in particular yet"));
    _subjectBox->setStyleSheet(boxStyle(this, "QLineEdit"));
    _subjectBox->setFont(pixelFont(16));
    setHintColour(_subjectBox, this);
    subjectRow->addWidget(_subjectBox, 1);
    _clearSubject->setObjectName(QStringLiteral("clearSubject"));
    subjectRow->addWidget(_clearSubject);
    column->addLayout(subjectRow);
    connect(_clearSubject, &ElegantIconButton::activated, this, &WidgetSettingsSheet::clearSubject);

    Zoom::addSpacing(this, column, 20);
    column->addWidget(_focus);
    Zoom::addSpacing(this, column, 20);
    column->addWidget(_policy);

    Zoom::setFixedHeight(_errorGap, 12);
    column->addWidget(_errorGap);
    _errorLabel->setObjectName(QStringLiteral("saveError"));
    _errorLabel->setTextFormat(Qt::PlainText);
    _errorLabel->setWordWrap(true);
    _errorLabel->setFont(pixelFont(14));
    QPalette pal = _errorLabel->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(kErrorRed));
    _errorLabel->setPalette(pal);
    column->addWidget(_errorLabel);

    Zoom::addSpacing(this, column, 20);
    auto buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, buttons, 8);
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_saveButton);
    column->addLayout(buttons);
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(_cancel, &TextActionButton::activated, this, &WidgetSettingsSheet::cancel);
    connect(_saveButton, &PrimaryButton::activated, this, &WidgetSettingsSheet::save);
    refresh();
}

void WidgetSettingsSheet::clearSubject()
{
    if (_submission.isLoading())
        return;
    _subject.reset();
    refresh();
}

void WidgetSettingsSheet::save()
{
    if (_submission.isLoading())
        return;
    Json patch = buildPatch(_settings, _focus->text(), _policy->text(), _subject);
    if (patch.empty()) {
        Q_EMIT closeRequested(false);
        return;
    }
    _submission.begin();
    _error.reset();
    refresh();
    runDetached(doSave(_settings.widgetInstanceId, std::move(patch)));
}

QCoro::Task<> WidgetSettingsSheet::doSave(QString id, Json patch)
{
    QPointer<WidgetSettingsSheet> self(this);
    std::optional<QString> error;
    try {
        // A copy in this frame: the sheet (and its _save) may be deleted
        // while the request is in flight, and a capturing coroutine lambda
        // must outlive its coroutine.
        const WidgetSave save = _save;
        if (!save)
            throw std::runtime_error("no save function");
        const WidgetSaveReply reply = co_await save(id, patch);
        if (reply.status != 200) {
            error = saveErrorText(reply.body, QStringLiteral("Unexpected response (%1)").arg(reply.status));
        }
    } catch (const WidgetSaveError& e) {
        error = saveErrorText(e.body(), QString::fromUtf8(e.what()));
    } catch (...) {
        error = kRetryText;
    }
    if (!self)
        co_return;
    if (!error) {
        Q_EMIT closeRequested(true);
        co_return;
    }
    _submission.set({});
    _error = error;
    refresh();
}

void WidgetSettingsSheet::refresh()
{
    _subjectBox->setText(_subject ? _subject->name : QString());
    _clearSubject->setVisible(_subject.has_value());
    _clearSubject->setEnabled(!_submission.isLoading());
    _focus->setFieldEnabled(!_submission.isLoading());
    _policy->setFieldEnabled(!_submission.isLoading());
    _errorGap->setVisible(_error.has_value());
    _errorLabel->setVisible(_error.has_value());
    _errorLabel->setText(_error.value_or(QString()));
    _cancel->setEnabled(!_submission.isLoading());
    _saveButton->setEnabled(!_submission.isLoading());
    _saveButton->setText(_submission.isLoading() ? QString() : QStringLiteral("Save"));
    _spinner->setVisible(_submission.isLoading());
    if (_submission.isLoading()) {
        const QSize s = _spinner->sizeHint();
        _spinner->setGeometry(QRect(
            QPoint((_saveButton->width() - s.width()) / 2, (_saveButton->height() - s.height()) / 2), s));
    }
}

namespace {

// Opens `sheet` through `open` and shows the success toast once it closed
// after a save.
QCoro::Task<> afterClose(QPointer<const QWidget> context, QCoro::Task<std::optional<bool>> open)
{
    const std::optional<bool> saved = co_await std::move(open);
    if (saved.value_or(false) && context)
        showSuccess(context, QStringLiteral("Saved."));
}

OverlayContent<bool> sheetContent(WidgetSettings settings, WidgetSave save, QMargins margins)
{
    return [settings, save, margins](const OverlayCloser<bool>& closer) -> QWidget* {
        auto scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("widgetSettingsScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setAttribute(Qt::WA_TranslucentBackground);
        scroll->viewport()->setAutoFillBackground(false);
        auto holder = new QWidget;
        auto layout = new QVBoxLayout(holder);
        Zoom::setMargins(holder, layout, margins);
        auto sheet = new WidgetSettingsSheet(settings, save);
        layout->addWidget(sheet);
        scroll->setWidget(holder);
        // setWidget() turns the holder's fill on; the dialog's surface shows
        // through it instead (a filled holder under the dialog's entrance
        // kept the page's old pixels).
        holder->setAutoFillBackground(false);
        QObject::connect(sheet, &WidgetSettingsSheet::closeRequested, sheet, [closer](bool saved) {
            if (saved)
                closer.close(true);
            else
                closer.dismiss();
        });
        return scroll;
    };
}

} // namespace

QCoro::Task<> WidgetSettingsSheet::showOnDesktop(
    const QWidget* context, WidgetSettings settings, WidgetSave save)
{
    FramedDialogFrame frame;
    frame.insetX = 20;
    frame.insetY = 24;
    frame.maxWidth = 520;
    frame.barrier = AppTheme::shadeF(0.32);
    QPointer<const QWidget> guard(context);
    auto open
        = showFramedDialog<bool>(context, sheetContent(std::move(settings), std::move(save), {}), frame);
    co_await afterClose(guard, std::move(open));
}

QCoro::Task<> WidgetSettingsSheet::showOnMobile(
    const QWidget* context, WidgetSettings settings, WidgetSave save)
{
    QPointer<const QWidget> guard(context);
    // Desktop windows have no on-screen keyboard, so the bottom margin is the
    // plain 12 px.
    auto open = showElegantRawSheet<bool>(
        context, sheetContent(std::move(settings), std::move(save), QMargins(12, 12, 12, 12)));
    co_await afterClose(guard, std::move(open));
}
