#include "ui/artifact_viewers/saga_review_row.h"

#include "base/async.h"
#include "base/json.h"
#include "data/artifacts/saga_review_artifact.h"
#include "ui/artifact_viewers/saga_review_labels.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr qreal checkboxSize = 18;
constexpr int mediaTileSize = 64;

// One square of the media strip: a picture, or an icon for what it is.
class ReviewMediaTile : public QWidget {
public:
    ReviewMediaTile(const SagaReviewMediaItem& item, QWidget* parent)
        : QWidget(parent)
        , _item(item)
    {
        Zoom::setFixedSize(this, mediaTileSize, mediaTileSize);
        const QString type = item.typeLower();
        const std::optional<QString> picture = item.thumbnailUrl ? item.thumbnailUrl : item.url;
        if ((type == QLatin1String("image") || type == QLatin1String("gif")) && picture
            && !picture->isEmpty()) {
            KitImageSource::fetch(QUrl(*picture), this, [this](const QImage& image) {
                _image = image;
                update();
            });
        }
        setToolTip(item.name.value_or(QString()));
    }

    bool showsPicture() const { return !_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        const QPainterPath shape = KitPaint::roundedRect(r, 8);
        p.fillPath(shape, AppTheme::subtleOverlay(this, 0.06));
        if (!_image.isNull()) {
            p.setClipPath(shape);
            const QImage scaled = _image.scaled(
                size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
            p.drawImage(
                QRectF(
                    QPointF((r.width() - logical.width()) / 2, (r.height() - logical.height()) / 2), logical),
                scaled);
            return;
        }
        const QString type = _item.typeLower();
        const KitIcon icon = type == QLatin1String("document") ? KitIcon::fileText
            : type == QLatin1String("video")                   ? KitIcon::circlePlay
                                                               : KitIcon::image;
        const bool named = type == QLatin1String("document") && _item.name;
        const QRectF glyph(r.center().x() - 11, named ? 10 : r.center().y() - 11, 22, 22);
        KitIcons::paint(p, glyph, icon, AppTheme::txtTertiary(this));
        if (named) {
            p.setFont(KitPaint::font(this, KitText::captionLight));
            p.setPen(AppTheme::txtSecondary(this));
            const QRectF text(4, 38, r.width() - 8, 18);
            p.drawText(text, Qt::AlignCenter,
                p.fontMetrics().elidedText(*_item.name, Qt::ElideRight, int(text.width())));
        }
    }

private:
    SagaReviewMediaItem _item;
    QImage _image;
};

KitLabel* reviewLabel(const QString& text, const TextSpec& spec, const KitInk& colour, QWidget* parent)
{
    auto* label = new KitLabel(text, spec, colour, parent);
    return label;
}

} // namespace

SagaReviewRowCheckbox::SagaReviewRowCheckbox(QWidget* parent, int changeMs)
    : KitWidget(parent)
    , _changeMs(changeMs)
    , _fill(new KitAnimation(this, 0))
    , _usable(new KitAnimation(this, 0))
{
    setClickable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SagaReviewRowCheckbox::setState(bool selected, bool disabled)
{
    if (_selected == selected && _disabled == disabled)
        return;
    _selected = selected;
    _disabled = disabled;
    setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A box not on screen yet takes its looks at once.
    const int duration = isVisible() ? _changeMs : 0;
    _fill->animateTo(selected && !disabled ? 1 : 0, duration);
    _usable->animateTo(disabled ? 0 : 1, duration);
}

qreal SagaReviewRowCheckbox::fillShown() const
{
    return _fill->value();
}

QSize SagaReviewRowCheckbox::sizeHint() const
{
    return QSize(px(checkboxSize + 8), px(checkboxSize + 8));
}

void SagaReviewRowCheckbox::clicked()
{
    if (!_disabled)
        Q_EMIT toggled();
}

void SagaReviewRowCheckbox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = pxf(checkboxSize);
    const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
    const QPainterPath shape = KitPaint::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), pxf(4));
    const QColor accent(AppTheme::accent);
    // The border runs from faint (disabled) to the secondary ink (usable);
    // the fill and the check mark fade in over it.
    const qreal usable = _usable->value();
    const QColor faint = AppTheme::withAlpha(AppTheme::txtTertiary(this), 0.35);
    const QColor strong = AppTheme::txtSecondary(this);
    const QColor border = AppTheme::mix(faint, strong, usable);
    p.setPen(QPen(border, pxf(1.2 + 0.2 * usable)));
    p.drawPath(shape);
    const qreal fill = _fill->value();
    if (fill <= 0)
        return;
    p.setOpacity(fill);
    p.fillPath(shape, accent);
    KitIcons::paint(
        p, box.adjusted(pxf(2), pxf(2), -pxf(2), -pxf(2)), KitIcon::check, QColor(AppTheme::inkOnFill));
}

