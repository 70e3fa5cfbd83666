#include "features/briefings/update_pages.h"

#include "base/async.h"
#include "base/provider_icon_assets.h"
#include "features/briefings/briefings_colours.h"
#include "features/briefings/update_formats.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace briefings_parts;
using namespace update_formats;

namespace {

using briefings_colours::accent;

ElegantCard* sectionCard(QVBoxLayout** column, const QString& heading = {})
{
    auto* card = new ElegantCard(CardStyles::standard);
    QWidget* body = columnHost(column, 8);
    if (!heading.isEmpty())
        (*column)->addWidget(new ElegantSectionLabel(heading));
    card->setChild(body);
    return card;
}

// A row that toggles on a click: its text and a chevron.
class ToggleRow : public QWidget {
public:
    ToggleRow(const QString& closedText, const QString& openText, std::function<void(bool)> changed)
        : _closed(closedText)
        , _opened(openText)
        , _changed(std::move(changed))
    {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 0, 4, 0, 4);
        Zoom::setSpacing(this, row, 6);
        _label = fixedLabel(closedText, KitText::small.withWeight(600), accent);
        _chevron = new KitIconView(KitIcon::chevronDown, 16, fixedInk(accent));
        row->addWidget(_label);
        row->addWidget(_chevron);
        row->addStretch(1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        _open = !_open;
        _label->setText(_open ? _opened : _closed);
        _chevron->setIcon(_open ? KitIcon::chevronUp : KitIcon::chevronDown);
        _changed(_open);
    }

private:
    QString _closed;
    QString _opened;
    std::function<void(bool)> _changed;
    KitLabel* _label;
    KitIconView* _chevron;
    bool _open = false;
};

// A circle tinted with the accent at 12 %.
class TintCircle : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = QColor::fromRgba(accent);
        tint.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(QRectF(rect()));
    }
};

UnifiedMarkdownWidget* markdown(const QString& text)
{
    auto* md = new UnifiedMarkdownWidget;
    md->setVariant(MarkdownWidgetVariant::conversation);
    md->setData(text);
    return md;
}

} // namespace

// --- Story timeline

StoryTimelineSection::StoryTimelineSection(
    const SocialUpdate& update, BriefingsServices services, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storyTimeline"));
    _viewModel = new StoryTimelineViewModel(update, std::move(services), this);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    connect(_viewModel, &ViewModel::changed, this, &StoryTimelineSection::render);
    _viewModel->start();
    render();
}

