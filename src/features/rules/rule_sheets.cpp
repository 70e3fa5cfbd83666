#include "features/rules/rule_sheets.h"

#include "base/async.h"
#include "data/planning/rule_wording.h"
#include "data/planning/scope_tags.h"
#include "features/rules/rule_parts.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/primary_button.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/follow_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

using scope_choice::ScopeMode;

namespace {

void clearSheetLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
}

struct ModeText {
    ScopeMode mode;
    const char* title;
    const char* description;
};

const ModeText kModes[] = {
    { ScopeMode::everywhere, "Everywhere", "I'll check this against everything I see." },
    { ScopeMode::messaging, "Message channels", "WhatsApp, Instagram DMs, Messenger." },
    { ScopeMode::engagement, "Comments & replies", "X, LinkedIn, Facebook, Instagram." },
    { ScopeMode::tracking, "What I track", "News, social platforms, and everything I watch." },
    { ScopeMode::business, "Business tools", "Razorpay, Zoho, and the other apps you connect." },
    { ScopeMode::subject, "A person or topic", "Something specific I already track for you." },
};

QHBoxLayout* buttonRow(QWidget*& cancel, PrimaryButton*& save)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancelButton = new CleanButton(QStringLiteral("Cancel"), CleanButtonVariant::ghost);
    cancel = cancelButton;
    save = new PrimaryButton(QStringLiteral("Save"));
    row->addWidget(cancelButton);
    row->addWidget(save);
    return row;
}

QCoro::Task<> fillSubjects(
    QPointer<ScopePickerForm> form, std::function<QCoro::Task<QList<Subject>>()> loadSubjects)
{
    const QList<Subject> subjects = co_await loadSubjects();
    if (form)
        form->setSubjects(subjects);
}

} // namespace

ScopePickerForm::ScopePickerForm(const QStringList& tags, QWidget* parent)
    : QWidget(parent)
    , _choice(scope_choice::ScopeChoice::read(tags))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(ZoomScope::px(this, 10));
    layout->addWidget(new KitLabel(
        QStringLiteral("Pick where I should check for this."), KitText::body, ink(&AppTheme::txtSecondary)));
    _modes = new QVBoxLayout;
    _modes->setSpacing(ZoomScope::px(this, 8));
    layout->addLayout(_modes);
    _warning = new KitLabel({}, KitText::small, ink(&AppTheme::warningClr));
    layout->addWidget(_warning);
    QWidget* cancel = nullptr;
    layout->addLayout(buttonRow(cancel, _save));
    connect(static_cast<CleanButton*>(cancel), &CleanButton::activated, this, &ScopePickerForm::cancelled);
    connect(_save, &PrimaryButton::activated, this, [this] {
        if (!_choice.canSave())
            return;
        if (const std::optional<QStringList> tags = _choice.submit())
            Q_EMIT saved(*tags);
        else
            Q_EMIT cancelled();
    });
    render();
}

void ScopePickerForm::setSubjects(const QList<Subject>& subjects)
{
    _subjects.set(subjects);
    render();
}

void ScopePickerForm::render()
{
    // The rows are built again for each choice: a row chosen from the
    // keyboard keeps the focus on its new self.
    const QWidget* focused = QApplication::focusWidget();
    const QString focusedName = focused && isAncestorOf(focused) ? focused->accessibleName() : QString();
    bool refocus = false;
    for (int i = 0; i < _modes->count() && !focusedName.isEmpty(); ++i) {
        if (QWidget* holder = _modes->itemAt(i)->widget())
            refocus = refocus || holder->isAncestorOf(focused);
    }
    clearSheetLayout(_modes);
    QList<QWidget*> rows;
    for (const ModeText& m : kModes) {
        rows << modeRow(m.mode, QString::fromUtf8(m.title), QString::fromUtf8(m.description));
        _modes->addWidget(rows.last());
    }
    for (QWidget* row : std::as_const(rows)) {
        if (!refocus)
            break;
        for (QWidget* w : row->findChildren<QWidget*>()) {
            if (w->accessibleName() == focusedName && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus(Qt::TabFocusReason);
                refocus = false;
                break;
            }
        }
    }
    const QString warning = _choice.droppedWarning();
    _warning->setText(warning);
    _warning->setVisible(!warning.isEmpty());
    _save->setEnabled(_choice.canSave());
}

