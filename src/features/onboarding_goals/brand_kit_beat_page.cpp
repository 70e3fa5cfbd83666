#include "features/onboarding_goals/brand_kit_beat_page.h"

#include "features/onboarding_goals/brand_kit_beat_view_model.h"
#include "features/onboarding_goals/connect_beat_parts.h"
#include "platform/platform_folders.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The tappable logo box on the secondary surface; a Tab stop that Enter or
// Space presses, with the kit's ring while focused from the keyboard.
class BrandKitLogoZone : public QWidget {
public:
    std::function<void()> onClick;
    bool inert = false;

    BrandKitLogoZone() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::bgSecondary(this));
        const qreal r = ZoomScope::px(this, 8);
        p.drawRoundedRect(QRectF(rect()), r, r);
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
            KitPaint::focusRing(p, this, QRectF(rect()), r);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!inert && onClick && event->button() == Qt::LeftButton)
            onClick();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        if (!event->isAutoRepeat() && !inert && onClick)
            onClick();
    }
};

ShimmerLoader* brandKitBlock(qreal height, std::optional<qreal> width)
{
    auto* block = new ShimmerLoader(height);
    block->setBlockWidth(width);
    block->setBorderRadius(6);
    return block;
}

// The form's fields: dense, on the secondary surface like the logo zone,
// without a line until focused.
constexpr TextFieldStyle brandKitFieldStyle = [] {
    TextFieldStyle style;
    style.contentPadding = KitInsets::symmetric(12, 10);
    style.idleBorder = 0;
    style.fill = ink(&AppTheme::bgSecondary);
    return style;
}();

ElegantTextField* brandKitField(const QString& hint, int lines = 1)
{
    auto* field = new ElegantTextField(nullptr, brandKitFieldStyle);
    field->setHint(hint);
    if (lines > 1) {
        field->setLines(lines, lines);
        field->setKeyboard(ElegantTextField::Keyboard::multiline);
    }
    return field;
}

} // namespace

