#include "ui/proposal_cards/video_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

using card_controls::Choice;

using VideoControllerState = KeptMediaEdits<VideoProposalPayloadV1, VideoCardEdits>;

const QList<Choice>& videoStyles()
{
    static const QList<Choice> choices = {
        { QStringLiteral("motion"), QStringLiteral("Animated") },
        { QStringLiteral("avatar"), QStringLiteral("Presenter") },
    };
    return choices;
}

const QList<Choice>& videoQualities()
{
    static const QList<Choice> choices = {
        { QStringLiteral("regular"), QStringLiteral("Regular"),
            QStringLiteral("Fastest, and uses the least of your allowance. Good for a first pass or "
                           "something internal.") },
        { QStringLiteral("good"), QStringLiteral("Good"),
            QStringLiteral("The balance most work wants — noticeably better design, still quick.") },
        { QStringLiteral("best"), QStringLiteral("Best"),
            QStringLiteral("The most care taken over the design, and the slowest. Worth it when the result "
                           "really matters.") },
    };
    return choices;
}

const QList<Choice>& videoLooks()
{
    static const QList<Choice> choices = {
        { QStringLiteral("restrained"), QStringLiteral("Restrained"),
            QStringLiteral("Typographic and calm — tight palette, generous space, motion that eases. Right "
                           "for corporate or instructional work.") },
        { QStringLiteral("expressive"), QStringLiteral("Expressive"),
            QStringLiteral("Designed and animated — confident colour, diagrams that build as they are "
                           "explained. The house style.") },
        { QStringLiteral("bold"), QStringLiteral("Bold"),
            QStringLiteral(
                "Dramatic scale, full-bleed colour, type used as image. Striking, and less predictable.") },
    };
    return choices;
}

const QList<Choice>& videoShapes()
{
    static const QList<Choice> choices = {
        { QStringLiteral("16:9"), QStringLiteral("Wide"),
            QStringLiteral("Wide — YouTube, a website, a screen in the room.") },
        { QStringLiteral("9:16"), QStringLiteral("Tall"), QStringLiteral("Tall — Reels, Stories, TikTok.") },
        { QStringLiteral("1:1"), QStringLiteral("Square"), QStringLiteral("Square — feed posts.") },
    };
    return choices;
}

const QList<Choice>& videoWritingStyles()
{
    static const QList<Choice> choices = {
        { QStringLiteral("straightforward"), QStringLiteral("Straightforward"),
            QStringLiteral("Clear and explanatory — plain words, one idea at a time. Best when the job is to "
                           "be understood.") },
        { QStringLiteral("creative"), QStringLiteral("Creative"),
            QStringLiteral("Tighter and more persuasive. Leads with a hook and varies its rhythm, while "
                           "still explaining the thing.") },
        { QStringLiteral("highly-creative"), QStringLiteral("Highly creative"),
            QStringLiteral("Takes an angle — an unexpected framing or a line worth quoting. Bolder, and less "
                           "predictable.") },
    };
    return choices;
}

QList<VideoProposalPayloadV1> parseVideoEntries(const Message& message)
{
    QList<VideoProposalPayloadV1> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        try {
            if (std::optional<VideoProposalPayloadV1> payload = VideoProposalPayloadV1::fromJson(entry))
                result.append(std::move(*payload));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

QWidget* renderVideoBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<VideoProposalPayloadV1> payloads = parseVideoEntries(message);
    if (payloads.isEmpty())
        return card_controls::apology(
            QStringLiteral("I planned a video but couldn't load its details here. Please try again."),
            parent);
    const VideoControllerState& next = VideoControllerState::keep(controller, payloads);
    if (next.handles.size() == 1)
        return new VideoProposalCard(
            next.handles.first(), QStringLiteral("Here's the video I'd make"), parent);
    return new VideoPartsProposalCard(next.handles, payloads, next.selected, parent);
}

} // namespace

