#include "features/chat/message_row.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/chat/chat_service.h"
#include "data/chat/execution_receipt.h"
#include "features/chat/message_actions.h"
#include "features/chat/reasoning_box.h"
#include "features/chat/reply_text_parts.h"
#include "net/error_translator.h"
#include "ui/approvals/approval_card.h"
#include "ui/approvals/pending_approval_group.h"
#include "ui/chat_cards/chat_card_factory.h"
#include "ui/chat_cards/chat_card_routing.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QEnterEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLine>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr TextSpec bubbleSpec { 16, 400, 0.2, 1.5 };
constexpr TextSpec rowMetaSpec { 12, 400, 0.2, 1.3 };
constexpr TextSpec stoppedSpec { 12, 400, 0.2, 1.3, true };
constexpr int bubblePadX = 16;
constexpr int bubblePadY = 12;
constexpr int bubbleRadius = 18;
constexpr int replyFadeMs = 220;
constexpr int userInsetLeft = 60;
constexpr int footerHeight = 26;
constexpr int rowGap = 6;
constexpr int editorMaxWidth = 480;
constexpr int editorMinWidthRow = 220;
// A thread's message bubbles.
constexpr TextSpec unsupportedSpec { 16, 400, 0.2, 1.5, true };
constexpr int threadBubbleMax = 320;
constexpr int threadPadX = 12;
constexpr int threadPadY = 8;
constexpr int threadRadius = 16;
constexpr int threadTailRadius = 4;
constexpr int threadAvatar = 28;
constexpr int threadAvatarGap = 8;
constexpr int threadGapBelow = 6;
constexpr int threadIconSize = 14;

// The rounded bubble with the lower corner on the sender's side tighter.
QPainterPath threadBubblePath(const QRectF& r, qreal radius, qreal tail, bool outgoing)
{
    const qreal bl = outgoing ? radius : tail;
    const qreal br = outgoing ? tail : radius;
    QPainterPath path;
    path.moveTo(r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.closeSubpath();
    return path;
}

// The first character of a name in upper case (a pair of surrogates kept
// whole), "?" for none.
QString initialOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    const qsizetype length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

QString resolvedWord(const Message& message)
{
    const Json& metadata = message.metadataOrEmpty();
    auto textOf = [&](const char* key) -> QString {
        auto it = metadata.find(key);
        return it != metadata.end() && it->is_string() ? json::toQString(it->get<std::string>()) : QString();
    };
    QString word = textOf("resolutionKind");
    if (word.isEmpty())
        word = textOf("interruptStatus");
    if (word.isEmpty())
        return QStringLiteral("Resolved");
    word = word.toLower();
    word[0] = word[0].toUpper();
    return word;
}

bool stoppedByUser(const Message& message)
{
    const Json& metadata = message.metadataOrEmpty();
    auto it = metadata.find("stoppedByUser");
    return it != metadata.end() && it->is_boolean() && it->get<bool>();
}

QString replyText(const Message& message)
{
    const std::optional<QList<ExecutionReceipt>> receipts = message.executionReceipts();
    return receipts && !receipts->isEmpty() ? stripExecutionReceiptSection(message.content) : message.content;
}

bool keepsReasoningWrap(const Message& message)
{
    const Json& metadata = message.metadataOrEmpty();
    auto it = metadata.find("payloadKind");
    if (it == metadata.end() || !it->is_string())
        return true;
    const std::string kind = it->get<std::string>();
    return kind != "question-card-v1" && kind != "strategy-draft-v1" && kind != "strategy-draft-v2";
}

// Lies over a body that fades in and covers it with the transcript's own
// background, less and less of it: over that plain background this looks
// as the body drawn at an opacity. A QGraphicsOpacityEffect draws the body
// through an offscreen copy instead, and Qt readies each copy by sending the
// pending moves and resizes of every widget of the window, at every frame of
// the fade while the reply streams.
class FadeVeil : public QWidget {
public:
    explicit FadeVeil(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setShown(qreal shown)
    {
        if (qFuzzyCompare(shown, _shown))
            return;
        _shown = shown;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (_shown >= 1)
            return;
        QColor veil = AppTheme::bg(this);
        veil.setAlphaF(float(veil.alphaF() * (1 - _shown)));
        QPainter(this).fillRect(event->rect(), veil);
    }

private:
    qreal _shown = 0;
};
} // namespace

// --- CachedTextLayout ------------------------------------------------------------

void CachedTextLayout::setText(const QString& text, const QFont& font, qreal lineHeight)
{
    if (text == _text && font == _font && lineHeight == _lineHeight)
        return;
    _text = text;
    _font = font;
    _lineHeight = lineHeight;
    _layout.reset();
    _width = -1;
}

void CachedTextLayout::ensure(qreal width) const
{
    width = std::max<qreal>(1, width);
    if (_layout && _width == width)
        return;
    ++_layouts;
    QString shown = _text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    _layout = std::make_unique<QTextLayout>(shown, _font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _layout->setTextOption(option);
    _layout->beginLayout();
    qreal y = 0;
    _natural = 0;
    const QFontMetricsF metrics(_font);
    const qreal lead = std::max<qreal>(0, (_lineHeight - metrics.height()) / 2);
    for (;;) {
        QTextLine line = _layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y + lead));
        _natural = std::max(_natural, line.naturalTextWidth());
        y += _lineHeight;
    }
    _layout->endLayout();
    _width = width;
    _size = QSizeF(_natural, _text.isEmpty() ? 0 : y);
}

QSizeF CachedTextLayout::size(qreal width) const
{
    ensure(width);
    return _size;
}

qreal CachedTextLayout::naturalWidth(qreal width) const
{
    ensure(width);
    return _natural;
}