void StoryTimelineSection::render()
{
    const StoryTimelineState& s = _viewModel->state();
    const LoadState& load = s.refetch;
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(int(load.phase()))
                            .arg(s.newestFirst)
                            .arg(s.showAll)
                            .arg(_viewModel->siblings().size());
    if (key == _shownKey) {
        // Only a row changed: its body text.
        for (auto it = _rowBodies.cbegin(); it != _rowBodies.cend(); ++it) {
            const QString text = _viewModel->rowText(it.key());
            it.value()->setText(text);
            it.value()->setVisible(!text.isEmpty());
        }
        return;
    }
    _shownKey = key;
    _rowBodies.clear();
    QVBoxLayout* c = nullptr;
    if (load.isLoading()) {
        ElegantCard* card = sectionCard(&c, QStringLiteral("How this developed"));
        for (qreal w : { 0.8, 0.6, 0.7 }) {
            auto* bar = new ShimmerLoader(12);
            bar->setBlockWidth(w * 560);
            bar->setBorderRadius(4);
            c->addWidget(bar);
        }
        setContent(_column, card, false);
        KitLayouts::setShown(this, true);
        return;
    }
    if (load.hasFailed()) {
        ElegantCard* card = sectionCard(&c, QStringLiteral("How this developed"));
        c->addWidget(label(QStringLiteral("I couldn't load the rest of this story right now."),
            KitText::small, &AppTheme::txtSecondary));
        setContent(_column, card, false);
        KitLayouts::setShown(this, true);
        return;
    }
    if (_viewModel->siblings().isEmpty()) {
        setContent(_column, nullptr, false);
        KitLayouts::setShown(this, false);
        return;
    }
    KitLayouts::setShown(this, true);
    ElegantCard* card = sectionCard(&c);
    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(new ElegantSectionLabel(QStringLiteral("How this developed")));
    titles->addWidget(label(_viewModel->countLine(), KitText::small, &AppTheme::txtSecondary));
    head->addLayout(titles, 1);
    auto* order = new ElegantSegmentedControl(
        { { true, QStringLiteral("Newest") }, { false, QStringLiteral("Oldest") } });
    order->setObjectName(QStringLiteral("storyTimelineOrder"));
    order->setSelectedValue(s.newestFirst);
    QPointer<StoryTimelineViewModel> vm(_viewModel);
    connect(order, &ElegantSegmentedControl::valueChosen, this, [vm](const QVariant& value) {
        if (vm)
            vm->setSort(value.toBool());
    });
    head->addWidget(order, 0, Qt::AlignTop);
    c->addLayout(head);
    for (const StoryDevelopment& d : _viewModel->shown()) {
        auto* header = new QWidget;
        auto* hc = new QVBoxLayout(header);
        hc->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(header, hc, 2);
        auto* line = new QHBoxLayout;
        Zoom::setSpacing(header, line, 6);
        line->addWidget(label(_viewModel->rowHeader(d), KitText::captionSemiBold, &AppTheme::txtSecondary));
        if (_viewModel->isNewer(d))
            line->addWidget(fixedLabel(QStringLiteral("newer"), KitText::captionSemiBold, accent));
        line->addStretch(1);
        hc->addLayout(line);
        hc->addWidget(label(d.displayTitle(), KitText::small, &AppTheme::txtPrimary, 2));
        header->setToolTip(publishTooltip(d.publishedAt));
        Zoom::setMinimumHeight(header, 44);
        QVBoxLayout* bc = nullptr;
        QWidget* rowBody = columnHost(&bc, 6);
        KitLabel* text = label(_viewModel->rowText(d.id), KitText::small, &AppTheme::txtPrimary);
        text->setVisible(!text->text().isEmpty());
        bc->addWidget(text);
        _rowBodies.insert(d.id, text);
        if (d.source && !d.source->isEmpty()) {
            auto* src = new QHBoxLayout;
            Zoom::setSpacing(rowBody, src, 4);
            src->addWidget(new KitIconView(KitIcon::externalLink, 12, ink(&AppTheme::txtSecondary)));
            src->addWidget(label(*d.source, KitText::captionLight, &AppTheme::txtSecondary, 1), 1);
            bc->addLayout(src);
        }
        auto* row = new ElegantAccordion(header, rowBody, std::nullopt);
        const QString id = d.id;
        connect(row, &ElegantAccordion::expansionChanged, this, [vm, id](bool open) {
            if (vm)
                vm->setRowOpen(id, open);
        });
        c->addWidget(row);
    }
    if (const QString more = _viewModel->showAllLabel(); !more.isEmpty()) {
        auto* button = new TextActionButton(more);
        connect(button, &TextActionButton::activated, this, [vm] {
            if (vm)
                vm->showAll();
        });
        c->addWidget(button, 0, Qt::AlignLeft);
    }
    if (const QString missing = _viewModel->notShownLine(); !missing.isEmpty())
        c->addWidget(label(missing, KitText::captionLight, &AppTheme::txtSecondary));
    setContent(_column, card, false);
}

// --- The view of an update in hand