QWidget* ScopePickerForm::modeRow(ScopeMode mode, const QString& title, const QString& description)
{
    const bool selected = _choice.mode() == mode;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    CardStyle style;
    style.padding = KitInsets::all(12);
    style.elevation = ElegantElevation::flat;
    auto* card = new ElegantCard(style);
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    if (selected)
        card->setAccentColour(accent);
    card->setTappable(true);
    card->setAccessibleName(title);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(this, row, 10);
    auto* marker = new KitLabel(selected ? QStringLiteral("\u25C9") : QStringLiteral("\u25CB"),
        KitText::title, selected ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtTertiary));
    marker->setObjectName(QStringLiteral("modeMarker"));
    row->addWidget(marker, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    Zoom::setSpacing(this, texts, 2);
    texts->addWidget(new KitLabel(title, KitText::subtitle));
    texts->addWidget(new KitLabel(description, KitText::small, ink(&AppTheme::txtSecondary)));
    row->addLayout(texts, 1);
    card->bodyLayout()->addLayout(row);
    connect(card, &ElegantCard::activated, this, [this, mode] {
        _choice.selectMode(mode);
        render();
    });
    column->addWidget(card);
    if (selected) {
        if (QWidget* sub = subControls(mode)) {
            sub->setContentsMargins(ZoomScope::px(this, 28), 0, 0, 0);
            column->addWidget(sub);
        }
    }
    return holder;
}

namespace {

// One item of a mode's set: a ticked or empty box and its label; a click,
// Space or Enter anywhere on the row toggles it.
class ScopeCheckRow : public KitTapWidget {
public:
    ScopeCheckRow(const QString& label, bool checked, std::function<void()> onToggle)
        : KitTapWidget(std::move(onToggle))
    {
        setAccessibleName(label);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(
            ZoomScope::px(this, 8), ZoomScope::px(this, 8), ZoomScope::px(this, 8), ZoomScope::px(this, 8));
        layout->setSpacing(ZoomScope::px(this, 10));
        _box = new PlanCheckBox;
        _box->setState(checked, false);
        _box->setFocusPolicy(Qt::NoFocus);
        _box->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(_box);
        layout->addWidget(new KitLabel(label, KitText::body), 1);
    }
    bool isChecked() const { return _box->isTicked(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!isHovered() && !isPressed())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitPaint::stateOverlay(painter, this, KitPaint::roundedRect(QRectF(rect()), pxf(8)));
    }

private:
    PlanCheckBox* _box = nullptr;
};

} // namespace

QWidget* ScopePickerForm::checkRow(const QString& label, bool checked, std::function<void()> toggle)
{
    return new ScopeCheckRow(label, checked, [this, toggle] {
        toggle();
        render();
    });
}

QWidget* ScopePickerForm::subControls(ScopeMode mode)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(0);
    const auto vocabulary = [&](const QList<scope_tags::VocabularyEntry>& list) {
        for (const scope_tags::VocabularyEntry& entry : list) {
            const QString slug = entry.slug;
            layout->addWidget(checkRow(entry.displayName, _choice.isSelected(mode, slug),
                [this, mode, slug] { _choice.toggle(mode, slug); }));
        }
    };
    switch (mode) {
    case ScopeMode::everywhere:
        delete box;
        return nullptr;
    case ScopeMode::messaging:
        vocabulary(scope_tags::messageChannels());
        break;
    case ScopeMode::engagement:
        vocabulary(scope_tags::replyPlatforms());
        break;
    case ScopeMode::business:
        vocabulary(scope_tags::businessVendors());
        break;
    case ScopeMode::tracking: {
        layout->addWidget(checkRow(QStringLiteral("Everything I watch"), _choice.trackingEverything(),
            [this] { _choice.setTrackingEverything(!_choice.trackingEverything()); }));
        if (!_choice.trackingEverything()) {
            for (const QString& pipeline : scope_tags::trackingPipelines()) {
                layout->addWidget(
                    checkRow(scope_tags::pipelineDisplayName(pipeline), _choice.isSelected(mode, pipeline),
                        [this, pipeline] { _choice.toggle(ScopeMode::tracking, pipeline); }));
            }
        }
        auto* keepSkip = new ElegantSegmentedControl({ { true, QStringLiteral("Keep things like this") },
            { false, QStringLiteral("Skip these quietly") } });
        keepSkip->setSelectedValue(_choice.trackingKeep());
        connect(keepSkip, &ElegantSegmentedControl::valueChosen, this, [this](const QVariant& value) {
            _choice.setTrackingKeep(value.toBool());
            render();
        });
        layout->addWidget(keepSkip);
        break;
    }
    case ScopeMode::subject:
        if (!_subjects.isSettled()) {
            layout->addWidget(new CircularLoader);
        } else if (_subjects.valueOrEmpty().isEmpty()) {
            layout->addWidget(new KitLabel(QStringLiteral("You haven't added any people or topics yet."),
                KitText::small, ink(&AppTheme::txtSecondary)));
        } else {
            for (const Subject& subject : _subjects.valueOrEmpty()) {
                const QString id = subject.id;
                layout->addWidget(checkRow(subject.name.isEmpty() ? QStringLiteral("Unnamed") : subject.name,
                    _choice.isSelected(mode, id), [this, id] { _choice.toggle(ScopeMode::subject, id); }));
            }
        }
        break;
    }
    return box;
}