SagaReviewRowTile::SagaReviewRowTile(
    SagaReviewGridArtifact* artifact, const SagaReviewRow& row, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
    , _row(row)
{
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 12, 10, 8, 10);
    Zoom::setSpacing(this, outer, 8);
    auto* line = new QHBoxLayout;
    Zoom::setSpacing(this, line, 10);
    _checkbox = new SagaReviewRowCheckbox(this);
    connect(_checkbox, &SagaReviewRowCheckbox::toggled, this, [this] {
        if (_artifact)
            _artifact->toggleSelected(_row.postId);
    });
    line->addWidget(_checkbox, 0, Qt::AlignTop);
    _summary = new QVBoxLayout;
    Zoom::setSpacing(this, _summary, 2);
    line->addLayout(_summary, 1);
    _chip = new ElegantToneChip(QString(), ElegantTone::neutral, false, this);
    line->addWidget(_chip, 0, Qt::AlignTop);
    _toggle = new ElegantIconButton(KitIcon::chevronDown, QStringLiteral("Show details"), this,
        ElegantIconButtonStyle { .size = 28, .glyph = 16 });
    connect(_toggle, &ElegantIconButton::activated, this, [this] { setExpanded(!_expanded); });
    line->addWidget(_toggle, 0, Qt::AlignTop);
    outer->addLayout(line);
    _detail = new QWidget(this);
    _detailLayout = new QVBoxLayout(_detail);
    Zoom::setMargins(_detail, _detailLayout, 12, 10, 12, 10);
    Zoom::setSpacing(_detail, _detailLayout, 8);
    _detail->setVisible(false);
    outer->addWidget(_detail);
    setRow(row, false);
}

void SagaReviewRowTile::setRow(const SagaReviewRow& row, bool striped)
{
    const bool fieldsChanged = [&] {
        QStringList names;
        for (auto it = row.variables.begin(); it != row.variables.end(); ++it)
            names << json::toQString(it.key());
        return names != _fieldNames;
    }();
    _row = row;
    _striped = striped;
    rebuildSummary();
    if (fieldsChanged || _fields.isEmpty() != _fieldNames.isEmpty())
        rebuildDetail();
    else
        syncFields();
    syncSelection();
    update();
}

void SagaReviewRowTile::syncSelection()
{
    const bool ready = _row.isReady();
    _checkbox->setState(_artifact && _artifact->isSelected(_row.postId), !ready);
}

void SagaReviewRowTile::setExpanded(bool expanded)
{
    _expanded = expanded;
    _toggle->setIcon(expanded ? KitIcon::chevronUp : KitIcon::chevronDown);
    _toggle->setToolTip(expanded ? QStringLiteral("Hide details") : QStringLiteral("Show details"));
    _detail->setVisible(expanded);
}

