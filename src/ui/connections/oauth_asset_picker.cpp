#include "ui/connections/oauth_asset_picker.h"

#include "base/async.h"
#include "net/http_error.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_icons.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/brand_colours.h"
#include "ui/style/fixed_colours.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The measures of the picker, in logical pixels.
struct AssetPickerStyle {
    int tile = 40;
    qreal tileRadius = 6;
    int tileIcon = 20;
    int headerGap = 12;
    int titleGap = 4;
    int sectionGap = 16;
    int listRadius = 8;
    int rowPaddingH = 14;
    int rowPaddingV = 12;
    int check = 22;
    qreal checkRadius = 4;
    qreal checkedBorder = 1.5;
    qreal uncheckedBorder = 2;
    int checkGap = 12;
    int tagGap = 8;
    int placeholderBar = 16;
    int placeholderGap = 8;
    int footerGap = 8;
    int rowMs = 200;
    int checkMs = 140;
    qreal selectedTint = 0.06;
    qreal selectedTintDark = 0.18;
    int placeholderPulseMs = 1400;
    qreal primaryWidth = 128; // fits "Add pages" and "Adding…" alike
    QRgb selectedColour = AppTheme::primary;
    QRgb errorColour = AppTheme::errorRed;
};
constexpr AssetPickerStyle pickerStyle {};

constexpr TextSpec pickerTitleSpec { 16, 600, 0.2, 1.35 };
constexpr TextSpec pickerSubtitleSpec { 14, 400, 0.2, 1.45 };
constexpr TextSpec rowNameSpec { 14, 400, 0.2, 1.3 };
constexpr TextSpec rowNameSelectedSpec { 14, 600, 0.2, 1.3 };
constexpr TextSpec tagSpec { 12, 500, 0.3, 1.3 };

// `top` composed over the opaque `base`.
QColor over(const QColor& base, const QColor& top)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(base.redF() * (1 - a) + top.redF() * a,
        base.greenF() * (1 - a) + top.greenF() * a, base.blueF() * (1 - a) + top.blueF() * a, 1.0);
}

// The brand tile of the header: a rounded square in the provider's colour
// with its icon in white.
class AssetProviderTile : public KitWidget {
public:
    AssetProviderTile(OAuthAssetProviderStyle style, QWidget* parent)
        : KitWidget(parent)
        , _style(std::move(style))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(px(pickerStyle.tile), px(pickerStyle.tile)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(_style.brandColour));
        p.drawRoundedRect(QRectF(rect()), pxf(pickerStyle.tileRadius), pxf(pickerStyle.tileRadius));
        const qreal side = pxf(pickerStyle.tileIcon);
        const QRectF icon((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        if (_style.iconKey.isEmpty())
            KitIcons::paint(p, icon, KitIcon::globe, QColor(AppTheme::inkOnFill));
        else
            ProviderIcons::paint(p, icon, _style.iconKey, QColor(AppTheme::inkOnFill));
    }

private:
    OAuthAssetProviderStyle _style;
};

// A loading placeholder row: a check-box block and a bar, gently pulsing.
class AssetPlaceholderRow : public KitWidget {
public:
    explicit AssetPlaceholderRow(QWidget* parent)
        : KitWidget(parent)
        , _pulse(new KitAnimation(this))
    {
        _pulse->startLoop(pickerStyle.placeholderPulseMs, QEasingCurve::InOutSine);
    }
    QSize sizeHint() const override
    {
        return QSize(px(200), px(pickerStyle.check + 2 * pickerStyle.rowPaddingV));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal wave = 0.5 - 0.5 * std::cos(_pulse->value() * 2 * M_PI);
        p.setBrush(AppTheme::mix(AppTheme::bdrLight(this), AppTheme::bdrMedium(this), wave));
        const qreal check = pxf(pickerStyle.check);
        const qreal left = pxf(pickerStyle.rowPaddingH);
        const qreal top = (height() - check) / 2.0;
        p.drawRoundedRect(
            QRectF(left, top, check, check), pxf(pickerStyle.checkRadius), pxf(pickerStyle.checkRadius));
        const qreal barLeft = left + check + pxf(pickerStyle.checkGap);
        const qreal bar = pxf(pickerStyle.placeholderBar);
        const qreal barWidth = qMax<qreal>(0, (width() - barLeft - left) * 0.6);
        p.drawRoundedRect(QRectF(barLeft, (height() - bar) / 2.0, barWidth, bar), bar / 2, bar / 2);
    }

private:
    KitAnimation* _pulse;
};

// The rounded block that holds the rows; clips them to its corners.
class AssetListBlock : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        KitWidget::resizeEvent(event);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), pxf(pickerStyle.listRadius), pxf(pickerStyle.listRadius));
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppTheme::bdrLight(this), 1));
        p.setBrush(AppTheme::bgCard(this));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pxf(pickerStyle.listRadius),
            pxf(pickerStyle.listRadius));
    }
};