void CachedTextLayout::draw(
    QPainter& painter, const QPointF& topLeft, qreal width, const QColor& colour) const
{
    ensure(width);
    painter.setPen(colour);
    _layout->draw(&painter, topLeft);
}

void CachedTextLayout::draw(QPainter& painter, const QPointF& topLeft, qreal width, const QColor& colour,
    int from, int to, const QColor& fill) const
{
    ensure(width);
    painter.setPen(colour);
    QList<QTextLayout::FormatRange> selections;
    if (to > from) {
        QTextLayout::FormatRange range;
        range.start = from;
        range.length = to - from;
        range.format.setBackground(fill);
        range.format.setForeground(colour);
        selections.append(range);
    }
    _layout->draw(&painter, topLeft, selections);
}

int CachedTextLayout::positionAt(const QPointF& point, qreal width) const
{
    ensure(width);
    if (_layout->lineCount() == 0)
        return 0;
    QTextLine line = _layout->lineAt(0);
    for (int i = 0; i < _layout->lineCount(); ++i) {
        const QTextLine candidate = _layout->lineAt(i);
        line = candidate;
        if (point.y() < candidate.y() + _lineHeight)
            break;
    }
    return std::clamp(line.xToCursor(point.x()), 0, int(_text.size()));
}

// --- MessageRow ------------------------------------------------------------------

struct MessageRow::Geometry {
    int height = 0;
    QRect reasoning;
    QRect markdown;
    QRect card;
    QRect interrupt;
    QRect resolvedLine;
    QRectF bubble;
    QRect editor;
    QRect footer;
    QRect stopped;
    // A thread's message: its text, its time line and the sender's initial.
    QRectF text;
    QRectF time;
    QRectF avatar;
    QRectF icon;
};

MessageRow::MessageRow(std::shared_ptr<const MessageRowContext> context, QWidget* parent)
    : KitWidget(parent)
    , _context(std::move(context))
{
    setAttribute(Qt::WA_Hover);
    // A row that grows repaints only the strip it gained; what it paints
    // itself is repainted when it changes (apply()), its parts repaint
    // themselves.
    setAttribute(Qt::WA_StaticContents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MessageRow::~MessageRow() = default;

int MessageRow::estimateHeight(const ConversationMessage& row, int width)
{
    if (row.message) {
        try {
            const RowKind kind = message_routing::route(*row.message);
            if (kind == RowKind::nothing)
                return 0;
            if (kind == RowKind::resolvedInterrupt)
                return 40;
            if (kind == RowKind::interruptCard)
                return 120;
        } catch (const std::exception&) {
            return 40;
        }
    }
    // About 7.5 logical pixels a character, 24 a line, plus spacing.
    const int usable = std::max(120, width - userInsetLeft);
    const int perLine = std::max(12, int(usable / 7.5));
    int lines = 0;
    for (const QStringView& paragraph : QStringView(row.text).split(u'\n'))
        lines += 1 + int(paragraph.size() / perLine);
    return 24 * std::max(1, lines) + 2 * bubblePadY + footerHeight + 2 * rowGap;
}

bool MessageRow::canEdit() const
{
    return _kind == RowKind::userBubble && _row.message
        && message_routing::isEditable(*_row.message, _state.chatBusy);
}

void MessageRow::setMessage(const ConversationMessage& row, const MessageRowState& state)
{
    const bool first = !_hasRow;
    const bool textChanged = first || row.text != _row.text;
    const bool metadataChanged = first || row.metadata.get() != _row.metadata.get()
        || (row.message && _row.message && row.message->status != _row.message->status);
    const bool stateChanged = first || state != _state;
    if (!first && !textChanged && !metadataChanged && !stateChanged && row.id == _row.id)
        return;
    if (textChanged) {
        // A new text drops the selection of the old one.
        _selectAnchor = 0;
        _selectCursor = 0;
    }
    _row = row;
    _state = state;
    _hasRow = true;
    _failure.clear();

    if (!row.message) {
        // A row of another source (a thread's message), drawn as a bubble:
        // the leader's own on the right, the other side's on the left.
        const Json& metadata = row.metadataMap();
        auto flag = [&](const char* key) {
            const Json* value = json::find(metadata, key);
            return value && value->is_boolean() && value->get<bool>();
        };
        const Json* from = json::find(metadata, "fromName");
        const RowKind kind = flag("outgoing") ? RowKind::userBubble : RowKind::assistantReply;
        if (_kind != kind || first)
            clearParts();
        _kind = kind;
        _threadOutgoing = kind == RowKind::userBubble;
        _threadInitial = _threadOutgoing
            ? QString()
            : initialOf(from && from->is_string() ? json::toQString(from->get<std::string>()) : QString());
        _time = row.createdAt.isValid()
            ? QLocale::c().toString(row.createdAt.toLocalTime().time(), QStringLiteral("h:mm AP"))
            : QString();
        _threadUnsupported = flag("unsupported");
        if (_threadUnsupported)
            _bubbleText.setText(QStringLiteral("This message format isn't supported"),
                KitPaint::font(this, unsupportedSpec), KitPaint::lineHeight(this, unsupportedSpec));
        else
            _bubbleText.setText(
                row.text, KitPaint::font(this, bubbleSpec), KitPaint::lineHeight(this, bubbleSpec));
        updateGeometry();
        update();
        return;
    }
    const Message& message = *row.message;
    RowKind kind = RowKind::nothing;
    try {
        kind = message_routing::route(message);
    } catch (const std::exception& error) {
        clearParts();
        _kind = RowKind::assistantReply;
        _failure = QStringLiteral("Error: ") + friendlyErrorMessage(error);
        updateGeometry();
        update();
        return;
    }
    if (state.grouped)
        kind = RowKind::nothing;
    else if (state.group)
        kind = RowKind::interruptCard;
    const bool kindChanged = first || kind != _kind;
    if (kindChanged) {
        if (_editing)
            _editing = false;
        clearParts();
    }
    _kind = kind;
    try {
        build(
            message, kindChanged, textChanged || kindChanged, metadataChanged || kindChanged || stateChanged);
    } catch (const std::exception& error) {
        const bool user = kind == RowKind::userBubble;
        clearParts();
        _failure = user ? QStringLiteral("Error rendering message: ") + message.content
                        : QStringLiteral("Error: ") + friendlyErrorMessage(error);
        _failureIsUser = user;
    }
    if (width() > 0)
        apply(arrange(width()));
    updateGeometry();
}

bool MessageRow::growText(const ConversationMessage& row, const MessageRowState& state)
{
    if (!_hasRow || !_markdown || _card || _editing || _kind != RowKind::assistantReply || !row.message
        || !_row.message || row.id != _row.id || state != _state || row.metadata.get() != _row.metadata.get()
        || row.message->status != _row.message->status || !_failure.isEmpty())
        return false;
    const Message& message = *row.message;
    if (chat_cards::replacesText(message))
        return false;
    const QString text = replyText(message);
    if (text.size() <= _markdownText.size() || !text.startsWith(_markdownText))
        return false;
    _row = row;
    _markdownText = text;
    _markdown->setData(text);
    // The view already paces rows to one update a frame.
    _markdown->flushPendingUpdate();
    ++_markdownUpdates;
    if (_copy)
        _copy->setText(message.content);
    // A taller text places its parts when the row is resized to its new
    // height (the transcript does that after it scrolled the rows along):
    // parts moved now would keep the transcript from moving what it shows.
    if (width() > 0) {
        const Geometry g = arrange(width());
        if (g.height == height())
            apply(g);
    }
    updateGeometry();
    return true;
}

void MessageRow::fadeIn()
{
    QWidget* body = _markdown ? static_cast<QWidget*>(_markdown) : _card;
    if (_fade || !body)
        return;
    // The body fades in while sliding up from 1.5 % of its height below its
    // place. The veil lives only while it comes in.
    auto* veil = new FadeVeil(this);
    veil->setObjectName(QStringLiteral("fadeVeil"));
    _veil = veil;
    _fade = new QVariantAnimation(this);
    _fade->setDuration(replyFadeMs);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    _fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this, veil](const QVariant& value) {
        veil->setShown(value.toReal());
        if (width() > 0)
            apply(arrange(width()));
    });
    connect(_fade, &QVariantAnimation::finished, this, [this] {
        _fade.clear();
        if (_veil) {
            _veil->hide();
            _veil->deleteLater();
            _veil = nullptr;
        }
        if (width() > 0)
            apply(arrange(width()));
    });
    if (width() > 0)
        apply(arrange(width()));
    veil->raise();
    veil->show();
    _fade->start(QAbstractAnimation::DeleteWhenStopped);
}

