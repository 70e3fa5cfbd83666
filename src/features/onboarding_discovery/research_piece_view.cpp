#include "features/onboarding_discovery/research_piece_view.h"

#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_skeleton.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
using namespace research_piece_card;

// The done mark of a collapsed card: icon, 6 px, a light caption.
QWidget* doneMark(KitIcon icon, const KitInk& colour, const QString& label, QWidget* parent)
{
    auto* mark = new QWidget(parent);
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(mark, row, 6);
    row->addWidget(new KitIconView(icon, 16, colour, mark));
    row->addWidget(new KitLabel(label, KitText::captionLight, ink(&AppTheme::txtTertiary), mark));
    return mark;
}
} // namespace

ResearchPieceView::ResearchPieceView(
    ResearchPieceStore& store, ResearchSubstepEntry entry, Actions actions, QWidget* parent)
    : QWidget(parent)
    , _store(&store)
    , _entry(std::move(entry))
    , _actions(std::move(actions))
{
    setObjectName(QStringLiteral("research-piece-") + _entry.id);
    auto* header = new KitLabel(_entry.title, KitText::subtitle, ink(&AppTheme::txtPrimary));
    auto* body = new QWidget;
    _bodyColumn = new QVBoxLayout(body);
    Zoom::setMargins(body, _bodyColumn, 0, 0, 0, 0);
    Zoom::setSpacing(body, _bodyColumn, 8);
    if (_entry.description && !_entry.description->isEmpty())
        _bodyColumn->addWidget(
            new KitLabel(*_entry.description, KitText::small, ink(&AppTheme::txtSecondary), body));
    _line = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), body);
    _line->setObjectName(QStringLiteral("research-piece-line"));
    _bodyColumn->addWidget(_line);
    _skeleton = new OnboardingSkeleton(body);
    _bodyColumn->addWidget(_skeleton);
    _failure = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), body);
    _failure->setObjectName(QStringLiteral("research-piece-failure"));
    _bodyColumn->addWidget(_failure);
    _editor = new ElegantTextField(body);
    _editor->setObjectName(QStringLiteral("research-piece-editor"));
    _editor->setKeyboard(ElegantTextField::Keyboard::multiline);
    _editor->setLines(4, 14);
    _editor->setHint(editorHint);
    _editorBox = _editor;
    _bodyColumn->addWidget(_editor);
    QPointer<ResearchPieceView> self(this);
    connect(_editor, &ElegantTextField::textChanged, this, [self](const QString& text) {
        if (self && self->_store)
            self->_store->setText(self->_entry.id, text);
    });
    auto* looksRight = new TextActionButton(QStringLiteral("Looks right"), body);
    looksRight->setObjectName(QStringLiteral("research-piece-looks-right"));
    connect(looksRight, &TextActionButton::activated, this, [self] {
        if (self && self->_store)
            self->_store->approve(self->_entry.id);
    });
    _looksRight = looksRight;
    _bodyColumn->addWidget(looksRight, 0, Qt::AlignRight);

    _accordion = new ElegantAccordion(header, body, true, this);
    _accordion->setControlledExpanded(true);
    // One slot whose content changes: the accordion only ever adds a
    // trailing widget.
    _trailing = new QWidget(_accordion);
    auto* slot = new QHBoxLayout(_trailing);
    slot->setContentsMargins(0, 0, 0, 0);
    _accordion->setTrailing(_trailing);
    connect(_accordion, &ElegantAccordion::expansionChanged, this, [self](bool expand) {
        if (self && self->_store)
            headerRequested(*self->_store, self->_entry.id, expand);
        // The store decides; a refused request snaps back.
        if (self)
            self->refresh();
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_accordion);
    refresh();
}

void ResearchPieceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (_store) {
        const PieceCardView view = viewFor(*_store, _entry.id, width());
        rebuildControls(view);
    }
}