UpdateDetailPage::UpdateDetailPage(SocialUpdate update, BriefingsServices services, QWidget* parent)
    : QWidget(parent)
    , _update(std::move(update))
    , _services(std::move(services))
{
    if (!_services.presenter.toast)
        _services.presenter = _services.presenter.orKitOver(this);
    QWidget* body = columnHost(&_column, 16);
    Zoom::setMargins(body, _column, 24, 16, 24, 32);
    auto* centre = new QWidget;
    auto* band = new QHBoxLayout(centre);
    band->setContentsMargins(0, 0, 0, 0);
    Zoom::setMaximumWidth(body, 848);
    band->addWidget(body);

    addSection(QStringLiteral("header"), headerCard());
    if (_update.cardPersonalSummary() || _update.cardBriefSummary())
        addSection(QStringLiteral("seeing"), seeingCard());
    if (!_update.cardSuggestedPrompts().isEmpty())
        addSection(QStringLiteral("next"), nextCard());
    if (StoryTimelineViewModel::appliesTo(_update))
        addSection(QStringLiteral("timeline"), new StoryTimelineSection(_update, _services));
    if (_update.imageUrl && !_update.imageUrl->isEmpty()) {
        auto* picture = new RemotePicture(*_update.imageUrl, 240);
        picture->setHideOnFailure(true);
        addSection(QStringLiteral("image"), picture);
    }
    if (_update.hasQuotedContext())
        addSection(QStringLiteral("quoted"), quotedCard());
    if (!_update.cardKeyMoments().isEmpty() || !_update.cardSpokenClaims().isEmpty())
        addSection(QStringLiteral("transcript"), transcriptCard());
    else if (!_update.story.trimmed().isEmpty())
        addSection(QStringLiteral("said"), saidCard());
    if (!_update.url.isEmpty())
        addSection(QStringLiteral("source"), sourceCard());
    if (_update.engagement && _update.engagement->is_object() && !_update.engagement->empty())
        addSection(QStringLiteral("engagement"), engagementCard());
    addSection(QStringLiteral("offTarget"), offTargetRow());
    _column->addStretch(1);

    AppScaffoldOptions options;
    options.showBack = true;
    // Scrolled by the scaffold's own band: a full-bleed body is laid out at
    // the window's height, which squeezed the cards of a long update.
    options.scrollable = true;
    if (!_update.url.isEmpty()) {
        auto* open = new ElegantIconButton(KitIcon::externalLink, QStringLiteral("Open source"));
        open->setObjectName(QStringLiteral("openSource"));
        connect(open, &ElegantIconButton::activated, this, [this] { openSource(); });
        options.actions = { open };
    }
    AppScaffold::fill(this, _update.platformDisplayName(), centre, options);
}

void UpdateDetailPage::addSection(const QString& name, QWidget* widget)
{
    widget->setProperty("section", name);
    _sections.append({ name, widget });
    _column->addWidget(widget);
}

QStringList UpdateDetailPage::sectionNames() const
{
    QStringList names;
    for (const auto& s : _sections)
        names << s.first;
    return names;
}

QWidget* UpdateDetailPage::section(const QString& name) const
{
    for (const auto& s : _sections)
        if (s.first == name)
            return s.second;
    return nullptr;
}

bool UpdateDetailPage::openSource() const
{
    return !_update.url.isEmpty() && _services.openOutside(_update.url);
}

QWidget* UpdateDetailPage::headerCard()
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(&c);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(card, row, 12);
    auto* circle = new TintCircle;
    Zoom::setFixedSize(circle, 40, 40);
    auto* inner = new QHBoxLayout(circle);
    inner->setContentsMargins(0, 0, 0, 0);
    const QString slug = SocialUpdate::platformIconSlugFor(_update.platform()).value_or(QString());
    auto* glyph = new KitIconView(
        slug == QLatin1String("youtube") ? KitIcon::circlePlay : KitIcon::newspaper, 20, fixedInk(accent));
    // The platform's asset when the application has it, else the glyph.
    if (const std::optional<QString> asset
        = providerIconAsset(slug, QStringLiteral("assets/icons/article.svg"));
        asset && KitIcons::svgExists(*asset))
        glyph->setSvg(*asset);
    inner->addWidget(glyph, 0, Qt::AlignCenter);
    row->addWidget(circle);
    auto* lines = new QVBoxLayout;
    Zoom::setSpacing(card, lines, 2);
    lines->addWidget(label(sourceLine(_update), KitText::small, &AppTheme::txtSecondary, 1));
    lines->addWidget(label(_update.formattedDate(), KitText::small, &AppTheme::txtTertiary));
    row->addLayout(lines, 1);
    c->addLayout(row);
    c->addWidget(label(_update.displayTitle(), KitText::title));
    return card;
}

QWidget* UpdateDetailPage::seeingCard()
{
    const std::optional<QString> personal = _update.cardPersonalSummary();
    const std::optional<QString> brief = _update.cardBriefSummary();
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(&c, QStringLiteral("What I am seeing"));
    c->addWidget(markdown(personal ? *personal : brief.value_or(QString())));
    if (personal && brief) {
        QVBoxLayout* mc = nullptr;
        QWidget* more = columnHost(&mc, 8);
        mc->addWidget(new ElegantDivider);
        mc->addWidget(markdown(*brief));
        more->setVisible(false);
        c->addWidget(new ToggleRow(QStringLiteral("More on this"), QStringLiteral("More on this"),
            [more](bool open) { more->setVisible(open); }));
        c->addWidget(more);
    }
    return card;
}