qreal MessageRow::bodyShown() const
{
    if (!_fade)
        return 1.0;
    return _fade->currentValue().toReal();
}

bool MessageRow::isFadingIn() const
{
    return !_fade.isNull();
}

void MessageRow::clearParts()
{
    auto drop = [](auto*& widget) {
        if (widget) {
            widget->hide();
            widget->deleteLater();
            widget = nullptr;
        }
    };
    drop(_reasoning);
    drop(_markdown);
    drop(_card);
    drop(_interrupt);
    _interruptKey.clear();
    drop(_resolvedLine);
    drop(_copy);
    drop(_edit);
    drop(_editor);
    _markdownText.clear();
    _reasoningHasContent = false;
    _bubbleText.setText({}, font(), 1);
    _time.clear();
    _stopped = false;
    _blank = false;
}

void MessageRow::build(const Message& message, bool kindChanged, bool textChanged, bool metadataChanged)
{
    Q_UNUSED(kindChanged);
    switch (_kind) {
    case RowKind::nothing:
        return;
    case RowKind::userBubble:
        buildUser(message, textChanged);
        break;
    case RowKind::assistantReply:
        buildAssistant(message, textChanged, metadataChanged);
        break;
    case RowKind::interruptCard:
        buildInterrupt(message, metadataChanged);
        break;
    case RowKind::resolvedInterrupt:
        buildResolved(message, metadataChanged);
        break;
    }
}

void MessageRow::buildUser(const Message& message, bool textChanged)
{
    _blank = message_routing::isBlank(message, true, std::nullopt, false) && !chat_cards::drawsCard(message);
    if (textChanged)
        _bubbleText.setText(
            message.content, KitPaint::font(this, bubbleSpec), KitPaint::lineHeight(this, bubbleSpec));
    syncCard(message, textChanged);
    _time = message_routing::userTimeLabel(message, _context->currentUserId);
    if (!_copy) {
        _copy = new CopyMessageButton(this, _context->copyText);
        _copy->hide();
    }
    _copy->setText(message.content);
    if (!_edit) {
        _edit = new MessageActionButton(KitIcon::pencil, QStringLiteral("Edit"), this);
        _edit->setObjectName(QStringLiteral("editMessage"));
        _edit->hide();
        connect(_edit, &MessageActionButton::activated, this, &MessageRow::startEdit);
    }
    // While editing, the leader's text stays as typed.
    syncFooter();
}

