#include "ui/strategist/strategist_cards.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/provider_icon_assets.h"
#include "base/soft_assert.h"
#include "config/brand_config.h"
#include "data/chat/chat_service.h"
#include "data/chat/message.h"
#include "data/chat_payloads/chat_payload_kind.h"
#include "data/chat_records/question_card_payload.h"
#include "net/http_error.h"
#include "ui/approvals/interrupt_card_factory.h"
#include "ui/content/question_card.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/strategist/strategist_chips.h"
#include "ui/strategist/strategy_draft_wording.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr QRgb kDeepAccent = AppTheme::accentGradientEnd;

KitLabel* cardText(
    const QString& value, const TextSpec& spec, const KitInk& colour = ink(&AppTheme::txtPrimary))
{
    return new KitLabel(value, spec, colour);
}

QWidget* cardRow(const QList<QWidget*>& parts, int spacing, bool stretch = true)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, layout, spacing);
    for (QWidget* part : parts)
        layout->addWidget(part, 0, Qt::AlignVCenter);
    if (stretch)
        layout->addStretch(1);
    return row;
}

QWidget* strategistRibbon(const QString& title)
{
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(texts, column, 1);
    column->addWidget(cardText(title, KitText::subtitle.withWeight(600)));
    column->addWidget(cardText(BrandConfig::shortName() + QStringLiteral(" · just now"),
        KitText::captionLight, ink(&AppTheme::txtSecondary)));
    return cardRow({ new StrategistAvatar, texts }, 12);
}

QWidget* strategistSectionLabel(KitIcon icon, const QString& title)
{
    auto* square = new StrategistSurface(0, 0);
    Zoom::setFixedSize(square, 28, 28);
    square->setObjectName(QStringLiteral("sectionIcon"));
    square->column()->addWidget(new KitIconView(icon, 15, fixedInk(kDeepAccent)), 0, Qt::AlignCenter);
    return cardRow({ square, cardText(title, KitText::subtitle.withWeight(600)) }, 12);
}

QWidget* strategistHairline()
{
    auto* line = new QWidget;
    Zoom::setFixedHeight(line, 1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(AppTheme::withAlpha8(AppTheme::neutralTint, 36)));
    line->setPalette(palette);
    return line;
}

QWidget* strategistWrap(const QList<QWidget*>& items)
{
    auto* host = new QWidget;
    auto* flow = new KitFlowLayout(host, ZoomScope::px(host, 8), ZoomScope::px(host, 8));
    for (QWidget* item : items)
        flow->addWidget(item);
    return host;
}

QCoro::Task<std::optional<QString>> strategistNoteOver(QPointer<QWidget> anchor)
{
    if (!anchor)
        co_return std::nullopt;
    auto* field = new ElegantTextField;
    field->setHint(QStringLiteral("e.g. drop the LinkedIn watch, add a daily news roll-up"));
    field->setLines(3, 6);
    field->setAutofocus(true);
    QString typed;
    QObject::connect(
        field, &ElegantTextField::textChanged, field, [&typed](const QString& text) { typed = text; });
    ElegantConfirmOptions options;
    options.bodyWidget = field;
    const std::optional<bool> answer = co_await showElegantConfirm(
        anchor, QStringLiteral("What should I change?"), QStringLiteral("Send"), options);
    if (answer != true || typed.trimmed().isEmpty())
        co_return std::nullopt;
    co_return typed.trimmed();
}

QString strategistInterruptId(const Message& message)
{
    return message.interruptId.value_or(message.id);
}

KitLabel* strategistFallback(const QString& what, const QString& reason)
{
    auto* label
        = cardText(QStringLiteral("(") + what + QStringLiteral(" could not be rendered — ") + reason + u')',
            KitText::small.withItalic(), ink(&AppTheme::txtSecondary));
    Zoom::setContentsMargins(label, 0, 8, 0, 8);
    return label;
}

} // namespace

// --- surface ---------------------------------------------------------------