OnboardingBrandKitPage::OnboardingBrandKitPage(
    GoalsBeatServices services, const QString& routePath, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingBrandKitPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    const QString path = routePath;
    QPointer<OnboardingBrandKitPage> self(this);
    const GoalsBeatServices copy = _services;
    _vm = new BrandKitBeatViewModel(
        _services, _services.navigationFor(this),
        [self, copy, path] {
            if (copy.currentPath && self)
                return copy.pathOf(self);
            return path;
        },
        this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 16));

    _shimmer = new QWidget;
    auto* shimmer = new QVBoxLayout(_shimmer);
    shimmer->setContentsMargins(0, 0, 0, 0);
    shimmer->setSpacing(ZoomScope::px(this, 12));
    shimmer->addWidget(brandKitBlock(28, 220));
    shimmer->addWidget(brandKitBlock(16, std::nullopt));
    auto* shimmerCard = new ElegantCard(CardStyles::form);
    shimmerCard->bodyLayout()->setSpacing(ZoomScope::px(this, 12));
    for (const qreal height : { 40.0, 56.0, 40.0 })
        shimmerCard->bodyLayout()->addWidget(brandKitBlock(height, std::nullopt));
    shimmer->addWidget(shimmerCard);
    shimmer->addStretch(1);

    // The form, or the done card once it is saved or skipped; the shimmer
    // stands in for them while the kit is read.
    auto* loaded = new QWidget;
    auto* loadedColumn = new QVBoxLayout(loaded);
    loadedColumn->setContentsMargins(0, 0, 0, 0);
    loadedColumn->setSpacing(ZoomScope::px(this, 16));

    _form = new QWidget;
    auto* form = new QVBoxLayout(_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(ZoomScope::px(this, 16));
    form->addWidget(new KitLabel(QStringLiteral("Your brand kit"), KitText::heading));
    form->addWidget(
        new KitLabel(QStringLiteral("Optional. Give me your logo, colors, and voice and I'll keep your "
                                    "drafts on-brand. You can add this anytime from Setup."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    auto* card = new ElegantCard(CardStyles::form);
    QVBoxLayout* cardLayout = card->bodyLayout();
    cardLayout->setSpacing(ZoomScope::px(this, 8));
    cardLayout->addWidget(new ElegantSectionLabel(QStringLiteral("Name")));
    _name = brandKitField(QStringLiteral("e.g. Acme Inc."));
    cardLayout->addWidget(_name);
    cardLayout->addWidget(new ElegantSectionLabel(QStringLiteral("Logo")));
    auto* zone = new BrandKitLogoZone;
    zone->setCursor(Qt::PointingHandCursor);
    zone->onClick = [self] {
        if (self)
            self->pickLogo();
    };
    auto* zoneRow = new QHBoxLayout(zone);
    const int pad = ZoomScope::px(this, 12);
    zoneRow->setContentsMargins(pad, pad, pad, pad);
    zoneRow->setSpacing(ZoomScope::px(this, 10));
    _logoIcon = new KitIconView(KitIcon::upload, 18, ink(&AppTheme::txtSecondary));
    zoneRow->addWidget(_logoIcon);
    _logoText = new KitLabel({}, KitText::small, ink(&AppTheme::txtPrimary));
    zoneRow->addWidget(_logoText, 1);
    CircularLoaderStyle spinnerStyle = CircularLoaderStyles::standard;
    spinnerStyle.size = 16;
    _logoSpinner = new CircularLoader(nullptr, spinnerStyle);
    zoneRow->addWidget(_logoSpinner);
    _logoEnd = new KitIconView(KitIcon::chevronRight, 14, ink(&AppTheme::txtTertiary));
    zoneRow->addWidget(_logoEnd);
    _logoZone = zone;
    cardLayout->addWidget(_logoZone);
    cardLayout->addWidget(new ElegantSectionLabel(QStringLiteral("Colors")));
    auto* colours = new QHBoxLayout;
    colours->setSpacing(ZoomScope::px(this, 8));
    _primary = brandKitField(QStringLiteral("Primary #D97548"));
    _secondary = brandKitField(QStringLiteral("Secondary #1A1A1A"));
    _accent = brandKitField(QStringLiteral("Accent #E94560"));
    for (ElegantTextField* field : { _primary, _secondary, _accent })
        colours->addWidget(field, 1);
    cardLayout->addLayout(colours);
    cardLayout->addWidget(new ElegantSectionLabel(QStringLiteral("Voice")));
    _tone = brandKitField(QStringLiteral("Warm, direct, no jargon..."), 3);
    cardLayout->addWidget(_tone);
    form->addWidget(card);

    _errorSlot = new QWidget;
    _errorLayout = new QVBoxLayout(_errorSlot);
    _errorLayout->setContentsMargins(0, 0, 0, 0);
    form->addWidget(_errorSlot);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    _skip = new TextActionButton(QStringLiteral("Skip for now"));
    footer->addWidget(_skip);
    _save = new PrimaryButton(QStringLiteral("Save and continue"));
    footer->addWidget(_save);
    form->addLayout(footer);
    loadedColumn->addWidget(_form);

    auto* done = new ElegantCard(CardStyles::standard);
    done->setAccentColour(QColor(AppTheme::successGreen));
    auto* doneRow = new QWidget;
    auto* doneLayout = new QHBoxLayout(doneRow);
    doneLayout->setContentsMargins(0, 0, 0, 0);
    doneLayout->addWidget(new KitIconView(KitIcon::checkCircle, 20, fixedInk(AppTheme::successGreen)));
    _doneText = new KitLabel({}, KitText::body);
    doneLayout->addWidget(_doneText, 1);
    done->setChild(doneRow);
    // Takes the focus from a save or skip made from the keyboard (no Tab stop).
    done->setFocusPolicy(Qt::ClickFocus);
    _done = done;
    loadedColumn->addWidget(_done);
    loadedColumn->addStretch(1);
    _faces = new LoadFaces(loaded);
    _faces->setLoadingFace(_shimmer);
    column->addWidget(_faces);
    column->addStretch(1);

    connect(_name, &ElegantTextField::textChanged, _vm, &BrandKitBeatViewModel::setName);
    connect(_tone, &ElegantTextField::textChanged, _vm, &BrandKitBeatViewModel::setTone);
    connect(_primary, &ElegantTextField::textChanged, _vm, &BrandKitBeatViewModel::setPrimary);
    connect(_secondary, &ElegantTextField::textChanged, _vm, &BrandKitBeatViewModel::setSecondary);
    connect(_accent, &ElegantTextField::textChanged, _vm, &BrandKitBeatViewModel::setAccent);
    connect(_save, &PrimaryButton::activated, _vm, &BrandKitBeatViewModel::save);
    connect(_skip, &TextActionButton::activated, _vm, &BrandKitBeatViewModel::skip);

    OnboardingProgressStrip::Options strip;
    strip.api = _services.walkerApi();
    strip.userName = _services.currentUserName();
    strip.beatId = QStringLiteral("brand-kit");
    OnboardingChromeShell::Options frame;
    frame.progressStrip = new OnboardingProgressStrip(strip);
    frame.showBack = _vm->underOnboarding();
    frame.beatId = QStringLiteral("brand-kit");
    frame.showSkipAction = true;
    connect_parts::mountInChrome(this, content, frame);

    connect(_vm, &ViewModel::changed, this, &OnboardingBrandKitPage::render);
    render();
    _vm->start();
}

OnboardingBrandKitPage::~OnboardingBrandKitPage() = default;

void OnboardingBrandKitPage::pickLogo()
{
    if (_vm->state().uploadingLogo)
        return;
    std::optional<QString> file;
    if (_services.pickLogoFile) {
        file = _services.pickLogoFile(this);
    } else {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Upload a logo"),
            PlatformFolders::documents(), brand_kit_beat::fileFilter());
        if (!chosen.isEmpty())
            file = chosen;
    }
    if (file)
        _vm->uploadLogo(*file);
}

void OnboardingBrandKitPage::render()
{
    const BrandKitBeatState& s = _vm->state();
    _faces->show(s.load, false);
    const bool loaded = s.load.isSettled();
    // The stack's hint counts its hidden faces: once loaded, the placeholder
    // rows would hold the column open by their height under the form.
    const QSizePolicy::Policy shimmerHeight = loaded ? QSizePolicy::Ignored : QSizePolicy::Preferred;
    if (_shimmer->sizePolicy().verticalPolicy() != shimmerHeight)
        _shimmer->setSizePolicy(QSizePolicy::Preferred, shimmerHeight);
    // A disabled Save or Skip hands the focus on to the top bar, and so does
    // the form as the done card takes its place: the focus waits on the page
    // while it saves, then goes to the done card, or back to Save when the
    // save failed.
    if (s.saving() && (_save->hasFocus() || _skip->hasFocus())) {
        _actionHeld = true;
        setFocus(Qt::OtherFocusReason);
    }
    const bool focusInForm = _form->isAncestorOf(QApplication::focusWidget());
    _done->setVisible(loaded && s.done);
    if (loaded && s.done && (focusInForm || (_actionHeld && hasFocus()))) {
        _actionHeld = false;
        _done->setFocus(Qt::OtherFocusReason);
    }
    _form->setVisible(loaded && !s.done);
    _doneText->setText(s.skipped ? QStringLiteral("Skipped for now. Add it anytime from Setup.")
                                 : QStringLiteral("Saved. I'll keep your drafts on-brand."));
    const std::pair<ElegantTextField*, QString> fields[] = {
        { _name, s.name },
        { _tone, s.tone },
        { _primary, s.primary },
        { _secondary, s.secondary },
        { _accent, s.accent },
    };
    for (const auto& [field, text] : fields) {
        if (field->text() != text)
            field->setText(text);
    }
    static_cast<BrandKitLogoZone*>(_logoZone)->inert = s.uploadingLogo;
    _logoText->setText(s.uploadingLogo ? QStringLiteral("Uploading...")
            : s.logoFileId             ? QStringLiteral("Logo uploaded")
                                       : QStringLiteral("Upload a logo (PNG or SVG)"));
    _logoIcon->setIcon(s.logoFileId ? KitIcon::checkCircle : KitIcon::upload);
    _logoIcon->setInk(s.logoFileId ? fixedInk(AppTheme::successGreen) : ink(&AppTheme::txtSecondary));
    _logoSpinner->setVisible(s.uploadingLogo);
    _logoEnd->setVisible(!s.uploadingLogo);
    const QString error = s.error.value_or(QString());
    if (error != _shownError) {
        _shownError = error;
        while (QLayoutItem* item = _errorLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!error.isEmpty())
            _errorLayout->addWidget(
                new ElegantAdvisoryCard(QStringLiteral("Error"), error, ElegantTone::critical));
    }
    _errorSlot->setVisible(!error.isEmpty());
    _save->setEnabled(!s.saving());
    _save->setBusy(s.saving());
    _skip->setEnabled(!s.saving());
    if (!s.saving() && _actionHeld) {
        _actionHeld = false;
        if (hasFocus() && !_form->isHidden())
            _save->setFocus(Qt::TabFocusReason);
    }
    enterFormSoon();
}

void OnboardingBrandKitPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // In place of the page that had the focus (the walker), Qt hands it to
    // the first Tab stop of this page: the top bar's back step.
    const QWidget* focus = QApplication::focusWidget();
    if (event->spontaneous() || (focus && _faces->isAncestorOf(focus)) || !window()->isActiveWindow())
        return;
    _entering = true;
    setFocus(Qt::OtherFocusReason);
    enterFormSoon();
}

void OnboardingBrandKitPage::enterFormSoon()
{
    if (!_entering)
        return;
    // Widgets a shown layout takes show one turn of the event loop later.
    QMetaObject::invokeMethod(
        this,
        [this] { QMetaObject::invokeMethod(this, &OnboardingBrandKitPage::enterForm, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

void OnboardingBrandKitPage::enterForm()
{
    if (!_entering)
        return;
    if (QApplication::focusWidget() != this) {
        _entering = false; // taken elsewhere meanwhile
        return;
    }
    if (!_vm->state().load.isSettled())
        return;
    _entering = false;
    // The form's first field, or the failed load's retry.
    if (QWidget* first = KitLayouts::firstTabStopAfter(this, _faces)) {
        first->setFocus(Qt::TabFocusReason);
        return;
    }
    if (_done->isVisibleTo(this))
        _done->setFocus(Qt::OtherFocusReason);
}
