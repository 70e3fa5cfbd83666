#include "features/supporters/my_supporters_page.h"

#include "features/supporters/my_supporters_view_model.h"
#include "features/supporters/supporters_colours.h"
#include "features/supporters/supporters_texts.h"
#include "features/supporters/supporters_widgets.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/painted_parts_focus.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor levelColour(const QWidget* w, SupportLevel level)
{
    switch (level) {
    case SupportLevel::sensitive:
        return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::sensitive));
    case SupportLevel::full:
        return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::full));
    case SupportLevel::regular:
        break;
    }
    return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::regular));
}

} // namespace

// --- SupporterSheetPanel ------------------------------------------------

SupporterSheetPanel::SupporterSheetPanel(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    using namespace supporters_widgets;
    setObjectName(QStringLiteral("SupporterSheetPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, px(this, 24), 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scrolling(content), 1);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SupporterSheetPanel::availableHeight() const
{
    if (const OverlayHost* host = OverlayHost::of(this); host && host->height() > 0)
        return host->height();
    return std::max(1, window()->height());
}

int SupporterSheetPanel::heightForWidth(int) const
{
    return int(std::lround(_fraction * availableHeight()));
}

QSize SupporterSheetPanel::sizeHint() const
{
    using namespace supporters_widgets;
    return { px(this, 400), heightForWidth(0) };
}

QSize SupporterSheetPanel::minimumSizeHint() const
{
    return { 0, heightForWidth(0) };
}

void SupporterSheetPanel::dragBy(qreal dy)
{
    const double next = std::clamp(_fraction - dy / availableHeight(), minSize, maxSize);
    if (next == _fraction)
        return;
    _fraction = next;
    updateGeometry();
}

void SupporterSheetPanel::paintEvent(QPaintEvent*)
{
    using namespace supporters_widgets;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = px(this, 20);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    p.fillPath(face, AppTheme::bg(this));
    const QRectF handle(width() / 2.0 - px(this, 20), px(this, 10), px(this, 40), px(this, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::bdrMedium(this));
    p.drawRoundedRect(handle, handle.height() / 2, handle.height() / 2);
}

void SupporterSheetPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _dragging = true;
    _lastY = event->globalPosition().y();
    event->accept();
}

void SupporterSheetPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const qreal y = event->globalPosition().y();
    dragBy(y - _lastY);
    _lastY = y;
    event->accept();
}

void SupporterSheetPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    _dragging = false;
    event->accept();
}

// --- SupporterListView ----------------------------------------------------

SupporterListView::SupporterListView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    using namespace supporters_widgets;
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setMinimumHeight(px(this, 240));
    PaintedParts parts;
    parts.count = [this] { return _rows ? int(_rows->size()) : 0; };
    parts.rect = [this](int index) { return rowBox(index); };
    parts.press = [this](int index) { Q_EMIT rowActivated(index); };
    parts.arrowsMove = true;
    parts.reveal = [this](int index) {
        const int top = index * rowHeight();
        QScrollBar* bar = verticalScrollBar();
        if (top < bar->value())
            bar->setValue(top);
        else if (top + rowHeight() > bar->value() + viewport()->height())
            bar->setValue(top + rowHeight() - viewport()->height());
    };
    parts.ringRadius = 6;
    _keys = new PaintedPartsFocus(this, std::move(parts));
}

QRectF SupporterListView::rowBox(int index) const
{
    const int h = rowHeight();
    return QRectF(0.5, index * h - verticalScrollBar()->value() + 0.5, viewport()->width() - 1.0,
        h - supporters_widgets::px(this, 12) - 1.0);
}

int SupporterListView::rowHeight() const
{
    using namespace supporters_widgets;
    return px(this, kRowHeight);
}

void SupporterListView::setRows(const QList<EnrichedSupporter>* rows, bool loadingMore)
{
    _rows = rows;
    _loadingMore = loadingMore;
    relayout();
    viewport()->update();
}