StrategistSurface::StrategistSurface(int horizontalPadding, int verticalPadding, QWidget* parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
{
    Zoom::setMargins(this, _column, horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    _column->setSpacing(0);
}

void StrategistSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool small = height() < ZoomScope::px(this, 40);
    const qreal radius = small ? height() / 2.0 : ZoomScope::px(this, 20);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (objectName() == u"sectionIcon")
        painter.fillPath(path, AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.12));
    else
        painter.fillPath(path, AppTheme::bgCard(this));
    painter.setPen(QPen(AppTheme::bdrLight(this), 1));
    painter.drawPath(path);
}

// --- source cadence row ----------------------------------------------------

SourceCadenceRow::SourceCadenceRow(CommittedStreamRef stream, CadenceSave save, QWidget* parent)
    : QWidget(parent)
    , _stream(std::move(stream))
    , _cadenceMinutes(_stream.cadenceMinutes.value_or(1440))
    , _save(std::move(save))
{
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 0, 0, 8);
    Zoom::setSpacing(this, column, 4);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, layout, 8);
    layout->addWidget(new KitIconView(KitIcon::refresh, 14, fixedInk(AppTheme::accent, 0.7)));
    layout->addWidget(cardText(_stream.label, KitText::body), 1);
    _trigger = new TextActionButton;
    _trigger->setIcon(KitIcon::chevronDown);
    layout->addWidget(_trigger);
    // While a save runs the trigger gives way to a small spinner.
    _saving = new CircularLoader(nullptr, CircularLoaderStyle { 12, 1.5, AppTheme::accent, 1200 });
    _saving->hide();
    layout->addWidget(_saving);
    column->addWidget(row);
    _note = cardText(QString(), KitText::small, fixedInk(AppTheme::infoBlue));
    Zoom::setContentsMargins(_note, 22, 0, 0, 0);
    column->addWidget(_note);
    connect(_trigger, &TextActionButton::activated, this, [this] {
        if (_submission.isLoading())
            return;
        QList<ElegantPopupItem<int>> items;
        for (const auto& preset : strategy_draft_wording::cadencePresets()) {
            ElegantPopupItem<int> item { preset.minutes, preset.label, KitIcon::alarmClock };
            item.selected = preset.minutes == _cadenceMinutes;
            items << item;
        }
        ElegantPopupOptions options;
        options.header = cardText(
            QStringLiteral("How often I check"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
        QPointer<SourceCadenceRow> self(this);
        showElegantPopup<int>(
            _trigger, items,
            [self](const int& minutes) {
                if (self)
                    runDetached(self->pickCadence(minutes));
            },
            options);
    });
    render();
}

QString SourceCadenceRow::triggerLabel() const
{
    return strategy_draft_wording::displayLabelForMinutes(_cadenceMinutes);
}

void SourceCadenceRow::render()
{
    _trigger->setText(triggerLabel());
    _trigger->setEnabled(!_submission.isLoading());
    _trigger->setVisible(!_submission.isLoading());
    _saving->setVisible(_submission.isLoading());
    _note->setText(_adjustment);
    _note->setVisible(!_adjustment.isEmpty());
}

QCoro::Task<> SourceCadenceRow::pickCadence(int minutes)
{
    if (_submission.isLoading())
        co_return;
    if (minutes == _cadenceMinutes) {
        _adjustment.clear();
        render();
        co_return;
    }
    const qint64 previous = _cadenceMinutes;
    _cadenceMinutes = minutes;
    _submission.begin();
    _adjustment.clear();
    render();
    QPointer<SourceCadenceRow> self(this);
    std::optional<Json> body;
    std::optional<QString> failure;
    try {
        VESK_ASSERT(_save, throw std::logic_error("no cadence save"));
        const CadenceSave save = _save;
        const QString streamId = _stream.id;
        const HttpResponse response = co_await save(streamId, minutes);
        body = response.hasObjectBody() ? response.body() : Json();
    } catch (const HttpError& error) {
        const QString message = error.response() && error.response()->hasObjectBody()
                && json::lenientString(error.response()->body(), "message")
            ? json::lenientString(error.response()->body(), "message")->trimmed()
            : QString();
        failure = message.isEmpty() ? QStringLiteral("Could not update — please try again.") : message;
    } catch (...) {
        failure = QStringLiteral("Could not update — please try again.");
    }
    if (!self)
        co_return;
    if (failure) {
        _cadenceMinutes = previous;
        if (_notify)
            _notify(*failure);
        else
            showToast(this, *failure);
    } else if (body && body->is_object()) {
        const Json* applied = json::find(*body, "cadenceMinutes");
        _cadenceMinutes = applied && applied->is_number() ? static_cast<qint64>(applied->get<double>()) : 60;
        const Json* adjustment = json::find(*body, "cadenceAdjustment");
        _adjustment = adjustment && adjustment->is_object()
            ? json::lenientString(*adjustment, "message").value_or(QString())
            : QString();
    } else {
        debugPrint(QStringLiteral("[SourceCadenceRow] PATCH ") + _stream.id
            + QStringLiteral(" returned an unexpected body shape; could not reconcile cadenceMinutes."));
    }
    _submission.set({});
    render();
}

// --- first-version card ------------------------------------------------------

StrategyDraftRatificationCardV3::StrategyDraftRatificationCardV3(StrategyDraftPayloadV1 payload, bool isBusy,
    std::function<void()> onLockIn, std::function<void()> onTweak, QWidget* parent)
    : QWidget(parent)
    , _payload(std::move(payload))
    , _busy(isBusy)
    , _onLockIn(std::move(onLockIn))
    , _onTweak(std::move(onTweak))
{
    auto* layout = new QVBoxLayout(this);
    Zoom::setMargins(this, layout, 0, 0, 0, 12);
    rebuild();
}

void StrategyDraftRatificationCardV3::setBusy(bool busy)
{
    _busy = busy;
    rebuild();
}

void StrategyDraftRatificationCardV3::toggleBullet(int index)
{
    if (!_expanded.remove(index))
        _expanded.insert(index);
    rebuild();
}

void StrategyDraftRatificationCardV3::rebuild()
{
    using namespace strategy_draft_wording;
    if (_content)
        _content->deleteLater();
    auto* surface = new StrategistSurface(28, 24);
    QVBoxLayout* column = surface->column();
    const auto add = [column](QWidget* widget, int gapAfter) {
        column->addWidget(widget);
        if (gapAfter > 0)
            Zoom::addSpacing(widget, column, gapAfter);
    };
    add(strategistRibbon(QStringLiteral("Drafted for you")), 16);
    const QString goal = _payload.goalSummary.value_or(QString()).trimmed();
    KitLabel* hero
        = cardText(goal.isEmpty() ? QStringLiteral("A plan I would put in motion") : goal, KitText::figure);
    hero->setMaxLines(3);
    add(hero, 8);
    add(cardText(QStringLiteral(
                     "Here's what I'd put in motion for you. Tap anything to change, or lock it in below."),
            KitText::body, ink(&AppTheme::txtSecondary)),
        32);
    add(strategistHairline(), 32);
    const auto accounts = allAccounts(_payload);
    const QStringList topics = allTopics(_payload);
    if (!accounts.isEmpty() || !topics.isEmpty()) {
        add(strategistSectionLabel(KitIcon::target, QStringLiteral("What I will track for you")), 20);
        if (!accounts.isEmpty()) {
            add(cardText(QStringLiteral("Accounts"), KitText::small.withWeight(600)), 8);
            QList<QWidget*> chips;
            for (const auto& [handle, platform] : accounts)
                chips << new StrategistPill(strategistDraftAccountLook(platform, handle));
            add(strategistWrap(chips), 0);
            if (const auto why = accountsReasoning(_payload))
                add(cardText(QStringLiteral("Why these accounts · ") + *why, KitText::small.withItalic(),
                        ink(&AppTheme::txtSecondary)),
                    0);
            if (!topics.isEmpty())
                Zoom::addSpacing(surface, column, 28);
        }
        if (!topics.isEmpty()) {
            add(cardText(QStringLiteral("Topics"), KitText::small.withWeight(600)), 8);
            QList<QWidget*> chips;
            for (const QString& topic : topics)
                chips << new StrategistPill(strategistTopicLook(topic));
            add(strategistWrap(chips), 0);
            if (const auto why = topicsReasoning(_payload))
                add(cardText(QStringLiteral("Why these topics · ") + *why, KitText::small.withItalic(),
                        ink(&AppTheme::txtSecondary)),
                    0);
        }
        Zoom::addSpacing(surface, column, 32);
        add(strategistHairline(), 32);
    }
    if (const qint64 minutes = minCadenceMinutes(_payload); minutes > 0) {
        add(strategistSectionLabel(KitIcon::alarmClock, QStringLiteral("How often I will check")), 16);
        add(cardText(QStringLiteral("I can check ") + subjectPhrase(!accounts.isEmpty(), !topics.isEmpty())
                    + u' ' + cadenceWord(minutes) + u'.',
                KitText::body),
            32);
        add(strategistHairline(), 32);
    }
    const QList<Bullet> list = bullets(_payload);
    if (!list.isEmpty()) {
        add(strategistSectionLabel(KitIcon::checkCircle, QStringLiteral("What I will do")), 16);
        for (const Bullet& bullet : list) {
            const bool open = _expanded.contains(bullet.index);
            // An expandable bullet opens and closes on a tap anywhere on it.
            auto* row = new StrategistTapRow(bullet.expandable);
            row->setAccessibleName(bullet.headline);
            auto* layout = new QHBoxLayout(row);
            Zoom::setMargins(row, layout, 4, 6, 4, 6);
            Zoom::setSpacing(row, layout, 8);
            layout->addWidget(new KitIconView(open ? KitIcon::chevronDown : KitIcon::chevronRight, 14,
                                  fixedInk(AppTheme::accent, 0.7)),
                0, Qt::AlignTop);
            auto* texts = new QWidget;
            auto* textColumn = new QVBoxLayout(texts);
            textColumn->setContentsMargins(0, 0, 0, 0);
            Zoom::setSpacing(texts, textColumn, 2);
            if (!bullet.caption.isEmpty())
                textColumn->addWidget(
                    cardText(bullet.caption, KitText::captionSemiBold.withSize(11), fixedInk(kDeepAccent)));
            textColumn->addWidget(cardText(open ? bullet.fullText : bullet.headline, KitText::body));
            layout->addWidget(texts, 1);
            if (bullet.expandable) {
                const int index = bullet.index;
                connect(row, &StrategistTapRow::activated, this, [this, index] { toggleBullet(index); });
            }
            add(row, 0);
        }
        Zoom::addSpacing(surface, column, 32);
        add(strategistHairline(), 32);
    }
    if (const QString narrative = _payload.narrative.trimmed(); !narrative.isEmpty()) {
        add(strategistSectionLabel(KitIcon::lightbulb, QStringLiteral("Why I think this will work")), 16);
        add(cardText(narrative, KitText::body, ink(&AppTheme::txtSecondary)), 32);
    }
    auto* tweak = new TextActionButton(QStringLiteral("Tweak something"));
    auto* lock = new PrimaryButton(QStringLiteral("Lock it in"));
    tweak->setEnabled(!_busy);
    lock->setEnabled(!_busy);
    connect(tweak, &TextActionButton::activated, this, [this] {
        if (!_busy && _onTweak)
            _onTweak();
    });
    connect(lock, &PrimaryButton::activated, this, [this] {
        if (!_busy && _onLockIn)
            _onLockIn();
    });
    auto* buttons = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(buttons, buttonLayout, 12);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(tweak);
    buttonLayout->addWidget(lock);
    add(buttons, 0);
    _content = surface;
    layout()->addWidget(surface);
}

// --- second-version sheet ------------------------------------------------------

StrategyDraftV2Sheet::StrategyDraftV2Sheet(StrategyDraftPayloadV2 payload, bool isBusy,
    std::function<void(QString, QString)> onLockIn, std::function<void()> onTweak, CadenceSave saveCadence,
    QWidget* parent)
    : QWidget(parent)
    , _payload(std::move(payload))
    , _onLockIn(std::move(onLockIn))
    , _onTweak(std::move(onTweak))
{
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 0, 0, 0, 12);
    auto* surface = new StrategistSurface(28, 24);
    outer->addWidget(surface);
    QVBoxLayout* column = surface->column();
    column->addWidget(strategistRibbon(QStringLiteral("Ready to go live")));
    Zoom::addSpacing(this, column, 20);
    if (const QString notice = strategy_draft_wording::attachNotice(_payload); !notice.isEmpty()) {
        column->addWidget(new ElegantAdvisoryCard(QStringLiteral("Folds into"), notice, ElegantTone::info));
        Zoom::addSpacing(this, column, 20);
    }
    column->addWidget(cardText(QStringLiteral("Plan name"), KitText::small.withWeight(600)));
    Zoom::addSpacing(this, column, 8);
    _name = new ElegantTextField;
    _name->setText(_payload.proposedName);
    _name->setHint(QStringLiteral("e.g. \"Grow my Twitter presence\""));
    column->addWidget(_name);
    QList<CommittedStreamRef> watch;
    QList<CommittedStreamRef> calendar;
    for (const CommittedStreamRef& stream : _payload.streams)
        (stream.isCalendar() ? calendar : watch) << stream;
    if (!_payload.streams.isEmpty() || !_payload.routines.isEmpty()) {
        Zoom::addSpacing(this, column, 28);
        column->addWidget(strategistHairline());
        Zoom::addSpacing(this, column, 24);
        const auto addStreams = [this, column, saveCadence](KitIcon icon, const QString& title,
                                    const QList<CommittedStreamRef>& streams) {
            if (streams.isEmpty())
                return;
            column->addWidget(strategistSectionLabel(icon, title));
            Zoom::addSpacing(this, column, 12);
            for (const CommittedStreamRef& stream : streams)
                column->addWidget(new SourceCadenceRow(stream, saveCadence));
        };
        addStreams(KitIcon::refresh, QStringLiteral("What I'll watch for you"), watch);
        if (!_payload.routines.isEmpty()) {
            column->addWidget(strategistSectionLabel(KitIcon::checkCircle, QStringLiteral("What I'll do")));
            Zoom::addSpacing(this, column, 12);
            for (const CommittedRoutineRef& routine : _payload.routines) {
                const QString cadence = routine.cadenceLabel.trimmed();
                column->addWidget(
                    cardRow({ new KitIconView(KitIcon::check, 14, fixedInk(AppTheme::accent, 0.7)),
                                cardText(routine.name
                                        + (cadence.isEmpty() ? QString() : QStringLiteral("  ·  ") + cadence),
                                    KitText::body) },
                        8));
            }
        }
        addStreams(KitIcon::calendar, QStringLiteral("Key dates"), calendar);
    }
    Zoom::addSpacing(this, column, 16);
    column->addWidget(strategistHairline());
    auto* noteToggle = new TextActionButton(QStringLiteral("Add a note"));
    noteToggle->setIcon(KitIcon::chevronDown);
    _note = new ElegantTextField;
    _note->setText(_payload.proposedNarrative);
    _note->setHint(QStringLiteral("A line or two on what this plan does for you"));
    _note->setLines(2, 5);
    _note->hide();
    connect(noteToggle, &TextActionButton::activated, this, [this, noteToggle] {
        _note->setVisible(!_note->isVisible());
        noteToggle->setIcon(_note->isVisible() ? KitIcon::chevronUp : KitIcon::chevronDown);
    });
    column->addWidget(noteToggle);
    column->addWidget(_note);
    column->addWidget(strategistHairline());
    Zoom::addSpacing(this, column, 24);
    _tweak = new TextActionButton(QStringLiteral("Tweak something"));
    _lock = new PrimaryButton(QStringLiteral("Lock it in"));
    connect(_tweak, &TextActionButton::activated, this, [this] {
        if (_tweak->isEnabled() && _onTweak)
            _onTweak();
    });
    connect(_lock, &PrimaryButton::activated, this, [this] { lockIn(); });
    auto* buttons = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(buttons, buttonLayout, 12);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(_tweak);
    buttonLayout->addWidget(_lock);
    column->addWidget(buttons);
    setBusy(isBusy);
}

