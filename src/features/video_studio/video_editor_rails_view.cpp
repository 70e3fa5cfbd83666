#include "features/video_studio/video_editor_rails_view.h"

#include "data/artifacts/editable_media_artifacts.h"
#include "features/video_studio/video_editor_rails.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_roles.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

KitLabel* sectionLabel(const QString& text, QWidget* parent)
{
    auto* label = new KitLabel(text, KitText::overline, ink(&AppTheme::txtSecondary), parent);
    label->setUpperCase(true);
    return label;
}

QWidget* valueRow(
    const QString& label, const QString& value, const KitInk& valueInk, bool strong, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    Zoom::setMargins(row, line, 0, 2, 0, 2);
    Zoom::setSpacing(row, line, 8);
    auto* name = new KitLabel(label, KitText::small, ink(&AppTheme::txtSecondary), row);
    name->setMaxLines(1);
    line->addWidget(name, 1);
    auto* shown = new KitLabel(value, strong ? KitText::captionSemiBold : KitText::small, valueInk, row);
    shown->setMaxLines(1);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(shown);
    return row;
}

} // namespace

VideoEditorRail::VideoEditorRail(Side side, EditableVideoArtifact* video, QWidget* parent)
    : QWidget(parent)
    , _side(side)
    , _video(video)
{
    setFixedWidth(ZoomScope::px(this, 260));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea(this));
    outer->addWidget(scroll);
    _content = new QWidget(scroll);
    _content->setAutoFillBackground(false);
    _column = new QVBoxLayout(_content);
    Zoom::setMargins(_content, _column, 16, 16, 16, 16);
    Zoom::setSpacing(_content, _column, 6);
    scroll->setWidget(_content);
    if (video)
        connect(video, &Artifact::changed, this, &VideoEditorRail::rebuild);
    rebuild();
}

QStringList VideoEditorRail::texts() const
{
    QStringList out;
    for (const KitLabel* label : _content->findChildren<KitLabel*>())
        out.append(label->text());
    return out;
}

void VideoEditorRail::rebuild()
{
    while (QLayoutItem* item = _column->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
    if (!_video)
        return;
    if (_side == Side::layers)
        buildLayers();
    else
        buildDetails();
    _column->addStretch(1);
}

void VideoEditorRail::buildLayers()
{
    _column->addWidget(sectionLabel(QStringLiteral("Layers"), _content));
    const VideoEditParams& params = _video->params();
    for (const VideoLayerRow& layer : videoLayerRows(_video->sourceInfo(), params)) {
        auto* card = new QWidget(_content);
        card->setObjectName(QStringLiteral("videoLayerCard"));
        auto* line = new QHBoxLayout(card);
        Zoom::setMargins(card, line, 10, 8, 10, 8);
        Zoom::setSpacing(card, line, 8);
        const QString mark
            = layer.kind == VideoLayerRow::Kind::picture ? QStringLiteral("▶") : QStringLiteral("♪");
        line->addWidget(new KitLabel(mark, KitText::small,
            layer.muted ? ink(&AppTheme::txtTertiary) : ink(&AppTheme::txtSecondary), card));
        auto* name = new KitLabel(layer.name, KitText::small, ink(&AppTheme::txtPrimary), card);
        name->setMaxLines(1);
        line->addWidget(name, 1);
        line->addWidget(new KitLabel(layer.value, KitText::small, ink(&AppTheme::txtSecondary), card));
        _column->addWidget(card);
    }
    if (params.musicTracks.isEmpty()) {
        auto* hint = new KitLabel(QStringLiteral("Add music from the panel below to layer another track."),
            KitText::small, ink(&AppTheme::txtTertiary), _content);
        _column->addWidget(hint);
    }
}

void VideoEditorRail::buildDetails()
{
    const VideoDetails details = videoDetails(_video->sourceInfo(), _video->params());
    const KitInk accent = fixedInk(AppTheme::role(this, ThemeRoles::mediaAccent).rgba());
    _column->addWidget(sectionLabel(QStringLiteral("This video"), _content));
    for (const VideoDetailRow& row : details.source)
        _column->addWidget(valueRow(row.label, row.value, ink(&AppTheme::txtPrimary), false, _content));
    Zoom::addSpacing(_content, _column, 12);
    _column->addWidget(sectionLabel(QStringLiteral("What you'll get"), _content));
    for (const VideoDetailRow& row : details.output)
        _column->addWidget(valueRow(row.label, row.value,
            row.highlighted ? accent : ink(&AppTheme::txtPrimary), row.highlighted, _content));
    if (details.unchanged) {
        _column->addWidget(new KitLabel(
            QStringLiteral("Nothing changed yet — this would come out the same as the original."),
            KitText::small, ink(&AppTheme::txtTertiary), _content));
    }
}