void SupporterListView::relayout()
{
    using namespace supporters_widgets;
    const int count = _rows ? int(_rows->size()) : 0;
    const int total = count * rowHeight() + (_loadingMore ? px(this, 40) : 0) + px(this, 24);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(px(this, 40));
    verticalScrollBar()->setRange(0, qMax(0, total - viewport()->height()));
    Q_EMIT scrolledTo(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

void SupporterListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void SupporterListView::scrollContentsBy(int, int)
{
    viewport()->update();
    Q_EMIT scrolledTo(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

int SupporterListView::rowAt(const QPoint& pos) const
{
    using namespace supporters_widgets;
    if (!_rows)
        return -1;
    const int y = pos.y() + verticalScrollBar()->value();
    const int index = y / rowHeight();
    if (index < 0 || index >= _rows->size() || y % rowHeight() > rowHeight() - px(this, 12))
        return -1;
    return index;
}

void SupporterListView::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = rowAt(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton)
        Q_EMIT rowActivated(index);
}

void SupporterListView::paintEvent(QPaintEvent*)
{
    using namespace supporters_widgets;
    if (!_rows)
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int h = rowHeight();
    const int gap = px(this, 12);
    const int offset = verticalScrollBar()->value();
    const int first = offset / h;
    const int last = qMin(int(_rows->size()) - 1, (offset + viewport()->height()) / h);
    QFont nameFont = font();
    nameFont.setPixelSize(px(this, 15));
    nameFont.setWeight(QFont::DemiBold);
    QFont smallFont = font();
    smallFont.setPixelSize(px(this, 13));
    QFont pillFont = smallFont;
    pillFont.setPixelSize(px(this, 11));
    pillFont.setWeight(QFont::DemiBold);
    const QColor cardFill = AppTheme::bgCard(this);
    const QColor border = AppTheme::bdrLight(this);
    for (int i = first; i <= last; ++i) {
        const EnrichedSupporter& s = _rows->at(i);
        const QRectF box(0.5, i * h - offset + 0.5, viewport()->width() - 1.0, h - gap - 1.0);
        p.setPen(QPen(border, 1));
        p.setBrush(cardFill);
        p.drawRoundedRect(box, 6, 6);
        const QColor status = statusColour(this, s.status);
        const qreal a = px(this, 48);
        const QRectF avatar(box.left() + px(this, 16), box.top() + (box.height() - a) / 2, a, a);
        QColor tint = status;
        tint.setAlphaF(0.12);
        p.setBrush(tint);
        p.setPen(QPen(status, 1.5));
        p.drawEllipse(avatar);
        p.setFont(nameFont);
        p.drawText(avatar, Qt::AlignCenter, supporters::firstLetter(s.supporter.name));
        const qreal x = avatar.right() + px(this, 14);
        const qreal right = box.right() - px(this, 36);
        p.setPen(AppTheme::txtPrimary(this));
        const QFontMetrics nm(nameFont);
        p.drawText(QPointF(x, box.top() + px(this, 24)),
            nm.elidedText(s.supporter.name, Qt::ElideRight, int(right - x)));
        p.setFont(smallFont);
        p.setPen(AppTheme::txtSecondary(this));
        const QFontMetrics sm(smallFont);
        p.drawText(QPointF(x, box.top() + px(this, 44)),
            sm.elidedText(s.supporter.email, Qt::ElideRight, int(right - x)));
        // Level and status pills, then the tags on one line.
        p.setFont(pillFont);
        const QFontMetrics pm(pillFont);
        qreal px0 = x;
        const qreal py = box.top() + px(this, 54);
        const qreal ph = px(this, 20);
        const auto pill = [&](const QString& text, const QColor& colour) {
            const qreal w = pm.horizontalAdvance(text) + px(this, 16);
            if (px0 + w > right)
                return false;
            QColor fillColour = colour;
            fillColour.setAlphaF(0.14);
            p.setPen(Qt::NoPen);
            p.setBrush(fillColour);
            const QRectF r(px0, py, w, ph);
            p.drawRoundedRect(r, ph / 2, ph / 2);
            p.setPen(colour);
            p.drawText(r, Qt::AlignCenter, text);
            px0 += w + px(this, 6);
            return true;
        };
        pill(levelLabel(s.supportLevel), levelColour(this, s.supportLevel));
        pill(toWire(s.status), status);
        for (const QString& tag : s.tags) {
            if (!pill(tag, AppTheme::txtSecondary(this)))
                break;
        }
        p.setPen(AppTheme::txtTertiary(this));
        p.setFont(nameFont);
        p.drawText(QRectF(box.right() - px(this, 32), box.top(), px(this, 24), box.height()), Qt::AlignCenter,
            QStringLiteral("›"));
    }
    _keys->paintRing(p);
}

// --- MySupportersPage -----------------------------------------------------

MySupportersPage::MySupportersPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
    , _services(services.forPage(this))
{
    using namespace supporters_widgets;
    _vm = new MySupportersViewModel(_services, this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 12));
    _faces = new LoadFaces;
    _faces->setLoadingFace(skeletonRows(5, 72));
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &MySupportersViewModel::load);
    auto* content = new QWidget;
    QVBoxLayout* c = column(content, px(this, 12));
    auto* tiles = new QWidget;
    _tiles = column(tiles);
    c->addWidget(tiles);
    _search = new KitTextController(this);
    auto* field = new PageSearchField(_search, QStringLiteral("Search supporters..."));
    c->addWidget(field);
    _filtersHolder = new QWidget;
    _filtersBox = column(_filtersHolder);
    c->addWidget(_filtersHolder);
    _list = new SupporterListView;
    // The list gives way to the empty face when the filters leave nobody.
    _listFaces = new LoadFaces(_list);
    c->addWidget(_listFaces, 1);
    _faces->setContent(content);
    layout->addWidget(_faces, 1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("my-supporters"), QStringLiteral("Supporters"),
            QStringLiteral("People who've publicly said they back you and let me post on their behalf when "
                           "you broadcast."),
            QStringLiteral("Who are your"),
            QStringLiteral("the 47 supporters who let you co-post their rally photos.") } };
    options.showBack = true;
    // No "Hide keyboard" beside the title: a desktop has no on-screen keyboard.
    AppScaffold::fill(this, QStringLiteral("My Supporters"), body, options);

    connect(_search, &KitTextController::textChanged, _vm, &MySupportersViewModel::setSearch);
    connect(_list, &SupporterListView::scrolledTo, _vm, &MySupportersViewModel::scrolled);
    connect(_list, &SupporterListView::rowActivated, this, &MySupportersPage::openSupporter);
    connect(_vm, &ViewModel::changed, this, &MySupportersPage::render);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    render();
    _vm->load();
}

