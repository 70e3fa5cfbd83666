#include "ui/artifact_viewers/publish_convert_actions.h"

#include "base/async.h"
#include "ui/artifact_viewers/saga_review_row.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_icons.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int choiceTintMs = 200;
constexpr int choiceMarkMs = 140;

// A choice line of the two sheets: tinted when chosen, striped otherwise,
// the tint coming and going over 200 ms; a click on it chooses (when it
// takes clicks).
class ChoiceRow : public KitTapArea {
public:
    ChoiceRow(bool odd, const std::function<void()>& onTap, QWidget* parent)
        : KitTapArea(onTap, parent)
        , _odd(odd)
        , _tint(new KitAnimation(this, 0))
    {
        if (!onTap)
            setCursor(Qt::ArrowCursor);
    }
    void setChosen(bool chosen)
    {
        if (chosen == _chosen)
            return;
        _chosen = chosen;
        _tint->animateTo(chosen ? 1 : 0, isVisible() ? choiceTintMs : 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor stripe = AppTheme::subtleOverlay(this, _odd ? 0.035 : 0.0);
        const QColor tint = AppTheme::withAlpha(QColor(AppTheme::accent), 0.10);
        p.fillRect(rect(), AppTheme::mix(stripe, tint, _tint->value()));
    }

private:
    bool _odd;
    bool _chosen = false;
    KitAnimation* _tint;
};

// The round selection mark of a convert target: a ring, with an accent
// dot growing in it over 140 ms while chosen.
class ChoiceRadio : public KitWidget {
public:
    explicit ChoiceRadio(QWidget* parent)
        : KitWidget(parent)
        , _dot(new KitAnimation(this, 0))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setChosen(bool chosen)
    {
        _chosen = chosen;
        _dot->animateTo(chosen ? 1 : 0, isVisible() ? choiceMarkMs : 0);
    }
    QSize sizeHint() const override { return QSize(px(26), px(26)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        const qreal radius = pxf(8);
        const qreal v = _dot->value();
        const QColor accent(AppTheme::accent);
        p.setPen(QPen(AppTheme::mix(AppTheme::txtTertiary(this), accent, v), pxf(1.5)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius, radius);
        if (v <= 0)
            return;
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(centre, pxf(4.5) * v, pxf(4.5) * v);
    }

private:
    bool _chosen = false;
    KitAnimation* _dot;
};

// A platform's logo, dimmed while the platform is not connected.
class PlatformGlyph : public KitWidget {
public:
    PlatformGlyph(QString platform, bool connected, QWidget* parent)
        : KitWidget(parent)
        , _platform(std::move(platform))
        , _connected(connected)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return QSize(px(22), px(22)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(_connected ? 1.0 : 0.4);
        ProviderIcons::paint(p, QRectF(rect()).adjusted(1, 1, -1, -1), _platform, AppTheme::txtPrimary(this));
    }

private:
    QString _platform;
    bool _connected;
};

KitIcon convertGlyph(ConvertTarget target)
{
    switch (target) {
    case ConvertTarget::illustration:
        return KitIcon::image;
    case ConvertTarget::narration:
        return KitIcon::circlePlay;
    case ConvertTarget::slides:
        return KitIcon::monitor;
    }
    return KitIcon::sparkles;
}

QWidget* sheetButtons(QWidget* parent, const QString& confirm, std::function<void()> onCancel,
    std::function<void()> onConfirm, PrimaryButton** confirmButton)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    Zoom::setMargins(box, row, 0, 8, 0, 0);
    auto* cancel = new TextActionButton(QStringLiteral("Cancel"), box);
    QObject::connect(cancel, &TextActionButton::activated, box, std::move(onCancel));
    auto* primary = new PrimaryButton(confirm, box);
    QObject::connect(primary, &PrimaryButton::activated, box, std::move(onConfirm));
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(primary);
    if (confirmButton)
        *confirmButton = primary;
    return box;
}

// The column of a sheet body: its title and lead, then what the body adds.
QVBoxLayout* sheetColumn(QWidget* body, const QString& title, const QString& lead)
{
    Zoom::setMinimumWidth(body, 380);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 12);
    column->addWidget(new KitLabel(title, KitText::title, ink(&AppTheme::txtPrimary), body));
    column->addWidget(new KitLabel(lead, KitText::small, ink(&AppTheme::txtSecondary), body));
    return column;
}

void showSendOutcome(QWidget* context, bool sent, const QString& successMessage)
{
    if (sent)
        showSuccess(context, QStringLiteral("Sent"), successMessage);
    else
        showError(context, QStringLiteral("Couldn't send that"), QStringLiteral("Try again in a moment."));
}

// What the person submits on a scrollable sheet titled `title`; nothing when
// the sheet was dismissed.
template<typename Submission>
QCoro::Task<std::optional<Submission>> askOnSheet(
    const QWidget* context, OverlayContent<Submission> content, QString title)
{
    ElegantSheetOptions options;
    options.title = title;
    options.scrollable = true;
    co_return co_await showElegantSheet<Submission>(context, content, options);
}

} // namespace

