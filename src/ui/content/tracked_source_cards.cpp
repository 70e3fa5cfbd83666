#include "ui/content/tracked_source_cards.h"

#include "base/lenient_json.h"
#include "base/provider_icon_assets.h"
#include "data/core/format_utils.h"
#include "ui/content/media_image_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/tarvenix_card.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The member as text: strings as they are, other values printed; "" when
// absent or null.
QString trackedText(const Json& map, const char* key)
{
    const Json* value = map.is_object() ? json::find(map, key) : nullptr;
    if (!value || value->is_null())
        return {};
    return json::printed(*value);
}

bool trackedHas(const Json& map, const char* key)
{
    return map.is_object() && json::find(map, key) != nullptr;
}

QString trackedFirst(const Json& map, const char* first, const char* second)
{
    if (trackedHas(map, first))
        return trackedText(map, first);
    return trackedText(map, second);
}

QString trackedStatValue(const Json& value)
{
    if (value.is_number_integer() && value.get<qint64>() > 0)
        return format_utils::formatCount(value.get<qint64>());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (number > 0 && number == std::floor(number) && number < 9e15)
            return format_utils::formatCount(static_cast<qint64>(number));
    }
    return json::printed(value);
}

CardStyle trackedSurface(KitInsets padding, qreal radius, ElegantElevation elevation)
{
    CardStyle style;
    style.padding = padding;
    style.radius = radius;
    style.elevation = elevation;
    style.fill = ink(&AppTheme::bgSecondary);
    style.borderWidth = 0;
    return style;
}