void MySupportersPage::rebuildFilters()
{
    using namespace supporters_widgets;
    const MySupportersState& s = _vm->state();
    const QString key = (s.level ? toWire(*s.level) : QString()) + QLatin1Char('|')
        + s.selectedTags.join(QLatin1Char(',')) + QLatin1Char('|') + s.allTags.join(QLatin1Char(','));
    if (key == _filtersKey)
        return;
    _filtersKey = key;
    KitLayouts::clear(_filtersBox, KitLayouts::Removal::later);
    QPointer<MySupportersViewModel> vm(_vm);
    ListControlsDropdown level;
    level.label = s.level ? levelLabel(*s.level) : QStringLiteral("All levels");
    level.icon = KitIcon::filter;
    level.options << ListControlsOption { QVariant(), QStringLiteral("All levels"), KitIcon::filter,
        !s.level };
    for (SupportLevel l : { SupportLevel::sensitive, SupportLevel::regular, SupportLevel::full })
        level.options << ListControlsOption { int(l), levelLabel(l), KitIcon::filter, s.level == l };
    level.onSelected = [vm](const QVariant& value) {
        if (vm)
            vm->setLevel(value.isValid() ? std::optional(SupportLevel(value.toInt())) : std::nullopt);
    };
    ElegantListControls::Settings settings;
    settings.embedded = true;
    settings.filters << level;
    if (!s.allTags.isEmpty()) {
        ListControlsDropdown tags;
        tags.label = _vm->tagsFilterLabel();
        tags.icon = KitIcon::hash;
        tags.multiSelect = true;
        for (const QString& tag : s.allTags)
            tags.options << ListControlsOption { tag, tag, KitIcon::hash, s.selectedTags.contains(tag) };
        tags.onSelected = [vm](const QVariant& value) {
            if (vm)
                vm->toggleTag(value.toString());
        };
        settings.filters << tags;
    }
    _filtersBox->addWidget(new ElegantListControls(settings));
}