void SagaReviewRowTile::rebuildSummary()
{
    KitLayouts::clear(_summary);
    auto* who = new QHBoxLayout;
    Zoom::setSpacing(this, who, 6);
    auto* name = reviewLabel(
        saga_review_labels::recipient(_row), KitText::subtitle, ink(&AppTheme::txtPrimary), this);
    name->setMaxLines(1);
    who->addWidget(name, 0);
    if (_row.target.phone) {
        who->addWidget(reviewLabel(*_row.target.phone, KitText::small, ink(&AppTheme::txtTertiary), this), 0);
    }
    who->addStretch(1);
    _summary->addLayout(who);
    const QString subtitle = saga_review_labels::rowSubtitle(_row);
    if (!subtitle.isEmpty()) {
        auto* label = reviewLabel(subtitle, KitText::small, ink(&AppTheme::txtSecondary), this);
        label->setMaxLines(2);
        _summary->addWidget(label);
    }
    for (const SagaReviewFlag& flag : _row.flags)
        _summary->addWidget(reviewLabel(flag.message, KitText::small, fixedInk(AppTheme::errorRed), this));
    if (_row.result) {
        auto* result = new QHBoxLayout;
        Zoom::setSpacing(this, result, 4);
        result->addWidget(new KitIconView(KitIcon::checkCircle, 14, fixedInk(AppTheme::successGreen), this));
        auto* text = reviewLabel(
            saga_review_labels::resultSummary(_row), KitText::small, fixedInk(AppTheme::successGreen), this);
        text->setMaxLines(1);
        result->addWidget(text, 1);
        _summary->addLayout(result);
    }
    if (const auto chip = saga_review_labels::statusChip(_row.status)) {
        _chip->setText(chip->label);
        _chip->setTone(chip->tone);
        _chip->setVisible(true);
    } else {
        _chip->setVisible(false);
    }
}

void SagaReviewRowTile::rebuildDetail()
{
    KitLayouts::clear(_detailLayout);
    _fields.clear();
    _fieldNames.clear();
    _hold = nullptr;
    _save = nullptr;
    const bool ready = _row.isReady();
    const QString text = _row.contentText();
    if (!text.isEmpty())
        _detailLayout->addWidget(reviewLabel(text, KitText::small, ink(&AppTheme::txtPrimary), _detail));
    for (auto it = _row.variables.begin(); it != _row.variables.end(); ++it) {
        const QString name = json::toQString(it.key());
        auto* field = new ElegantTextField(_detail);
        field->setLabel(name);
        field->setObjectName(name);
        _fieldNames << name;
        _fields << field;
        connect(field, &ElegantTextField::textChanged, this, [this, name](const QString& value) {
            if (_artifact)
                _artifact->setDraftValue(_row.postId, name, value);
        });
        _detailLayout->addWidget(field);
    }
    syncFields();
    if (!_fields.isEmpty() && ready) {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        _hold = new TextActionButton(QStringLiteral("Hold this one"), _detail);
        connect(_hold, &TextActionButton::activated, this, &SagaReviewRowTile::hold);
        // Holding is sending's counterpart: only for members who may send.
        _hold->setVisible(ViewerEnvironment::current().mayReleaseBroadcasts());
        _save = new TextActionButton(QStringLiteral("Save changes"), _detail, TextActionButtonStyles::accent);
        connect(_save, &TextActionButton::activated, this, &SagaReviewRowTile::saveVariables);
        buttons->addWidget(_hold);
        buttons->addWidget(_save);
        _detailLayout->addLayout(buttons);
    }
    if (!_row.media.isEmpty()) {
        auto* strip = new QScrollArea(_detail);
        strip->setFrameShape(QFrame::NoFrame);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Zoom::setFixedHeight(strip, mediaTileSize + 12);
        auto* tiles = new QWidget;
        auto* row = new QHBoxLayout(tiles);
        row->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(tiles, row, 8);
        for (const SagaReviewMediaItem& item : _row.media)
            row->addWidget(new ReviewMediaTile(item, tiles));
        row->addStretch(1);
        strip->setWidget(tiles);
        strip->setWidgetResizable(true);
        _detailLayout->addWidget(strip);
    }
    if (_row.result) {
        _detailLayout->addWidget(new ElegantSectionLabel(QStringLiteral("What happened"), _detail));
        const QString transcript = json::printedAt(*_row.result, "transcript").value_or(QString());
        if (!transcript.isEmpty()) {
            auto* label = reviewLabel(transcript, KitText::small, ink(&AppTheme::txtSecondary), _detail);
            label->setMaxLines(4);
            _detailLayout->addWidget(label);
        }
        if (json::find(*_row.result, "audioUrl")) {
            auto* line = new QHBoxLayout;
            Zoom::setSpacing(_detail, line, 6);
            line->addWidget(new KitIconView(KitIcon::circlePlay, 14, ink(&AppTheme::txtSecondary), _detail));
            line->addWidget(reviewLabel(QStringLiteral("Recording available"), KitText::small,
                                ink(&AppTheme::txtSecondary), _detail),
                1);
            _detailLayout->addLayout(line);
        }
    }
    if (_fieldNames.isEmpty()) {
        for (auto it = _row.variables.begin(); it != _row.variables.end(); ++it)
            _fieldNames << json::toQString(it.key());
    }
}