PublishSheetBody::PublishSheetBody(
    PublishArtifactKind kind, OverlayCloser<PublishSubmission> closer, QWidget* parent)
    : QWidget(parent)
    , _kind(kind)
    , _closer(std::move(closer))
{
    auto* column = sheetColumn(this, QStringLiteral("Where should this go?"),
        QStringLiteral("Pick where to send this. I'll draft a post for each and bring them "
                       "back for you to review before anything goes out."));
    _rows = new QVBoxLayout;
    _rows->setSpacing(0);
    column->addLayout(_rows);
    column->addWidget(new KitLabel(QStringLiteral("Anything the posts should say or emphasize?"),
        KitText::subtitle, ink(&AppTheme::txtPrimary), this));
    _note = new ElegantTextField(this);
    _note->setKeyboard(ElegantTextField::Keyboard::multiline);
    _note->setLines(2, 4);
    _note->setHint(QStringLiteral("Optional, e.g. keep it upbeat, mention the launch date"));
    column->addWidget(_note);
    column->addWidget(sheetButtons(
        this, QStringLiteral("Publish"), [this] { _closer.dismiss(); }, [this] { submit(); }, &_publish));
    rebuildRows();
    runDetached([](QPointer<PublishSheetBody> self) -> QCoro::Task<> {
        const QHash<QString, bool> connected = co_await ViewerEnvironment::current().connectedProviders();
        if (!self)
            co_return;
        self->_connected.set(connected);
        self->rebuildRows();
    }(this));
}

void PublishSheetBody::rebuildRows()
{
    KitLayouts::clear(_rows);
    _rowWidgets.clear();
    _boxes.clear();
    _names.clear();
    const QStringList platforms = publish_request::platformsFor(_kind);
    for (int i = 0; i < platforms.size(); ++i) {
        const QString& key = platforms[i];
        if (isLoading()) {
            _rows->addWidget(new ShimmerLoader(44, this));
            continue;
        }
        const bool connected = isConnected(key);
        auto* row = new ChoiceRow(
            i % 2 == 1, connected ? std::function<void()>([this, key] { toggle(key); }) : nullptr, this);
        row->setObjectName(QStringLiteral("publish-platform-") + key);
        auto* line = new QHBoxLayout(row);
        Zoom::setMargins(row, line, 10, 8, 10, 8);
        Zoom::setSpacing(row, line, 10);
        auto* box = new SagaReviewRowCheckbox(row, choiceMarkMs);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(box, 0, Qt::AlignTop);
        line->addWidget(new PlatformGlyph(key, connected, row), 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        Zoom::setSpacing(row, text, 2);
        const QString label = publish_request::platformLabel(key);
        auto* name = new KitLabel(
            label, KitText::body, connected ? ink(&AppTheme::txtPrimary) : ink(&AppTheme::txtTertiary), row);
        text->addWidget(name);
        if (!connected) {
            text->addWidget(new KitLabel(QStringLiteral("Connect ") + label + QStringLiteral(" first"),
                KitText::small, ink(&AppTheme::txtTertiary), row));
        }
        line->addLayout(text, 1);
        _rowWidgets.insert(key, row);
        _boxes.insert(key, box);
        _names.insert(key, name);
        _rows->addWidget(row);
    }
    syncRows();
}

void PublishSheetBody::syncRows()
{
    for (auto it = _rowWidgets.cbegin(); it != _rowWidgets.cend(); ++it) {
        const bool chosen = _selected.contains(it.key());
        static_cast<ChoiceRow*>(it.value())->setChosen(chosen);
        _boxes.value(it.key())->setState(chosen, !isConnected(it.key()));
        _names.value(it.key())->setTextSpec(chosen ? KitText::subtitle : KitText::body);
    }
    _publish->setEnabled(!_selected.isEmpty());
}

void PublishSheetBody::toggle(const QString& platform)
{
    if (!isConnected(platform))
        return;
    if (!_selected.removeOne(platform))
        _selected << platform;
    syncRows();
}

void PublishSheetBody::submit()
{
    if (_selected.isEmpty())
        return;
    _closer.close(PublishSubmission { _selected, _note->text() });
}

ConversationHeaderAction::ConversationHeaderAction(std::optional<QString> backendArtifactId,
    ActionConversation conversation, std::function<QString()> fingerprint, KitIcon icon,
    const QString& tooltip, qreal iconSize, QWidget* parent)
    : QWidget(parent)
    , _backendArtifactId(std::move(backendArtifactId))
    , _conversation(std::move(conversation))
    , _fingerprint(std::move(fingerprint))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _button = new ElegantIconButton(
        icon, tooltip, this, ElegantIconButtonStyle { .size = iconSize + 14, .glyph = iconSize });
    row->addWidget(_button);
    syncEnabled();
    ViewerEnvironment::current().watchChatBinding(_button, [this] { syncEnabled(); });
}

