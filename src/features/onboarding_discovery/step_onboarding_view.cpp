#include "features/onboarding_discovery/step_onboarding_view.h"

#include "base/provider_icon_assets.h"
#include "platform/image_decode.h"

#include "data/onboarding/onboarding_provider.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>

#include <cmath>

namespace step_view {

std::optional<OnboardingStep> stepToShow(
    const QList<OnboardingStep>& sortedSteps, const OnboardingStatus& status)
{
    if (status.currentStepId) {
        for (const OnboardingStep& step : sortedSteps) {
            if (step.id == *status.currentStepId)
                return step;
        }
    }
    for (const OnboardingStep& step : sortedSteps) {
        const OnboardingStepState state = status.getStepStatus(step.id).status;
        if (state == OnboardingStepState::pending || state == OnboardingStepState::inProgress)
            return step;
    }
    return std::nullopt;
}

StepBody bodyFor(const OnboardingStep& step, const StepStatus& status, bool canRetry)
{
    StepBody body;
    switch (status.status) {
    case OnboardingStepState::pending:
        body.kind = step.requiresUserInput ? BodyKind::input : BodyKind::startsByItself;
        return body;
    case OnboardingStepState::inProgress:
        if (step.requiresUserInput) {
            body.kind = BodyKind::input;
            return body;
        }
        body.kind = BodyKind::processing;
        body.message
            = status.message.value_or(QStringLiteral("Processing ") + step.title + QStringLiteral("..."));
        break;
    case OnboardingStepState::completed:
        body.kind = BodyKind::completed;
        body.message = status.message.value_or(step.title + QStringLiteral(" Complete!"));
        break;
    case OnboardingStepState::failed:
        body.kind = BodyKind::failed;
        body.message = status.error.value_or(QStringLiteral("Failed to complete ") + step.title);
        body.offersRetry = canRetry;
        body.offersSkip = step.canSkip;
        break;
    case OnboardingStepState::skipped:
        body.kind = BodyKind::skipped;
        body.message = status.message.value_or(step.title + QStringLiteral(" Skipped"));
        break;
    }
    body.showsSubsteps = !status.substeps.isEmpty();
    return body;
}

bool headerSkip(const OnboardingStep& step, const StepStatus& status)
{
    return step.canSkip && status.status == OnboardingStepState::pending;
}

QString substepTitle(const SubstepStatus& substep)
{
    if (substep.title && !substep.title->isEmpty())
        return *substep.title;
    QStringList parts = substep.id.split(QLatin1Char('_'));
    for (QString& part : parts) {
        if (!part.isEmpty())
            part[0] = part[0].toUpper();
    }
    return parts.join(QLatin1Char(' '));
}

QString percentText(double progress)
{
    return QString::number(qint64(std::round(progress * 100.0))) + QLatin1Char('%');
}

StepGlyph stepGlyph(const std::optional<QString>& iconName)
{
    const QString name = iconName.value_or(QString()).toLower();
    if (const std::optional<QString> asset = providerIconAsset(name))
        return { asset, 0 };
    static const QHash<QString, char32_t> glyphs {
        { QStringLiteral("person"), 0xE19F },
        { QStringLiteral("introduction"), 0xE19F },
        { QStringLiteral("search"), 0xE151 },
        { QStringLiteral("research"), 0xE151 },
        { QStringLiteral("article"), 0xE0CC },
        { QStringLiteral("narrative"), 0xE0CC },
        { QStringLiteral("rss_feed"), 0xE14A },
        { QStringLiteral("news"), 0xE14A },
        { QStringLiteral("news_feeds"), 0xE14A },
        { QStringLiteral("calendar"), 0xE063 },
        { QStringLiteral("calendar_today"), 0xE063 },
        { QStringLiteral("chat"), 0xE116 },
        { QStringLiteral("settings"), 0xE154 },
        { QStringLiteral("check"), 0xE07C },
        { QStringLiteral("done"), 0xE07C },
    };
    return { std::nullopt, glyphs.value(name, 0xE076) };
}

ChipLook chipLook(bool current, OnboardingStepState state)
{
    ChipLook look;
    const bool completed = state == OnboardingStepState::completed;
    look.colours = current                     ? ChipColours::current
        : completed                            ? ChipColours::completed
        : state == OnboardingStepState::failed ? ChipColours::failed
                                               : ChipColours::neutral;
    switch (state) {
    case OnboardingStepState::inProgress:
        look.mark = ChipMark::spinner;
        break;
    case OnboardingStepState::completed:
        look.mark = ChipMark::check;
        break;
    case OnboardingStepState::skipped:
        look.mark = ChipMark::skip;
        break;
    case OnboardingStepState::failed:
        look.mark = ChipMark::alert;
        break;
    case OnboardingStepState::pending:
        look.mark = ChipMark::number;
        break;
    }
    look.medium = current || completed;
    return look;
}

QString inputLabel(const QString& stepId)
{
    return stepId == u"introduction" ? QStringLiteral("Tell us about yourself")
                                     : QStringLiteral("Your input");
}

QString inputHint(const QString& stepId)
{
    return stepId == u"introduction"
        ? QStringLiteral("Share your background, interests, and what you'd like to achieve...")
        : QStringLiteral("Enter your response...");
}

std::optional<QString> inputNote(const QString& stepId)
{
    if (stepId == u"introduction")
        return QStringLiteral("This helps us personalize your experience");
    return std::nullopt;
}

bool introductionCanSubmit(const QStringList& platforms, const std::optional<QString>& linkedin)
{
    if (!platforms.contains(QStringLiteral("linkedin")))
        return true;
    return linkedin && !linkedin->trimmed().isEmpty();
}

Json submitData(const QString& stepId, const QString& text, const QStringList& platforms,
    const std::optional<QString>& linkedin)
{
    Json data = Json::object();
    if (stepId != u"introduction") {
        data["input"] = json::toStd(text);
        return data;
    }
    data["introduction"] = json::toStd(text);
    Json list = Json::array();
    for (const QString& platform : platforms)
        list.push_back(json::toStd(platform));
    data["onboardingPlatforms"] = std::move(list);
    if (linkedin && !linkedin->isEmpty())
        data["linkedinUsername"] = json::toStd(*linkedin);
    return data;
}

bool showsErrorState(const OnboardingProvider& provider)
{
    return provider.error().has_value() && (!provider.config() || !provider.status());
}

QList<Badge> summaryBadges(const OnboardingSummary& summary)
{
    const double rate = summary.totalCount == 0
        ? 0.0
        : double(summary.completedCount + summary.skippedCount) / double(summary.totalCount) * 100.0;
    const Tone tone = rate >= 80.0 ? Tone::success : rate >= 50.0 ? Tone::warning : Tone::error;
    QList<Badge> badges {
        { QString::number(qint64(std::round(rate))) + QStringLiteral("% success"), tone },
        { QStringLiteral("%1/%2 steps").arg(summary.completedCount).arg(summary.totalCount), Tone::neutral },
    };
    const QString duration = summary.formattedDuration();
    if (!duration.isEmpty())
        badges.append({ QStringLiteral("in ") + duration, Tone::neutral });
    return badges;
}

QString statusLabel(OnboardingStepState state)
{
    switch (state) {
    case OnboardingStepState::completed:
        return QStringLiteral("Done");
    case OnboardingStepState::failed:
        return QStringLiteral("Failed");
    case OnboardingStepState::skipped:
        return QStringLiteral("Skipped");
    case OnboardingStepState::pending:
    case OnboardingStepState::inProgress:
        break;
    }
    return QStringLiteral("Pending");
}

QImage qrImage(const QString& dataUrl)
{
    if (dataUrl.size() > maxQrTextLength)
        return {};
    const qsizetype comma = dataUrl.lastIndexOf(QLatin1Char(','));
    const QString text = comma >= 0 ? dataUrl.mid(comma + 1) : dataUrl;
    const auto decoded
        = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return {};
    QByteArray bytes = decoded.decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const int previous = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(qrAllocationLimitMb);
    QImage image = image_decode::read(reader).image;
    QImageReader::setAllocationLimit(previous);
    return image;
}
} // namespace step_view
