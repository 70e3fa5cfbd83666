#include "features/settings/setup_hub.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "buses/menu_counts_bus.h"
#include "data/account/user.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "shell/menu_list_column.h"
#include "shell/shell_icons.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_list_section_card.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace setup_hub {

std::optional<qint64> badge(const MenuItem& item, const MenuCounts& counts)
{
    if (!item.countKey)
        return std::nullopt;
    const qint64 n = counts.byKey(*item.countKey);
    return n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<Identity> identity(const std::optional<User>& user)
{
    if (!user)
        return std::nullopt;
    Identity id;
    const QString name = user->name.value_or(QString()).trimmed();
    id.title = name.isEmpty() ? user->email : name;
    if (!name.isEmpty())
        id.subtitle = user->email;
    id.initial = id.title.isEmpty() ? QStringLiteral("?") : id.title.left(1).toUpper();
    if (user->avatar && !user->avatar->trimmed().isEmpty())
        id.avatar = user->avatar;
    return id;
}

} // namespace setup_hub

SetupHubAvatar::SetupHubAvatar(const QString& initial, const std::optional<QString>& picture, QWidget* parent)
    : QWidget(parent)
    , _initial(initial)
{
    setFixedSize(ZoomScope::px(this, 68), ZoomScope::px(this, 68));
    if (!picture)
        return;
    const QPointer<SetupHubAvatar> self(this);
    KitImageSource::fetch(QUrl(picture->trimmed()), this, [self](const QImage& image) {
        if (!self || image.isNull())
            return; // the initial stays
        self->_picture = image;
        self->update();
    });
}

void SetupHubAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient ring(rect().topLeft(), rect().bottomRight());
    ring.setColorAt(0, QColor::fromRgba(AppTheme::accent));
    ring.setColorAt(1, QColor::fromRgba(AppTheme::accentGradientEnd));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(rect());
    p.setBrush(AppTheme::bgCard(this));
    p.drawEllipse(rect().adjusted(3, 3, -3, -3));
    const QRectF inner = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (!_picture.isNull()) {
        // The picture cropped to a centred square, inside the ring.
        const int side = qMin(_picture.width(), _picture.height());
        const QRect square((_picture.width() - side) / 2, (_picture.height() - side) / 2, side, side);
        QPainterPath clip;
        clip.addEllipse(inner);
        p.setClipPath(clip);
        p.drawImage(inner, _picture, square);
        return;
    }
    p.setBrush(ring);
    p.drawEllipse(inner);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(ZoomScope::px(this, 26));
    p.setFont(font);
    p.setPen(QColor::fromRgba(AppTheme::inkOnFill));
    p.drawText(rect(), Qt::AlignCenter, _initial);
}

MobileSetupPage::MobileSetupPage(Sources sources, QWidget* parent)
    : QWidget(parent)
    , _sources(std::move(sources))
{
    if (!_sources.user)
        _sources.user = [] { return AuthService::instance().currentUser(); };
    if (!_sources.sections)
        _sources.sections = [] { return filterMenuSectionsByPermission(menu_sections::setupMenuSections()); };
    if (!_sources.push) {
        _sources.push = [this](const QString& route) {
            if (Router* router = routerFor(this))
                runDetached([](Router* r, QString where) -> QCoro::Task<> { co_await r->push(where); }(
                                                             router, route));
        };
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 16, 16, 16, 24);
    Zoom::setSpacing(body, column, 16);
    _identity = new QWidget;
    new QVBoxLayout(_identity);
    _identity->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_identity);
    _sections = new QWidget;
    auto* sectionsColumn = new QVBoxLayout(_sections);
    sectionsColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_sections, sectionsColumn, 16);
    column->addWidget(_sections);
    column->addStretch(1);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    options.maxContentWidth = 720;
    AppScaffold::fill(this, QStringLiteral("Setup"), body, options);

    MenuCountsBus& bus = MenuCountsBus::instance();
    connect(&bus, &MenuCountsBus::changed, this, &MobileSetupPage::render);
    bus.ensureLoaded();
    render();
}

int MobileSetupPage::sectionCount() const
{
    return _sections->layout()->count();
}

void MobileSetupPage::render()
{
    for (QWidget* holder : { _identity, _sections }) {
        while (QLayoutItem* item = holder->layout()->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
    }
    if (const std::optional<setup_hub::Identity> id = setup_hub::identity(_sources.user())) {
        auto* inner = new QWidget;
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(inner, row, 16);
        row->addWidget(new SetupHubAvatar(id->initial, id->avatar));
        auto* texts = new QVBoxLayout;
        texts->addStretch(1);
        texts->addWidget(new KitLabel(id->title, KitText::title));
        if (id->subtitle)
            texts->addWidget(new KitLabel(*id->subtitle, KitText::small, ink(&AppTheme::txtSecondary)));
        texts->addStretch(1);
        row->addLayout(texts, 1);
        _identity->layout()->addWidget(new ElegantCard(inner, CardStyles::standard, nullptr));
    }
    const MenuCounts& counts = MenuCountsBus::instance().counts();
    const QList<MenuSection> sections = _sources.sections();
    for (const MenuSection& section : sections) {
        QList<ElegantListRow> rows;
        for (const MenuItem& item : section.items) {
            ElegantListRow row;
            // The entry's own picture, found where the setup menu column finds
            // it (a bare file name is one of the menu's icons), and the menu's
            // glyph for it when the picture is not there.
            row.iconAsset = item.iconAsset.contains(QLatin1Char('/'))
                ? item.iconAsset
                : QStringLiteral("assets/icons/") + item.iconAsset;
            if (const KitIcon glyph = shell_icons::glyphFor(item.iconAsset); glyph != KitIcon::none)
                row.fallbackIcon = glyph;
            row.title = item.label;
            if (const std::optional<qint64> n = setup_hub::badge(item, counts))
                row.count = int(*n);
            rows << row;
        }
        auto* card = new ElegantListSectionCard(section.title, rows);
        const QList<MenuItem> items = section.items;
        connect(card, &ElegantListSectionCard::rowActivated, this, [this, items](int index) {
            if (index < 0 || index >= items.size())
                return;
            const MenuItem& item = items.at(index);
            if (item.onTap)
                item.onTap(this);
            else
                _sources.push(item.route);
        });
        _sections->layout()->addWidget(card);
    }
}
