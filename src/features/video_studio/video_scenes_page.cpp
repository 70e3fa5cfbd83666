#include "features/video_studio/video_scenes_page.h"

#include "base/async_then.h"
#include "shell/page_top_bar.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

// The build's thin bar in the media accent: filled to the progress, or a
// moving segment while it is not known.
class VideoSceneBuildBar : public QWidget {
public:
    explicit VideoSceneBuildBar(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        Zoom::setFixedHeight(this, 3);
        _timer.setInterval(30);
        connect(&_timer, &QTimer::timeout, this, [this] {
            _phase = std::fmod(_phase + 0.02, 1.0);
            update();
        });
    }
    void setProgress(std::optional<double> progress)
    {
        _progress = progress;
        if (!progress && isVisible())
            _timer.start();
        else
            _timer.stop();
        update();
    }

protected:
    void hideEvent(QHideEvent*) override { _timer.stop(); }
    void showEvent(QShowEvent*) override
    {
        if (!_progress)
            _timer.start();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::subtleOverlay(this, 0.08));
        const QColor accent = AppTheme::role(this, ThemeRoles::mediaAccent);
        if (_progress) {
            p.fillRect(QRectF(0, 0, width() * std::clamp(*_progress, 0.0, 1.0), height()), accent);
        } else {
            const double segment = width() * 0.3;
            p.fillRect(QRectF(_phase * (width() + segment) - segment, 0, segment, height()), accent);
        }
    }

private:
    QTimer _timer;
    std::optional<double> _progress;
    double _phase = 0;
};

namespace {

enum SceneBodyKind { sceneNoComposition, sceneNotEditable, sceneList };

constexpr const char* dragRowProperty = "sceneRow";

// The clip sheet's content: Start and End, the check, the speed and volume
// sliders and Done.
QWidget* clipSheetContent(const Json& clip, const OverlayCloser<Json>& closer)
{
    auto* sheet = new QWidget;
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    auto edit = std::make_shared<video_scenes::ClipEdit>(video_scenes::clipEditFor(clip));

    auto* fields = new QHBoxLayout;
    auto* start = new ElegantTextField(sheet);
    start->setLabel(QStringLiteral("Start"));
    start->setKeyboard(ElegantTextField::Keyboard::number);
    start->setSuffix(new KitLabel(QStringLiteral("s"), KitText::small, ink(&AppTheme::txtSecondary)));
    start->setText(edit->startText);
    auto* end = new ElegantTextField(sheet);
    end->setLabel(QStringLiteral("End"));
    end->setKeyboard(ElegantTextField::Keyboard::number);
    end->setSuffix(new KitLabel(QStringLiteral("s"), KitText::small, ink(&AppTheme::txtSecondary)));
    end->setText(edit->endText);
    fields->addWidget(start, 1);
    fields->addWidget(end, 1);
    column->addLayout(fields);
    auto* problem = new KitLabel(QString(), KitText::small, fixedInk(AppTheme::errorRed), sheet);
    problem->setObjectName(QStringLiteral("clipSheetProblem"));
    problem->hide();
    column->addWidget(problem);

    auto* speedLabel
        = new KitLabel(video_scenes::speedLabel(edit->speed), KitText::small, ink(&AppTheme::txtPrimary));
    auto* speed = new QSlider(Qt::Horizontal, sheet);
    speed->setObjectName(QStringLiteral("clipSheetSpeed"));
    speed->setRange(0, 30);
    speed->setValue(video_scenes::speedToSlider(edit->speed));
    column->addWidget(speedLabel);
    column->addWidget(speed);
    auto* volumeLabel
        = new KitLabel(video_scenes::volumeLabel(edit->volume), KitText::small, ink(&AppTheme::txtPrimary));
    auto* volume = new QSlider(Qt::Horizontal, sheet);
    volume->setObjectName(QStringLiteral("clipSheetVolume"));
    volume->setRange(0, 100);
    volume->setValue(video_scenes::volumeToSlider(edit->volume));
    column->addWidget(volumeLabel);
    column->addWidget(volume);

    auto* done = new PrimaryButton(QStringLiteral("Done"), sheet);
    column->addWidget(done);

    const auto check = [=](bool show) {
        edit->startText = start->text();
        edit->endText = end->text();
        const std::optional<QString> message
            = video_scenes::validateClipTimes(edit->startText, edit->endText);
        if (show) {
            problem->setText(message.value_or(QString()));
            problem->setVisible(message.has_value());
        }
        done->setEnabled(!message);
        return !message;
    };
    check(false);
    QObject::connect(start, &ElegantTextField::textChanged, sheet, [check] { check(true); });
    QObject::connect(end, &ElegantTextField::textChanged, sheet, [check] { check(true); });
    QObject::connect(speed, &QSlider::valueChanged, sheet, [edit, speedLabel](int position) {
        edit->speed = video_scenes::sliderToSpeed(position);
        speedLabel->setText(video_scenes::speedLabel(edit->speed));
    });
    QObject::connect(volume, &QSlider::valueChanged, sheet, [edit, volumeLabel](int position) {
        edit->volume = video_scenes::sliderToVolume(position);
        volumeLabel->setText(video_scenes::volumeLabel(edit->volume));
    });
    QObject::connect(done, &PrimaryButton::activated, sheet, [check, edit, clip, closer] {
        if (!check(true))
            return;
        closer.close(video_scenes::applyClipEdit(clip, *edit));
    });
    return sheet;
}

} // namespace

