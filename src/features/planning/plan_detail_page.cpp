#include "features/planning/plan_detail_page.h"

#include "base/async.h"
#include "features/planning/follow_up_plans_view_model.h"
#include "features/planning/person_picker_sheet.h"
#include "features/planning/plan_detail_view_model.h"
#include "features/planning/planning_widgets.h"
#include "shell/app_scaffold.h"
#include "ui/content/content_fonts.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

ElegantTone timelineTone(plan_timeline::Tone tone)
{
    switch (tone) {
    case plan_timeline::Tone::success:
        return ElegantTone::success;
    case plan_timeline::Tone::warning:
        return ElegantTone::warning;
    case plan_timeline::Tone::info:
        return ElegantTone::info;
    case plan_timeline::Tone::critical:
        return ElegantTone::critical;
    case plan_timeline::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

ElegantTone planStatusTone(FollowUpPlansViewModel::Tone tone)
{
    switch (tone) {
    case FollowUpPlansViewModel::Tone::info:
        return ElegantTone::info;
    case FollowUpPlansViewModel::Tone::success:
        return ElegantTone::success;
    case FollowUpPlansViewModel::Tone::warning:
        return ElegantTone::warning;
    case FollowUpPlansViewModel::Tone::critical:
        return ElegantTone::critical;
    case FollowUpPlansViewModel::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

// One chip of the person strip: a label, the accent look while selected and an
// optional small dot in a person's tone before the label.
class ScopeChip : public KitWidget {
public:
    ScopeChip(QString label, bool selected, std::optional<QColor> dot, std::function<void(QWidget*)> onTap)
        : _label(std::move(label))
        , _selected(selected)
        , _dot(std::move(dot))
        , _onTap(std::move(onTap))
    {
        setClickable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(_label);
        if (_selected)
            setAccessibleDescription(QStringLiteral("selected"));
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(labelFont());
        const int dot = _dot ? px(6) + px(6) : 0;
        return QSize(px(12) + dot + fm.horizontalAdvance(_label) + px(12), fm.height() + px(12));
    }

protected:
    void clicked() override
    {
        if (_onTap)
            _onTap(this);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::accent));
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = _selected ? AppTheme::withAlpha(accent, 0.12) : QColor(Qt::transparent);
        if (!_selected && isHovered())
            fill = AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.05);
        p.setPen(QPen(_selected ? AppTheme::withAlpha(accent, 0.5) : AppTheme::bdrNeutral(this), 1));
        p.setBrush(fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        qreal x = px(12);
        if (_dot) {
            const qreal d = pxf(6);
            p.setPen(Qt::NoPen);
            p.setBrush(*_dot);
            p.drawEllipse(QRectF(x, (height() - d) / 2, d, d));
            x += d + px(6);
        }
        p.setFont(labelFont());
        p.setPen(_selected ? accent : AppTheme::txtPrimary(this));
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
    }

private:
    QFont labelFont() const
    {
        return ContentFonts::pixelFont(px(13), _selected ? QFont::DemiBold : QFont::Medium);
    }

    QString _label;
    bool _selected = false;
    std::optional<QColor> _dot;
    std::function<void(QWidget*)> _onTap;
};

// A timeline step's dot, a circle of 12 pixels: a solid disc in the tone's
// colour (filled), the tone at 35 % inside a 1.5-pixel ring of it (half), or
// an empty 1.5-pixel ring in the border colour at 60 % (hollow).
class StepDot : public KitWidget {
public:
    StepDot(plan_timeline::Dot look, ElegantTone tone)
        : _look(look)
        , _tone(tone)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return { px(12), px(12) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal ring = pxf(1.5);
        const QRectF circle = QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
        const QColor colour = ElegantSurface::toneColour(_tone);
        switch (_look) {
        case plan_timeline::Dot::filled:
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(rect()));
            return;
        case plan_timeline::Dot::half:
            p.setPen(QPen(colour, ring));
            p.setBrush(AppTheme::withAlpha(colour, 0.35));
            p.drawEllipse(circle);
            return;
        case plan_timeline::Dot::hollow:
            break;
        }
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrMedium(this), 0.6), ring));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
    }

private:
    plan_timeline::Dot _look;
    ElegantTone _tone;
};