namespace video_proposal {

std::optional<QString> spokenWords(const VideoProposalPayloadV1& payload)
{
    if (!payload.narrationText)
        return std::nullopt;
    const QString words = payload.narrationText->trimmed();
    if (words.isEmpty() || words.size() > 5000)
        return std::nullopt;
    return words;
}

QList<qint64> durationOptions(qint64 current)
{
    QList<qint64> options = { 15, 30, 45, 60 };
    if (!options.contains(current))
        options.append(current);
    std::sort(options.begin(), options.end());
    return options;
}

QString soundHelper(const VideoProposalPayloadV1& payload)
{
    if (payload.style == QLatin1String("avatar"))
        return QStringLiteral("The presenter speaks the script. Add music underneath if you want it.");
    if (payload.narration && payload.backgroundMusic)
        return QStringLiteral("Voice-over and music, on separate tracks — music sits under the voice.");
    if (payload.narration)
        return QStringLiteral("A voice reads it out over the animation.");
    if (payload.backgroundMusic)
        return QStringLiteral("Music only — no one speaks.");
    return QStringLiteral("Silent. The animation carries it on its own.");
}

QString totalLabel(qint64 seconds)
{
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral(" seconds in total");
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    const QString minuteText
        = minutes == 1 ? QStringLiteral("1 minute") : QString::number(minutes) + QStringLiteral(" minutes");
    if (rest != 0)
        return minuteText + u' ' + QString::number(rest) + QStringLiteral(" seconds in total");
    return minuteText + QStringLiteral(" in total");
}

} // namespace video_proposal

namespace proposal_cards {

void registerVideoProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderVideoBody;
    entry.confirmEvent = card_controls::confirmWithEdits<VideoControllerState>;
    // A draft holds every part as edited: laid back over the same parts.
    entry.restoreEdits = card_controls::mergeEntries;
    registry.registerKind(ChatPayloadKind::videoProposalV1, std::move(entry));
}

} // namespace proposal_cards

VideoProposalCard::VideoProposalCard(VideoCardHandle handle, QString heading, QWidget* parent)
    : PlannedMediaCard(QStringLiteral("videoProposalCard"), std::move(heading), parent)
    , _handle(std::move(handle))
{
    rebuild();
}

void VideoProposalCard::apply(const VideoProposalChanges& changes)
{
    _handle->edited = _handle->edited.copyWith(changes);
    rebuild();
}