QWidget* trackedChip(const QString& text, KitIcon icon)
{
    auto* chip = new ElegantCard(trackedSurface(KitInsets::symmetric(8, 3), 6, ElegantElevation::flat));
    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(face, row, 4);
    row->addWidget(new KitIconView(icon, 12, ink(&AppTheme::txtSecondary)));
    row->addWidget(new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    chip->setChild(face);
    return chip;
}

bool isHttpImage(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

} // namespace

// ---- News ----

NewsFeedFields newsFeedFields(const Json& feed)
{
    NewsFeedFields fields;
    const bool named = trackedHas(feed, "feedName") || trackedHas(feed, "name");
    fields.name = named ? trackedFirst(feed, "feedName", "name") : u"Unknown Feed"_s;
    fields.url = trackedFirst(feed, "feedUrl", "url");
    fields.type = trackedFirst(feed, "feedType", "type");
    fields.language = trackedFirst(feed, "feedLanguage", "language");
    return fields;
}

NewsCard::NewsCard(const Json& feed, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent)
    , _fields(newsFeedFields(feed))
{
    setObjectName(u"newsCard"_s);
    auto* card = new ElegantCard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, 12);
    auto* badge = new ElegantCard(trackedSurface(KitInsets::all(10), 20, ElegantElevation::standard));
    badge->setChild(new KitIconView(KitIcon::newspaper, 20, ink(&AppTheme::txtSecondary, 0.6)));
    row->addWidget(badge, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    Zoom::setSpacing(this, column, 6);
    auto* name = new KitLabel(_fields.name, KitText::subtitle);
    name->setObjectName(u"newsCardName"_s);
    name->setMaxLines(2);
    column->addWidget(name);
    if (!_fields.type.isEmpty())
        _chips << _fields.type.toUpper();
    if (!_fields.language.isEmpty())
        _chips << _fields.language.toUpper();
    if (!_chips.isEmpty()) {
        auto* chips = new QWidget;
        auto* flow = new KitFlowLayout(chips, 6, 6);
        if (!_fields.type.isEmpty())
            flow->addWidget(trackedChip(_fields.type.toUpper(), KitIcon::hash));
        if (!_fields.language.isEmpty())
            flow->addWidget(trackedChip(_fields.language.toUpper(), KitIcon::globe));
        column->addWidget(chips);
    }
    if (!_fields.url.isEmpty()) {
        auto* url = new KitLabel(_fields.url, KitText::small, ink(&AppTheme::txtSecondary, 0.7));
        url->setObjectName(u"newsCardUrl"_s);
        url->setMaxLines(2);
        column->addWidget(url);
    }
    row->addLayout(column, 1);
    _remove = new ElegantIconButton(KitIcon::trash, u"Remove"_s);
    _remove->setObjectName(u"newsCardRemove"_s);
    connect(_remove, &ElegantIconButton::activated, this, [onRemove = std::move(onRemove)] {
        if (onRemove)
            onRemove();
    });
    row->addWidget(_remove, 0, Qt::AlignTop);
    card->setChild(face);
}

// ---- Social profiles ----

std::optional<SocialPlatform> socialPlatformFromKey(const QString& key)
{
    static const QList<std::pair<QString, SocialPlatform>> known { { u"facebook"_s,
                                                                       SocialPlatform::facebook },
        { u"instagram"_s, SocialPlatform::instagram }, { u"twitter"_s, SocialPlatform::twitter },
        { u"youtube"_s, SocialPlatform::youtube }, { u"reddit"_s, SocialPlatform::reddit } };
    for (const auto& [name, platform] : known) {
        if (name == key)
            return platform;
    }
    return std::nullopt;
}

QString socialPlatformKey(SocialPlatform platform)
{
    switch (platform) {
    case SocialPlatform::facebook:
        return u"facebook"_s;
    case SocialPlatform::instagram:
        return u"instagram"_s;
    case SocialPlatform::twitter:
        return u"twitter"_s;
    case SocialPlatform::youtube:
        return u"youtube"_s;
    case SocialPlatform::reddit:
        return u"reddit"_s;
    }
    return {};
}

NormalizedSocialProfile normalizeSocialProfile(const Json& profile, SocialPlatform platform)
{
    NormalizedSocialProfile n;
    n.platformIcon = providerIconAsset(socialPlatformKey(platform));
    const auto counted = [&profile](const char* key, const QString& label) -> std::optional<QString> {
        if (!trackedHas(profile, key))
            return std::nullopt;
        return label + trackedText(profile, key);
    };
    switch (platform) {
    case SocialPlatform::facebook:
        n.title = trackedText(profile, "name");
        n.subtitle = counted("followerCount", u"Followers: "_s);
        n.description = trackedText(profile, "description");
        n.imageUrl = trackedText(profile, "profileImageUrl");
        break;
    case SocialPlatform::instagram: {
        n.title = u"@"_s + trackedText(profile, "username");
        const QString name = trackedText(profile, "name");
        if (!name.isEmpty())
            n.subtitle = name;
        n.description = trackedText(profile, "bio");
        n.imageUrl = trackedText(profile, "profileImageUrl");
        n.statsLine = counted("followerCount", u"Followers: "_s);
        break;
    }
    case SocialPlatform::twitter: {
        const QString name = trackedText(profile, "name");
        const QString handle = u"@"_s + trackedText(profile, "screen_name");
        n.title = name.isEmpty() ? handle : name;
        if (!name.isEmpty())
            n.subtitle = handle;
        n.description = trackedText(profile, "description");
        n.imageUrl = trackedText(profile, "profile_image_url_https");
        break;
    }
    case SocialPlatform::youtube:
        n.title = trackedText(profile, "title");
        n.subtitle = counted("subscriberCount", u"Subscribers: "_s);
        n.description = trackedText(profile, "description");
        n.imageUrl = trackedText(profile, "thumbnailUrl");
        break;
    case SocialPlatform::reddit:
        n.title = trackedText(profile, "name");
        n.subtitle = counted("subscriberCount", u"Subscribers: "_s);
        n.description = trackedText(profile, "description");
        n.imageUrl = trackedText(profile, "iconImg");
        break;
    }
    return n;
}

QList<SocialHeaderStat> socialHeaderStats(const Json& profile, SocialPlatform platform)
{
    QList<SocialHeaderStat> stats;
    const auto add = [&](const char* key, const QString& label) {
        if (const Json* value = profile.is_object() ? json::find(profile, key) : nullptr)
            stats << SocialHeaderStat { trackedStatValue(*value), label };
    };
    add("followerCount", u"Followers"_s);
    if (platform == SocialPlatform::facebook)
        add("likeCount", u"Fans"_s);
    if (platform == SocialPlatform::instagram)
        add("postCount", u"Posts"_s);
    return stats;
}

bool socialDescriptionFolds(SocialPlatform platform, const QString& description)
{
    return (platform == SocialPlatform::facebook || platform == SocialPlatform::instagram)
        && !description.isEmpty();
}

bool socialDescriptionIsLong(const QString& description)
{
    return description.size() > 120 || description.contains(u'\n');
}

std::optional<QString> socialAvatarLetter(const QString& title)
{
    if (title.isEmpty())
        return std::nullopt;
    // A surrogate pair is one character.
    const int length = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
    return title.left(length).toUpper();
}

TrackedSourceAvatar::TrackedSourceAvatar(
    qreal diameter, bool header, const NormalizedSocialProfile& profile, QWidget* parent)
    : KitWidget(parent)
    , _diameter(diameter)
    , _header(header)
    , _letter(socialAvatarLetter(profile.title))
{
    setObjectName(u"trackedSourceAvatar"_s);
    Zoom::setFixedSize(this, qRound(diameter), qRound(diameter));
    if (!_letter) {
        auto* icon = new KitIconView(KitIcon::user, diameter * 0.5, ink(&AppTheme::txtSecondary, 0.6), this);
        if (profile.platformIcon)
            icon->setSvg(*profile.platformIcon);
        auto* centre = new QHBoxLayout(this);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(icon, 0, Qt::AlignCenter);
        _icon = icon;
    }
    // Only web pictures; a failed one leaves the fallback in place.
    if (!profile.imageUrl.isEmpty() && isHttpImage(profile.imageUrl)) {
        QPointer<TrackedSourceAvatar> self(this);
        MediaImageLoader::load(
            profile.imageUrl, this,
            [self](const QImage& image) {
                if (!self || image.isNull())
                    return;
                self->_picture = image;
                if (self->_icon)
                    self->_icon->hide();
                self->update();
            },
            512);
    }
}

QString TrackedSourceAvatar::fallbackKind() const
{
    if (_letter)
        return u"letter"_s;
    auto* icon = static_cast<KitIconView*>(_icon);
    return icon && !icon->svg().isEmpty() ? u"platform"_s : u"person"_s;
}

void TrackedSourceAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    QColor fill = _header ? accent : AppTheme::bgSecondary(this);
    if (_header)
        fill.setAlphaF(0.15);
    painter.fillPath(circle, fill);
    if (!_picture.isNull()) {
        painter.setClipPath(circle);
        const QSize scaled = _picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRect((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                              scaled.width(), scaled.height()),
            _picture);
        return;
    }
    if (!_letter)
        return;
    const TextSpec spec { _diameter * 0.4, _header ? 700 : 600, 0, 1.0 };
    painter.setFont(KitPaint::font(this, spec));
    painter.setPen(_header ? accent : AppTheme::txtSecondary(this));
    painter.drawText(rect(), Qt::AlignCenter, *_letter);
}

