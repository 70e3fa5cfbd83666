#include "ui/proposal_cards/source_adapter_prerequisite.h"

#include "base/async.h"
#include "data/connections/oauth_connect_target.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/proposal_cards/card_links.h"
#include "ui/proposal_cards/prerequisite_parts.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor blueAt(qreal alpha)
{
    QColor colour = prerequisite_parts::accentBlue();
    colour.setAlphaF(alpha);
    return colour;
}

// The only candidate, already chosen: a tinted line, not tappable.
class SingleCandidateConfirm : public KitWidget {
public:
    SingleCandidateConfirm(const QString& label, QWidget* parent)
        : KitWidget(parent)
    {
        setObjectName(QStringLiteral("singleCandidate"));
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 12, 12, 12, 12);
        Zoom::setSpacing(this, row, 8);
        row->addWidget(
            new KitIconView(KitIcon::checkCircle, 14, fixedInk(blueAt(1).rgba()), this), 0, Qt::AlignVCenter);
        auto* text = new KitLabel(label, KitText::body.withWeight(500), ink(&AppTheme::txtPrimary), this);
        row->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(blueAt(0.28), 1));
        painter.setBrush(blueAt(0.06));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// One candidate to pick: a radio ring, the label and, for the best match,
// its chip.
class CandidateRow : public KitTapWidget {
public:
    CandidateRow(
        const QString& label, bool selected, bool bestMatch, std::function<void()> onTap, QWidget* parent)
        : KitTapWidget(std::move(onTap), parent)
        , _selected(selected)
    {
        setObjectName(QStringLiteral("candidateRow"));
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 12 + 16 + 12, 12, 12, 12);
        Zoom::setSpacing(this, row, 8);
        auto* text = new KitLabel(
            label, KitText::body.withWeight(selected ? 600 : 400), ink(&AppTheme::txtPrimary), this);
        row->addWidget(text, 1);
        if (bestMatch) {
            auto* chip = new ElegantToneChip(QStringLiteral("Best match"), ElegantTone::info, false, this);
            chip->setObjectName(QStringLiteral("bestMatchChip"));
            row->addWidget(chip, 0, Qt::AlignVCenter);
        }
    }
    bool isSelected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (_selected) {
            painter.setPen(QPen(blueAt(0.45), 1));
            painter.setBrush(blueAt(0.08));
        } else {
            QColor border = AppTheme::bdrNeutral(this);
            border.setAlphaF(0.22);
            painter.setPen(QPen(border, 0.5));
            painter.setBrush(AppTheme::bgCard(this));
        }
        painter.drawRoundedRect(box, 6, 6);
        const QPointF centre(12 + 8, height() / 2.0);
        QColor ring = _selected ? blueAt(1) : AppTheme::bdrNeutral(this);
        if (!_selected)
            ring.setAlphaF(0.55);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 7.25, 7.25);
        if (_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(blueAt(1));
            painter.drawEllipse(centre, 4, 4);
        }
    }

private:
    bool _selected;
};

} // namespace

namespace source_adapter_prerequisite {

QList<Candidate> rankedCandidates(const Json& payload)
{
    QList<Candidate> result;
    const Json* list = json::find(payload, "candidates");
    if (!list || !list->is_array())
        return result;
    for (const Json& element : *list) {
        if (!element.is_object())
            continue;
        Candidate candidate;
        candidate.id = proposal_payload::text(element, "id").value_or(QString());
        candidate.label = proposal_payload::text(element, "label").value_or(QString());
        const Json* confidence = json::find(element, "confidence");
        if (confidence && confidence->is_number())
            candidate.confidence = confidence->get<double>();
        if (!candidate.id.isEmpty() && !candidate.label.isEmpty())
            result.append(candidate);
    }
    std::stable_sort(result.begin(), result.end(), [](const Candidate& a, const Candidate& b) {
        return a.confidence.value_or(0) > b.confidence.value_or(0);
    });
    return result;
}

QString adapterKindLabel(const QString& adapterKind)
{
    const QString key = adapterKind.toLower();
    if (key == QLatin1String("operator_csv"))
        return QStringLiteral("CSV upload");
    if (key == QLatin1String("erp_query"))
        return QStringLiteral("ERP query");
    if (key == QLatin1String("subject_metadata"))
        return QStringLiteral("Subject metadata");
    if (key.isEmpty())
        return QStringLiteral("Source");
    QStringList pieces = key.split(u'_');
    for (QString& piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    }
    return pieces.join(u' ');
}

bool isConnectionKind(const QString& adapterKind)
{
    return adapterKind.trimmed().toLower() == QLatin1String("connection");
}

QString displayLabel(const QString& adapterKind, const QString& channelLabel)
{
    if (!channelLabel.isEmpty())
        return channelLabel;
    if (isConnectionKind(adapterKind))
        return {};
    return adapterKindLabel(adapterKind);
}

QString whySentence(const QString& sourceIntent, const QString& label)
{
    static const QRegularExpression trailingMarks(QStringLiteral("[.!?]+$"));
    QString intent = sourceIntent.trimmed();
    intent.remove(trailingMarks);
    intent = intent.toLower();
    if (!intent.isEmpty()) {
        const QString account = label.isEmpty()
            ? QStringLiteral("your account")
            : QStringLiteral("your ") + label + QStringLiteral(" account");
        return QStringLiteral("To ") + intent + QStringLiteral(", I need ") + account
            + QStringLiteral(" connected.");
    }
    if (!label.isEmpty())
        return QStringLiteral("I need your ") + label + QStringLiteral(" account connected to do this.");
    return QStringLiteral("I need a connected account to do this.");
}

} // namespace source_adapter_prerequisite