void MessageRow::buildAssistant(const Message& message, bool textChanged, bool metadataChanged)
{
    _streaming = message.status == Status::PENDING;
    const bool hadBody = _markdown || _card;
    const bool cards = chat_cards::drawsCard(message);
    _blank = message_routing::isBlank(message, false, _state.statusMessage, cards);
    syncReasoning(message, _streaming, metadataChanged);
    if (textChanged || metadataChanged) {
        // A content card or a decided interrupt's bar shows the text itself.
        const QString text = chat_cards::replacesText(message) ? QString() : replyText(message);
        if (text != _markdownText) {
            _markdownText = text;
            if (!text.isEmpty() && !_markdown) {
                _markdown = new UnifiedMarkdownWidget(this);
                _markdown->setVariant(MarkdownWidgetVariant::conversation);
                _markdown->setObjectName(QStringLiteral("content_") + message.id);
                _markdown->setOpaqueBackground(_opaqueBackground);
                _markdown->show();
            }
            if (_markdown) {
                QSet<QString> suppressed;
                for (const BoundArtifact& artifact : message.artifacts()) {
                    if (artifact.downloadUrl && !artifact.downloadUrl->isEmpty())
                        suppressed.insert(*artifact.downloadUrl);
                }
                if (suppressed != _markdown->suppressedLinkCardUrls())
                    _markdown->setSuppressedLinkCardUrls(suppressed);
                _markdown->setData(text);
                // The view already paces rows to one update a frame.
                _markdown->flushPendingUpdate();
                ++_markdownUpdates;
            }
        }
    }
    if (metadataChanged || textChanged)
        syncCard(message, metadataChanged);
    // A streamed reply's first text or card comes in; an opened one just shows.
    if (!hadBody && (_markdown || _card) && _streaming)
        fadeIn();
    _stopped = !_streaming && stoppedByUser(message);
    _time = message_routing::timeLabel(message);
    if (!_copy) {
        _copy = new CopyMessageButton(this, _context->copyText);
        _copy->hide();
    }
    _copy->setText(message.content);
    syncFooter();
}

void MessageRow::buildInterrupt(const Message& message, bool metadataChanged)
{
    if (keepsReasoningWrap(message))
        syncReasoning(message, false, metadataChanged);
    auto* group = qobject_cast<PendingApprovalGroup*>(_interrupt);
    if (_state.group) {
        if (group) {
            group->setMembers(*_state.group);
            return;
        }
        dropInterrupt();
        std::shared_ptr<const MessageRowContext> context = _context;
        group = new PendingApprovalGroup(
            *_state.group,
            [context](
                const Message& member, QWidget* parent) { return interruptWidget(*context, member, parent); },
            this);
        group->setObjectName(QStringLiteral("pendingApprovalGroup"));
        _interrupt = group;
        _interrupt->show();
        return;
    }
    if (group)
        dropInterrupt();
    if (_interrupt && !metadataChanged)
        return;
    // A card of the same interrupt takes the new value in place, so its
    // note, edits and focus stay.
    const QString key = message_routing::interruptIdOf(message);
    if (auto* card = qobject_cast<HitlInterruptCard*>(_interrupt); card && key == _interruptKey) {
        card->setMessage(message);
        return;
    }
    dropInterrupt();
    _interrupt = interruptWidget(*_context, message, this);
    _interruptKey = key;
    _interrupt->show();
}

QWidget* MessageRow::interruptWidget(
    const MessageRowContext& context, const Message& message, QWidget* parent)
{
    QWidget* card = context.interruptCard ? context.interruptCard(message, context.chat, parent) : nullptr;
    if (card)
        return card;
    // Without a card for its kind, the interrupt's own words, never an empty hole.
    auto* label = new KitLabel(message.content.trimmed().isEmpty()
            ? QStringLiteral("The assistant is waiting for your decision.")
            : message.content,
        KitText::body.withSize(15), ink(&AppTheme::txtPrimary), parent);
    label->setObjectName(QStringLiteral("interruptText"));
    return label;
}

void MessageRow::dropInterrupt()
{
    if (!_interrupt)
        return;
    _interrupt->hide();
    _interrupt->deleteLater();
    _interrupt = nullptr;
    _interruptKey.clear();
}

void MessageRow::buildResolved(const Message& message, bool metadataChanged)
{
    syncReasoning(message, false, metadataChanged);
    syncCard(message, metadataChanged);
    if (_card) {
        if (_resolvedLine) {
            _resolvedLine->deleteLater();
            _resolvedLine = nullptr;
        }
        return;
    }
    if (!_resolvedLine) {
        _resolvedLine = new KitLabel({}, rowMetaSpec, ink(&AppTheme::txtSecondary), this);
        _resolvedLine->setObjectName(QStringLiteral("resolvedLine"));
        _resolvedLine->setMaxLines(3);
        _resolvedLine->show();
    }
    QString line = resolvedWord(message);
    if (!message.content.trimmed().isEmpty())
        line += QStringLiteral(" \u00B7 ") + message.content.trimmed();
    _resolvedLine->setText(line);
}

void MessageRow::syncReasoning(const Message& message, bool streaming, bool force)
{
    const bool hasContent = !message.content.isEmpty();
    if (!force && _reasoningHasContent == hasContent)
        return;
    _reasoningHasContent = hasContent;
    const bool wanted = _kind == RowKind::assistantReply
        ? message_routing::showsReasoning(message, streaming, _state.statusMessage)
        : [&] {
              for (const ThinkingRound& round : message.thinkingRounds()) {
                  if ((round.reasoning && !round.reasoning->trimmed().isEmpty()) || !round.steps.isEmpty())
                      return true;
              }
              return false;
          }();
    if (!wanted) {
        if (_reasoning) {
            _reasoning->deleteLater();
            _reasoning = nullptr;
        }
        return;
    }
    reasoning_text::Inputs inputs;
    inputs.rounds = message.thinkingRounds();
    inputs.durationLabel = message.thinkingDurationLabel();
    if (_kind == RowKind::assistantReply) {
        inputs.sources = message.toolProgressSources();
        inputs.statusMessage = _state.statusMessage;
        inputs.streaming = streaming;
        inputs.hasContent = hasContent;
    } else {
        inputs.hasContent = true;
    }
    if (!_reasoning) {
        _reasoning = new ReasoningBox(this);
        _reasoning->show();
    }
    _reasoning->setInputs(std::move(inputs));
}

