#include "ui/approvals/pending_approval_group.h"

#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

PendingApprovalGroup::PendingApprovalGroup(QList<Message> members, MemberBuilder builder, QWidget* parent)
    : QWidget(parent)
    , _members(std::move(members))
    , _builder(std::move(builder))
    , _chromeBox(new QWidget(this))
{
    setObjectName(QStringLiteral("pendingApprovalGroup"));
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 8, 0, 8);
    Zoom::setSpacing(this, column, 12);
    _chrome = new QVBoxLayout(_chromeBox);
    _chrome->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_chromeBox, _chrome, 8);
    column->addWidget(_chromeBox);
    auto* stackBox = new QWidget(this);
    _stack = new QStackedLayout(stackBox);
    column->addWidget(stackBox);
    _activeId = firstWaitingId().value_or(_members.isEmpty() ? QString() : _members.first().id);
    rebuildMembers({});
    rebuildChrome();
}

PendingApprovalGroup::MemberState PendingApprovalGroup::stateOf(const Message& member)
{
    const Json& metadata = member.metadataOrEmpty();
    const std::optional<QString> status = proposal_payload::text(metadata, "interruptStatus");
    if (!status || status->compare(QLatin1String("PENDING"), Qt::CaseInsensitive) == 0)
        return MemberState::waiting;
    const QString kind = proposal_payload::text(metadata, "resolutionKind").value_or(QString()).toLower();
    if (kind == QLatin1String("declined") || kind == QLatin1String("rejected")
        || kind == QLatin1String("skipped"))
        return MemberState::declined;
    if (kind == QLatin1String("expired") || kind == QLatin1String("superseded"))
        return MemberState::lapsed;
    return MemberState::done;
}

bool PendingApprovalGroup::isFinished(const Message& member)
{
    const std::optional<QString> kind = proposal_payload::text(member.metadataOrEmpty(), "resolutionKind");
    if (!kind)
        return true;
    const QString lower = kind->toLower();
    return lower != QLatin1String("refined") && lower != QLatin1String("refining")
        && lower != QLatin1String("blocked");
}

QString PendingApprovalGroup::labelOf(const Message& member, int position)
{
    QString text = proposal_payload::text(member.metadataOrEmpty(), "headline").value_or(QString()).trimmed();
    if (text.isEmpty())
        text = member.content.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Approval %1").arg(position + 1);
    if (text.size() <= 48)
        return text;
    QString cut = text.left(47);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QStringLiteral("…");
}

std::optional<QString> PendingApprovalGroup::firstWaitingId() const
{
    for (const Message& member : _members) {
        if (stateOf(member) == MemberState::waiting)
            return member.id;
    }
    return std::nullopt;
}

std::optional<QString> PendingApprovalGroup::nextWaitingIdAfter(int position) const
{
    const int n = int(_members.size());
    for (int step = 1; step <= n; ++step) {
        const Message& member = _members[(position + step) % n];
        if (stateOf(member) == MemberState::waiting)
            return member.id;
    }
    return std::nullopt;
}

int PendingApprovalGroup::activeIndex() const
{
    for (int i = 0; i < _members.size(); ++i) {
        if (_members[i].id == _activeId)
            return i;
    }
    for (int i = 0; i < _members.size(); ++i) {
        if (stateOf(_members[i]) == MemberState::waiting)
            return i;
    }
    return 0;
}

void PendingApprovalGroup::setMembers(QList<Message> members)
{
    const QList<Message> previous = std::exchange(_members, std::move(members));
    const auto find = [](const QList<Message>& list, const QString& id) -> const Message* {
        for (const Message& m : list) {
            if (m.id == id)
                return &m;
        }
        return nullptr;
    };
    const Message* now = _activeId.isEmpty() ? nullptr : find(_members, _activeId);
    const Message* before = _activeId.isEmpty() ? nullptr : find(previous, _activeId);
    if (!now) {
        _activeId = firstWaitingId().value_or(_members.isEmpty() ? QString() : _members.first().id);
    } else if (before && stateOf(*before) == MemberState::waiting && stateOf(*now) != MemberState::waiting
        && isFinished(*now)) {
        if (const std::optional<QString> next = nextWaitingIdAfter(activeIndex()))
            _activeId = *next;
    }
    rebuildMembers(previous);
    rebuildChrome();
}

void PendingApprovalGroup::choose(int index)
{
    if (index < 0 || index >= _members.size())
        return;
    _activeId = _members[index].id;
    rebuildChrome();
}