bool ConversationHeaderAction::canSend() const
{
    const std::optional<QString> conversation = _conversation();
    return _backendArtifactId && conversation
        && ViewerEnvironment::current().canSendToConversation(conversation);
}

void ConversationHeaderAction::syncEnabled()
{
    _button->setEnabled(canSend());
}

void ConversationHeaderAction::sendMessage(const QString& text, const QString& sentMessage)
{
    const std::optional<QString> conversation = _conversation();
    if (!_backendArtifactId || !conversation) {
        sendSettled();
        return;
    }
    const QString fingerprint = _fingerprint ? _fingerprint() : QString();
    runDetached([](QPointer<ConversationHeaderAction> self, QString conversation, QString text, QString id,
                    QString fingerprint, QString sentMessage) -> QCoro::Task<> {
        bool sent = false;
        try {
            sent = co_await ViewerEnvironment::current().sendChatMessage(conversation, text, id, fingerprint);
        } catch (...) {
            if (self)
                self->sendSettled();
            throw;
        }
        if (!self)
            co_return;
        showSendOutcome(self, sent, sentMessage);
        self->sendSettled();
    }(this, *conversation, text, *_backendArtifactId, fingerprint, sentMessage));
}

PublishHeaderAction::PublishHeaderAction(std::optional<QString> backendArtifactId,
    ActionConversation conversationId, PublishArtifactKind kind, std::function<QString()> fingerprint,
    qreal iconSize, QWidget* parent)
    : ConversationHeaderAction(std::move(backendArtifactId), std::move(conversationId),
        std::move(fingerprint), KitIcon::send, QStringLiteral("Publish"), iconSize, parent)
    , _kind(kind)
{
    connect(button(), &ElegantIconButton::activated, this, &PublishHeaderAction::press);
}

void PublishHeaderAction::press()
{
    if (!canSend())
        return;
    runDetached([](QPointer<PublishHeaderAction> self, PublishArtifactKind kind) -> QCoro::Task<> {
        OverlayContent<PublishSubmission> content
            = [kind](const OverlayCloser<PublishSubmission>& closer) -> QWidget* {
            return new PublishSheetBody(kind, closer);
        };
        const QString title = QStringLiteral("Publish");
        const std::optional<PublishSubmission> submission
            = co_await askOnSheet<PublishSubmission>(self.data(), content, title);
        if (self && submission && !submission->platforms.isEmpty())
            self->send(*submission);
    }(this, _kind));
}