void MessageRow::syncCard(const Message& message, bool force)
{
    if (!chat_cards::drawsCard(message)) {
        if (_card) {
            _card->deleteLater();
            _card = nullptr;
        }
        return;
    }
    if (_card && (!force || chat_cards::updateCard(_card, message)))
        return;
    if (_card)
        _card->deleteLater();
    _card = chat_cards::createCard(message, this);
    if (_card)
        _card->show();
}

void MessageRow::syncFooter()
{
    const bool footer = (_kind == RowKind::userBubble || (_kind == RowKind::assistantReply && !_streaming))
        && !_editing && !_blank;
    const bool hasText = !_row.text.trimmed().isEmpty();
    if (_copy)
        _copy->setVisible(footer && _hovered && hasText);
    if (_edit)
        _edit->setVisible(footer && _hovered && canEdit());
}

void MessageRow::setHovered(bool hovered)
{
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    syncFooter();
    if (width() > 0)
        apply(arrange(width()));
    update();
}

void MessageRow::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    KitWidget::enterEvent(event);
}

void MessageRow::leaveEvent(QEvent* event)
{
    setHovered(false);
    KitWidget::leaveEvent(event);
}

void MessageRow::startEdit()
{
    if (!canEdit() || _editing)
        return;
    if (!_editor) {
        _editor = new UserMessageEditor(this);
        connect(_editor, &UserMessageEditor::submitRequested, this, &MessageRow::submitEdit);
        connect(_editor, &UserMessageEditor::cancelRequested, this, &MessageRow::cancelEdit);
    }
    _editor->setText(_row.text);
    _editing = true;
    _editor->show();
    syncFooter();
    updateGeometry();
    partsChanged();
    QPointer<MessageRow> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (guard && guard->_editor && guard->_editing)
            guard->_editor->focusField();
    });
}

void MessageRow::cancelEdit()
{
    if (_submission.isLoading() || !_editing)
        return;
    _editing = false;
    if (_editor)
        _editor->hide();
    syncFooter();
    updateGeometry();
    partsChanged();
}

void MessageRow::submitEdit(const QString& text)
{
    if (_submission.isLoading() || text.trimmed().isEmpty())
        return;
    runDetached(doSubmitEdit(text.trimmed()));
}

QCoro::Task<> MessageRow::doSubmitEdit(QString text)
{
    QPointer<MessageRow> guard(this);
    QPointer<ChatService> chat = _context->chat;
    if (!chat)
        co_return;
    _submission.begin();
    if (_editor)
        _editor->setSubmitting(true);
    const QString id = _row.id;
    const bool ok = co_await chat->editAndResume(id, text);
    if (!guard)
        co_return;
    _submission.set({});
    if (_editor)
        _editor->setSubmitting(false);
    if (ok) {
        _editing = false;
        if (_editor)
            _editor->hide();
        syncFooter();
        updateGeometry();
        partsChanged();
    } else {
        Q_EMIT editFailed();
    }
}

void MessageRow::partsChanged()
{
    if (width() > 0)
        apply(arrange(width()));
    Q_EMIT geometryDirty();
}

int MessageRow::bubblePositionAt(const QPoint& point) const
{
    const QRectF text = bubbleRect();
    return _bubbleText.positionAt(QPointF(point) - text.topLeft(), text.width());
}

QRectF MessageRow::bubbleRect() const
{
    const Geometry g = arrange(width());
    if (g.bubble.isNull() || _bubbleText.text().isEmpty())
        return {};
    if (!_row.message)
        return g.text;
    const qreal textMax = std::max(pxf(120), qreal(width() - px(userInsetLeft))) - pxf(2 * bubblePadX);
    return QRectF(g.bubble.topLeft() + QPointF(pxf(bubblePadX), pxf(bubblePadY)), _bubbleText.size(textMax));
}

QString MessageRow::selectedText() const
{
    const int from = std::min(_selectAnchor, _selectCursor);
    const int to = std::max(_selectAnchor, _selectCursor);
    return to > from ? _bubbleText.text().mid(from, to - from) : QString();
}

void MessageRow::selectBubbleText(int from, int to)
{
    const int size = int(_bubbleText.text().size());
    from = std::clamp(from, 0, size);
    to = std::clamp(to, 0, size);
    if (from == _selectAnchor && to == _selectCursor)
        return;
    _selectAnchor = from;
    _selectCursor = to;
    update();
}