SocialProfileCard::SocialProfileCard(
    const Json& profile, SocialPlatform platform, Options options, QWidget* parent)
    : QWidget(parent)
    , _normalized(normalizeSocialProfile(profile, platform))
    , _platform(platform)
    , _options(std::move(options))
{
    setObjectName(u"socialProfileCard"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (_options.headerMode) {
        _stats = socialHeaderStats(profile, platform);
        auto* card = new ElegantCard(this);
        auto* face = new QWidget;
        auto* column = new QVBoxLayout(face);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(this, column, 14);
        auto* top = new QHBoxLayout;
        Zoom::setSpacing(this, top, 14);
        top->addWidget(buildAvatar(64, true));
        auto* names = new QVBoxLayout;
        names->addStretch(1);
        names->addWidget(new KitLabel(_normalized.title, KitText::heading));
        const QString subtitle = _normalized.subtitle.value_or(QString());
        if (!subtitle.isEmpty() && !subtitle.startsWith(u"Followers:"_s)
            && !subtitle.startsWith(u"Subscribers:"_s)) {
            _subtitle = new KitLabel(subtitle, KitText::small, ink(&AppTheme::txtSecondary));
            _subtitle->setMaxLines(1);
            names->addWidget(_subtitle);
        }
        names->addStretch(1);
        top->addLayout(names, 1);
        column->addLayout(top);
        if (!_stats.isEmpty()) {
            auto* figures = new QHBoxLayout;
            for (const SocialHeaderStat& stat : _stats) {
                auto* cell = new QVBoxLayout;
                Zoom::setSpacing(this, cell, 2);
                auto* value = new KitLabel(stat.value, KitText::title);
                value->setAlignment(Qt::AlignHCenter);
                auto* label = new KitLabel(stat.label, KitText::captionLight, ink(&AppTheme::txtSecondary));
                label->setAlignment(Qt::AlignHCenter);
                cell->addWidget(value);
                cell->addWidget(label);
                figures->addLayout(cell, 1);
            }
            column->addLayout(figures);
        }
        if (!_normalized.description.isEmpty())
            column->addWidget(buildDescription(true));
        card->setChild(face);
        outer->addWidget(card);
        return;
    }

    const bool folds = socialDescriptionFolds(platform, _normalized.description);
    TarvenixCard::Content content;
    content.title = _normalized.title;
    content.subtitle = _normalized.subtitle.value_or(QString());
    if (!folds)
        content.description = _normalized.description;
    QWidget* extra = nullptr;
    if (folds || _normalized.statsLine) {
        extra = new QWidget;
        auto* column = new QVBoxLayout(extra);
        column->setContentsMargins(0, 0, 0, 0);
        if (folds)
            column->addWidget(buildDescription(false));
        if (_normalized.statsLine)
            column->addWidget(
                new KitLabel(*_normalized.statsLine, KitText::small, ink(&AppTheme::txtSecondary)));
    }
    auto* card = new TarvenixCard(content, buildAvatar(48, false), extra, this);
    if (_options.onTap) {
        card->setTappable(true);
        connect(card, &TarvenixCard::activated, this, [this] {
            Q_EMIT tapped();
            if (_options.onTap)
                _options.onTap();
        });
    }
    outer->addWidget(card);
    if (_options.onRemove) {
        _remove = new ElegantIconButton(KitIcon::close, u"Remove"_s, this);
        _remove->setObjectName(u"socialProfileCardRemove"_s);
        connect(_remove, &ElegantIconButton::activated, this, [this] {
            if (_options.onRemove)
                _options.onRemove();
        });
    }
}

QWidget* SocialProfileCard::buildAvatar(qreal diameter, bool header)
{
    _avatar = new TrackedSourceAvatar(diameter, header, _normalized);
    return _avatar;
}

QWidget* SocialProfileCard::buildDescription(bool header)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 2);
    _description = new KitLabel(
        _normalized.description, header ? KitText::smallLight : KitText::small, ink(&AppTheme::txtSecondary));
    _description->setObjectName(u"socialProfileDescription"_s);
    _description->setMaxLines(3);
    column->addWidget(_description);
    if (socialDescriptionIsLong(_normalized.description)) {
        _more = new TextActionButton(
            u"more"_s, nullptr, TextActionButtonStyles::accent); // a link: accent, semibold
        _more->setObjectName(u"socialProfileMore"_s);
        connect(_more, &TextActionButton::activated, this, &SocialProfileCard::toggleExpanded);
        column->addWidget(_more, 0, Qt::AlignLeft);
    }
    return box;
}

void SocialProfileCard::toggleExpanded()
{
    _expanded = !_expanded;
    if (_description)
        _description->setMaxLines(_expanded ? 0 : 3);
    if (_more)
        _more->setText(_expanded ? u"less"_s : u"more"_s);
}

void SocialProfileCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (_remove) {
        const QSize size = _remove->sizeHint();
        _remove->setGeometry(width() - size.width() - 4, 4, size.width(), size.height());
        _remove->raise();
    }
}