void SagaReviewRowTile::syncFields()
{
    const bool ready = _row.isReady();
    const QMap<QString, QString>* draft = _artifact ? _artifact->draft(_row.postId) : nullptr;
    for (int i = 0; i < _fields.size(); ++i) {
        ElegantTextField* field = _fields[i];
        const QString& name = _fieldNames[i];
        const Json* value = json::find(_row.variables, json::toStd(name).c_str());
        QString shown = value ? json::printed(*value) : QString();
        if (draft && draft->contains(name))
            shown = draft->value(name);
        if (field->text() != shown) {
            const QSignalBlocker block(field);
            field->setText(shown);
        }
        field->setReadOnly(!ready || _submission.isLoading());
        field->setEnabled(ready);
    }
    if (_hold)
        _hold->setEnabled(!_submission.isLoading());
    if (_save) {
        _save->setEnabled(!_submission.isLoading());
        _save->setText(_submission.isLoading() ? QStringLiteral("Saving…") : QStringLiteral("Save changes"));
    }
}

ElegantTextField* SagaReviewRowTile::field(const QString& name) const
{
    const int i = int(_fieldNames.indexOf(name));
    return i >= 0 && i < _fields.size() ? _fields[i] : nullptr;
}

QStringList SagaReviewRowTile::shownTexts() const
{
    QStringList texts;
    for (const KitLabel* label : findChildren<KitLabel*>()) {
        if (label->isVisibleTo(this) || !label->parentWidget()->isHidden())
            texts << label->text();
    }
    return texts;
}

void SagaReviewRowTile::hold()
{
    if (!_artifact || _submission.isLoading() || !ViewerEnvironment::current().mayReleaseBroadcasts())
        return;
    QPointer<SagaReviewRowTile> self(this);
    runDetached([](QPointer<SagaReviewRowTile> self, QPointer<SagaReviewGridArtifact> artifact,
                    QString postId) -> QCoro::Task<> {
        const bool ok = co_await artifact->skipRow(postId);
        if (!self)
            co_return;
        if (ok)
            showInfo(self, QStringLiteral("Held this one back"));
        else
            showError(self, QStringLiteral("Couldn't do that — try again."));
    }(self, _artifact, _row.postId));
}

void SagaReviewRowTile::saveVariables()
{
    if (!_artifact || _submission.isLoading() || !_row.isReady())
        return;
    QMap<QString, QString> values;
    for (int i = 0; i < _fields.size(); ++i)
        values.insert(_fieldNames[i], _fields[i]->text());
    _submission.begin();
    syncFields();
    QPointer<SagaReviewRowTile> self(this);
    runDetached([](QPointer<SagaReviewRowTile> self, QPointer<SagaReviewGridArtifact> artifact,
                    QString postId, QMap<QString, QString> values) -> QCoro::Task<> {
        const bool ok = co_await artifact->editRowVariables(postId, values);
        if (!self)
            co_return;
        self->_submission.set({});
        self->syncFields();
        if (ok)
            showSuccess(self, QStringLiteral("Saved"));
        else
            showError(self, QStringLiteral("Couldn't save that — try again."));
    }(self, _artifact, _row.postId, values));
}

void SagaReviewRowTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (_striped)
        p.fillRect(rect(), AppTheme::withAlpha(QColor(AppTheme::accent), 0.04));
    if (_expanded) {
        const QRect detail = _detail->geometry();
        p.fillRect(detail, AppTheme::withAlpha(QColor(AppTheme::accent), 0.06));
    }
}