QList<ReplyTextPart> MessageRow::textParts() const
{
    QList<ReplyTextPart> parts;
    if (!_hasRow || !_failure.isEmpty() || _editing || (_blank && _kind != RowKind::userBubble))
        return parts;
    auto* self = const_cast<MessageRow*>(this);
    const auto bubble = [&] {
        if (_bubbleText.text().isEmpty() || (_kind == RowKind::userBubble && _blank))
            return;
        ReplyTextPart part;
        part.kind = ReplyTextPart::Kind::bubble;
        part.key = QStringLiteral("b:0");
        part.widget = self;
        parts.append(part);
    };
    switch (_kind) {
    case RowKind::userBubble:
        reply_text::collect(_card, QStringLiteral("c"), parts);
        bubble();
        break;
    case RowKind::assistantReply:
        reply_text::collect(_reasoning, QStringLiteral("r"), parts);
        reply_text::collect(_markdown, QStringLiteral("m"), parts);
        if (!_row.message)
            bubble();
        reply_text::collect(_card, QStringLiteral("c"), parts);
        if (_stopped) {
            const QRect at = arrange(width()).stopped;
            parts.append(reply_text::painted(self, QStringLiteral("s:0"),
                { QStringLiteral("Stopped"), stoppedSpec, at.topLeft(), qreal(at.width()), 1 }));
        }
        break;
    case RowKind::interruptCard:
        reply_text::collect(_reasoning, QStringLiteral("r"), parts);
        reply_text::collect(_interrupt, QStringLiteral("i"), parts);
        break;
    case RowKind::resolvedInterrupt:
        reply_text::collect(_reasoning, QStringLiteral("r"), parts);
        reply_text::collect(_card, QStringLiteral("c"), parts);
        reply_text::collect(_resolvedLine, QStringLiteral("l"), parts);
        break;
    case RowKind::nothing:
        break;
    }
    return parts;
}

void MessageRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        KitWidget::mousePressEvent(event);
}

bool MessageRow::event(QEvent* event)
{
    // A part changed its size on its own (markdown laid out more, a card or
    // the reasoning box changed): the view measures this row again.
    if (event->type() == QEvent::LayoutRequest)
        partsChanged();
    return KitWidget::event(event);
}

void MessageRow::zoomChanged()
{
    // The bubble's text is laid out in the font of the zoom in force, so
    // that its text and its padding scale as one.
    const TextSpec& spec = _threadUnsupported ? unsupportedSpec : bubbleSpec;
    _bubbleText.setText(_bubbleText.text(), KitPaint::font(this, spec), KitPaint::lineHeight(this, spec));
    KitWidget::zoomChanged();
    partsChanged();
}

MessageRow::Geometry MessageRow::arrange(int width) const
{
    Geometry g;
    if (!_hasRow || width <= 0)
        return g;
    if (_kind == RowKind::nothing || (_blank && _failure.isEmpty() && !_editing))
        return g;
    if (!_row.message && _failure.isEmpty())
        return arrangeThread(width);
    const int gap = px(rowGap);
    // The same spacing whatever the index: a page put above must not change a row.
    int y = _kind == RowKind::userBubble ? px(12) : px(6);
    if (!_failure.isEmpty()) {
        const QSizeF text = KitPaint::measureText(this, KitText::small, _failure, width);
        g.bubble = QRectF(0, y, width, text.height());
        g.height = y + int(std::ceil(text.height())) + gap;
        return g;
    }
    auto place = [&](QWidget* widget, int x, int w) {
        const int h = widget->hasHeightForWidth() ? widget->heightForWidth(w) : widget->sizeHint().height();
        QRect r(x, y, w, std::max(0, h));
        y += r.height();
        return r;
    };
    switch (_kind) {
    case RowKind::userBubble: {
        const int maxBubble = std::max(px(120), width - px(userInsetLeft));
        if (_card) {
            g.card = place(_card, width - maxBubble, maxBubble);
            y += px(6);
        }
        if (_editing && _editor) {
            const int w = std::clamp(width, px(editorMinWidthRow), std::min(width, px(editorMaxWidth)));
            g.editor = place(_editor, width - w, w);
            y += gap;
            break;
        }
        if (!_bubbleText.text().isEmpty()) {
            const qreal textMax = maxBubble - pxf(2 * bubblePadX);
            const qreal natural = _bubbleText.naturalWidth(textMax);
            const qreal w = std::ceil(natural) + pxf(2 * bubblePadX);
            const qreal h = _bubbleText.size(textMax).height() + pxf(2 * bubblePadY);
            g.bubble = QRectF(width - w, y, w, h);
            y += int(std::ceil(h));
        }
        g.footer = QRect(0, y, width, px(footerHeight));
        y += g.footer.height();
        break;
    }
    case RowKind::assistantReply:
        if (_reasoning)
            g.reasoning = place(_reasoning, 0, width);
        if (_markdown)
            g.markdown = place(_markdown, 0, width);
        if (_card) {
            y += _markdown ? gap : 0;
            g.card = place(_card, 0, width);
        }
        if (_stopped) {
            g.stopped = QRect(0, y + px(4), width, int(std::ceil(KitPaint::lineHeight(this, stoppedSpec))));
            y = g.stopped.bottom() + 1;
        }
        if (!_streaming && _row.message) {
            g.footer = QRect(0, y, width, px(footerHeight));
            y += g.footer.height();
        }
        break;
    case RowKind::interruptCard:
        if (_reasoning)
            g.reasoning = place(_reasoning, 0, width);
        if (_interrupt && _interrupt->objectName() == QLatin1String("interruptText")) {
            // The plain stand-in sits on a card of its own.
            const int padX = px(16);
            const int padY = px(12);
            const int top = y;
            y += padY;
            const QRect text = place(_interrupt, padX, width - 2 * padX);
            y += padY;
            g.interrupt = text;
            g.stopped = QRect();
            g.resolvedLine = QRect();
            g.card = QRect();
            g.bubble = QRectF(0, top, width, y - top);
        } else if (_interrupt) {
            g.interrupt = place(_interrupt, 0, width);
        }
        break;
    case RowKind::resolvedInterrupt:
        if (_reasoning)
            g.reasoning = place(_reasoning, 0, width);
        if (_card)
            g.card = place(_card, 0, width);
        if (_resolvedLine)
            g.resolvedLine = place(_resolvedLine, px(2), width - px(2));
        break;
    case RowKind::nothing:
        break;
    }
    g.height = y + gap;
    return g;
}

