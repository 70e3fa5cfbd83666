#include "features/help/help_hub_view_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/core/help_catalog.h"

#include <QPointer>

namespace help_hub {

QString typeLabel(HelpTypeFilter type)
{
    switch (type) {
    case HelpTypeFilter::prompts:
        return QStringLiteral("Prompts");
    case HelpTypeFilter::howTos:
        return QStringLiteral("How-tos");
    case HelpTypeFilter::all:
        break;
    }
    return QStringLiteral("All types");
}

QString topicLabel(const std::optional<HelpTopic>& topic)
{
    return topic ? help_topic::label(*topic) : help_topic::allTopicsLabel();
}

QString normalisedQuery(const QString& text)
{
    return text.trimmed().toLower();
}

bool matches(const QString& query, const QStringList& lowerTexts)
{
    if (query.isEmpty())
        return true;
    for (const QString& text : lowerTexts) {
        if (text.contains(query))
            return true;
    }
    return false;
}

const QList<HelpRow>& allRows()
{
    static const QList<HelpRow> rows = [] {
        QList<HelpRow> list;
        const QList<HelpPrompt>& prompts = help_catalog::prompts();
        const QList<HelpHowTo>& howTos = help_catalog::howTos();
        for (HelpTopic topic : help_topic::all()) {
            list << HelpRow { HelpRow::Kind::group, topic, -1 };
            for (int i = 0; i < howTos.size(); ++i) {
                if (howTos.at(i).primaryTopic() == topic)
                    list << HelpRow { HelpRow::Kind::howTo, topic, i };
            }
            for (int i = 0; i < prompts.size(); ++i) {
                if (prompts.at(i).primaryTopic() == topic)
                    list << HelpRow { HelpRow::Kind::prompt, topic, i };
            }
        }
        return list;
    }();
    return rows;
}

std::optional<QUrl> openableInviteLink(const std::optional<QString>& link)
{
    if (!link || link->trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(link->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

} // namespace help_hub

namespace {

QStringList lowered(QStringList texts)
{
    for (QString& text : texts)
        text = text.toLower();
    return texts;
}

} // namespace

HelpHubViewModel::HelpHubViewModel(HelpServices services, HelpHubStart start, QObject* parent)
    : StateViewModel<HelpHubState>(parent)
    , _services(std::move(services))
{
    _state.type = start.type;
    _state.topic = start.topic;
    for (const HelpPrompt& p : help_catalog::prompts())
        _promptTexts << lowered(QStringList { p.question } + p.examples);
    for (const HelpHowTo& h : help_catalog::howTos()) {
        QStringList texts { h.title, h.summary };
        for (const HelpStep& step : h.steps)
            texts << step.text;
        _howToTexts << lowered(texts);
    }
}

HelpHubStart HelpHubViewModel::startFor(const QString& path, const std::optional<QString>& topicName)
{
    HelpHubStart start;
    if (path.endsWith(QLatin1String("/prompts")))
        start.type = HelpTypeFilter::prompts;
    else if (path.endsWith(QLatin1String("/howtos")))
        start.type = HelpTypeFilter::howTos;
    else if (topicName)
        start.topic = help_topic::fromName(*topicName);
    return start;
}

bool HelpHubViewModel::promptVisible(int index) const
{
    const HelpHubState& s = state();
    if (s.type == HelpTypeFilter::howTos || index < 0 || index >= _promptTexts.size())
        return false;
    if (s.topic && !help_catalog::prompts().at(index).topics.contains(*s.topic))
        return false;
    return help_hub::matches(help_hub::normalisedQuery(s.query), _promptTexts.at(index));
}

bool HelpHubViewModel::howToVisible(int index) const
{
    const HelpHubState& s = state();
    if (s.type == HelpTypeFilter::prompts || index < 0 || index >= _howToTexts.size())
        return false;
    if (s.topic && !help_catalog::howTos().at(index).topics.contains(*s.topic))
        return false;
    return help_hub::matches(help_hub::normalisedQuery(s.query), _howToTexts.at(index));
}

QList<bool> HelpHubViewModel::rowVisibility() const
{
    const QList<HelpRow>& rows = help_hub::allRows();
    QList<bool> shown(rows.size(), false);
    int group = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const HelpRow& row = rows.at(i);
        switch (row.kind) {
        case HelpRow::Kind::group:
            group = i;
            break;
        case HelpRow::Kind::howTo:
            shown[i] = howToVisible(row.index);
            break;
        case HelpRow::Kind::prompt:
            shown[i] = promptVisible(row.index);
            break;
        }
        if (shown.at(i) && group >= 0)
            shown[group] = true;
    }
    return shown;
}

QList<HelpRow> HelpHubViewModel::visibleRows() const
{
    const QList<HelpRow>& rows = help_hub::allRows();
    const QList<bool> shown = rowVisibility();
    QList<HelpRow> result;
    for (int i = 0; i < rows.size(); ++i) {
        if (shown.at(i))
            result << rows.at(i);
    }
    return result;
}

void HelpHubViewModel::copyExample(const QString& text)
{
    _services.copy(text);
    _services.presenter.success(QString::fromUtf8(help_hub::copiedToast));
}

void HelpHubViewModel::runAction(HelpActionKind kind)
{
    if (state().busy)
        return;
    switch (kind) {
    case HelpActionKind::supporterPdf:
        runDetached(doSupporterPdf());
        break;
    }
}

QCoro::Task<> HelpHubViewModel::doSupporterPdf()
{
    const QPointer<HelpHubViewModel> self(this);
    update(&HelpHubState::busy, true);
    _services.presenter.info(QString::fromUtf8(help_hub::preparingToast));
    bool opened = false;
    try {
        const std::optional<QString> link = co_await _services.requestInvitePdf();
        if (!self)
            co_return;
        if (const std::optional<QUrl> url = help_hub::openableInviteLink(link))
            opened = _services.open(*url);
    } catch (const std::exception&) {
        if (!self)
            co_return;
    }
    if (opened)
        _services.presenter.success(QString::fromUtf8(help_hub::pdfReadyToast));
    else
        _services.presenter.error(QString::fromUtf8(help_hub::pdfFailedToast));
    update(&HelpHubState::busy, false);
}