QWidget* UpdateDetailPage::nextCard()
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(&c, QStringLiteral("What I would do next"));
    auto* chips = new QWidget;
    auto* flow = new KitFlowLayout(chips, 8, 8);
    for (const QString& prompt : _update.cardSuggestedPrompts()) {
        const QString route = promptRoute(prompt);
        auto* chip = new KitTapArea([this, route] { _services.open(route); });
        auto* inner = new QHBoxLayout(chip);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(surfaceChip(label(prompt, KitText::small)));
        chip->setObjectName(QStringLiteral("promptChip"));
        flow->addWidget(chip);
    }
    c->addWidget(chips);
    return card;
}

QWidget* UpdateDetailPage::transcriptCard()
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(&c, QStringLiteral("What was said"));
    const QList<KeyMoment> moments = _update.cardKeyMoments();
    if (!moments.isEmpty()) {
        for (const KeyMoment& m : moments) {
            std::function<void()> open;
            if (!_update.url.isEmpty()) {
                const QString link = momentLink(_update.url, m.startSeconds);
                open = [this, link] { _services.openOutside(link); };
            }
            auto* row = new KitTapArea(open);
            row->setObjectName(QStringLiteral("momentRow"));
            auto* r = new QHBoxLayout(row);
            Zoom::setMargins(row, r, 0, 4, 0, 4);
            Zoom::setSpacing(row, r, 10);
            KitLabel* stamp = fixedLabel(m.timestampLabel(), KitText::captionSemiBold, accent);
            Zoom::setFixedWidth(stamp, 52);
            r->addWidget(stamp, 0, Qt::AlignTop);
            auto* text = new QVBoxLayout;
            Zoom::setSpacing(row, text, 2);
            if (!m.title.isEmpty())
                text->addWidget(label(m.speaker ? *m.speaker + QStringLiteral(" — ") + m.title : m.title,
                    KitText::small.withWeight(600)));
            if (!m.summary.isEmpty())
                text->addWidget(label(m.summary, KitText::small, &AppTheme::txtSecondary));
            r->addLayout(text, 1);
            c->addWidget(row);
        }
    } else {
        for (const SpokenClaim& claim : _update.cardSpokenClaims()) {
            auto* row = new QHBoxLayout;
            Zoom::setSpacing(card, row, 4);
            row->addWidget(
                label(claim.speaker + QStringLiteral(":"), KitText::small.withWeight(600)), 0, Qt::AlignTop);
            row->addWidget(label(claim.text, KitText::small, &AppTheme::txtSecondary), 1);
            c->addLayout(row);
        }
    }
    return card;
}

QWidget* UpdateDetailPage::saidCard()
{
    const QString text = _update.story.trimmed();
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(&c, QStringLiteral("What was said"));
    if (showsNoTranscriptNote(_update))
        c->addWidget(label(noTranscriptNote(), KitText::small, &AppTheme::txtSecondary));
    // The post's own words are outside text: plain, never markdown.
    KitLabel* said = label(isLong(text) ? lead(text) : text, KitText::body);
    said->setObjectName(QStringLiteral("saidText"));
    c->addWidget(said);
    if (isLong(text)) {
        const QString leadText = lead(text);
        c->addWidget(new ToggleRow(QStringLiteral("Read the full post"), QStringLiteral("Show less"),
            [said, text, leadText](bool open) { said->setText(open ? text : leadText); }));
    }
    return card;
}

QWidget* UpdateDetailPage::quotedCard()
{
    QVBoxLayout* body = nullptr;
    QWidget* inner = columnHost(&body, 8);
    body->addWidget(new ElegantDivider);
    if (_update.quotedText && !_update.quotedText->trimmed().isEmpty())
        body->addWidget(label(*_update.quotedText, KitText::small));
    else
        body->addWidget(label(
            QStringLiteral("I couldn't load the original post — it may have been deleted or made private."),
            KitText::small, &AppTheme::txtSecondary));
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(header, row, 8);
    row->addWidget(new KitIconView(KitIcon::messageSquare, 16, ink(&AppTheme::txtSecondary)));
    row->addWidget(
        label(QStringLiteral("Quoting ") + quotedParty(_update), KitText::small.withWeight(600)), 1);
    return new ElegantAccordion(header, inner, false);
}