QList<SourceCadenceRow*> StrategyDraftV2Sheet::cadenceRows() const
{
    return findChildren<SourceCadenceRow*>();
}

void StrategyDraftV2Sheet::setBusy(bool busy)
{
    _name->setEnabled(!busy);
    _note->setEnabled(!busy);
    _lock->setEnabled(!busy);
    _tweak->setEnabled(!busy);
}

void StrategyDraftV2Sheet::lockIn()
{
    if (!_lock->isEnabled() || !_onLockIn)
        return;
    const auto [name, note] = strategy_draft_wording::lockInValues(_payload, _name->text(), _note->text());
    _onLockIn(name, note);
}

// --- strategy draft message ------------------------------------------------------

StrategyDraftCardMessage::StrategyDraftCardMessage(
    const Message& message, ChatService* chat, CadenceSave saveCadence, QWidget* parent)
    : QWidget(parent)
    , _interruptId(strategistInterruptId(message))
    , _chat(chat)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const Json& metadata = message.metadataOrEmpty();
    const Json* payload = json::find(metadata, "payload");
    if (!payload || !payload->is_object()) {
        _fallback = QStringLiteral("no payload");
    } else if (json::lenientString(metadata, "payloadKind").value_or(QString()) == u"strategy-draft-v2") {
        std::optional<StrategyDraftPayloadV2> v2;
        try {
            v2 = StrategyDraftPayloadV2::fromJson(*payload);
        } catch (const std::exception&) {
            v2.reset();
        }
        if (v2) {
            _v2 = new StrategyDraftV2Sheet(
                *v2, false, [this](QString name, QString note) { runDetached(finalize(name, note)); },
                [this] { runDetached(refine()); }, std::move(saveCadence));
        } else {
            _fallback = QStringLiteral("invalid payload");
        }
    } else {
        std::optional<StrategyDraftPayloadV1> v1;
        try {
            v1 = StrategyDraftPayloadV1::fromJson(*payload);
        } catch (const std::exception&) {
            v1.reset();
        }
        if (v1) {
            _v1 = new StrategyDraftRatificationCardV3(
                *v1, false, [this] { runDetached(finalize(std::nullopt, std::nullopt)); },
                [this] { runDetached(refine()); });
        } else {
            _fallback = QStringLiteral("invalid payload");
        }
    }
    if (_v1)
        layout->addWidget(_v1);
    else if (_v2)
        layout->addWidget(_v2);
    else
        layout->addWidget(strategistFallback(QStringLiteral("strategy draft"), _fallback));
}