MessageRow::Geometry MessageRow::arrangeThread(int width) const
{
    Geometry g;
    if (_bubbleText.text().isEmpty())
        return g;
    const bool unsupported = _threadUnsupported;
    const qreal side = _threadOutgoing ? 0 : pxf(threadAvatar + threadAvatarGap);
    const qreal maxBubble = std::max(pxf(120), std::min(pxf(threadBubbleMax), width - side));
    const qreal icon = unsupported ? pxf(threadIconSize + 6) : 0;
    const qreal textMax = maxBubble - pxf(2 * threadPadX) - icon;
    const QSizeF text = _bubbleText.size(textMax);
    const qreal natural = std::ceil(_bubbleText.naturalWidth(textMax));
    const qreal timeHeight = KitPaint::lineHeight(this, rowMetaSpec);
    const qreal timeWidth
        = _time.isEmpty() ? 0 : KitPaint::measureText(this, rowMetaSpec, _time, textMax).width();
    const qreal inner = std::max(natural + icon, std::ceil(timeWidth));
    const qreal w = std::min(maxBubble, inner + pxf(2 * threadPadX));
    const qreal h = text.height() + (_time.isEmpty() ? 0 : pxf(2) + timeHeight) + pxf(2 * threadPadY);
    const qreal x = _threadOutgoing ? width - w : side;
    g.bubble = QRectF(x, 0, w, h);
    if (unsupported)
        g.icon = QRectF(x + pxf(threadPadX),
            pxf(threadPadY) + (KitPaint::lineHeight(this, unsupportedSpec) - pxf(threadIconSize)) / 2,
            pxf(threadIconSize), pxf(threadIconSize));
    g.text = QRectF(x + pxf(threadPadX) + icon, pxf(threadPadY), text.width(), text.height());
    if (!_time.isEmpty())
        g.time = QRectF(x + pxf(threadPadX), g.text.bottom() + pxf(2), w - pxf(2 * threadPadX), timeHeight);
    if (!_threadOutgoing)
        g.avatar = QRectF(0, h - pxf(threadAvatar), pxf(threadAvatar), pxf(threadAvatar));
    g.height = int(std::ceil(h)) + px(threadGapBelow);
    return g;
}

void MessageRow::paintThread(QPainter& painter, const Geometry& g) const
{
    if (g.bubble.isNull())
        return;
    const QColor fill = _threadOutgoing ? QColor::fromRgba(AppTheme::accent) : AppTheme::bgCard(this);
    const QColor ink = _threadOutgoing ? QColor(AppTheme::inkOnFill) : AppTheme::txtPrimary(this);
    const QColor timeInk = _threadOutgoing ? AppTheme::withAlpha(QColor(AppTheme::inkOnFill), 0.7)
                                           : AppTheme::txtSecondary(this);
    painter.fillPath(
        threadBubblePath(g.bubble, pxf(threadRadius), pxf(threadTailRadius), _threadOutgoing), fill);
    if (!g.avatar.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgCard(this));
        painter.drawEllipse(g.avatar);
        painter.setPen(AppTheme::txtSecondary(this));
        painter.setFont(KitPaint::font(this, rowMetaSpec));
        painter.drawText(g.avatar, Qt::AlignCenter, _threadInitial);
    }
    if (!g.icon.isNull())
        KitIcons::paint(painter, g.icon, KitIcon::alertCircle, timeInk);
    const int from = std::min(_selectAnchor, _selectCursor);
    const int to = std::max(_selectAnchor, _selectCursor);
    const QColor selection = _threadOutgoing ? AppTheme::withAlpha(QColor(AppTheme::inkOnFill), 0.3)
                                             : AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.25);
    _bubbleText.draw(painter, g.text.topLeft(), g.text.width(), ink, from, to, selection);
    if (!g.time.isNull())
        KitPaint::drawText(painter, this, rowMetaSpec, _time, g.time.topLeft(), g.time.width(), timeInk, 1,
            _threadOutgoing ? Qt::AlignRight : Qt::AlignLeft);
}

int MessageRow::heightForWidth(int width) const
{
    return arrange(width).height;
}

QSize MessageRow::sizeHint() const
{
    const int w = width() > 0 ? width() : px(600);
    return { w, heightForWidth(w) };
}