SourceAdapterPrerequisiteCard::SourceAdapterPrerequisiteCard(Json payload, QWidget* parent)
    : QWidget(parent)
    , _adapterKind(proposal_payload::text(payload, "adapterKind").value_or(QString()).trimmed())
    , _sourceIntent(proposal_payload::text(payload, "sourceIntent").value_or(QString()).trimmed())
    , _channelLabel(proposal_payload::text(payload, "channelLabel").value_or(QString()).trimmed())
    , _candidates(source_adapter_prerequisite::rankedCandidates(payload))
{
    setObjectName(QStringLiteral("sourceAdapterPrerequisiteCard"));
    if (!_candidates.isEmpty())
        _selected = _candidates.first().id;
    // A restored draft names the candidate the leader had picked.
    if (const std::optional<QString> picked = proposal_payload::text(payload, "selectedCandidateId")) {
        for (const source_adapter_prerequisite::Candidate& candidate : _candidates) {
            if (candidate.id == *picked)
                _selected = candidate.id;
        }
    }
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

Json SourceAdapterPrerequisiteCard::composeEditedPayload() const
{
    Json edited = Json::object();
    if (!_adapterKind.isEmpty())
        edited["adapterKind"] = json::toStd(_adapterKind);
    if (!_sourceIntent.isEmpty())
        edited["sourceIntent"] = json::toStd(_sourceIntent);
    if (_selected && !_selected->isEmpty())
        edited["selectedCandidateId"] = json::toStd(*_selected);
    return edited;
}

void SourceAdapterPrerequisiteCard::select(const QString& candidateId)
{
    const bool known = std::any_of(_candidates.begin(), _candidates.end(),
        [&](const source_adapter_prerequisite::Candidate& c) { return c.id == candidateId; });
    if (!known)
        return;
    _selected = candidateId;
    rebuild();
}

void SourceAdapterPrerequisiteCard::rebuild()
{
    using namespace prerequisite_parts;
    using namespace source_adapter_prerequisite;
    _tile = nullptr;
    const auto [surface, body, column] = replaceFace(_content, this);

    const bool connection = isConnectionKind(_adapterKind);
    const QString label = displayLabel(_adapterKind, _channelLabel);
    const QString chip
        = !label.isEmpty() ? label : (connection ? QStringLiteral("Account") : QStringLiteral("Source"));
    column->addWidget(headerRow(chip,
        connection ? whySentence(_sourceIntent, label) : QStringLiteral("I need a source to feed this"),
        body));
    Zoom::addSpacing(body, column, 16);
    if (!_sourceIntent.isEmpty()) {
        auto* intent
            = new KitLabel(_sourceIntent, KitText::body.withWeight(600), ink(&AppTheme::txtPrimary), body);
        intent->setObjectName(QStringLiteral("sourceIntent"));
        column->addWidget(intent);
        Zoom::addSpacing(body, column, 16);
    }

    if (_candidates.size() == 1) {
        column->addWidget(new SingleCandidateConfirm(_candidates.first().label, body));
    } else if (_candidates.size() > 1) {
        column->addWidget(new KitLabel(
            QStringLiteral("Which one?"), TextSpec { 12, 600, 0.6, 1.3 }, ink(&AppTheme::txtPrimary), body));
        Zoom::addSpacing(body, column, 6);
        for (qsizetype i = 0; i < _candidates.size(); ++i) {
            const Candidate& candidate = _candidates[i];
            if (i > 0)
                Zoom::addSpacing(body, column, 6);
            const QString id = candidate.id;
            column->addWidget(new CandidateRow(
                candidate.label, _selected == id, i == 0 && candidate.confidence.has_value(),
                [this, id] { select(id); }, body));
        }
    } else {
        QString line;
        if (_connect.connecting)
            line = label.isEmpty() ? QStringLiteral("Connecting…")
                                   : QStringLiteral("Connecting ") + label + QStringLiteral("…");
        else if (_connect.connected)
            line = label.isEmpty() ? QStringLiteral("Account connected")
                                   : label + QStringLiteral(" connected");
        else
            line = label.isEmpty() ? QStringLiteral("Connect an account to enable this")
                                   : QStringLiteral("Connect ") + label + QStringLiteral(" to enable this");
        _tile = new ConnectTile(line, _connect.connecting, _connect.connected, body);
        connect(_tile, &ConnectTile::activated, this, [this] { runDetached(handleConnectTap()); });
        column->addWidget(_tile);
        Zoom::addSpacing(body, column, 8);
        KitLabel* note = secondaryText(saveForLaterNote(_connect.connected, label, true), body, 14);
        note->setObjectName(QStringLiteral("connectNote"));
        column->addWidget(note);
    }
    surface->setChild(body);
    _box->addWidget(surface);
}

QCoro::Task<> SourceAdapterPrerequisiteCard::handleConnectTap()
{
    if (_connect.connecting || _connect.connected)
        co_return;
    const std::optional<OAuthConnectTarget> target
        = resolveOAuthConnectTarget(source_adapter_prerequisite::displayLabel(_adapterKind, _channelLabel));
    if (!target) {
        card_links::pushPage(card_links::accountsPage);
        co_return;
    }
    std::function<void()> rebuildFace = [this] { rebuild(); };
    co_await prerequisite_parts::connectInPlace(this, &_connect, rebuildFace, *target);
}