void MySupportersPage::render()
{
    using namespace supporters_widgets;
    const MySupportersState& s = _vm->state();
    if (_vm->isLoading()) {
        _faces->setLoading();
        return;
    }
    if (const std::optional<QString> error = _vm->error()) {
        _faces->setFailed(*error);
        return;
    }
    _faces->showContent();
    const MySupportersViewModel::Counts counts = _vm->counts();
    const QString tilesKey = QString::number(counts.total) + QLatin1Char('/')
        + QString::number(counts.sensitive) + QLatin1Char('/') + QString::number(counts.regular)
        + QLatin1Char('/') + QString::number(counts.full);
    if (tilesKey != _tilesKey) {
        _tilesKey = tilesKey;
        KitLayouts::clear(_tiles, KitLayouts::Removal::later);
        QList<QWidget*> tiles { new ElegantStatTile(QString::number(counts.total), QStringLiteral("Total")),
            new ElegantStatTile(
                QString::number(counts.sensitive), QStringLiteral("Sensitive"), ElegantTone::info),
            new ElegantStatTile(
                QString::number(counts.regular), QStringLiteral("Regular"), ElegantTone::warning) };
        if (counts.full > 0)
            tiles << new ElegantStatTile(
                QString::number(counts.full), QStringLiteral("Full"), ElegantTone::success);
        _tiles->addWidget(new ElegantStatsRow(tiles));
    }
    rebuildFilters();
    if (s.filtered.isEmpty()) {
        ElegantEmptyState::Content empty;
        empty.title = _vm->emptyTitle();
        empty.body = _vm->emptyBody();
        _listFaces->setEmpty(empty);
    } else {
        _listFaces->showContent();
    }
    _list->setRows(&_vm->state().filtered, _vm->isLoadingMore());
}

namespace {

// The add-tag dialog: the field, the catalogue tags that match what is
// typed (a tap puts one in the field), "Cancel" and "Add" (blank: stays).
OverlayContent<QString> addTagDialog(QPointer<MySupportersViewModel> vm, EnrichedSupporter supporter)
{
    using namespace supporters_widgets;
    return [vm, supporter](const OverlayCloser<QString>& closer) -> QWidget* {
        auto* body = new QWidget;
        QVBoxLayout* b = column(body, 10);
        auto* field = new ElegantTextField;
        field->setHint(QStringLiteral("Enter tag name..."));
        field->setAutofocus(true);
        b->addWidget(field);
        auto* suggestions = new QWidget;
        QVBoxLayout* list = column(suggestions, 2);
        auto* scroll = scrolling(suggestions);
        Zoom::setMaximumHeight(scroll, 120);
        scroll->setVisible(false);
        b->addWidget(scroll);
        QHBoxLayout* buttons = row(8);
        buttons->addStretch();
        auto* cancel = new TextActionButton(QStringLiteral("Cancel"));
        auto* add = new PrimaryButton(QStringLiteral("Add"));
        buttons->addWidget(cancel);
        buttons->addWidget(add);
        b->addLayout(buttons);
        auto refill = std::make_shared<std::function<void(const QString&)>>();
        *refill = [vm, supporter, list, scroll, field](const QString& text) {
            KitLayouts::clear(list, KitLayouts::Removal::later);
            const QStringList tags = vm ? vm->tagSuggestions(text, supporter) : QStringList();
            for (const QString& tag : tags) {
                auto* choice = new TextActionButton(tag);
                QObject::connect(choice, &TextActionButton::activated, field, [field, scroll, list, tag] {
                    field->setText(tag);
                    KitLayouts::clear(list, KitLayouts::Removal::later);
                    scroll->setVisible(false);
                });
                list->addWidget(choice, 0, Qt::AlignLeft);
            }
            scroll->setVisible(!tags.isEmpty());
        };
        QObject::connect(
            field, &ElegantTextField::textChanged, body, [refill](const QString& text) { (*refill)(text); });
        QObject::connect(cancel, &TextActionButton::activated, body, [closer] { closer.dismiss(); });
        const auto submit = [closer, field] {
            const QString text = field->text().trimmed();
            if (!text.isEmpty())
                closer.close(text);
        };
        QObject::connect(add, &PrimaryButton::activated, body, submit);
        QObject::connect(field, &ElegantTextField::submitted, body, submit);
        return body;
    };
}

} // namespace