QWidget* UpdateDetailPage::sourceCard()
{
    auto* card = new ElegantCard(CardStyles::standard);
    auto* click = new KitTapArea([this] { openSource(); });
    auto* row = new QHBoxLayout(click);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(click, row, 8);
    row->addWidget(new KitIconView(KitIcon::globe, 16, fixedInk(accent)));
    row->addWidget(fixedLabel(_update.url, KitText::small, accent, 1), 1);
    row->addWidget(new KitIconView(KitIcon::externalLink, 16, fixedInk(accent)));
    card->setChild(click);
    return card;
}

QWidget* UpdateDetailPage::engagementCard()
{
    QVBoxLayout* c = nullptr;
    ElegantCard* card = sectionCard(&c, QStringLiteral("How it travelled"));
    auto* chips = new QWidget;
    auto* flow = new KitFlowLayout(chips, 8, 8);
    for (auto it = _update.engagement->begin(); it != _update.engagement->end(); ++it) {
        const QString value
            = it->is_string() ? json::toQString(it->get<std::string>()) : QString::fromStdString(it->dump());
        flow->addWidget(
            label(QString::fromStdString(it.key()) + QStringLiteral(": ") + value, KitText::small));
    }
    c->addWidget(chips);
    return card;
}

QCoro::Task<bool> UpdateDetailPage::sendFeedback(QString note) const
{
    const std::optional<QString> user = _services.userId();
    if (!user || user->isEmpty())
        co_return false;
    const QString feedback = feedbackText(_update.title, note);
    const QString userId = *user;
    co_return co_await _services.sendFeedback(feedback, userId);
}

QWidget* UpdateDetailPage::offTargetRow()
{
    auto* host = new QWidget;
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new TextActionButton(QStringLiteral("This was not what I needed"));
    button->setObjectName(QStringLiteral("offTarget"));
    KitLabel* thanks = label(QStringLiteral("Thanks — noted."), KitText::small, &AppTheme::txtTertiary);
    thanks->setVisible(false);
    row->addWidget(button);
    row->addWidget(thanks);
    row->addStretch(1);
    QPointer<UpdateDetailPage> self(this);
    QPointer<QWidget> alive(host);
    connect(button, &TextActionButton::activated, host, [self, alive, button, thanks] {
        if (!self)
            return;
        const OverlayContent<bool> content = [self](const OverlayCloser<bool>& closer) -> QWidget* {
            auto* form = new QWidget;
            auto* c = new QVBoxLayout(form);
            Zoom::setSpacing(form, c, 12);
            c->addWidget(label(QStringLiteral("A line is enough. It shapes what reaches you next time."),
                KitText::small, &AppTheme::txtSecondary));
            auto* field = new ElegantTextField;
            field->setHint(QStringLiteral("Wrong angle, wrong business, already knew it..."));
            field->setLines(2, 3);
            c->addWidget(field);
            auto* buttons = new QHBoxLayout;
            buttons->addStretch(1);
            auto* cancel = new TextActionButton(QStringLiteral("Cancel"));
            auto* send = new PrimaryButton(QStringLiteral("Send"));
            buttons->addWidget(cancel);
            buttons->addWidget(send);
            c->addLayout(buttons);
            QObject::connect(cancel, &TextActionButton::activated, form, [closer] { closer.close(false); });
            QObject::connect(send, &PrimaryButton::activated, form, [self, closer, field, cancel, send] {
                const QString note = field->text().trimmed();
                if (note.isEmpty() || !self)
                    return;
                if (const std::optional<QString> user = self->services().userId(); !user || user->isEmpty()) {
                    closer.close(false);
                    return;
                }
                field->setEnabled(false);
                cancel->setEnabled(false);
                send->setEnabled(false);
                send->setText(QStringLiteral("Sending..."));
                QPointer<QWidget> formAlive(field);
                auto task = [](QPointer<UpdateDetailPage> page, QString text, OverlayCloser<bool> close,
                                QPointer<QWidget> form) -> QCoro::Task<> {
                    const bool ok = page ? co_await page->sendFeedback(text) : false;
                    if (form)
                        close.close(ok);
                };
                runDetached(task(self, note, closer, formAlive));
            });
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
            return form;
        };
        ElegantSheetOptions options;
        options.title = QStringLiteral("What was off about this?");
        options.scrollable = true;
        auto flow = [](QPointer<UpdateDetailPage> page, QPointer<QWidget> row, TextActionButton* button,
                        KitLabel* thanks, OverlayContent<bool> content,
                        ElegantSheetOptions options) -> QCoro::Task<> {
            const std::optional<bool> sent = co_await showElegantSheet<bool>(page, content, options);
            if (!row || !page || !sent || !*sent)
                co_return;
            button->setVisible(false);
            thanks->setVisible(true);
            ToastOptions toast;
            toast.duration = std::chrono::seconds(4);
            page->services().presenter.show(QStringLiteral("Noted. I will factor this in."), toast);
        };
        runDetached(flow(self, alive, button, thanks, content, options));
    });
    return host;
}