// The "View someone…" sheet over `anchor`; the person tapped is focused.
QCoro::Task<> focusPicked(QPointer<QWidget> anchor, QPointer<PlanDetailViewModel> vm)
{
    if (!vm)
        co_return;
    const QList<SequenceEnrollment> people = vm->enrollments();
    const std::optional<QString> picked = co_await PersonPickerSheet::pick(anchor, people);
    if (vm && picked)
        vm->focusOn(*picked);
}

// The parts of a section key, joined with a separator no text holds.
QString joinKey(const QStringList& parts)
{
    return parts.join(QChar(0x1f));
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// What a timeline cell shows, the focused person's part included.
QString cellKey(
    const plan_timeline::Cell& cell, const QList<SequenceEnrollment>& people, std::optional<int> focused)
{
    QStringList parts { QStringLiteral("cell"), QString::number(cell.position), QString::number(cell.order),
        cell.number, cell.day, cell.brief, QString::number(int(cell.kind)), flag(cell.expanded),
        flag(cell.last), cell.line, QString::number(cell.people.size()) };
    for (int index : cell.people) {
        const SequenceEnrollment& e = people.at(index);
        parts << e.id << e.displayContact() << QString::number(int(PlanDetailViewModel::enrollmentTone(e)));
    }
    if (cell.output && focused) {
        const plan_timeline::PersonOutput& out = *cell.output;
        parts << QStringLiteral("output") << people.at(*focused).id << QString::number(int(out.form))
              << out.text << (out.ink ? QString::number(int(*out.ink)) : QStringLiteral("-"))
              << flag(out.chevron) << out.detail << out.detailSubject << out.action << out.location
              << flag(out.primaryAction);
    }
    return joinKey(parts);
}

} // namespace

PlanDetailPage::PlanDetailPage(QString id, PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new PlanDetailViewModel(std::move(services), std::move(id), this);
    QWidget* body = planning_widgets::detailBody(this, _faces, _column);
    _faces->setLoadingFace(planning_widgets::skeletonFace(this, { 3, 2, 2, 2, 2 }));
    _faces->setFailedTitle(QStringLiteral("I couldn't load this plan"));
    _faces->setEmptyContent({ QStringLiteral("I couldn't find this plan"), {}, KitIcon::none, {} });
    connect(_faces, &LoadFaces::retryRequested, _vm, &PlanDetailViewModel::load);
    _status = new ElegantToneChip(QString(), ElegantTone::neutral);
    _actions = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Plan actions"));
    QPointer<PlanDetailViewModel> vm(_vm);
    connect(_actions, &ElegantIconButton::activated, this, [this, vm] {
        if (!vm || !_actions)
            return;
        planning_widgets::showActionMenu(_actions, vm->planActions(), [vm](PlanningAction action) {
            if (vm)
                vm->actOnPlan(action);
        });
    });
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.actions << _status.data() << _actions.data();
    _scaffold = AppScaffold::fill(this, _vm->title(), body, options);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    connect(_vm, &PlanDetailViewModel::changed, this, &PlanDetailPage::render);
    render();
    _vm->load();
}

void PlanDetailPage::render()
{
    _scaffold->setTitle(_vm->title());
    // A reload keeps the plan shown (and the focus and scroll position in
    // it) until its answer arrives; the skeleton stands only before the
    // first one.
    const bool shown = _vm->plan().has_value();
    if (_status) {
        _scaffold->setActionShown(_status, shown);
        if (shown) {
            _status->setText(sequence_enums::label(_vm->plan()->status));
            _status->setTone(planStatusTone(FollowUpPlansViewModel::statusTone(_vm->plan()->status)));
        }
    }
    if (_actions)
        _scaffold->setActionShown(_actions, shown);
    if (_vm->isLoading() && !shown) {
        _faces->setLoading();
        return;
    }
    if (const std::optional<QString> error = _vm->error()) {
        _faces->setFailed(planning_widgets::failureText(*error));
        return;
    }
    if (!shown) {
        _faces->setPhase(LoadFaces::Phase::empty);
        return;
    }
    QList<KeyedColumn::Section> sections;
    appendContent(sections);
    _column->setSections(sections);
    _faces->showContent();
}