VideoScenesPage::VideoScenesPage(VideoComposePageArgs args, VideoStudioServices services, QWidget* parent)
    : QWidget(parent)
    , _args(std::move(args))
    , _services(std::move(services))
{
    _services.dialogs = _services.dialogs.orKitOver(this);
    _model = new VideoScenesViewModel(_args, _services, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new PageTopBar(this);
    _bar->setTitle(_args.title);
    _bar->setShowBack(true);
    _bar->setOnBack([this] { back(); });
    column->addWidget(_bar);

    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea(this));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _list = new QWidget;
    _list->setAutoFillBackground(false);
    _listLayout = new QVBoxLayout(_list);
    Zoom::setMargins(_list, _listLayout, 16, 12, 16, 12);
    Zoom::setSpacing(_list, _listLayout, 8);
    _head = new QWidget;
    _headLayout = new QVBoxLayout(_head);
    _headLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_head, _headLayout, 8);
    _head->hide();
    _listLayout->addWidget(_head);
    _listLayout->addStretch(1);
    scroll->setWidget(_list);
    _faces = new LoadFaces(scroll);
    connect(_faces, &LoadFaces::retryRequested, this, [this] { runDetached(_model->load()); });
    column->addWidget(_faces, 1);

    _bottom = new QWidget(this);
    auto* bottom = new QVBoxLayout(_bottom);
    Zoom::setMargins(_bottom, bottom, 16, 8, 16, 12);
    _progress = new VideoSceneBuildBar(_bottom);
    bottom->addWidget(_progress);
    _stage = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary), _bottom);
    bottom->addWidget(_stage);
    auto* buttons = new QHBoxLayout;
    _save = new TextActionButton(QStringLiteral("Save"), _bottom);
    _build = new PrimaryButton(QStringLiteral("Build video"), _bottom);
    _save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _build->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(_save, 1);
    buttons->addWidget(_build, 2);
    bottom->addLayout(buttons);
    column->addWidget(_bottom);
    connect(_save, &TextActionButton::activated, this, [this] { runDetached(_model->save()); });
    connect(_build, &PrimaryButton::activated, this, &VideoScenesPage::build);

    connect(_model, &VideoScenesViewModel::changed, this, &VideoScenesPage::render);
    render();
    runDetached(_model->load());
}

VideoScenesPage::~VideoScenesPage()
{
    _model->close();
}

void VideoScenesPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPointer<VideoScenesViewModel> model = _model;
    _leaveCheck.shown(this, [model]() -> QCoro::Task<bool> {
        if (!model)
            co_return true;
        co_return co_await model->handleBack();
    });
}

void VideoScenesPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
}

QWidget* VideoScenesPage::messageCard(const QString& text, int icon, QWidget* button)
{
    auto* card = new ElegantCard;
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->addWidget(new KitIconView(KitIcon(icon), 28, ink(&AppTheme::txtTertiary)), 0, Qt::AlignHCenter);
    auto* label = new KitLabel(text, KitText::body, ink(&AppTheme::txtSecondary));
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    if (button)
        column->addWidget(button, 0, Qt::AlignHCenter);
    card->setChild(inner);
    return card;
}