void PublishHeaderAction::send(const PublishSubmission& submission)
{
    sendMessage(publish_request::message(submission.platforms, submission.note),
        QStringLiteral("Check the conversation, I'll drop the drafts there for you to review before anything "
                       "goes out."));
}

ConvertScopeSelector::ConvertScopeSelector(QWidget* parent)
    : KitWidget(parent)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ConvertScopeSelector::setText(const QString& text)
{
    _text = text;
    update();
}

QSize ConvertScopeSelector::sizeHint() const
{
    return QSize(px(240), px(40));
}

void ConvertScopeSelector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppTheme::bdrMedium(this), 1));
    p.setBrush(isHovered() ? AppTheme::subtleOverlay(this, 0.04) : QColor(Qt::transparent));
    p.drawRoundedRect(box, pxf(8), pxf(8));
    const qreal chevron = pxf(16);
    const QRectF glyph(width() - pxf(12) - chevron, (height() - chevron) / 2, chevron, chevron);
    KitIcons::paint(p, glyph, KitIcon::chevronDown, AppTheme::txtSecondary(this));
    const QRectF line(pxf(12), 0, glyph.left() - pxf(20), height());
    p.setFont(KitPaint::font(this, KitText::body));
    p.setPen(AppTheme::txtPrimary(this));
    p.drawText(line, Qt::AlignVCenter | Qt::AlignLeft,
        p.fontMetrics().elidedText(_text, Qt::ElideRight, int(line.width())));
}

ConvertSheetBody::ConvertSheetBody(
    QStringList chapters, OverlayCloser<ConvertSubmission> closer, QWidget* parent)
    : QWidget(parent)
    , _chapters(std::move(chapters))
    , _closer(std::move(closer))
{
    auto* column = sheetColumn(this, QStringLiteral("What should I make from this?"),
        QStringLiteral("Pick what to create. I'll draft it and bring it back to you for review."));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    const QList<ConvertTarget> targets = convert_request::targets();
    for (int i = 0; i < targets.size(); ++i) {
        const ConvertTarget target = targets[i];
        auto* row = new ChoiceRow(
            i % 2 == 1, [this, target] { setTarget(target); }, this);
        auto* line = new QHBoxLayout(row);
        Zoom::setMargins(row, line, 8, 8, 12, 8);
        Zoom::setSpacing(row, line, 8);
        ConvertTargetParts parts;
        parts.mark = new ChoiceRadio(row);
        line->addWidget(parts.mark, 0, Qt::AlignTop);
        parts.glyph = new KitIconView(convertGlyph(target), 20, ink(&AppTheme::txtSecondary), row);
        line->addWidget(parts.glyph, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        Zoom::setSpacing(row, text, 2);
        parts.label
            = new KitLabel(convert_request::label(target), KitText::body, ink(&AppTheme::txtPrimary), row);
        text->addWidget(parts.label);
        text->addWidget(new KitLabel(
            convert_request::description(target), KitText::small, ink(&AppTheme::txtSecondary), row));
        line->addLayout(text, 1);
        _targetRows.insert(int(target), row);
        _targetParts.insert(int(target), parts);
        rows->addWidget(row);
    }
    column->addLayout(rows);
    if (!_chapters.isEmpty()) {
        column->addWidget(new KitLabel(
            QStringLiteral("Scope"), KitText::captionSemiBold, ink(&AppTheme::txtTertiary), this));
        _scope = new ConvertScopeSelector(this);
        _scope->setText(QStringLiteral("Whole document"));
        connect(_scope, &ConvertScopeSelector::activated, this, &ConvertSheetBody::openScopeMenu);
        column->addWidget(_scope);
    }
    column->addWidget(sheetButtons(
        this, QStringLiteral("Create"), [this] { _closer.dismiss(); }, [this] { submit(); }, nullptr));
    sync();
}

void ConvertSheetBody::setTarget(ConvertTarget target)
{
    _target = target;
    sync();
}

void ConvertSheetBody::setChapter(std::optional<QString> chapter)
{
    _chapter = std::move(chapter);
    sync();
}

void ConvertSheetBody::sync()
{
    for (auto it = _targetRows.cbegin(); it != _targetRows.cend(); ++it) {
        const bool chosen = it.key() == int(_target);
        static_cast<ChoiceRow*>(it.value())->setChosen(chosen);
        const ConvertTargetParts& parts = _targetParts[it.key()];
        static_cast<ChoiceRadio*>(parts.mark)->setChosen(chosen);
        parts.glyph->setInk(chosen ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtSecondary));
        parts.label->setTextSpec(chosen ? KitText::subtitle : KitText::body);
    }
    if (_scope)
        _scope->setText(_chapter.value_or(QStringLiteral("Whole document")));
}