void StrategyDraftCardMessage::setBusy(bool busy)
{
    _busy = busy;
    if (_v1)
        QTimer::singleShot(0, _v1, [card = _v1, busy] { card->setBusy(busy); });
    if (_v2)
        _v2->setBusy(busy);
}

QCoro::Task<> StrategyDraftCardMessage::refine()
{
    if (_busy)
        co_return;
    QPointer<StrategyDraftCardMessage> self(this);
    std::optional<QString> note;
    if (_prompt) {
        auto prompt = _prompt;
        note = co_await prompt();
    } else {
        note = co_await strategistNoteOver(this);
    }
    if (!self || !note || note->trimmed().isEmpty() || _busy)
        co_return;
    setBusy(true);
    if (_chat)
        co_await _chat->refineProposal(_interruptId, note->trimmed());
    if (self)
        setBusy(false);
}

QCoro::Task<> StrategyDraftCardMessage::finalize(
    std::optional<QString> name, std::optional<QString> narrative)
{
    if (_busy)
        co_return;
    QPointer<StrategyDraftCardMessage> self(this);
    setBusy(true);
    if (_chat)
        co_await _chat->finalizeStrategyDraft(_interruptId, name, narrative);
    if (self)
        setBusy(false);
}

// --- question card message ------------------------------------------------------