void VideoScenesPage::rebuildHead(int kind)
{
    while (QLayoutItem* item = _headLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const VideoScenesState& state = _model->state();
    if (state.hasComposition && !state.music.isEmpty()) {
        _headLayout->addWidget(
            new KitLabel(QStringLiteral("Music"), KitText::overline, ink(&AppTheme::txtSecondary)));
        auto* note = new KitLabel(
            QStringLiteral("Reordering scenes doesn't move music start times. Adjust those on desktop."),
            KitText::small, ink(&AppTheme::txtTertiary));
        _headLayout->addWidget(note);
        for (const VideoMusicRow& music : state.music) {
            auto* card = new ElegantCard;
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(new KitIconView(KitIcon::mic, 18, ink(&AppTheme::txtSecondary)));
            line->addWidget(new KitLabel(music.name, KitText::body, ink(&AppTheme::txtPrimary)), 1);
            line->addWidget(new KitLabel(music.gain, KitText::small, ink(&AppTheme::txtSecondary)));
            card->setChild(row);
            _headLayout->addWidget(card);
        }
    }
    if (kind == sceneNoComposition) {
        _headLayout->addWidget(
            messageCard(QStringLiteral("This video hasn't been set up for scene editing yet. Edit it on "
                                       "desktop first, then come back here for quick changes."),
                int(KitIcon::info), nullptr));
    } else if (kind == sceneNotEditable) {
        _headLayout->addWidget(messageCard(
            QStringLiteral(
                "I can't edit this here. It has more than one video track, transitions, text, captions, or "
                "timing hand-arranged between clips. Edit the full timeline on desktop; I can still build "
                "it as it stands."),
            int(KitIcon::alertTriangle), nullptr));
    }
    // Empty, it takes no room and no spacing.
    _head->setVisible(_headLayout->count() > 0);
}

VideoScenesPage::SceneRowParts VideoScenesPage::makeSceneRow(const QString& key)
{
    SceneRowParts parts;
    parts.key = key;
    auto* card = new ElegantCard;
    card->setTappable(true);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* handle = new KitIconView(KitIcon::menu, 18, ink(&AppTheme::txtTertiary));
    handle->setCursor(Qt::OpenHandCursor);
    handle->installEventFilter(this);
    line->addWidget(handle);
    auto* texts = new QVBoxLayout;
    parts.title = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtPrimary));
    texts->addWidget(parts.title);
    parts.meta = new QHBoxLayout;
    parts.length = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary));
    parts.meta->addWidget(parts.length);
    parts.meta->addStretch(1);
    texts->addLayout(parts.meta);
    line->addLayout(texts, 1);
    line->addWidget(new KitIconView(KitIcon::pencil, 16, ink(&AppTheme::txtTertiary)));
    card->setChild(row);
    // The row's place is read at the tap: a reorder moves the row itself.
    connect(card, &ElegantCard::activated, this, [this, card] {
        const qsizetype index = _rowWidgets.indexOf(card);
        if (index >= 0)
            editClip(int(index));
    });
    parts.card = card;
    parts.handle = handle;
    return parts;
}

void VideoScenesPage::syncRows(const QList<VideoSceneRow>& scenes)
{
    QHash<QString, QList<SceneRowParts>> kept;
    for (const SceneRowParts& row : std::as_const(_rows))
        kept[row.key] << row;
    QList<SceneRowParts> rows;
    for (int index = 0; index < scenes.size(); ++index) {
        const VideoSceneRow& scene = scenes.at(index);
        QList<SceneRowParts>& same = kept[scene.key];
        SceneRowParts row = same.isEmpty() ? makeSceneRow(scene.key) : same.takeFirst();
        row.card->setObjectName(QStringLiteral("sceneRow_") + scene.key);
        row.title->setText(scene.title);
        row.length->setText(scene.length);
        if (scene.speedChip && row.chip) {
            row.chip->setText(*scene.speedChip);
        } else if (scene.speedChip) {
            row.chip = new ElegantToneChip(*scene.speedChip, ElegantTone::info);
            row.meta->insertWidget(1, row.chip);
        } else if (row.chip) {
            row.meta->removeWidget(row.chip);
            row.chip->hide();
            row.chip->deleteLater();
            row.chip = nullptr;
        }
        row.handle->setProperty(dragRowProperty, index);
        rows << row;
    }
    for (const QList<SceneRowParts>& gone : std::as_const(kept)) {
        for (const SceneRowParts& row : gone) {
            _listLayout->removeWidget(row.card);
            row.card->hide();
            row.card->deleteLater();
        }
    }
    // The rows sit between the head and the closing stretch, in order.
    _rowWidgets.clear();
    for (const SceneRowParts& row : std::as_const(rows))
        _listLayout->removeWidget(row.card);
    for (const SceneRowParts& row : std::as_const(rows)) {
        _listLayout->insertWidget(int(_rowWidgets.size()) + 1, row.card);
        _rowWidgets << row.card;
    }
    _rows = rows;
}