void ConvertSheetBody::openScopeMenu()
{
    if (_chapters.isEmpty())
        return;
    QList<ElegantPopupItem<QString>> items;
    items << ElegantPopupItem<QString> { QString(), QStringLiteral("Whole document") };
    items.last().selected = !_chapter;
    for (const QString& chapter : _chapters) {
        items << ElegantPopupItem<QString> { chapter, chapter };
        items.last().selected = _chapter == chapter;
    }
    QPointer<ConvertSheetBody> self(this);
    showElegantPopup<QString>(_scope, items, [self](const QString& value) {
        if (self)
            self->setChapter(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    });
}

void ConvertSheetBody::submit()
{
    _closer.close(ConvertSubmission { _target, _chapter });
}

ConvertHeaderAction::ConvertHeaderAction(std::optional<QString> backendArtifactId,
    ActionConversation conversationId, std::function<QString()> markdown,
    std::function<QString()> fingerprint, qreal iconSize, QWidget* parent)
    : ConversationHeaderAction(std::move(backendArtifactId), std::move(conversationId),
        std::move(fingerprint), KitIcon::sparkles, QStringLiteral("Convert to…"), iconSize, parent)
    , _markdown(std::move(markdown))
{
    connect(button(), &ElegantIconButton::activated, this, &ConvertHeaderAction::press);
}

void ConvertHeaderAction::press()
{
    if (!canSend())
        return;
    const QStringList chapters = convert_request::chapterHeadings(_markdown ? _markdown() : QString());
    runDetached([](QPointer<ConvertHeaderAction> self, QStringList chapters) -> QCoro::Task<> {
        OverlayContent<ConvertSubmission> content
            = [chapters](const OverlayCloser<ConvertSubmission>& closer) -> QWidget* {
            return new ConvertSheetBody(chapters, closer);
        };
        const QString title = QStringLiteral("Convert to…");
        const std::optional<ConvertSubmission> submission
            = co_await askOnSheet<ConvertSubmission>(self.data(), content, title);
        if (self && submission)
            self->send(*submission);
    }(this, chapters));
}

void ConvertHeaderAction::send(const ConvertSubmission& submission)
{
    sendMessage(convert_request::instruction(submission.target, submission.chapter.value_or(QString())),
        QStringLiteral("Check the conversation, I'll drop it there for you to review."));
}

RenderVideoHeaderAction::RenderVideoHeaderAction(std::optional<QString> backendArtifactId,
    ActionConversation conversationId, std::function<QString()> markdown,
    std::function<QString()> fingerprint, qreal iconSize, QWidget* parent)
    : ConversationHeaderAction(std::move(backendArtifactId), std::move(conversationId),
        std::move(fingerprint), KitIcon::video, QStringLiteral("Render video"), iconSize, parent)
    , _markdown(std::move(markdown))
{
    connect(button(), &ElegantIconButton::activated, this, &RenderVideoHeaderAction::render);
    _spinner = new CircularLoader(this, CircularLoaderStyle { 16, 2 });
    _spinner->hide();
    layout()->addWidget(_spinner);
}

void RenderVideoHeaderAction::setSending(bool sending)
{
    _sending = sending;
    button()->setVisible(!sending);
    _spinner->setVisible(sending);
}

void RenderVideoHeaderAction::render()
{
    if (_sending || !canSend())
        return;
    if ((_markdown ? _markdown() : QString()).trimmed().isEmpty()) {
        showError(this, QStringLiteral("Nothing to render"), QStringLiteral("Add some script text first."));
        return;
    }
    setSending(true);
    sendMessage(QStringLiteral("Turn the open script into a motion graphics video with narration."),
        QStringLiteral("Check the conversation, I'll drop the video there for you to review."));
}