QString PendingApprovalGroup::summary() const
{
    int waiting = 0;
    for (const Message& member : _members)
        waiting += stateOf(member) == MemberState::waiting ? 1 : 0;
    const int n = int(_members.size());
    if (waiting == n)
        return QStringLiteral("%1 things waiting for you").arg(n);
    return QStringLiteral("%1 of %2 still waiting").arg(waiting).arg(n);
}

QStringList PendingApprovalGroup::switcherLabels() const
{
    QStringList labels;
    const bool segmented = _members.size() <= 4;
    for (int i = 0; i < _members.size(); ++i) {
        const MemberState state = stateOf(_members[i]);
        if (segmented) {
            static const char* marks[] = { "", " ✓", " ✕", " –" };
            labels << QString::number(i + 1) + QString::fromUtf8(marks[int(state)]);
        } else {
            static const char* words[] = { "", " — done", " — declined", " — lapsed" };
            labels << QString::number(i + 1) + QStringLiteral(". ") + labelOf(_members[i], i)
                    + QString::fromUtf8(words[int(state)]);
        }
    }
    return labels;
}

void PendingApprovalGroup::rebuildMembers(const QList<Message>& previous)
{
    // A member keeps its widget while its message keeps its state; one whose
    // state changed (answered, say) is built again from the new value.
    QHash<QString, QWidget*> kept;
    for (const Message& member : _members) {
        QWidget* widget = _built.value(member.id);
        bool same = widget != nullptr;
        if (same) {
            for (const Message& old : previous) {
                if (old.id == member.id)
                    same = stateOf(old) == stateOf(member);
            }
        }
        if (!same) {
            if (widget) {
                _stack->removeWidget(widget);
                widget->deleteLater();
            }
            widget = _builder ? _builder(member, this) : nullptr;
            if (!widget)
                widget = new QWidget(this);
            _stack->addWidget(widget);
        }
        kept.insert(member.id, widget);
    }
    for (auto it = _built.begin(); it != _built.end(); ++it) {
        if (!kept.contains(it.key()) && it.value()) {
            _stack->removeWidget(it.value());
            it.value()->deleteLater();
        }
    }
    _built = kept;
}

void PendingApprovalGroup::rebuildChrome()
{
    KitLayouts::clear(_chrome, KitLayouts::Removal::later);
    auto* summaryLine
        = new KitLabel(summary(), KitText::captionSemiBold, ink(&AppTheme::txtSecondary), _chromeBox);
    summaryLine->setObjectName(QStringLiteral("groupSummary"));
    _chrome->addWidget(summaryLine);
    const QStringList labels = switcherLabels();
    const int active = activeIndex();
    if (_members.size() <= 4) {
        QList<ElegantSegmentedOption> options;
        for (int i = 0; i < labels.size(); ++i)
            options.append({ i, labels[i] });
        auto* segments = new ElegantSegmentedControl(options, _chromeBox);
        segments->setSelectedValue(active);
        connect(segments, &ElegantSegmentedControl::valueChosen, this,
            [this](const QVariant& v) { choose(v.toInt()); });
        _chrome->addWidget(segments, 0, Qt::AlignLeft);
        if (active < _members.size()) {
            auto* row = new QHBoxLayout;
            Zoom::setSpacing(_chromeBox, row, 8);
            row->addWidget(new KitLabel(labelOf(_members[active], active), KitText::body,
                               ink(&AppTheme::txtSecondary), _chromeBox),
                1);
            switch (stateOf(_members[active])) {
            case MemberState::waiting:
                break;
            case MemberState::done:
                row->addWidget(
                    new ElegantToneChip(QStringLiteral("Done"), ElegantTone::success, false, _chromeBox));
                break;
            case MemberState::declined:
                row->addWidget(
                    new ElegantToneChip(QStringLiteral("Declined"), ElegantTone::neutral, false, _chromeBox));
                break;
            case MemberState::lapsed:
                row->addWidget(
                    new ElegantToneChip(QStringLiteral("Lapsed"), ElegantTone::neutral, false, _chromeBox));
                break;
            }
            _chrome->addLayout(row);
        }
    } else {
        QList<ElegantSelectOption> options;
        for (int i = 0; i < labels.size(); ++i)
            options.append({ i, labels[i] });
        auto* select = new ElegantSelect(options, _chromeBox);
        select->setPlaceholder(QStringLiteral("Select"));
        select->setMenuWidth(240);
        select->setCurrentValue(active);
        connect(select, &ElegantSelect::valueChosen, this, [this](const QVariant& v) { choose(v.toInt()); });
        _chrome->addWidget(select);
    }
    if (QWidget* shown = _members.isEmpty() ? nullptr : _built.value(_members[active].id))
        _stack->setCurrentWidget(shown);
}