void VideoProposalCard::rebuild()
{
    using namespace proposal_fields;
    const VideoProposalPayloadV1& edited = _handle->edited;
    const std::optional<QString> spoken = video_proposal::spokenWords(edited);
    const bool verbatim = edited.narration && spoken.has_value();
    const auto choose = [this](const QList<Choice>& choices, const QString& current, const QString& name,
                            std::function<void(VideoProposalChanges&, const QString&)> set) {
        return card_controls::segmented(
            choices, current,
            [this, set](const QString& value) {
                VideoProposalChanges changes;
                set(changes, value);
                apply(changes);
            },
            name);
    };

    FrameSpec frame;
    frame.headline = heading();
    frame.heroTitle = edited.summary;
    if (spoken)
        frame.fields.append({ QStringLiteral("narrationText"), QStringLiteral("What it says"),
            QStringLiteral("These exact words will be spoken."), card_controls::plainText(*spoken, true) });
    frame.fields.append({ QStringLiteral("script"),
        spoken ? QStringLiteral("What it shows") : QStringLiteral("What it covers"),
        !spoken && edited.narration ? QStringLiteral("The voice-over is written from this.") : QString(),
        card_controls::plainText(spoken ? edited.covers : edited.script) });
    frame.fields.append({ QStringLiteral("style"), QStringLiteral("Style"),
        edited.style == QLatin1String("motion")
            ? QStringLiteral("Animated graphics and type. No one on screen.")
            : QStringLiteral("A presenter reads the script to camera."),
        choose(videoStyles(), edited.style, QStringLiteral("stylePicker"),
            [](VideoProposalChanges& c, const QString& v) { c.style = v; }) });
    frame.fields.append({ QStringLiteral("quality"), QStringLiteral("Quality"),
        card_controls::descriptionOf(videoQualities(), edited.quality),
        choose(videoQualities(), edited.quality, QStringLiteral("qualityPicker"),
            [](VideoProposalChanges& c, const QString& v) { c.quality = v; }) });
    frame.fields.append({ QStringLiteral("visualStyle"), QStringLiteral("Look"),
        card_controls::descriptionOf(videoLooks(), edited.visualStyle),
        choose(videoLooks(), edited.visualStyle, QStringLiteral("lookPicker"),
            [](VideoProposalChanges& c, const QString& v) { c.visualStyle = v; }) });
    if (spoken) {
        frame.fields.append({ QStringLiteral("durationSec"), QStringLiteral("Length"),
            QStringLiteral("Set by the script — the video runs as long as these words take to say."),
            nullptr });
    } else {
        QWidget* control = card_controls::countPicker(
            video_proposal::durationOptions(edited.durationSec), edited.durationSec,
            [](qint64 length) -> QString { return QString::number(length) + u's'; },
            [](qint64 length) -> QString { return QString::number(length) + QStringLiteral(" seconds"); },
            [this](qint64 length) {
                VideoProposalChanges changes;
                changes.durationSec = length;
                apply(changes);
            });
        frame.fields.append({ QStringLiteral("durationSec"), QStringLiteral("Length"),
            edited.durationSec > 30 ? QStringLiteral(
                "Longer videos have less happening on screen. Under 30 seconds is the sweet spot.")
                                    : QString(),
            control });
    }
    frame.fields.append({ QStringLiteral("aspect"), QStringLiteral("Shape"),
        card_controls::descriptionOf(videoShapes(), edited.aspect),
        choose(videoShapes(), edited.aspect, QStringLiteral("shapePicker"),
            [](VideoProposalChanges& c, const QString& v) { c.aspect = v; }) });
    QString writing;
    if (!edited.narration)
        writing = QStringLiteral("Nothing is spoken, so there is no script to write.");
    else if (verbatim)
        writing = QStringLiteral("Your script will be read out exactly as written.");
    else
        writing = card_controls::descriptionOf(videoWritingStyles(), edited.writingStyle);
    frame.fields.append({ QStringLiteral("writingStyle"), QStringLiteral("Writing"), writing,
        edited.narration && !verbatim
            ? choose(videoWritingStyles(), edited.writingStyle, QStringLiteral("writingPicker"),
                [](VideoProposalChanges& c, const QString& v) { c.writingStyle = v; })
            : nullptr });
    auto* sound = new QWidget;
    auto* soundColumn = new QVBoxLayout(sound);
    soundColumn->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(sound, soundColumn, 12);
    soundColumn->addWidget(card_controls::switchRow(
        QStringLiteral("Voice-over"), edited.narration, edited.style != QLatin1String("avatar"),
        [this](bool on) {
            VideoProposalChanges changes;
            changes.narration = on;
            apply(changes);
        },
        QStringLiteral("voiceOverSwitch")));
    soundColumn->addWidget(card_controls::switchRow(
        QStringLiteral("Background music"), edited.backgroundMusic, true,
        [this](bool on) {
            VideoProposalChanges changes;
            changes.backgroundMusic = on;
            apply(changes);
        },
        QStringLiteral("musicSwitch")));
    frame.fields.append(
        { QStringLiteral("audio"), QStringLiteral("Sound"), video_proposal::soundHelper(edited), sound });
    showFrame(buildFrame(std::move(frame), this));
}

VideoPartsProposalCard::VideoPartsProposalCard(QList<VideoCardHandle> handles,
    QList<VideoProposalPayloadV1> proposed, std::shared_ptr<int> selected, QWidget* parent)
    : PlannedMediaParts(
        QStringLiteral("videoPartsProposalCard"), {}, handles.size(), std::move(selected), parent)
    , _handles(std::move(handles))
    , _proposed(std::move(proposed))
{
    const int count = int(_handles.size());
    for (int i = 0; i < count; ++i) {
        auto* card
            = new VideoProposalCard(_handles[i], QStringLiteral("Part %1 of %2").arg(i + 1).arg(count), this);
        addCard(card);
        _cards.append(card);
    }
    rebuildChooser();
}

void VideoPartsProposalCard::addChooserLines(QVBoxLayout* rows, QWidget* parent)
{
    qint64 total = 0;
    for (const VideoCardHandle& handle : _handles)
        total += handle->edited.durationSec;
    auto* line = new KitLabel(QString::number(_handles.size()) + QStringLiteral(" parts — ")
            + video_proposal::totalLabel(total) + u'.',
        KitText::small, ink(&AppTheme::txtSecondary), parent);
    line->setObjectName(QStringLiteral("partsTotal"));
    rows->addWidget(line);
    Zoom::addSpacing(parent, rows, 8);
    for (int i = 0; i < _proposed.size(); ++i)
        addChooserRow(
            rows, parent, i, _proposed[i].summary, QString::number(_proposed[i].durationSec) + u's');
}