bool isPickerProvider(const QString& provider)
{
    return provider == QLatin1String("linkedin") || provider == QLatin1String("linkedinCommunity")
        || provider == QLatin1String("facebook");
}

OAuthAssetPickerResult skippedResult()
{
    return OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 };
}

} // namespace

// ---- OAuthAssetProviderStyle / OAuthAssetSource --------------------------

OAuthAssetProviderStyle OAuthAssetProviderStyle::of(const QString& provider)
{
    if (provider == QLatin1String("linkedin"))
        return { QStringLiteral("LinkedIn"), QStringLiteral("pages"), BrandColours::linkedIn,
            QStringLiteral("linkedin") };
    if (provider == QLatin1String("linkedinCommunity"))
        return { QStringLiteral("LinkedIn Community"), QStringLiteral("pages"), BrandColours::linkedIn,
            QStringLiteral("linkedin") };
    if (provider == QLatin1String("facebook"))
        return { QStringLiteral("Facebook"), QStringLiteral("pages"), BrandColours::facebookPages,
            QStringLiteral("facebook") };
    return { QStringLiteral("this account"), QStringLiteral("pages"), AppTheme::primary, QString() };
}

// ---- OAuthAssetRow ---------------------------------------------------------

OAuthAssetRow::OAuthAssetRow(OAuthAvailableAsset asset, int position, QWidget* parent)
    : KitWidget(parent)
    , _asset(std::move(asset))
    , _position(position)
    , _selection(new KitAnimation(this))
    , _check(new KitAnimation(this))
{
    setObjectName(QStringLiteral("oauth-asset-row-") + _asset.id);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setClickable(!_asset.attached);
    if (!_asset.attached)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(_asset.name);
}

void OAuthAssetRow::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    _selection->animateTo(selected ? 1.0 : 0.0, pickerStyle.rowMs);
    _check->animateTo(selected ? 1.0 : 0.0, pickerStyle.checkMs);
}

QSize OAuthAssetRow::sizeHint() const
{
    return QSize(px(200), px(pickerStyle.check + 2 * pickerStyle.rowPaddingV));
}

void OAuthAssetRow::clicked()
{
    if (!_asset.attached)
        Q_EMIT toggled(_asset.id);
}

void OAuthAssetRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor selectedColour = AppTheme::accentAdapted(this, QColor::fromRgba(pickerStyle.selectedColour));

    // Background: alternating by position; a selected page takes the tint
    // over the card instead (stronger over the dark theme, where 6 % would not
    // show).
    const QColor resting = _position % 2 == 1 ? AppTheme::bgSecondary(this) : AppTheme::bgCard(this);
    const qreal t = _asset.attached ? 0.0 : _selection->value();
    const qreal tintAlpha = AppTheme::isDark(this) ? pickerStyle.selectedTintDark : pickerStyle.selectedTint;
    const QColor selectedFill = over(AppTheme::bgCard(this), AppTheme::withAlpha(selectedColour, tintAlpha));
    p.fillRect(rect(), AppTheme::mix(resting, selectedFill, t));
    if (isHovered() && !_asset.attached)
        p.fillRect(rect(), AppTheme::subtleOverlay(this, 0.03));
    if (showsFocusRing())
        KitPaint::focusRing(
            p, this, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), pxf(pickerStyle.checkRadius));

    // Check box.
    const qreal side = pxf(pickerStyle.check);
    const QRectF box(pxf(pickerStyle.rowPaddingH), (height() - side) / 2.0, side, side);
    const qreal c = _asset.attached ? 1.0 : _check->value();
    QColor fill;
    QColor border;
    qreal borderWidth;
    if (_asset.attached) {
        fill = AppTheme::bgTertiary(this);
        border = AppTheme::bdrLight(this);
        borderWidth = pickerStyle.checkedBorder;
    } else {
        fill = AppTheme::mix(QColor(Qt::transparent), selectedColour, c);
        border = AppTheme::mix(AppTheme::bdrStrong(this), selectedColour, c);
        borderWidth = c >= 0.5 ? pickerStyle.checkedBorder : pickerStyle.uncheckedBorder;
    }
    const qreal bw = pxf(borderWidth);
    p.setPen(QPen(border, bw));
    p.setBrush(fill);
    p.drawRoundedRect(box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), pxf(pickerStyle.checkRadius),
        pxf(pickerStyle.checkRadius));
    if (c > 0) {
        const QColor mark = _asset.attached ? AppTheme::txtMuted(this) : QColor(AppTheme::inkOnFill);
        KitIcons::paint(p, box.adjusted(side * 0.18, side * 0.18, -side * 0.18, -side * 0.18), KitIcon::check,
            AppTheme::withAlpha(mark, _asset.attached ? 1.0 : c));
    }

    // Name and tag.
    const bool emphasised = _selected && !_asset.attached;
    const QFont nameFont = KitPaint::font(this, emphasised ? rowNameSelectedSpec : rowNameSpec);
    const QFont tag = KitPaint::font(this, tagSpec);
    const QString tagText = QStringLiteral("Already added");
    const int tagWidth = _asset.attached ? QFontMetrics(tag).horizontalAdvance(tagText) : 0;
    const int left = qRound(box.right() + pxf(pickerStyle.checkGap));
    const int right = width() - px(pickerStyle.rowPaddingH);
    const int nameRoom = qMax(0, right - left - (tagWidth ? tagWidth + px(pickerStyle.tagGap) : 0));
    const QFontMetrics nameMetrics(nameFont);
    const QString name = nameMetrics.elidedText(_asset.name, Qt::ElideRight, nameRoom);
    p.setFont(nameFont);
    p.setPen(_asset.attached ? AppTheme::txtMuted(this) : AppTheme::txtPrimary(this));
    p.drawText(QRect(left, 0, nameRoom, height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (tagWidth) {
        const int tagLeft = left + nameMetrics.horizontalAdvance(name) + px(pickerStyle.tagGap);
        p.setFont(tag);
        p.setPen(AppTheme::txtTertiary(this));
        p.drawText(QRect(tagLeft, 0, tagWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, tagText);
    }
}

// ---- OAuthAssetPickerBody --------------------------------------------------

OAuthAssetPickerBody::OAuthAssetPickerBody(QString provider, OAuthAssetSource source, QWidget* parent)
    : KitWidget(parent)
    , _provider(std::move(provider))
    , _style(OAuthAssetProviderStyle::of(_provider))
    , _source(std::move(source))
{
    setObjectName(QStringLiteral("oauthAssetPicker"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(px(pickerStyle.sectionGap));

    auto* header = new QHBoxLayout();
    header->setSpacing(px(pickerStyle.headerGap));
    header->addWidget(new AssetProviderTile(_style, this), 0, Qt::AlignTop);
    auto* headings = new QVBoxLayout();
    headings->setSpacing(px(pickerStyle.titleGap));
    auto* title = new KitLabel(titleText(), pickerTitleSpec, ink(&AppTheme::txtPrimary), this);
    auto* subtitle = new KitLabel(subtitleText(), pickerSubtitleSpec, ink(&AppTheme::txtSecondary), this);
    title->setObjectName(QStringLiteral("oauthAssetTitle"));
    subtitle->setObjectName(QStringLiteral("oauthAssetSubtitle"));
    headings->addWidget(title);
    headings->addWidget(subtitle);
    header->addLayout(headings, 1);
    root->addLayout(header);

    _placeholders = new AssetListBlock;
    auto* placeholderLayout = new QVBoxLayout(_placeholders);
    placeholderLayout->setContentsMargins(0, 0, 0, 0);
    placeholderLayout->setSpacing(0);
    for (int i = 0; i < 3; ++i)
        placeholderLayout->addWidget(new AssetPlaceholderRow(_placeholders));
    placeholderLayout->addStretch();

    _list = new AssetListBlock;
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    _faces = new LoadFaces(_list, this);
    _faces->setLoadingFace(_placeholders);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    // The footer carries the sheet's primary action; the retry stays quiet.
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    _emptySentence = QStringLiteral("I didn't find any ") + _style.label
        + QStringLiteral(" Pages you manage on this account. You can connect again later if that changes.");
    ElegantEmptyState::Content empty;
    empty.title = _emptySentence;
    _faces->setEmptyContent(empty);
    root->addWidget(_faces);

    _attachErrorText
        = new KitLabel({}, pickerSubtitleSpec, KitInk { nullptr, pickerStyle.errorColour }, this);
    _attachErrorText->setObjectName(QStringLiteral("oauthAssetAttachError"));
    root->addWidget(_attachErrorText);

    auto* footer = new QHBoxLayout();
    footer->setSpacing(px(pickerStyle.footerGap));
    footer->addStretch();
    _skip = new CleanButton(QStringLiteral("Skip for now"), CleanButtonVariant::ghost, this);
    _skip->setObjectName(QStringLiteral("oauthAssetSkip"));
    _primary = new PrimaryButton(QStringLiteral("Add pages"), this);
    _primary->setObjectName(QStringLiteral("oauthAssetPrimary"));
    _primary->setButtonWidth(pickerStyle.primaryWidth);
    footer->addWidget(_skip);
    footer->addWidget(_primary);
    root->addLayout(footer);

    connect(_faces, &LoadFaces::retryRequested, this, &OAuthAssetPickerBody::load);
    connect(_skip, &CleanButton::activated, this, &OAuthAssetPickerBody::skip);
    connect(_primary, &PrimaryButton::activated, this, [this] {
        if (hasNothingToPick())
            skip();
        else
            attach();
    });

    render();
    load();
}

QString OAuthAssetPickerBody::titleText() const
{
    return QStringLiteral("Connected. Choose which pages to bring in.");
}

QString OAuthAssetPickerBody::subtitleText() const
{
    return QStringLiteral("Pick the ") + _style.label + QLatin1Char(' ') + _style.noun
        + QStringLiteral(" you want me to read and post from. You can add more later from Settings.");
}

QString OAuthAssetPickerBody::messageText() const
{
    if (isLoading())
        return {};
    if (_assets.hasFailed())
        return _assets.error();
    if (assets().isEmpty())
        return _emptySentence;
    return {};
}

bool OAuthAssetPickerBody::hasNothingToPick() const
{
    return _assets.isLoaded() && assets().isEmpty();
}

TextActionButton* OAuthAssetPickerBody::retryButton() const
{
    if (_faces->phase() != LoadFaces::Phase::failed)
        return nullptr;
    return _faces->currentFace()->findChild<TextActionButton*>();
}

QList<OAuthAssetRow*> OAuthAssetPickerBody::rows() const
{
    return _list->findChildren<OAuthAssetRow*>(QString(), Qt::FindDirectChildrenOnly);
}

void OAuthAssetPickerBody::load()
{
    if (_finished)
        return;
    const LoadState::Ticket ticket = _assets.begin();
    render();
    runDetached(doLoad(ticket));
}

QCoro::Task<> OAuthAssetPickerBody::doLoad(LoadState::Ticket ticket)
{
    QPointer<OAuthAssetPickerBody> self(this);
    std::optional<QString> error;
    OAuthAvailableAssetsResult result;
    const QString label = _style.label;
    const QString noun = _style.noun;
    try {
        result = co_await _source.fetch(_provider);
    } catch (const HttpError& failure) {
        if (failure.status() == 404)
            error = QStringLiteral("I couldn't find that account. Reconnect ") + label
                + QStringLiteral(" from Settings, then try again.");
        else
            error = QStringLiteral("I couldn't reach ") + label + QStringLiteral(" to list your ") + noun
                + QStringLiteral(". Try again.");
    } catch (...) {
        error = QStringLiteral("Something went wrong loading your ") + noun + QStringLiteral(". Try again.");
    }
    if (!self || self->_finished || !self->_assets.isCurrent(ticket))
        co_return;
    if (error) {
        _assets.fail(*error);
    } else {
        _assets.set(std::move(result.assets));
        _selected.clear();
        rebuildRows();
    }
    render();
}

void OAuthAssetPickerBody::toggle(const QString& assetId)
{
    if (_finished || _attaching)
        return;
    const QList<OAuthAvailableAsset>& listed = assets();
    const auto it = std::find_if(
        listed.cbegin(), listed.cend(), [&assetId](const OAuthAvailableAsset& a) { return a.id == assetId; });
    if (it == listed.cend() || it->attached)
        return;
    if (_selected.contains(assetId))
        _selected.removeAll(assetId);
    else
        _selected.append(assetId);
    render();
}

void OAuthAssetPickerBody::attach()
{
    if (_finished || _attaching || _selected.isEmpty())
        return;
    _attaching = true;
    _attachError.reset();
    render();
    runDetached(doAttach(_selected));
}

QCoro::Task<> OAuthAssetPickerBody::doAttach(QStringList ids)
{
    QPointer<OAuthAssetPickerBody> self(this);
    const QString noun = _style.noun;
    std::optional<OAuthAttachAssetsResult> result;
    try {
        result = co_await _source.attach(_provider, std::move(ids));
    } catch (...) { }
    if (!self || self->_finished)
        co_return;
    if (result) {
        finish(OAuthAssetPickerResult {
            OAuthAssetPickerOutcome::attached, result->attached, result->attachedWithoutToken });
        co_return;
    }
    _attaching = false;
    _attachError = QStringLiteral("I couldn't add those ") + noun + QStringLiteral(". Try again.");
    render();
}

void OAuthAssetPickerBody::skip()
{
    if (_finished || _attaching)
        return;
    finish(skippedResult());
}

void OAuthAssetPickerBody::finish(const OAuthAssetPickerResult& result)
{
    if (_finished)
        return;
    _finished = true;
    Q_EMIT finished(result);
}

void OAuthAssetPickerBody::rebuildRows()
{
    for (OAuthAssetRow* row : rows())
        delete row;
    int position = 0;
    for (const OAuthAvailableAsset& asset : assets()) {
        auto* row = new OAuthAssetRow(asset, position++, _list);
        connect(row, &OAuthAssetRow::toggled, this, &OAuthAssetPickerBody::toggle);
        _listLayout->addWidget(row);
    }
    // Rows made after the footer would come after it in the Tab order: the
    // keyboard reaches the pages first, then Skip and the main button.
    // (Pages already added take no focus and cannot anchor the order.)
    OAuthAssetRow* lastFocusable = nullptr;
    for (OAuthAssetRow* row : rows()) {
        if (row->focusPolicy() != Qt::NoFocus)
            lastFocusable = row;
    }
    if (lastFocusable) {
        QWidget::setTabOrder(lastFocusable, _skip);
        QWidget::setTabOrder(_skip, _primary);
    }
}

void OAuthAssetPickerBody::render()
{
    if (isLoading())
        _faces->setLoading();
    else if (_assets.hasFailed())
        _faces->setFailed(_assets.error());
    else if (assets().isEmpty())
        _faces->setPhase(LoadFaces::Phase::empty);
    else
        _faces->showContent();

    for (OAuthAssetRow* row : rows())
        row->setSelected(_selected.contains(row->asset().id));

    _attachErrorText->setText(_attachError.value_or(QString()));
    _attachErrorText->setVisible(_attachError.has_value());

    const bool nothingToPick = hasNothingToPick();
    _skip->setVisible(!nothingToPick);
    _skip->setEnabled(!_attaching);
    if (nothingToPick) {
        _primary->setText(QStringLiteral("Done"));
        _primary->setEnabled(true);
    } else {
        _primary->setText(_attaching ? QStringLiteral("Adding…") : QStringLiteral("Add pages"));
        _primary->setEnabled(!_attaching && !_selected.isEmpty());
    }
}

// ---- Presenting ------------------------------------------------------------

QCoro::Task<OAuthAssetPickerResult> maybePresentOAuthAssetPickerForResult(
    const QWidget* context, OAuthConnectResult callback, OAuthAssetSource source)
{
    const QString provider = callback.value(QStringLiteral("provider"));
    if (callback.value(QStringLiteral("pendingSelection")) != QLatin1String("true")
        || !isPickerProvider(provider))
        co_return OAuthAssetPickerResult {};
    co_return co_await presentOAuthAssetPicker(context, provider, std::move(source));
}

QCoro::Task<OAuthAssetPickerResult> presentOAuthAssetPicker(
    const QWidget* context, QString provider, OAuthAssetSource source)
{
    OverlayContent<OAuthAssetPickerResult> content
        = [provider, source](const OverlayCloser<OAuthAssetPickerResult>& closer) -> QWidget* {
        auto* body = new OAuthAssetPickerBody(provider, source);
        QObject::connect(body, &OAuthAssetPickerBody::finished, body,
            [closer](const OAuthAssetPickerResult& result) { closer.close(result); });
        return body;
    };
    ElegantSheetOptions options;
    options.scrollable = true;
    const std::optional<OAuthAssetPickerResult> result
        = co_await showElegantSheet<OAuthAssetPickerResult>(context, content, options);
    co_return result.value_or(skippedResult());
}
