#include "ui/chat_cards/conversation_files_icon.h"

#include "base/async.h"
#include "data/artifacts/document_format_detector.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/bound_artifact_chips.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_item_format.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QBoxLayout>
#include <QPointer>

#include <exception>
#include <stdexcept>

namespace {

constexpr TextSpec filesBadge { 10, 700, 0.2, 1.2 };
constexpr TextSpec fileRowName { 14, 500, 0.2, 1.35 };
constexpr TextSpec fileRowTime { 12, 300, 0.3, 1.35 };

ConversationFilesModel::Lister& installedLister()
{
    static ConversationFilesModel::Lister lister;
    return lister;
}

QWidget* filesSkeletonRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    QBoxLayout* r = card_parts::row(row, 0);
    Zoom::setMargins(row, r, 8, 8, 8, 8);
    const PressableStyle block { 4, ink(&AppTheme::bdrNeutral, 0.3), {}, 0, 0, 0, false };
    auto* a = new CardPressable(block, row);
    Zoom::setFixedSize(a, 16, 16);
    auto* bar = new CardPressable(block, row);
    Zoom::setFixedHeight(bar, 12);
    auto* c = new CardPressable(block, row);
    Zoom::setFixedSize(c, 40, 10);
    r->addWidget(a);
    Zoom::addSpacing(row, r, 12);
    r->addWidget(bar, 1);
    Zoom::addSpacing(row, r, 8);
    r->addWidget(c);
    return row;
}

} // namespace

ConversationFilesModel::ConversationFilesModel(QObject* parent)
    : QObject(parent)
{ }

void ConversationFilesModel::setState(ConversationFilesState state)
{
    _state = std::move(state);
    Q_EMIT changed();
}

void ConversationFilesModel::install(Lister lister)
{
    installedLister() = std::move(lister);
}

QCoro::Task<QList<BoundArtifact>> ConversationFilesModel::list(QString conversationId)
{
    const Lister lister = installedLister();
    if (!lister)
        throw std::runtime_error("no file list installed");
    QCoro::Task<QList<BoundArtifact>> listing = lister(conversationId);
    co_return co_await std::move(listing);
}

ConversationFilesIcon::ConversationFilesIcon(const QString& conversationId, int popupWidth, QWidget* parent)
    : KitWidget(parent)
    , _conversationId(conversationId)
    , _popupWidth(popupWidth)
    , _model(new ConversationFilesModel(this))
{
    QBoxLayout* outer = card_parts::row(this, 0);
    _button = new CardPressable(PressableStyle { 4, {}, {}, 0, 0.06, 0 }, this);
    QBoxLayout* row = card_parts::row(_button, 0);
    Zoom::setSpacing(this, row, 6);
    Zoom::setMargins(this, row, 8, 6, 8, 6);
    row->addWidget(card_parts::glyph(0xE12D, 18, ink(&AppTheme::txtSecondary)), 0, Qt::AlignVCenter);
    auto* badge
        = new CardPressable(PressableStyle { 9, fixedInk(AppTheme::accent), {}, 0, 0, 0, false }, _button);
    // Round for one digit, a pill only as wide as a longer count needs,
    // whatever room the bar gives the icon.
    Zoom::setMinimumSize(badge, 18, 18);
    Zoom::setFixedHeight(badge, 18);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QBoxLayout* b = card_parts::row(badge, 0);
    Zoom::setMargins(this, b, 6, 0, 6, 0);
    _count = card_parts::label(QString(), filesBadge, fixedInk(AppTheme::inkOnAccent), 1);
    _count->setAlignment(Qt::AlignHCenter);
    b->addWidget(_count, 0, Qt::AlignVCenter);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    _button->setToolTip(QStringLiteral("Files in this conversation"));
    _button->setCursor(Qt::PointingHandCursor);
    _button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    outer->addWidget(_button);
    connect(_button, &CardPressable::activated, this, &ConversationFilesIcon::showPopup);
    connect(_model, &ConversationFilesModel::changed, this, &ConversationFilesIcon::sync);
    connect(&ArtifactPanelPort::instance(), &ArtifactPanelPort::conversationArtifactsRefreshed, this,
        [this](const std::optional<QString>& id) {
            if (!id || *id == _conversationId)
                load();
        });
    sync();
}

QWidget* ConversationFilesIcon::create(const QString& conversationId, int popupWidth)
{
    return new ConversationFilesIcon(conversationId, popupWidth);
}

QSize ConversationFilesIcon::sizeHint() const
{
    if (_model->state().files.isEmpty())
        return { 0, 0 };
    return _button->sizeHint();
}

