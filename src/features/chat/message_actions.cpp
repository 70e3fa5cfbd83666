#include "features/chat/message_actions.h"

#include "ui/kit/kit_paint.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

namespace {

constexpr int actionGlyph = 16;
constexpr int actionPadding = 6;
constexpr QRgb copiedIndigo = AppTheme::primary;
constexpr TextActionButtonStyle cancelStyle { KitInsets::symmetric(12, 7), 4,
    fixedInk(AppTheme::secondary, 0.15), fixedInk(AppTheme::primary, 0.10), TextSpec { 14, 400, 0.2, 1.4 } };
constexpr TextSpec editorSpec { 16, 400, 0.2, 1.5 };
constexpr int editorMinWidth = 220;
constexpr int editorMaxLines = 6;

} // namespace

MessageActionButton::MessageActionButton(KitIcon icon, const QString& tooltip, QWidget* parent)
    : KitWidget(parent)
    , _icon(icon)
{
    setToolTip(tooltip);
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void MessageActionButton::setIcon(KitIcon icon, const QColor& colour)
{
    _icon = icon;
    _colour = colour;
    update();
}

QSize MessageActionButton::sizeHint() const
{
    const int side = px(actionGlyph + 2 * actionPadding);
    return { side, side };
}

void MessageActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = KitPaint::roundedRect(QRectF(rect()), pxf(6));
    KitPaint::stateOverlay(painter, this, shape, InteractionOverlay { 0.06, 0.08 });
    const qreal pad = pxf(actionPadding);
    KitIcons::paint(painter, QRectF(rect()).adjusted(pad, pad, -pad, -pad), _icon,
        _colour.isValid() ? _colour : AppTheme::txtSecondary(this));
}

CopyMessageButton::CopyMessageButton(QWidget* parent, std::function<void(const QString&)> copy)
    : MessageActionButton(KitIcon::copy, QStringLiteral("Copy message"), parent)
    , _copy(std::move(copy))
    , _reset(new QTimer(this))
{
    setObjectName(QStringLiteral("copyMessage"));
    _reset->setSingleShot(true);
    _reset->setInterval(copiedMs);
    connect(_reset, &QTimer::timeout, this, [this] { setCopied(false); });
    connect(this, &MessageActionButton::activated, this, &CopyMessageButton::copy);
}

void CopyMessageButton::copy()
{
    if (_copy)
        _copy(_text);
    else if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(_text);
    setCopied(true);
    _reset->start();
}

void CopyMessageButton::setCopied(bool copied)
{
    _copied = copied;
    setToolTip(copied ? QStringLiteral("Copied") : QStringLiteral("Copy message"));
    setIcon(copied ? KitIcon::check : KitIcon::copy, copied ? QColor::fromRgba(copiedIndigo) : QColor());
}

UserMessageEditor::UserMessageEditor(QWidget* parent)
    : KitWidget(parent)
{
    setObjectName(QStringLiteral("messageEditor"));
    _field = new QPlainTextEdit(this);
    _field->setObjectName(QStringLiteral("editField"));
    _field->setFrameShape(QFrame::NoFrame);
    _field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _field->setFont(KitPaint::font(this, editorSpec));
    _field->document()->setDocumentMargin(0);
    QPalette palette = _field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, AppTheme::warmTextNearBlackClr(this));
    _field->setPalette(palette);
    _field->viewport()->setAutoFillBackground(false);
    _field->installEventFilter(this);
    connect(_field, &QPlainTextEdit::textChanged, this, [this] { updateGeometry(); });
    _cancel = new TextActionButton(QStringLiteral("Cancel"), this, cancelStyle);
    _send = new PrimaryButton(QStringLiteral("Send"), this, PrimaryButtonStyles::topBar);
    connect(_cancel, &TextActionButton::activated, this, [this] {
        if (!_submitting)
            Q_EMIT cancelRequested();
    });
    connect(_send, &PrimaryButton::activated, this, &UserMessageEditor::submit);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void UserMessageEditor::setText(const QString& text)
{
    _field->setPlainText(text);
    QTextCursor cursor = _field->textCursor();
    cursor.movePosition(QTextCursor::End);
    _field->setTextCursor(cursor);
}

QString UserMessageEditor::text() const
{
    return _field->toPlainText();
}

void UserMessageEditor::setSubmitting(bool submitting)
{
    _submitting = submitting;
    _field->setEnabled(!submitting);
    _cancel->setEnabled(!submitting);
    _send->setEnabled(!submitting);
}

void UserMessageEditor::focusField()
{
    _field->setFocus(Qt::OtherFocusReason);
}

void UserMessageEditor::submit()
{
    if (_submitting)
        return;
    const QString trimmed = text().trimmed();
    if (trimmed.isEmpty())
        return;
    Q_EMIT submitRequested(trimmed);
}

bool UserMessageEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (!_submitting)
                Q_EMIT cancelRequested();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ShiftModifier)) {
            submit();
            return true;
        }
    }
    return KitWidget::eventFilter(watched, event);
}

int UserMessageEditor::fieldHeight() const
{
    const qreal line = KitPaint::lineHeight(this, editorSpec);
    int lines = 0;
    const int width = std::max(1, _field->width());
    const QFontMetricsF metrics(_field->font());
    for (QTextBlock block = _field->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, int(std::ceil(metrics.horizontalAdvance(block.text()) / width)));
    return int(std::ceil(line * std::clamp(lines, 1, editorMaxLines))) + px(4);
}

int UserMessageEditor::heightForWidth(int) const
{
    return px(12) + fieldHeight() + px(12) + _send->sizeHint().height() + px(12);
}

QSize UserMessageEditor::sizeHint() const
{
    return { px(editorMinWidth), heightForWidth(px(editorMinWidth)) };
}

void UserMessageEditor::resizeEvent(QResizeEvent*)
{
    const int inner = width() - px(32);
    _field->setGeometry(px(16), px(12), inner, fieldHeight());
    const QSize send = _send->sizeHint();
    const QSize cancel = _cancel->sizeHint();
    const int buttonsTop = _field->geometry().bottom() + 1 + px(12);
    _send->setGeometry(width() - px(16) - send.width(), buttonsTop, send.width(), send.height());
    _cancel->setGeometry(_send->x() - px(8) - cancel.width(),
        buttonsTop + (send.height() - cancel.height()) / 2, cancel.width(), cancel.height());
}

void UserMessageEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = KitPaint::roundedRect(box, pxf(16));
    painter.fillPath(shape, AppTheme::chatBubbleUser(this));
    painter.setPen(QPen(AppTheme::withAlpha(AppTheme::warmBorderSubtleClr(this), 0.5), 0.5));
    painter.drawPath(shape);
}