void ResearchPieceView::refresh()
{
    if (!_store)
        return;
    const PieceCardView view = viewFor(*_store, _entry.id, width() > 0 ? width() : 1008);
    const std::optional<ResearchPiece> piece = _store->piece(_entry.id);
    // Only a piece whose look changed is touched.
    const QString drawn = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                              .arg(int(view.state))
                              .arg(int(view.trailing))
                              .arg(view.expanded)
                              .arg(view.showLooksRight)
                              .arg(int(view.controls))
                              .arg(view.retryEnabled)
                              .arg(piece ? piece->message.value_or(QString()) : QString())
                              .arg(piece ? piece->text : QString());
    if (drawn == _drawn)
        return;
    _drawn = drawn;
    const PieceCopy& copy = copyFor(view.state);

    const QString trailingKey = view.trailing == Trailing::approved ? QStringLiteral("approved")
        : view.trailing == Trailing::skipped                        ? QStringLiteral("skipped")
                                                                    : QStringLiteral("chip");
    if (trailingKey != _trailingKey) {
        _trailingKey = trailingKey;
        QLayout* slot = _trailing->layout();
        while (QLayoutItem* item = slot->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        _chip = nullptr;
        QWidget* next = nullptr;
        if (view.trailing == Trailing::approved)
            next = doneMark(
                KitIcon::check, fixedInk(AppTheme::accent), QStringLiteral("Looks right"), _trailing);
        else if (view.trailing == Trailing::skipped)
            next = doneMark(KitIcon::chevronRight, ink(&AppTheme::txtTertiary),
                QStringLiteral("Skipped for now"), _trailing);
        else {
            _chip = new ElegantToneChip(copy.label, copy.tone, false, _trailing);
            next = _chip;
        }
        slot->addWidget(next);
    }
    if (_chip) {
        _chip->setText(copy.label);
        _chip->setTone(copy.tone);
    }
    _accordion->setAccentColour(
        view.accent ? std::optional<QColor>(ElegantSurface::toneColour(*view.accent)) : std::nullopt);
    _accordion->setControlledExpanded(view.expanded);

    _line->setText(copy.line.value_or(QString()));
    _line->setVisible(copy.line.has_value());
    const bool loading = !piece || piece->status == ResearchPiece::Status::loading;
    const bool failed = piece && piece->status == ResearchPiece::Status::error;
    const bool ready = piece && piece->isReady();
    _skeleton->setVisible(loading);
    _failure->setText(failed ? piece->message.value_or(QString()) : QString());
    _failure->setVisible(failed && piece->message && !piece->message->isEmpty());
    _editor->setVisible(ready);
    if (ready && _editor->text() != piece->text)
        _editor->setText(piece->text);
    _editor->setReadOnly(!view.bodyFocusable);
    _editor->setFocusPolicy(view.bodyFocusable ? Qt::StrongFocus : Qt::NoFocus);
    _looksRight->setVisible(view.showLooksRight);
    rebuildControls(view);
}

void ResearchPieceView::rebuildControls(const PieceCardView& view)
{
    const QString key = QStringLiteral("%1/%2").arg(int(view.controls)).arg(view.retryEnabled);
    if (key == _controlsKey)
        return;
    _controlsKey = key;
    if (_controls) {
        _controls->hide();
        _controls->deleteLater();
        _controls = nullptr;
    }
    if (view.controls == ControlsLayout::none)
        return;
    QPointer<ResearchPieceView> self(this);
    const QString id = _entry.id;
    auto retry = [self, id] {
        if (self && self->_store)
            self->_store->retry(id);
    };
    auto skip = [self, id] {
        if (self && self->_store)
            self->_store->skip(id);
    };
    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("research-piece-controls"));
    auto* row = new QHBoxLayout(controls);
    Zoom::setMargins(controls, row, 0, 8, 0, 0);
    Zoom::setSpacing(controls, row, view.controls == ControlsLayout::wide ? 12 : 8);
    row->addStretch(1);
    auto* answer = new PrimaryButton(QStringLiteral("Answer"), controls);
    answer->setObjectName(QStringLiteral("research-piece-answer"));
    connect(answer, &PrimaryButton::activated, this, [self] {
        if (self && self->_actions.answer)
            self->_actions.answer();
    });
    row->addWidget(answer);
    if (view.controls == ControlsLayout::wide) {
        auto* again = new TextActionButton(QStringLiteral("Try again"), controls);
        again->setObjectName(QStringLiteral("research-piece-retry"));
        again->setEnabled(view.retryEnabled);
        connect(again, &TextActionButton::activated, this, retry);
        row->addWidget(again);
        auto* later = new TextActionButton(QStringLiteral("Skip for now"), controls);
        later->setObjectName(QStringLiteral("research-piece-skip"));
        connect(later, &TextActionButton::activated, this, skip);
        row->addWidget(later);
    } else {
        auto* more = new TextActionButton(QString(), controls);
        more->setObjectName(QStringLiteral("research-piece-more"));
        more->setIcon(KitIcon::ellipsis);
        const bool canRetry = view.retryEnabled;
        QPointer<TextActionButton> anchor(more);
        connect(more, &TextActionButton::activated, this, [anchor, canRetry, retry, skip] {
            if (!anchor)
                return;
            enum class Option { retry, skip };
            QList<ElegantPopupItem<Option>> items {
                { Option::retry, QStringLiteral("Try again"), KitIcon::refresh, {}, canRetry },
                { Option::skip, QStringLiteral("Skip for now"), KitIcon::chevronRight },
            };
            ElegantPopupOptions options;
            options.align = PopupAlign::end;
            showElegantPopup<Option>(
                anchor, items,
                [retry, skip, canRetry](Option option) {
                    switch (option) {
                    case Option::retry:
                        if (canRetry)
                            retry();
                        return;
                    case Option::skip:
                        skip();
                        return;
                    }
                },
                options);
        });
        row->addWidget(more);
    }
    row->addStretch(1);
    _controls = controls;
    _bodyColumn->addWidget(controls);
}

QWidget* settledPieceRow(const ResearchSubstepEntry& entry, const ResearchPieceStatus* status,
    std::function<void()> reopen, QWidget* parent)
{
    const bool skipped = status && status->status == u"SKIPPED";
    const QString label = skipped                    ? QStringLiteral("Skipped")
        : status && status->isAnsweredViaInterview() ? QStringLiteral("Answered")
                                                     : QStringLiteral("Done");
    auto* card = new ElegantCard(parent);
    card->setObjectName(QStringLiteral("research-settled-") + entry.id);
    card->setPadding(KitInsets::symmetric(20, 16));
    card->setRadius(6);
    card->setTappable(true);
    QObject::connect(card, &ElegantCard::activated, card, [reopen = std::move(reopen)] {
        if (reopen)
            reopen();
    });
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(card, row, 12);
    row->addWidget(new KitIconView(skipped ? KitIcon::chevronRight : KitIcon::check, 16,
        skipped ? ink(&AppTheme::txtTertiary) : fixedInk(AppTheme::accent), card));
    row->addWidget(new KitLabel(entry.title, KitText::subtitle, ink(&AppTheme::txtPrimary), card), 1);
    row->addWidget(new KitLabel(label, KitText::small, ink(&AppTheme::txtSecondary), card));
    card->bodyLayout()->addLayout(row);
    return card;
}