void PlanDetailPage::appendContent(QList<KeyedColumn::Section>& sections)
{
    const Sequence& plan = *_vm->plan();
    const QList<SequenceEnrollment>& people = _vm->enrollments();

    QStringList deckKey { QStringLiteral("deck") };
    for (const PlanDetailViewModel::Figure& figure : _vm->figures())
        deckKey << QString::number(figure.value) << figure.label << flag(figure.attention);
    sections.append({ joinKey(deckKey), [this] {
                         ElegantCommandDeck::Settings deck;
                         deck.fillWidth = true; // as wide as the steps under it
                         for (const PlanDetailViewModel::Figure& figure : _vm->figures()) {
                             DeckStat stat { QString::number(figure.value), figure.label };
                             if (figure.attention)
                                 stat.colour = AppTheme::warningClr(this);
                             deck.stats << stat;
                         }
                         return new ElegantCommandDeck(deck);
                     } });
    const QString description = plan.description.value_or(QString()).trimmed();
    if (!description.isEmpty())
        sections.append({ QStringLiteral("description\x1f") + description, [description]() -> QWidget* {
                             return new KitLabel(description, KitText::body, ink(&AppTheme::txtSecondary));
                         } });

    if (!people.isEmpty()) {
        QStringList stripKey { QStringLiteral("strip") };
        for (const PlanDetailViewModel::Chip& chip : _vm->strip())
            stripKey << chip.label
                     << (chip.enrollment ? QString::number(*chip.enrollment) : QStringLiteral("-"))
                     << flag(chip.selected)
                     << (chip.dot ? QString::number(int(*chip.dot)) : QStringLiteral("-"));
        sections.append({ joinKey(stripKey), [this] { return buildStrip(); } });
    }

    const QList<plan_timeline::Cell> cells = _vm->cells();
    if (cells.isEmpty())
        sections.append({ QStringLiteral("no-steps"), []() -> QWidget* {
                             auto* card = new ElegantCard;
                             card->bodyLayout()->addWidget(
                                 new KitLabel(QStringLiteral("This plan has no steps yet."), KitText::small,
                                     ink(&AppTheme::txtTertiary)));
                             return card;
                         } });
    const std::optional<int> focused = _vm->focusedIndex();
    for (const plan_timeline::Cell& cell : cells)
        sections.append({ cellKey(cell, people, focused), [this, cell] { return buildCell(cell); } });
    const bool stops = plan.stopOnReply;
    sections.append({ QStringLiteral("closing\x1f") + flag(stops), [stops]() -> QWidget* {
                         auto* closing = new KitLabel(stops
                                 ? QStringLiteral("Stops automatically for anyone who replies.")
                                 : QStringLiteral("Keeps going even after someone replies."),
                             KitText::small, ink(&AppTheme::txtTertiary));
                         QFont italic = closing->font();
                         italic.setItalic(true);
                         closing->setFont(italic);
                         return closing;
                     } });

    if (people.isEmpty()) {
        sections.append({ QStringLiteral("nobody"), []() -> QWidget* {
                             auto* card = new ElegantCard;
                             card->bodyLayout()->addWidget(new KitLabel(
                                 QStringLiteral("Nobody is on this plan yet. Ask me in chat to add someone."),
                                 KitText::small));
                             return card;
                         } });
        return;
    }
    QStringList peopleKey { QStringLiteral("people"), flag(_peopleOpen) };
    for (const SequenceEnrollment& e : people)
        peopleKey << e.id << e.displayContact() << _vm->manageLine(e) << PlanDetailViewModel::statusWords(e)
                  << QString::number(int(PlanDetailViewModel::enrollmentTone(e)))
                  << QString::number(int(e.status));
    sections.append({ joinKey(peopleKey), [this] { return buildPeople(); } });
}