void MySupportersPage::openSupporter(int index)
{
    using namespace supporters_widgets;
    const QList<EnrichedSupporter>& rows = _vm->state().filtered;
    if (index < 0 || index >= rows.size())
        return;
    const EnrichedSupporter supporter = rows.at(index);
    QPointer<MySupportersPage> self(this);
    const OverlayContent<bool> content = [self, supporter](const OverlayCloser<bool>& closer) -> QWidget* {
        auto* sheet = new QWidget;
        QVBoxLayout* s = column(sheet, px(sheet, 10), px(sheet, 20));
        auto* avatar = new SupportersAvatar(80);
        avatar->setLetters(
            supporters::firstLetter(supporter.supporter.name), statusColour(sheet, supporter.status));
        s->addWidget(avatar, 0, Qt::AlignHCenter);
        KitLabel* name = label(supporter.supporter.name, KitText::title);
        name->setAlignment(Qt::AlignHCenter);
        s->addWidget(name);
        KitLabel* mail = secondary(supporter.supporter.email);
        mail->setAlignment(Qt::AlignHCenter);
        s->addWidget(mail);
        QHBoxLayout* pills = row(6);
        pills->addStretch();
        pills->addWidget(
            new Pill(levelLabel(supporter.supportLevel), levelColour(sheet, supporter.supportLevel)));
        pills->addWidget(new Pill(toWire(supporter.status), statusColour(sheet, supporter.status)));
        pills->addStretch();
        s->addLayout(pills);
        QHBoxLayout* tagHead = row(6);
        tagHead->addWidget(label(QStringLiteral("Tags"), KitText::subtitle));
        tagHead->addStretch();
        auto* add = new TextActionButton(QStringLiteral("Add"));
        add->setIcon(KitIcon::plus);
        tagHead->addWidget(add);
        s->addLayout(tagHead);
        if (supporter.tags.isEmpty())
            s->addWidget(secondary(QStringLiteral("No tags yet")));
        for (const QString& tag : supporter.tags) {
            QHBoxLayout* line = row(6);
            line->addWidget(label(tag, KitText::small));
            auto* remove = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove tag"));
            line->addWidget(remove);
            line->addStretch();
            s->addLayout(line);
            QObject::connect(remove, &ElegantIconButton::activated, sheet, [self, supporter, tag, closer] {
                if (!self)
                    return;
                QPointer<MySupportersViewModel> vm(self->_vm);
                runDetached([](QPointer<MySupportersViewModel> vm, EnrichedSupporter who, QString what,
                                OverlayCloser<bool> close) -> QCoro::Task<> {
                    if (!vm)
                        co_return;
                    const bool done = co_await vm->removeTag(who, what);
                    if (done)
                        close.close(true);
                }(vm, supporter, tag, closer));
            });
        }
        QObject::connect(add, &TextActionButton::activated, sheet, [self, supporter, closer] {
            if (!self)
                return;
            QPointer<MySupportersViewModel> vm(self->_vm);
            QPointer<MySupportersPage> page(self);
            runDetached([](QPointer<MySupportersPage> page, QPointer<MySupportersViewModel> vm,
                            EnrichedSupporter who, OverlayCloser<bool> close) -> QCoro::Task<> {
                if (!page || !vm)
                    co_return;
                const OverlayContent<QString> dialog = addTagDialog(vm, who);
                ElegantSheetOptions options;
                options.title = QStringLiteral("Add Tag");
                const std::optional<QString> text = co_await showElegantSheet<QString>(page, dialog, options);
                if (!vm || !text)
                    co_return;
                const bool done = co_await vm->addTag(who, *text);
                if (done)
                    close.close(true);
            }(page, vm, supporter, closer));
        });
        if (supporter.message && !supporter.message->isEmpty()) {
            s->addWidget(label(QStringLiteral("Message"), KitText::subtitle));
            s->addWidget(secondary(*supporter.message));
        }
        if (supporter.skills && !supporter.skills->isEmpty()) {
            s->addWidget(label(QStringLiteral("Skills"), KitText::subtitle));
            s->addWidget(label(supporter.skills->join(QStringLiteral(" · ")), KitText::small,
                fixedInk(supporters_colours::skill)));
        }
        s->addWidget(label(QStringLiteral("Joined ") + supporters::joinedDate(supporter.createdAt),
            KitText::small, ink(&AppTheme::txtTertiary)));
        s->addStretch();
        return new SupporterSheetPanel(sheet);
    };
    runDetached([](QPointer<MySupportersPage> self, OverlayContent<bool> content) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await showElegantRawSheet<bool>(self, content);
    }(self, content));
}