// --- By id

UpdateDetailByIdPage::UpdateDetailByIdPage(QString id, BriefingsServices services, QWidget* parent)
    : QWidget(parent)
{
    if (!services.presenter.toast)
        services.presenter = services.presenter.orKitOver(this);
    _viewModel = new UpdateByIdViewModel(std::move(id), std::move(services), this);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);

    QVBoxLayout* c = nullptr;
    QWidget* skeleton = columnHost(&c, 12);
    Zoom::setMargins(skeleton, c, 24, 16, 24, 16);
    auto* head = new QHBoxLayout;
    auto* icon = new ShimmerLoader(40);
    icon->setBlockWidth(40);
    icon->setBorderRadius(20);
    head->addWidget(icon);
    auto* lines = new QVBoxLayout;
    for (qreal w : { 0.3, 0.8, 0.6 }) {
        auto* bar = new ShimmerLoader(12);
        bar->setBlockWidth(w * 600);
        bar->setBorderRadius(4);
        lines->addWidget(bar);
    }
    head->addLayout(lines, 1);
    c->addLayout(head);
    auto* image = new ShimmerLoader(180);
    image->setBorderRadius(12);
    c->addWidget(image);
    for (int i = 0; i < 4; ++i) {
        auto* bar = new ShimmerLoader(12);
        bar->setBorderRadius(4);
        c->addWidget(bar);
    }
    c->addStretch(1);
    _faces = new LoadFaces;
    _faces->setLoadingFace(skeleton);
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &UpdateByIdViewModel::load);
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    _frame = new AppScaffold(_viewModel->title(), _faces, options);
    _layout->addWidget(_frame);

    connect(_viewModel, &ViewModel::changed, this, &UpdateDetailByIdPage::render);
    installScreenContext(this);
    render();
    _viewModel->load();
}

const SocialUpdate* UpdateDetailByIdPage::entity() const
{
    const auto& update = _viewModel->state().update;
    return _viewModel->body() == UpdateByIdViewModel::Body::update ? &*update.value() : nullptr;
}

Json UpdateDetailByIdPage::serialize(const SocialUpdate& update) const
{
    return update_formats::serialize(update);
}

void UpdateDetailByIdPage::render()
{
    const UpdateByIdViewModel::Body body = _viewModel->body();
    if (_shownBody == body || _detail)
        return;
    _shownBody = body;
    const UpdateByIdState& state = _viewModel->state();
    if (body == UpdateByIdViewModel::Body::update) {
        // The update's own page, with its own bar, takes the frame's place
        // for good: nothing loads again once it is shown.
        _detail = new UpdateDetailPage(*state.update.value(), _viewModel->services());
        _layout->replaceWidget(_frame, _detail);
        _frame->hide();
        _frame->deleteLater();
        _frame = nullptr;
        _faces = nullptr;
        return;
    }
    // A missing update is not asked for again.
    if (state.update.hasFailed())
        _faces->setRetryLabel(state.notFound ? QString() : QStringLiteral("Retry"));
    _faces->show(state.update, false);
    _frame->setTitle(_viewModel->title());
}