QWidget* PlanDetailPage::buildStrip()
{
    QPointer<PlanDetailViewModel> vm(_vm);
    // One row that scrolls sideways.
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ZoomScope::px(this, 6));
    for (const PlanDetailViewModel::Chip& chip : _vm->strip()) {
        std::optional<QColor> dot;
        if (chip.dot)
            dot = ElegantSurface::toneColour(timelineTone(*chip.dot));
        const std::optional<int> target = chip.enrollment;
        row->addWidget(new ScopeChip(chip.label, chip.selected, dot, [vm, target](QWidget* self) {
            if (!vm)
                return;
            if (!target) {
                vm->focusOn(std::nullopt);
            } else if (*target >= 0) {
                vm->focusOn(vm->enrollments().at(*target).id);
            } else {
                // Everyone on the plan, searchable.
                const QPointer<QWidget> over(self);
                runDetached(focusPicked(over, vm));
            }
        }));
    }
    row->addStretch();
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("personStrip"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setWidget(strip);
    scroller->setFixedHeight(
        strip->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
    return scroller;
}

QWidget* PlanDetailPage::buildPeople()
{
    QPointer<PlanDetailViewModel> vm(_vm);
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(new KitLabel(QStringLiteral("Manage people"), KitText::subtitle), 1);
    headerRow->addWidget(new KitLabel(QString::number(_vm->enrollments().size()), KitText::small));
    // The rows are built once the section is opened (it starts closed).
    auto* people = new QWidget;
    auto* rows = new QVBoxLayout(people);
    for (int i = 0; _peopleOpen && i < _vm->enrollments().size(); ++i) {
        const SequenceEnrollment e = _vm->enrollments().at(i);
        if (i > 0)
            rows->addWidget(new ElegantDivider);
        auto* row = new QHBoxLayout;
        auto* words = new QVBoxLayout;
        auto* name = new KitLabel(e.displayContact(), KitText::captionSemiBold);
        name->setMaxLines(1);
        words->addWidget(name);
        const QString line = _vm->manageLine(e);
        if (!line.isEmpty())
            words->addWidget(new KitLabel(line, KitText::small, ink(&AppTheme::txtTertiary)));
        row->addLayout(words, 1);
        row->addWidget(new ElegantToneChip(
            PlanDetailViewModel::statusWords(e), timelineTone(PlanDetailViewModel::enrollmentTone(e))));
        auto* manage = new ElegantIconButton(KitIcon::ellipsis, QStringLiteral("Manage"));
        QPointer<ElegantIconButton> anchor(manage);
        connect(manage, &ElegantIconButton::activated, this, [vm, anchor, e] {
            if (!vm || !anchor)
                return;
            planning_widgets::showActionMenu(
                anchor, PlanDetailViewModel::enrollmentActions(e), [vm, e](PlanningAction action) {
                    if (vm)
                        vm->actOnEnrollment(e, action);
                });
        });
        row->addWidget(manage);
        rows->addLayout(row);
    }
    auto* accordion = new ElegantAccordion(header, people, _peopleOpen);
    connect(accordion, &ElegantAccordion::expansionChanged, this, [this](bool open) {
        const bool build = open && !_peopleOpen;
        _peopleOpen = open;
        if (build)
            QMetaObject::invokeMethod(this, &PlanDetailPage::render, Qt::QueuedConnection);
    });
    return accordion;
}

QWidget* PlanDetailPage::buildCell(const plan_timeline::Cell& cell)
{
    QPointer<PlanDetailViewModel> vm(_vm);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // One rail width for every dot, so the cards share one left edge.
    auto* railBox = new QWidget;
    railBox->setFixedWidth(ZoomScope::px(this, 24));
    auto* rail = new QVBoxLayout(railBox);
    rail->setContentsMargins(0, 0, 0, 0);
    rail->addWidget(
        new KitLabel(cell.number, KitText::small, ink(&AppTheme::txtTertiary)), 0, Qt::AlignHCenter);
    const plan_timeline::Dot look = plan_timeline::dot(cell.kind);
    rail->addWidget(new StepDot(look, timelineTone(plan_timeline::tone(cell.kind))), 0, Qt::AlignHCenter);
    rail->addStretch();
    row->addWidget(railBox);
    auto* card = new ElegantCard;
    auto* top = new QHBoxLayout;
    top->setSpacing(ZoomScope::px(this, 10));
    top->addWidget(new ElegantToneChip(cell.day, ElegantTone::info));
    auto* brief = new KitLabel(cell.brief, KitText::body);
    brief->setMaxLines(2);
    top->addWidget(brief, 1);
    top->addWidget(new ElegantToneChip(
        plan_timeline::chipText(cell.kind), timelineTone(plan_timeline::tone(cell.kind))));
    card->bodyLayout()->addLayout(top);
    if (!cell.line.isEmpty()) {
        const bool canOpen = !cell.people.isEmpty();
        auto* line = new TextActionButton(
            (canOpen ? (cell.expanded ? QStringLiteral("⌄ ") : QStringLiteral("› ")) : QString())
            + cell.line);
        line->setEnabled(canOpen);
        const qint64 order = cell.order;
        connect(line, &TextActionButton::activated, this, [vm, order] {
            if (vm)
                vm->toggle(order);
        });
        card->bodyLayout()->addWidget(line, 0, Qt::AlignLeft);
        if (canOpen && cell.expanded) {
            auto* chips = new QWidget;
            auto* flow = new KitFlowLayout(chips, ZoomScope::px(this, 6), ZoomScope::px(this, 6));
            for (int index : cell.people) {
                const SequenceEnrollment& e = _vm->enrollments().at(index);
                const QString id = e.id;
                flow->addWidget(new ScopeChip(e.displayContact(), false,
                    ElegantSurface::toneColour(timelineTone(PlanDetailViewModel::enrollmentTone(e))),
                    [vm, id](QWidget*) {
                        if (vm)
                            vm->focusOn(id);
                    }));
            }
            card->bodyLayout()->addWidget(chips);
        }
    }
    if (cell.output && _vm->focusedIndex()) {
        const plan_timeline::PersonOutput& out = *cell.output;
        const SequenceEnrollment person = _vm->enrollments().at(*_vm->focusedIndex());
        const qint64 order = cell.order;
        if (out.form == plan_timeline::PersonOutput::Form::failed) {
            auto* box = new ElegantCard;
            box->setAccentColour(ElegantSurface::toneColour(ElegantTone::critical));
            box->bodyLayout()->addWidget(new KitLabel(QStringLiteral("⚠ ") + out.text, KitText::small));
            card->bodyLayout()->addWidget(box);
            auto* again = new TextActionButton(out.action);
            connect(again, &TextActionButton::activated, this, [vm, person] {
                if (vm)
                    vm->actOnEnrollment(person, PlanningAction::tryAgain);
            });
            card->bodyLayout()->addWidget(again, 0, Qt::AlignLeft);
        } else if (out.chevron) {
            auto* toggle = new TextActionButton(
                (cell.expanded ? QStringLiteral("⌄ ") : QStringLiteral("› ")) + out.text);
            connect(toggle, &TextActionButton::activated, this, [vm, order] {
                if (vm)
                    vm->toggle(order);
            });
            card->bodyLayout()->addWidget(toggle, 0, Qt::AlignLeft);
        } else {
            auto* line = new KitLabel(out.text, out.ink ? KitText::captionSemiBold : KitText::small,
                out.ink ? fixedInk(ElegantSurface::toneColour(timelineTone(*out.ink)).rgba())
                        : ink(&AppTheme::txtTertiary));
            card->bodyLayout()->addWidget(line);
        }
        if (!out.detailSubject.isEmpty() || !out.detail.isEmpty()) {
            // The draft stands on the secondary surface, shaded against the
            // step's card in either theme.
            CardStyle shaded;
            shaded.fill = ink(&AppTheme::bgSecondary);
            auto* box = new ElegantCard(shaded);
            box->setObjectName(QStringLiteral("draftBox"));
            if (!out.detailSubject.isEmpty())
                box->bodyLayout()->addWidget(new KitLabel(out.detailSubject, KitText::captionSemiBold));
            if (!out.detail.isEmpty()) {
                auto* detail = new KitLabel(out.detail, KitText::small);
                detail->setMaxLines(6);
                box->bodyLayout()->addWidget(detail);
            }
            card->bodyLayout()->addWidget(box);
        }
        if (!out.location.isEmpty()) {
            QWidget* button = nullptr;
            const QString location = out.location;
            if (out.primaryAction) {
                auto* primary = new PrimaryButton(out.action);
                connect(primary, &PrimaryButton::activated, this, [vm, location] {
                    if (vm)
                        vm->openLocation(location);
                });
                button = primary;
            } else {
                auto* text = new TextActionButton(out.action);
                connect(text, &TextActionButton::activated, this, [vm, location] {
                    if (vm)
                        vm->openLocation(location);
                });
                button = text;
            }
            card->bodyLayout()->addWidget(button, 0, Qt::AlignLeft);
        }
    }
    row->addWidget(card, 1);
    return holder;
}
