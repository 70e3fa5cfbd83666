#include "features/voice_conversation/voice_conversation_page.h"

#include "config/brand_config.h"
#include "navigation/back_step.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_waveform.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/voice_palette.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The stroke over a control's glyph; clicks pass through to the button.
class GlyphStrike : public QWidget {
public:
    explicit GlyphStrike(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box
            = QRectF(rect()).adjusted(width() * 0.3, height() * 0.3, -width() * 0.3, -height() * 0.3);
        p.setPen(QPen(colour, ZoomScope::px(this, 2), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(box.topLeft(), box.bottomRight());
    }
};

} // namespace

VoiceControlDisc::VoiceControlDisc(QWidget* button, std::optional<QColor> fill, QColor ring, QWidget* parent)
    : QWidget(parent)
    , _fill(fill)
    , _ring(ring)
{
    auto* centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(button, 0, Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _strike = new GlyphStrike(this);
}

void VoiceControlDisc::setStrike(QColor colour)
{
    auto* strike = static_cast<GlyphStrike*>(_strike);
    strike->colour = colour;
    strike->setVisible(colour.isValid());
    strike->raise();
    strike->update();
}

bool VoiceControlDisc::isStruck() const
{
    return !_strike->isHidden();
}

void VoiceControlDisc::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _strike->setGeometry(rect());
}

void VoiceControlDisc::setRing(QColor ring)
{
    if (ring == _ring)
        return;
    _ring = ring;
    update();
}

QColor VoiceControlDisc::fill() const
{
    return _fill.value_or(AppTheme::bgSecondary(this));
}

void VoiceControlDisc::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(_ring.isValid() ? QPen(_ring, 1) : Qt::NoPen);
    p.setBrush(fill());
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

SpeechService* VoiceConversationPage::sharedSpeech()
{
    // The application's one conversation service: whichever page needs it
    // first (a chat surface, the dictation, this page) makes and installs it.
    SpeechService* shared = SpeechService::shared();
    if (!shared) {
        shared = SpeechService::overDesktopAudio(&DioClient::instance(), QCoreApplication::instance());
        SpeechService::setShared(shared);
    }
    return shared;
}

// The view model is a child and may still change as it goes, after this part.
VoiceConversationPage::~VoiceConversationPage()
{
    disconnect(_model, nullptr, this, nullptr);
}

VoiceConversationPage::VoiceConversationPage(
    SpeechService* speech, FeaturePresenter presenter, std::function<void()> close, QWidget* parent)
    : QWidget(parent)
{
    const QPointer<VoiceConversationPage> self(this);
    // Back closes the conversation, as Escape does.
    back_step::offer(this, [self] {
        if (self)
            self->_model->close();
    });
    VoiceConversationViewModel::Effects effects;
    effects.presenter = presenter.orKitOver(this);
    effects.close = close ? std::move(close) : std::function<void()>([self] {
        if (self)
            self->leave();
    });
    _model = new VoiceConversationViewModel(speech ? speech : sharedSpeech(), std::move(effects), this);

    // The waveform fills the view; the status near the top, the
    // instruction and the mute control near the bottom and the close
    // control at the top right lie over it.
    _active = new QWidget;
    auto* activeGrid = new QGridLayout(_active);
    activeGrid->setContentsMargins(0, 0, 0, 0);
    _waveform = new ElegantWaveform;
    activeGrid->addWidget(_waveform, 0, 0);
    auto* overlay = new QVBoxLayout;
    Zoom::setMargins(_active, overlay, 16, 16, 16, 16);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    ElegantIconButtonStyle small = ElegantIconButtonStyles::standard;
    small.size = 36;
    small.glyph = 18;
    _close = new ElegantIconButton(KitIcon::close, QStringLiteral("Close"), nullptr, small);
    _close->setOnDarkGround();
    connect(_close, &ElegantIconButton::activated, _model, &VoiceConversationViewModel::close);
    _closeDisc = new VoiceControlDisc(_close, AppTheme::shade(77), AppTheme::veil(64));
    top->addWidget(_closeDisc);
    overlay->addLayout(top);
    _status = new KitLabel({}, TextSpec { 16, 500, 2.0, 1.4 });
    _status->setAlignment(Qt::AlignHCenter);
    overlay->addWidget(_status);
    overlay->addStretch(1);
    _instruction = new KitLabel({}, KitText::bodyLarge);
    _instruction->setAlignment(Qt::AlignHCenter);
    overlay->addWidget(_instruction);
    _mute = new ElegantIconButton(KitIcon::mic, QStringLiteral("Mute"));
    connect(_mute, &ElegantIconButton::activated, _model, &VoiceConversationViewModel::toggleMute);
    _muteDisc = new VoiceControlDisc(_mute, std::nullopt, QColor());
    overlay->addWidget(_muteDisc, 0, Qt::AlignHCenter);
    activeGrid->addLayout(overlay, 0, 0);

    _faces = new LoadFaces(_active);

    // The typed fallback: the shared composer, its voice button starting
    // the conversation instead of dictation.
    _composer = new Composer;
    _composer->bar()->setVoiceHandler([this] { _model->voiceButton(); });
    const QPointer<VoiceConversationViewModel> model(_model);
    _composer->bar()->setSendHandler(
        [model](QString text, std::optional<QList<Attachment>>) -> QCoro::Task<bool> {
            if (!model)
                co_return false;
            const SpeechService* speech = model->speech();
            if (speech && speech->state() == SpeechState::processing)
                co_return false; // busy while the assistant thinks: the text stays
            model->sendText(text);
            co_return true;
        });
    auto* bar = new QWidget;
    _barRow = new QHBoxLayout(bar);
    _barRow->addWidget(_composer, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_faces, 1);
    column->addWidget(bar);

    connect(_model, &ViewModel::changed, this, &VoiceConversationPage::render);
    render();
    _model->initialize();
}

void VoiceConversationPage::render()
{
    const bool ready = _model->state().ready;
    if (ready)
        _faces->showContent();
    else
        _faces->setLoading(QStringLiteral("Starting..."));
    const SpeechService* speech = _model->speech();
    const SpeechState state = speech ? speech->state() : SpeechState::idle;
    const VoicePresentation look = voice_conversation::presentationFor(state, BrandConfig::appName());
    _status->setText(look.status);
    _status->setInk(look.statusColour ? fixedInk(look.statusColour) : ink(&AppTheme::txtSecondary));
    _instruction->setText(look.instruction);
    _waveform->setActive(look.waveformActive);
    _waveform->setIntensity(look.intensity);
    _muteDisc->setVisible(voice_conversation::showsMute(state));
    const bool muted = speech && speech->isMuted();
    const QColor control = QColor::fromRgba(muted ? VoicePalette::micMuted : VoicePalette::micLive);
    _mute->setToolTip(muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    _mute->setActiveColour(control);
    _mute->setActive(true);
    _muteDisc->setRing(AppTheme::withAlpha(control, 0.5));
    // The glyph tells which too: the microphone struck through while muted.
    _muteDisc->setStrike(muted ? control : QColor());

    ComposerInputs inputs;
    inputs.defaultHint = QStringLiteral("Or type your message...");
    inputs.showAttachButton = false;
    inputs.mode = ComposerMode::youPlusAiRefine;
    inputs.isSending = state == SpeechState::processing;
    _composer->setInputs(inputs);
    dockComposer();
}

void VoiceConversationPage::dockComposer()
{
    QWidget* bar = _barRow->parentWidget();
    if (!_composer->isWide() && !_composer->showsStatusRow())
        Zoom::setMargins(bar, _barRow, 0, 8, 0, 0);
    else
        Zoom::setMargins(bar, _barRow, 16, 8, 16, 16);
}

void VoiceConversationPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dockComposer();
}

void VoiceConversationPage::mousePressEvent(QMouseEvent* event)
{
    // A tap anywhere on the active view outside its controls.
    if (_model->state().ready && _active->isVisible() && _active->geometry().contains(event->pos()))
        _model->tap();
    QWidget::mousePressEvent(event);
}

void VoiceConversationPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        _model->close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VoiceConversationPage::leave()
{
    if (Router* router = routerFor(this)) {
        if (router->canPop())
            router->pop();
    }
}