void ConversationFilesIcon::showEvent(QShowEvent* event)
{
    KitWidget::showEvent(event);
    if (!_shown) {
        _shown = true;
        load();
    }
}

void ConversationFilesIcon::setConversationId(const QString& conversationId)
{
    if (conversationId == _conversationId)
        return;
    _conversationId = conversationId;
    load();
}

void ConversationFilesIcon::load()
{
    // The files shown so far stay while the list reloads.
    _model->setState(ConversationFilesState { true, std::nullopt, _model->state().files });
    ++_loads;
    runDetached(doLoad(_conversationId));
}

QCoro::Task<> ConversationFilesIcon::doLoad(QString conversationId)
{
    QPointer<ConversationFilesIcon> self(this);
    ConversationFilesState next;
    next.loading = false;
    try {
        next.files = co_await ConversationFilesModel::list(conversationId);
    } catch (...) {
        next.error = describeException(std::current_exception());
        next.files.clear();
    }
    if (!self)
        co_return;
    _model->setState(next);
}

void ConversationFilesIcon::sync()
{
    const int n = int(_model->state().files.size());
    _count->setText(QString::number(n));
    _button->setVisible(n > 0);
    updateGeometry();
}

QWidget* ConversationFilesIcon::createPopupBody(
    const ConversationFilesState& state, std::function<void(const BoundArtifact&)> chosen)
{
    auto* body = new QWidget;
    QBoxLayout* col = card_parts::column(body, 0);
    Zoom::setMargins(body, col, 8, 8, 8, 8);
    if (state.loading) {
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                Zoom::addSpacing(body, col, 8);
            col->addWidget(filesSkeletonRow(body));
        }
        return body;
    }
    if (state.error || state.files.isEmpty()) {
        auto* card = new ElegantCard(CardStyle { KitInsets::all(12), 6, ElegantElevation::standard }, body);
        card->setChild(
            card_parts::label(state.error ? QStringLiteral("Couldn't load this conversation's files.")
                                          : QStringLiteral("No files in this conversation yet."),
                KitText::smallLight, ink(&AppTheme::txtSecondary)));
        col->addWidget(card);
        return body;
    }
    for (const BoundArtifact& file : state.files) {
        auto* row = new CardPressable(PressableStyle { 4, {}, {}, 0, 0.06, 0 }, body);
        QBoxLayout* r = card_parts::row(row, 0);
        Zoom::setMargins(row, r, 8, 8, 8, 8);
        r->addWidget(card_parts::glyph(
            DocumentFormatDetector::iconForKind(file.kind), 16, ink(&AppTheme::txtSecondary)));
        Zoom::addSpacing(row, r, 12);
        r->addWidget(card_parts::label(file.fileName, fileRowName, ink(&AppTheme::txtPrimary), 1), 1);
        Zoom::addSpacing(row, r, 8);
        r->addWidget(card_parts::label(
            file.boundAt ? ListItemFormat::relativeTime(*file.boundAt) : QStringLiteral("Never"), fileRowTime,
            ink(&AppTheme::txtTertiary), 1));
        row->setCursor(Qt::PointingHandCursor);
        QObject::connect(row, &CardPressable::activated, row, [chosen, file] { chosen(file); });
        col->addWidget(row);
    }
    return body;
}

void ConversationFilesIcon::showPopup()
{
    // The popup's header follows the list while the popup is open.
    auto* live = new QWidget;
    QBoxLayout* holder = card_parts::column(live, 0);
    auto handle = std::make_shared<ElegantPopupHandle>();
    const QString conversationId = _conversationId;
    auto chosen = [handle, conversationId](const BoundArtifact& file) {
        handle->dismiss();
        runDetached(ArtifactPanelPort::instance().openFromBoundArtifact(file, conversationId));
    };
    auto refill = [holder, live, chosen, model = QPointer<ConversationFilesModel>(_model)] {
        if (!model)
            return;
        while (QLayoutItem* item = holder->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
        holder->addWidget(createPopupBody(model->state(), chosen));
        // The popup is sized to this list: the list keeps the height its rows
        // need instead of sharing it with the menu's (empty) entry area.
        holder->invalidate();
        live->setMinimumHeight(live->sizeHint().height());
        live->updateGeometry();
    };
    refill();
    connect(_model, &ConversationFilesModel::changed, live, refill);
    ElegantPopupOptions options;
    options.align = PopupAlign::end;
    options.header = live;
    options.menuWidth = _popupWidth;
    *handle = showElegantPopup<int>(_button, {}, {}, options);
}