ActionEditorForm::ActionEditorForm(const std::optional<DecisionAction>& existing, QWidget* parent)
    : QWidget(parent)
{
    const ActionEditorResult start = action_editor::startValues(existing);
    _requiresApproval = start.requiresApproval;
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(ZoomScope::px(this, 10));
    layout->addWidget(new KitLabel(QStringLiteral("What would you have me do?"), KitText::subtitle));
    _prose = new ElegantTextField;
    _prose->setHint(QStringLiteral("e.g. draft a measured reply on Twitter"));
    _prose->setLines(3, 6);
    _prose->setAutofocus(true);
    _prose->setText(start.prose);
    layout->addWidget(_prose);
    auto* importanceRow = new QHBoxLayout;
    importanceRow->addWidget(
        new KitLabel(QStringLiteral("How important is this option?"), KitText::small), 1);
    _importance
        = new ElegantToneChip(rule_wording::importanceWord(start.relevanceScore), ElegantTone::neutral);
    importanceRow->addWidget(_importance);
    layout->addLayout(importanceRow);
    _relevance = new rule_parts::StepSlider(1, 10);
    _relevance->setValue(start.relevanceScore);
    layout->addWidget(_relevance);
    layout->addWidget(new KitLabel(QStringLiteral("When should I send this?"), KitText::small));
    auto* send = new ElegantSegmentedControl(
        { { true, QStringLiteral("Draft it for me") }, { false, QStringLiteral("Send it when I'm sure") } });
    send->setSelectedValue(_requiresApproval);
    connect(send, &ElegantSegmentedControl::valueChosen, this, [this, send](const QVariant& value) {
        _requiresApproval = value.toBool();
        send->setSelectedValue(value);
    });
    layout->addWidget(send);
    QWidget* cancel = nullptr;
    layout->addLayout(buttonRow(cancel, _save));
    connect(static_cast<CleanButton*>(cancel), &CleanButton::activated, this, &ActionEditorForm::cancelled);
    connect(_save, &PrimaryButton::activated, this, [this] {
        if (const auto result = action_editor::result(_prose->text(), _relevance->value(), _requiresApproval))
            Q_EMIT saved(*result);
    });
    connect(_prose, &ElegantTextField::textChanged, this, &ActionEditorForm::refresh);
    connect(_relevance, &QSlider::valueChanged, this, &ActionEditorForm::refresh);
    refresh();
}

void ActionEditorForm::refresh()
{
    _save->setEnabled(action_editor::canSave(_prose->text()));
    _importance->setText(rule_wording::importanceWord(_relevance->value()));
}

namespace rule_sheets {

QCoro::Task<std::optional<QStringList>> pickScope(
    const QWidget* context, QStringList tags, std::function<QCoro::Task<QList<Subject>>()> loadSubjects)
{
    const OverlayContent<QStringList> content
        = [tags, loadSubjects](const OverlayCloser<QStringList>& closer) {
              auto* form = new ScopePickerForm(tags);
              QObject::connect(form, &ScopePickerForm::saved, form,
                  [closer](const QStringList& next) { closer.close(next); });
              QObject::connect(form, &ScopePickerForm::cancelled, form, [closer] { closer.dismiss(); });
              if (loadSubjects) {
                  runDetached(fillSubjects(QPointer<ScopePickerForm>(form), loadSubjects));
              } else {
                  form->setSubjects({});
              }
              return form;
          };
    ElegantSheetOptions options;
    options.title = QStringLiteral("Where does this rule apply?");
    options.scrollable = true;
    co_return co_await showElegantSheet<QStringList>(context, content, options);
}

QCoro::Task<std::optional<ActionEditorResult>> editAction(
    const QWidget* context, std::optional<DecisionAction> existing)
{
    const OverlayContent<ActionEditorResult> content
        = [existing](const OverlayCloser<ActionEditorResult>& closer) {
              auto* form = new ActionEditorForm(existing);
              QObject::connect(form, &ActionEditorForm::saved, form,
                  [closer](const ActionEditorResult& r) { closer.close(r); });
              QObject::connect(form, &ActionEditorForm::cancelled, form, [closer] { closer.dismiss(); });
              return form;
          };
    ElegantSheetOptions options;
    options.title = existing ? QStringLiteral("Edit action") : QStringLiteral("Add an action");
    options.scrollable = true;
    co_return co_await showElegantSheet<ActionEditorResult>(context, content, options);
}

} // namespace rule_sheets