QuestionCardMessage::QuestionCardMessage(const Message& message, ChatService* chat, QWidget* parent)
    : QWidget(parent)
    , _interruptId(strategistInterruptId(message))
    , _chat(chat)
{
    auto* layout = new QVBoxLayout(this);
    Zoom::setMargins(this, layout, 0, 0, 0, 12);
    const Json* payload = json::find(message.metadataOrEmpty(), "payload");
    std::optional<QuestionCardPayloadV1> parsed;
    if (!payload || !payload->is_object()) {
        _fallback = QStringLiteral("no payload");
    } else {
        try {
            parsed = QuestionCardPayloadV1::fromJson(*payload);
        } catch (const std::exception&) {
            parsed.reset();
        }
        if (!parsed)
            _fallback = QStringLiteral("invalid payload");
    }
    if (!parsed) {
        layout->addWidget(strategistFallback(QStringLiteral("question card"), _fallback));
        return;
    }
    QuestionCardSpec spec;
    spec.kind = parsed->kind;
    spec.question = parsed->question;
    spec.options = parsed->options;
    if (parsed->minSelections)
        spec.minSelections = static_cast<int>(*parsed->minSelections);
    if (parsed->maxSelections)
        spec.maxSelections = static_cast<int>(*parsed->maxSelections);
    spec.allowFreeText = parsed->allowFreeText;
    spec.allowEmpty = parsed->allowEmpty;
    QPointer<QuestionCardMessage> self(this);
    _card = new QuestionCard(spec, [self](const QuestionResponse& response) {
        if (self)
            runDetached(self->submit(response.selectedValues, response.freeText, response.confirmed));
    });
    layout->addWidget(_card);
    if (_chat)
        connect(_chat, &ChatService::changed, this, &QuestionCardMessage::applyDimmed);
    applyDimmed();
}