void VideoScenesPage::render()
{
    const VideoScenesState& state = _model->state();
    const LoadState& recipe = _model->recipe();
    if (recipe.isLoaded()) {
        // A reload that brings the same scenes leaves the list as it was.
        const int kind = !state.hasComposition ? sceneNoComposition
            : !state.editable                  ? sceneNotEditable
                                               : sceneList;
        if (kind != _shownKind || state.music != _shownMusic)
            rebuildHead(kind);
        if (kind != _shownKind || state.rows != _shownRows)
            syncRows(kind == sceneList ? state.rows : QList<VideoSceneRow> {});
        _shownKind = kind;
        _shownRows = state.rows;
        _shownMusic = state.music;
    }
    _faces->show(recipe, false);
    _bottom->setVisible(recipe.isLoaded() && state.hasComposition);
    _progress->setVisible(state.building);
    _progress->setProgress(state.buildProgress);
    _stage->setVisible(state.building);
    _stage->setText(state.buildStage.value_or(QStringLiteral("Building")));
    _save->setVisible(state.editable);
    _save->setEnabled(state.canSave());
    _save->setText(state.saving() ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    _build->setEnabled(state.canBuild());
    _build->setText(state.building ? QStringLiteral("Building…") : QStringLiteral("Build video"));
}

void VideoScenesPage::editClip(int index)
{
    const std::optional<Json> clip = _model->clipAt(index);
    if (!clip)
        return;
    QPointer<VideoScenesPage> self(this);
    const QString title = video_scenes::clipTitle(*clip, index);
    runDetached([](QPointer<VideoScenesPage> self, Json clip, int index, QString title) -> QCoro::Task<> {
        const OverlayContent<Json> content
            = [clip](const OverlayCloser<Json>& closer) { return clipSheetContent(clip, closer); };
        ElegantSheetOptions options;
        options.title = title;
        options.scrollable = true;
        const QPointer<QWidget> over(self.data());
        const std::optional<Json> edited = co_await showElegantSheet<Json>(over.data(), content, options);
        if (self && edited)
            self->_model->replaceClip(index, *edited);
    }(self, *clip, index, title));
}

void VideoScenesPage::dropRow(int from, int to)
{
    _model->reorder(from, to);
}

int VideoScenesPage::dropPositionAt(int y) const
{
    for (int i = 0; i < _rowWidgets.size(); ++i) {
        const QRect box = _rowWidgets.at(i)->geometry();
        if (y < box.center().y())
            return i;
    }
    return int(_rowWidgets.size());
}

bool VideoScenesPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* handle = qobject_cast<QWidget*>(watched);
    if (!handle || !handle->property(dragRowProperty).isValid())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        _dragFrom = handle->property(dragRowProperty).toInt();
        handle->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && _dragFrom >= 0) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int y = handle->mapTo(_list, mouse->position().toPoint()).y();
        const int from = std::exchange(_dragFrom, -1);
        handle->setCursor(Qt::OpenHandCursor);
        const int to = dropPositionAt(y);
        if (to != from && to != from + 1)
            QTimer::singleShot(0, this, [this, from, to] { dropRow(from, to); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VideoScenesPage::back()
{
    runDetachedThen(this, _model->handleBack(), [this] { _services.popPage(this); });
}

void VideoScenesPage::build()
{
    runDetachedThen(this, _model->build(), [this] { _services.popPage(this); });
}