void MessageRow::apply(const Geometry& g)
{
    // What paintEvent draws of the row itself; a change of it repaints the row.
    PaintedState painted { int(_kind), _failure, _failureIsUser, _bubbleText.text(), _time, _hovered,
        _editing, _row.message.has_value(), g.bubble, g.stopped, g.footer, width() };
    if (painted != _painted) {
        // When only the places of what it draws moved (a card came in above
        // the footer, the footer showed at the end of a reply), the row
        // repaints those places, old and new, not all of itself.
        const bool sameKind = painted.kind == _painted.kind && painted.failure == _painted.failure
            && painted.failureIsUser == _painted.failureIsUser && painted.bubbleText == _painted.bubbleText
            && painted.editing == _painted.editing && painted.hasMessage == _painted.hasMessage
            && painted.width == _painted.width && _painted.kind >= 0;
        const QRegion before = paintedRegion(_painted);
        _painted = std::move(painted);
        if (sameKind) {
            const QRegion now = paintedRegion(_painted);
            if (before != now)
                update(before | now);
            else if (!now.isEmpty())
                update(now);
        } else {
            update();
        }
    }
    auto set = [](QWidget* widget, const QRect& rect) {
        if (widget && widget->geometry() != rect)
            widget->setGeometry(rect);
    };
    set(_reasoning, g.reasoning);
    // A body coming in sits a little lower until it is in place.
    const qreal shown = bodyShown();
    const auto lowered = [shown](const QRect& rect) {
        return shown >= 1.0 ? rect
                            : rect.translated(0, int(std::round(rect.height() * 0.015 * (1.0 - shown))));
    };
    set(_markdown, lowered(g.markdown));
    set(_card, _markdown ? g.card : lowered(g.card));
    if (_veil) {
        const QWidget* body = _markdown ? static_cast<QWidget*>(_markdown) : _card;
        set(_veil, body ? body->geometry() : QRect());
    }
    set(_interrupt, g.interrupt);
    set(_resolvedLine, g.resolvedLine);
    set(_editor, g.editor);
    if (_editor)
        _editor->setVisible(_editing);
    // The actions row: copy and edit by the time, on the message's side.
    if (!g.footer.isNull()) {
        const bool right = _kind == RowKind::userBubble;
        const int side = _copy ? _copy->width() : px(28);
        const int top = g.footer.top() + px(2);
        int x = right
            ? g.footer.right() + 1 - int(std::ceil(KitPaint::textWidth(this, rowMetaSpec, _time))) - px(6)
            : g.footer.left() - px(4);
        if (right) {
            if (_edit && canEdit()) {
                x -= side;
                _edit->move(x, top);
                x -= px(2);
            }
            if (_copy) {
                x -= side;
                _copy->move(x, top);
            }
        } else if (_copy) {
            _copy->move(x, top);
        }
    }
}

QRegion MessageRow::paintedRegion(const PaintedState& painted) const
{
    // What paintEvent() draws of the row itself, a pixel around for the
    // antialiased edges and the bubble's shadow.
    QRegion region;
    if (!painted.bubble.isNull())
        region += painted.bubble.toAlignedRect().adjusted(-1, -1, 1, 2);
    if (!painted.stopped.isNull())
        region += painted.stopped.adjusted(0, -1, 0, 1);
    if (!painted.footer.isNull() && painted.hovered && !painted.editing)
        region += painted.footer;
    return region;
}

void MessageRow::resizeEvent(QResizeEvent*)
{
    // A new width moves what the row paints (apply() sees it); a new height alone repaints the strip gained.
    apply(arrange(width()));
}

void MessageRow::setOpaqueBackground(bool opaque)
{
    if (opaque == _opaqueBackground)
        return;
    _opaqueBackground = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // The reply's text lies on the same background: it fills it too, so a
    // streamed token repaints the text view alone, not the row under it.
    if (_markdown)
        _markdown->setOpaqueBackground(opaque);
    update();
}

void MessageRow::paintEvent(QPaintEvent* event)
{
    const Geometry g = arrange(width());
    QPainter painter(this);
    if (_opaqueBackground)
        painter.fillRect(event->rect(), AppTheme::bg(this));
    painter.setRenderHint(QPainter::Antialiasing);
    if (!_failure.isEmpty()) {
        const QColor colour = _failureIsUser ? AppTheme::txtSecondary(this) : QColor(AppTheme::failureRed);
        KitPaint::drawText(
            painter, this, KitText::small, _failure, g.bubble.topLeft(), g.bubble.width(), colour);
        return;
    }
    if (!_row.message) {
        paintThread(painter, g);
        return;
    }
    if (_kind == RowKind::userBubble && !g.bubble.isNull()) {
        const QRectF box = g.bubble.adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = KitPaint::roundedRect(box, pxf(bubbleRadius));
        painter.fillPath(shape.translated(0, pxf(1)), AppTheme::withAlpha(QColor(AppTheme::shadowInk), 0.03));
        painter.fillPath(shape, AppTheme::chatBubbleUser(this));
        painter.setPen(QPen(AppTheme::withAlpha(AppTheme::warmBorderSubtleClr(this), 0.5), 0.5));
        painter.drawPath(shape);
        const qreal textMax = std::max(pxf(120), qreal(width() - px(userInsetLeft))) - pxf(2 * bubblePadX);
        const int from = std::min(_selectAnchor, _selectCursor);
        const int to = std::max(_selectAnchor, _selectCursor);
        _bubbleText.draw(painter, g.bubble.topLeft() + QPointF(pxf(bubblePadX), pxf(bubblePadY)), textMax,
            AppTheme::txtPrimary(this), from, to,
            AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.25));
    }
    if (_kind == RowKind::interruptCard && !g.bubble.isNull()) {
        const QRectF box = g.bubble.adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = KitPaint::roundedRect(box, pxf(14));
        painter.fillPath(shape, AppTheme::hitlCardBg(this));
        painter.setPen(QPen(AppTheme::hitlBorderColor(this), 0.5));
        painter.drawPath(shape);
    }
    if (!g.stopped.isNull())
        KitPaint::drawText(painter, this, stoppedSpec, QStringLiteral("Stopped"), g.stopped.topLeft(),
            g.stopped.width(), AppTheme::txtTertiary(this), 1);
    if (!g.footer.isNull() && _hovered && !_editing) {
        const qreal line = KitPaint::lineHeight(this, rowMetaSpec);
        const qreal y = g.footer.top() + (px(footerHeight) - line) / 2 + pxf(2);
        if (_kind == RowKind::userBubble) {
            KitPaint::drawText(painter, this, rowMetaSpec, _time, QPointF(g.footer.left(), y),
                g.footer.width(), AppTheme::txtTertiary(this), 1, Qt::AlignRight);
        } else {
            const qreal x = (_copy && _copy->isVisible()) ? _copy->geometry().right() + pxf(6) : 0;
            KitPaint::drawText(painter, this, rowMetaSpec, _time, QPointF(x, y), g.footer.width() - x,
                AppTheme::txtTertiary(this), 1);
        }
    }
}