void QuestionCardMessage::applyDimmed()
{
    _dimmed = !_submission.isLoading() && _chat && (_chat->isSending() || _chat->isStreaming());
    if (!_card)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_card->graphicsEffect());
    if (_dimmed && !effect) {
        effect = new QGraphicsOpacityEffect(_card);
        effect->setOpacity(0.45);
        _card->setGraphicsEffect(effect);
    } else if (!_dimmed && effect) {
        _card->setGraphicsEffect(nullptr);
    }
}

QCoro::Task<> QuestionCardMessage::submit(
    QStringList values, std::optional<QString> freeText, std::optional<bool> confirmed)
{
    if (_submission.isLoading() || _dimmed)
        co_return;
    QPointer<QuestionCardMessage> self(this);
    _submission.begin();
    if (_card)
        _card->setSubmitting(true);
    if (_chat)
        co_await _chat->sendQuestionResponse(_interruptId, values, freeText, confirmed);
    if (!self)
        co_return;
    _submission.set({});
    if (_card)
        _card->setSubmitting(false);
    applyDimmed();
}

namespace strategist {

void registerInterruptCards(CadenceSave saveCadence)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    approvals::registerInterruptCard(ChatPayloadKind::questionCardV1,
        [](const Message& message, ChatService* chat, QWidget* parent) -> QWidget* {
            return new QuestionCardMessage(message, chat, parent);
        });
    const approvals::InterruptCardMaker draft
        = [saveCadence](const Message& message, ChatService* chat, QWidget* parent) -> QWidget* {
        return new StrategyDraftCardMessage(message, chat, saveCadence, parent);
    };
    approvals::registerInterruptCard(ChatPayloadKind::strategyDraftV1, draft);
    approvals::registerInterruptCard(ChatPayloadKind::strategyDraftV2, draft);
}

} // namespace strategist
