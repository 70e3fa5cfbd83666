#include "features/onboarding_discovery/qa_interview_card.h"

#include "base/async.h"
#include "base/provider_icon_assets.h"
#include "config/brand_config.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/onboarding_input_field.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using step_onboarding::QAAnswerType;

namespace {
// A choice of the interview: 16 by 12 pixels of padding, corners of 6 and a
// 1-pixel border; chosen, filled and outlined in indigo with its label in
// white at weight 600; otherwise on the secondary surface with the light
// border and the label at weight 500.
class QaChoiceChip : public discovery_parts::TapChip {
public:
    QaChoiceChip(const QString& text, bool selected, std::function<void()> onTap, QWidget* parent)
        : TapChip(std::move(onTap), parent)
        , _selected(selected)
    {
        setObjectName(QStringLiteral("qa-chip"));
        setAccessibleName(text);
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 16, 12, 16, 12);
        _label = new KitLabel(text, TextSpec { 14, selected ? 600 : 500, 0.2, 1.3 },
            selected ? fixedInk(AppTheme::inkOnAccent) : ink(&AppTheme::txtPrimary), this);
        row->addWidget(_label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.6);
        const QColor indigo = QColor::fromRgba(AppTheme::primary);
        painter.setPen(QPen(_selected ? indigo : AppTheme::bdrLight(this), 1));
        painter.setBrush(_selected ? indigo : AppTheme::bgSecondary(this));
        const qreal radius = ZoomScope::px(this, 6);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        if (hasFocus()) {
            painter.setPen(QPen(AppTheme::withAlpha(indigo, 0.5), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        }
    }

private:
    bool _selected;
    KitLabel* _label = nullptr;
};

// The provider's tile of the connect card: 44 by 44 pixels in the
// provider's colour with its icon file, 22 pixels and white.
class QaProviderTile : public QWidget {
public:
    QaProviderTile(ThemeColor colour, const QString& providerKey, QWidget* parent)
        : QWidget(parent)
        , _colour(colour)
    {
        setObjectName(QStringLiteral("qa-connect-tile"));
        setFixedSize(ZoomScope::px(this, 44), ZoomScope::px(this, 44));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        _icon = new KitIconView(KitIcon::globe, 22, fixedInk(AppTheme::inkOnFill), this);
        _icon->setObjectName(QStringLiteral("qa-connect-icon"));
        if (const std::optional<QString> asset = providerIconAsset(providerKey))
            _icon->setSvg(*asset);
        row->addWidget(_icon, 0, Qt::AlignCenter);
    }
    KitIconView* icon() const { return _icon; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_colour(this));
        const qreal radius = ZoomScope::px(this, 10);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    ThemeColor _colour;
    KitIconView* _icon = nullptr;
};
} // namespace

OnboardingQACard::OnboardingQACard(QaInterviewCalls calls, QString stepId, QString substepId,
    std::function<void(const step_onboarding::QANextResponse&)> onDone, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OnboardingQACard"));
    _model = new QaInterviewModel(
        std::move(calls), std::move(stepId), std::move(substepId), std::move(onDone), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ElegantCard(this);
    card->setPadding(KitInsets::all(20));
    auto* inner = new QWidget(card);
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(0, 0, 0, 0);
    card->bodyLayout()->addWidget(inner);
    outer->addWidget(card);
    connect(_model, &QaInterviewModel::changed, this, &OnboardingQACard::render);
    render();
    runDetached(_model->fetchNext());
}

void OnboardingQACard::render()
{
    const QaInterviewState& state = _model->state();
    // The "tell me more" field keeps its focus while typed in: only its
    // Send button follows the text.
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                              .arg(int(_model->view()))
                              .arg(state.submitting())
                              .arg(state.tellMeOpen)
                              .arg(state.singleChoice.value_or(QString()))
                              .arg(state.multiChoice.join(u'\x1f'))
                              .arg(state.connecting)
                              .arg(state.connectError.value_or(QString()))
                              .arg(state.shownError().value_or(QString()));
    if (shape == _shape) {
        if (auto* send = findChild<PrimaryButton*>(QStringLiteral("qa-tell-me-send")))
            send->setEnabled(_model->canSendTellMe());
        return;
    }
    _shape = shape;
    discovery_parts::clear(_column);
    QPointer<OnboardingQACard> self(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    switch (_model->view()) {
    case QaInterviewModel::View::loading: {
        column->addWidget(
            new KitLabel(QStringLiteral("Looking you up first. This takes about twenty seconds."),
                KitText::smallLight, ink(&AppTheme::txtSecondary), body));
        Zoom::addSpacing(body, column, 16);
        column->addWidget(new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), body));
        break;
    }
    case QaInterviewModel::View::error: {
        auto* message = new KitLabel(state.shownError().value_or(QStringLiteral("Something went wrong")),
            KitText::body, fixedInk(AppTheme::errorRed), body);
        message->setObjectName(QStringLiteral("qa-error"));
        column->addWidget(message);
        Zoom::addSpacing(body, column, 12);
        auto* retry = new PrimaryButton(QStringLiteral("Retry"), body);
        retry->setObjectName(QStringLiteral("qa-retry"));
        connect(retry, &PrimaryButton::activated, this, [self] {
            if (self)
                runDetached(self->_model->fetchNext());
        });
        column->addWidget(retry, 0, Qt::AlignRight);
        break;
    }
    case QaInterviewModel::View::done: {
        auto* head = new QHBoxLayout;
        Zoom::setSpacing(body, head, 8);
        head->addWidget(new KitIconView(KitIcon::checkCircle, 22, fixedInk(AppTheme::checkGreen), body));
        head->addWidget(
            new KitLabel(QStringLiteral("All set"), KitText::title, ink(&AppTheme::txtPrimary), body), 1);
        column->addLayout(head);
        const QString summary = state.response()->summary.value_or(QString());
        if (!summary.isEmpty()) {
            Zoom::addSpacing(body, column, 12);
            column->addWidget(new KitLabel(summary, KitText::body, ink(&AppTheme::txtSecondary), body));
        }
        const auto entries
            = QaInterviewModel::learnedEntries(state.response()->extractedData.value_or(Json::object()));
        if (!entries.isEmpty()) {
            Zoom::addSpacing(body, column, 16);
            column->addWidget(new KitLabel(QStringLiteral("Here's what I'll work from:"),
                KitText::captionSemiBold, ink(&AppTheme::txtSecondary), body));
            Zoom::addSpacing(body, column, 8);
            for (const auto& [key, value] : entries) {
                auto* row = new QHBoxLayout;
                Zoom::setSpacing(body, row, 8);
                auto* name = new KitLabel(key, KitText::captionSemiBold, ink(&AppTheme::txtTertiary), body);
                name->setFixedWidth(ZoomScope::px(body, 112));
                row->addWidget(name);
                row->addWidget(new KitLabel(value, KitText::smallLight, ink(&AppTheme::txtPrimary), body), 1);
                column->addLayout(row);
                Zoom::addSpacing(body, column, 6);
            }
        }
        break;
    }
    case QaInterviewModel::View::question:
        column->addWidget(question(body));
        break;
    }
    _column->addWidget(body);
}

QWidget* OnboardingQACard::question(QWidget* parent)
{
    const QaInterviewState& state = _model->state();
    const step_onboarding::QANextResponse& response = *state.response();
    QPointer<OnboardingQACard> self(this);
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new KitLabel(
        response.question.value_or(QString()), KitText::title, ink(&AppTheme::txtPrimary), body);
    text->setObjectName(QStringLiteral("qa-question"));
    column->addWidget(text);
    Zoom::addSpacing(body, column, 16);
    switch (_model->area()) {
    case QaInterviewModel::Area::connect:
        column->addWidget(connectCard(*response.requiredConnection, body));
        break;
    case QaInterviewModel::Area::chips: {
        auto* chips = new QWidget(body);
        auto* flow = new KitFlowLayout(chips, 8, 8);
        for (const QString& option : *response.options) {
            const bool selected = response.answerType == QAAnswerType::multiSelect
                ? state.multiChoice.contains(option)
                : state.singleChoice == option;
            auto* chip = new QaChoiceChip(
                option, selected,
                [self, option] {
                    if (self)
                        self->_model->pick(option);
                },
                chips);
            chip->setEnabled(!state.submitting());
            flow->addWidget(chip);
        }
        column->addWidget(chips);
        break;
    }
    case QaInterviewModel::Area::text: {
        OnboardingInputField::Options options;
        options.label = QStringLiteral("Your answer");
        options.maxLines = 3;
        auto* field = new OnboardingInputField(
            options,
            [self](const QString& answer) {
                if (self)
                    runDetached(self->_model->submitText(answer));
            },
            body);
        field->setObjectName(
            QStringLiteral("qa-text-") + _model->stepId() + QLatin1Char('-') + _model->substepId());
        field->setLoading(state.submitting());
        column->addWidget(field);
        break;
    }
    }
    Zoom::addSpacing(body, column, 12);
    if (_model->showsTellMe()) {
        if (!state.tellMeOpen) {
            auto* open = new TextActionButton(QStringLiteral("Tell me more — type it yourself"), body);
            open->setObjectName(QStringLiteral("qa-tell-me-open"));
            open->setIcon(KitIcon::pencil);
            open->setEnabled(!state.submitting());
            connect(open, &TextActionButton::activated, this, [self] {
                if (self)
                    self->_model->openTellMe();
            });
            column->addWidget(open, 0, Qt::AlignLeft);
        } else {
            auto* box = new ElegantCard(body);
            box->setRadius(8);
            box->setPadding(KitInsets::all(8));
            auto* field = new ElegantTextField(box);
            field->setObjectName(QStringLiteral("qa-tell-me"));
            field->setKeyboard(ElegantTextField::Keyboard::multiline);
            field->setLines(1, 3);
            field->setHint(QStringLiteral("Share more in your own words…"));
            field->setText(state.tellMe);
            field->setReadOnly(state.submitting());
            field->setAutofocus(true);
            connect(field, &ElegantTextField::textChanged, this, [self](const QString& typed) {
                if (self)
                    self->_model->setTellMe(typed);
            });
            box->bodyLayout()->addWidget(field);
            auto* send = new PrimaryButton(QStringLiteral("Send"), box);
            send->setObjectName(QStringLiteral("qa-tell-me-send"));
            send->setEnabled(_model->canSendTellMe());
            connect(send, &PrimaryButton::activated, this, [self] {
                if (self)
                    runDetached(self->_model->sendTellMe());
            });
            box->bodyLayout()->addWidget(send, 0, Qt::AlignRight);
            column->addWidget(box);
        }
    }
    if (_model->isChoice()) {
        Zoom::addSpacing(body, column, 12);
        auto* next = new PrimaryButton(
            state.submitting() ? QStringLiteral("Sending…") : QStringLiteral("Continue"), body);
        next->setObjectName(QStringLiteral("qa-continue"));
        next->setEnabled(_model->canContinueWithChips());
        connect(next, &PrimaryButton::activated, this, [self] {
            if (self)
                runDetached(self->_model->continueWithChips());
        });
        column->addWidget(next, 0, Qt::AlignRight);
    }
    return body;
}

QWidget* OnboardingQACard::connectCard(const QString& word, QWidget* parent)
{
    const QaInterviewState& state = _model->state();
    const std::optional<QaInterviewModel::Provider> provider = QaInterviewModel::providerFor(word);
    auto* box = new ElegantCard(parent);
    box->setObjectName(QStringLiteral("qa-connect"));
    box->setRadius(6);
    box->setPadding(KitInsets::all(16));
    if (!provider) {
        box->bodyLayout()->addWidget(new KitLabel(QStringLiteral("Unsupported provider: ") + word,
            KitText::body, fixedInk(AppTheme::errorRed), box));
        return box;
    }
    QPointer<OnboardingQACard> self(this);
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(box, row, 16);
    row->addWidget(new QaProviderTile(provider->tile, provider->target.provider, box), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->addWidget(new KitLabel(QStringLiteral("Connect with ") + provider->label, KitText::subtitle,
        ink(&AppTheme::txtPrimary), box));
    texts->addWidget(new KitLabel(QStringLiteral("Signs you in to ") + provider->label
            + QStringLiteral(" in a secure window to authorize ") + BrandConfig::appName() + QLatin1Char('.'),
        KitText::captionLight, ink(&AppTheme::txtTertiary), box));
    row->addLayout(texts, 1);
    auto* go = new PrimaryButton(
        state.connecting ? QStringLiteral("Connecting…") : QStringLiteral("Connect"), box);
    go->setObjectName(QStringLiteral("qa-connect-button"));
    go->setEnabled(!state.connecting && !state.submitting());
    connect(go, &PrimaryButton::activated, this, [self] {
        if (self)
            runDetached(self->_model->connectRequired());
    });
    row->addWidget(go);
    box->bodyLayout()->addLayout(row);
    if (state.connectError) {
        auto* error
            = new KitLabel(*state.connectError, KitText::captionLight, fixedInk(AppTheme::errorRed), box);
        error->setObjectName(QStringLiteral("qa-connect-error"));
        box->bodyLayout()->addWidget(error);
    }
    return box;
}
