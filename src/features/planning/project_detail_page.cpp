#include "features/planning/project_detail_page.h"

#include "features/planning/keyed_column.h"
#include "features/planning/planning_widgets.h"
#include "features/planning/projects_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/refresh_keys.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The icon of a project's linked item by its kind; a generic one for kinds
// the page does not know.
KitIcon memberKindIcon(const QString& kind)
{
    if (kind == u"note")
        return KitIcon::stickyNote;
    if (kind == u"routine")
        return KitIcon::alarmClock;
    if (kind == u"sequence")
        return KitIcon::workflow;
    if (kind == u"subject")
        return KitIcon::target;
    if (kind == u"task")
        return KitIcon::listChecks;
    return KitIcon::circleDot;
}

QWidget* skeletons(int count, int lines, int spacing)
{
    auto* holder = new QWidget;
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    for (int i = 0; i < count; ++i)
        rows->addWidget(new ElegantRowSkeleton(lines));
    return holder;
}

KeyedColumn::Section caption(const QString& text)
{
    return { QStringLiteral("caption\x1f") + text, [text]() -> QWidget* {
                return new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary));
            } };
}

// A card with a glyph before one line of text.
KeyedColumn::Section itemCard(
    const QString& kind, KitIcon icon, const QString& name, const std::optional<QString>& role = std::nullopt)
{
    return { kind + u'\x1f' + name + u'\x1f' + role.value_or(QString()) + u'\x1f'
            + QString::number(int(bool(role))),
        [icon, name, role]() -> QWidget* {
            auto* card = new ElegantCard;
            auto* label = new KitLabel(name, KitText::body);
            label->setMaxLines(1);
            card->bodyLayout()->addLayout(planning_widgets::glyphRow(icon, label));
            if (role)
                card->bodyLayout()->addWidget(
                    new KitLabel(*role, KitText::small, ink(&AppTheme::txtTertiary)));
            return card;
        } };
}

} // namespace

ProjectDetailPage::ProjectDetailPage(QString id, PlanningServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _vm = new ProjectDetailViewModel(std::move(services), std::move(id), this);
    QWidget* body = planning_widgets::detailBody(this, _faces, _column);
    _faces->setLoadingFace(planning_widgets::skeletonFace(this, { 2, 2, 2 }));
    _faces->setFailedTitle(QStringLiteral("I couldn't load this project"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &ProjectDetailViewModel::load);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    _scaffold = AppScaffold::fill(this, _vm->title(), body, options);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    connect(_vm, &ProjectDetailViewModel::changed, this, &ProjectDetailPage::render);
    render();
    _vm->load();
}

void ProjectDetailPage::render()
{
    _scaffold->setTitle(_vm->title());
    // Each part shows its skeleton only while it has nothing to show yet.
    if (_vm->loadingProject() && !_vm->project()) {
        _faces->setLoading();
        return;
    }
    if (const std::optional<QString> error = _vm->error()) {
        _faces->setFailed(planning_widgets::failureText(*error));
        return;
    }
    QList<KeyedColumn::Section> sections;
    const int gap = ZoomScope::px(this, 12);
    if (const std::optional<Project>& project = _vm->project()) {
        const Project shown = *project;
        const QString due = shown.targetDate.value_or(QString()).trimmed();
        const QString key = QStringLiteral("header\x1f") + shown.name + u'\x1f'
            + QString::number(int(shown.status)) + u'\x1f' + shown.brief.value_or(QString()).trimmed()
            + u'\x1f' + due;
        sections.append({ key, [shown, due]() -> QWidget* {
                             auto* header = new ElegantCard;
                             auto* line = new QHBoxLayout;
                             line->addWidget(new KitLabel(shown.name, KitText::title), 1);
                             line->addWidget(new ElegantToneChip(ProjectsViewModel::statusLabel(shown.status),
                                                 ProjectsViewModel::statusTone(shown.status)
                                                         == ProjectsViewModel::Tone::success
                                                     ? ElegantTone::success
                                                     : ElegantTone::neutral),
                                 0, Qt::AlignTop);
                             header->bodyLayout()->addLayout(line);
                             planning_widgets::addDescription(header, shown.brief.value_or(QString()));
                             if (!due.isEmpty())
                                 header->bodyLayout()->addLayout(planning_widgets::glyphRow(KitIcon::calendar,
                                     new KitLabel(QStringLiteral("Due ") + ProjectsViewModel::formatDate(due),
                                         KitText::small, ink(&AppTheme::txtSecondary))));
                             return header;
                         } });
    }
    sections.append(caption(QStringLiteral("Linked items")));
    const QList<ProjectDetailViewModel::Group> groups = _vm->groups();
    if (_vm->loadingMembers() && groups.isEmpty()) {
        sections.append({ QStringLiteral("members-loading"), [gap] { return skeletons(3, 1, gap); } });
    } else if (groups.isEmpty()) {
        sections.append({ QStringLiteral("members-none"), []() -> QWidget* {
                             return new KitLabel(
                                 QStringLiteral("Nothing linked yet. Ask me in chat to add "
                                                "notes, check-ins, or topics to this project."),
                                 KitText::small, ink(&AppTheme::txtTertiary));
                         } });
    } else {
        for (const ProjectDetailViewModel::Group& group : groups) {
            const QString text = group.caption;
            sections.append({ QStringLiteral("group\x1f") + text, [text]() -> QWidget* {
                                 return new KitLabel(text, KitText::small, ink(&AppTheme::txtTertiary));
                             } });
            for (const ProjectMember& member : group.members)
                sections.append(itemCard(QStringLiteral("member\x1f") + group.kind,
                    memberKindIcon(group.kind), member.memberName, member.role));
        }
    }
    if (_vm->loadingContext() && !_vm->context()) {
        sections.append(caption(QStringLiteral("Files")));
        sections.append({ QStringLiteral("files-loading"), [gap] { return skeletons(1, 1, gap); } });
    } else if (_vm->context() && !_vm->context()->files.isEmpty()) {
        sections.append(caption(QStringLiteral("Files")));
        for (const ProjectContextFile& file : _vm->context()->files)
            sections.append(itemCard(QStringLiteral("file"), KitIcon::fileText, file.name));
    }
    _column->setSections(sections);
    _faces->showContent();
}
