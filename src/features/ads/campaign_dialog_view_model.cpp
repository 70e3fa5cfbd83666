#include "features/ads/campaign_dialog_view_model.h"

#include "data/core/currency_symbols.h"
#include "features/ads/ads_store.h"
#include "features/ads/ads_wording.h"

#include <QLocale>

#include <algorithm>

CampaignDialogViewModel::CampaignDialogViewModel(Kind kind, AdCampaignMetrics campaign, AdsServices services,
    std::function<QDate()> today, QObject* parent)
    : StateViewModel(parent)
    , _kind(kind)
    , _campaign(std::move(campaign))
    , _services(std::move(services))
    , _today(std::move(today))
{
    if (_kind == Kind::dayparting)
        _state.windows = { DaypartWindow { { 1, 2, 3, 4, 5 }, QTime(9, 0), QTime(17, 0) } };
}

QDate CampaignDialogViewModel::today() const
{
    return _today ? _today() : QDate::currentDate();
}

QString CampaignDialogViewModel::formatDay(const QDate& day)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d, yyyy"));
}

QString CampaignDialogViewModel::platformLabel() const
{
    return ads_text::platformLabel(_campaign.platform);
}

bool CampaignDialogViewModel::explainsOnly() const
{
    return _kind == Kind::dayparting && _campaign.platform == QLatin1String("linkedin");
}

QString CampaignDialogViewModel::title() const
{
    switch (_kind) {
    case Kind::budget:
        return QStringLiteral("Adjust budget");
    case Kind::schedule:
        return QStringLiteral("Change schedule");
    case Kind::dayparting:
        break;
    }
    return QStringLiteral("Set time-of-day scheduling");
}

QString CampaignDialogViewModel::subtitle() const
{
    const QString platform = platformLabel();
    const bool named = !_campaign.name.isEmpty();
    const QString quoted = QLatin1Char('"') + _campaign.name + QLatin1Char('"');
    QString text;
    switch (_kind) {
    case Kind::budget:
        if (named)
            text = QStringLiteral("I'll update ") + quoted + QStringLiteral(" on ") + platform
                + QLatin1Char('.');
        else
            text = QStringLiteral("I'll update the budget on ") + platform + QLatin1Char('.');
        return text;
    case Kind::schedule:
        if (named)
            text = QStringLiteral("I'll change the run window on ") + quoted + QStringLiteral(" (") + platform
                + QLatin1Char(')');
        else
            text = QStringLiteral("I'll change the run window on ") + platform;
        return text + QStringLiteral(". Either date is optional \u2014 set whichever you want me to update.");
    case Kind::dayparting:
        break;
    }
    if (explainsOnly())
        return QStringLiteral(
            "LinkedIn doesn't support time-of-day scheduling natively. If you want to pause "
            "overnight on LinkedIn, set a start/end date via Change schedule instead, or I can run "
            "a manual pause/resume cron for you.");
    if (named)
        text = QStringLiteral("I'll only run ") + quoted + QStringLiteral(" on ") + platform;
    else
        text = QStringLiteral("I'll only run your ads on ") + platform;
    return text
        + QStringLiteral(" during the windows you set. Useful when traffic is dead overnight or your team "
                         "only handles inquiries during business hours.");
}

void CampaignDialogViewModel::setError(std::optional<QString> error)
{
    update(&CampaignDialogState::error, std::move(error));
}

void CampaignDialogViewModel::setAmount(const QString& text)
{
    QString kept;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            kept += c;
        else if (c == QLatin1Char('.'))
            kept += c;
    }
    update(&CampaignDialogState::amount, kept);
}

void CampaignDialogViewModel::setBudgetType(const QString& type)
{
    if (_state.saving())
        return;
    update(&CampaignDialogState::budgetType, type);
}

QString CampaignDialogViewModel::currencyHint() const
{
    const QString code = _campaign.metrics.currency.value_or(QString()).toUpper();
    if (code.isEmpty())
        return QStringLiteral("$");
    const QString symbol = currencySymbol(code);
    return symbol.size() <= 3 ? symbol : symbol + QLatin1Char(' ');
}

CampaignDialogViewModel::PickerRange CampaignDialogViewModel::startPicker() const
{
    const QDate now = today();
    return PickerRange { now.addDays(-365), now.addDays(1825), _state.start.value_or(now),
        QStringLiteral("Pick a start date") };
}

CampaignDialogViewModel::PickerRange CampaignDialogViewModel::endPicker() const
{
    const QDate now = today();
    const QDate first = _state.start.value_or(now);
    QDate initial = _state.end ? *_state.end : _state.start.value_or(now);
    if (initial < first)
        initial = first;
    return PickerRange { first, now.addDays(1825), initial, QStringLiteral("Pick an end date") };
}

void CampaignDialogViewModel::pickStart(const QDate& day)
{
    if (_state.saving())
        return;
    _state.start = day;
    if (_state.end && *_state.end < day)
        _state.end.reset();
    _state.error.reset();
    Q_EMIT changed();
}

void CampaignDialogViewModel::pickEnd(const QDate& day)
{
    if (_state.saving())
        return;
    _state.end = day;
    _state.error.reset();
    Q_EMIT changed();
}

void CampaignDialogViewModel::clearStart()
{
    if (!_state.saving())
        update(&CampaignDialogState::start, std::optional<QDate>());
}

void CampaignDialogViewModel::clearEnd()
{
    if (!_state.saving())
        update(&CampaignDialogState::end, std::optional<QDate>());
}

QString CampaignDialogViewModel::scheduleSummary() const
{
    if (_state.start && _state.end)
        return QStringLiteral("running ") + formatDay(*_state.start) + QStringLiteral(" \u2192 ")
            + formatDay(*_state.end);
    if (_state.start)
        return QStringLiteral("starting ") + formatDay(*_state.start);
    if (_state.end)
        return QStringLiteral("ending ") + formatDay(*_state.end);
    return {};
}

bool CampaignDialogViewModel::canAddWindow() const
{
    return _state.windows.size() < maxWindows && !_state.saving();
}

bool CampaignDialogViewModel::canRemoveWindow() const
{
    return _state.windows.size() > 1 && !_state.saving();
}

void CampaignDialogViewModel::addWindow()
{
    if (!canAddWindow())
        return;
    _state.windows << DaypartWindow { { 0, 6 }, QTime(10, 0), QTime(20, 0) };
    _state.error.reset();
    Q_EMIT changed();
}

void CampaignDialogViewModel::removeWindow(int index)
{
    if (!canRemoveWindow() || index < 0 || index >= _state.windows.size())
        return;
    _state.windows.removeAt(index);
    _state.error.reset();
    Q_EMIT changed();
}

void CampaignDialogViewModel::toggleDay(int index, int day)
{
    if (_state.saving() || index < 0 || index >= _state.windows.size() || day < 0 || day > 6)
        return;
    QList<int>& days = _state.windows[index].days;
    if (days.contains(day))
        days.removeAll(day);
    else
        days << day;
    _state.error.reset();
    Q_EMIT changed();
}

void CampaignDialogViewModel::setWindowStart(int index, const QTime& time)
{
    if (_state.saving() || index < 0 || index >= _state.windows.size() || !time.isValid())
        return;
    _state.windows[index].start = time;
    _state.error.reset();
    Q_EMIT changed();
}

void CampaignDialogViewModel::setWindowEnd(int index, const QTime& time)
{
    if (_state.saving() || index < 0 || index >= _state.windows.size() || !time.isValid())
        return;
    _state.windows[index].end = time;
    _state.error.reset();
    Q_EMIT changed();
}

namespace {

int minutes(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

} // namespace

std::optional<QString> CampaignDialogViewModel::validateWindows() const
{
    for (int i = 0; i < _state.windows.size(); ++i) {
        const DaypartWindow& w = _state.windows[i];
        const QString n = QStringLiteral("Window ") + QString::number(i + 1);
        if (w.days.isEmpty())
            return n + QStringLiteral(": pick at least one day.");
        if (minutes(w.end) <= minutes(w.start))
            return n + QStringLiteral(": end time must be after the start time.");
    }
    return std::nullopt;
}

Json CampaignDialogViewModel::windowsJson() const
{
    Json list = Json::array();
    for (const DaypartWindow& w : _state.windows) {
        QList<int> days = w.days;
        std::sort(days.begin(), days.end());
        Json dayList = Json::array();
        for (int d : days)
            dayList.push_back(d);
        list.push_back(Json {
            { "days", dayList }, { "startMinute", minutes(w.start) }, { "endMinute", minutes(w.end) } });
    }
    return list;
}

std::optional<QString> CampaignDialogViewModel::check() const
{
    switch (_kind) {
    case Kind::budget: {
        bool ok = false;
        const QString text = _state.amount.trimmed();
        const double amount = text.count(QLatin1Char('.')) > 1 ? 0 : text.toDouble(&ok);
        if (!ok || !(amount > 0))
            return QStringLiteral("Enter an amount greater than zero.");
        return std::nullopt;
    }
    case Kind::schedule:
        if (!_state.start && !_state.end)
            return QStringLiteral("Pick a start, an end, or both.");
        if (_state.start && _state.end && *_state.end < *_state.start)
            return QStringLiteral("End date must be after the start date.");
        return std::nullopt;
    case Kind::dayparting:
        return validateWindows();
    }
    return std::nullopt;
}

QString CampaignDialogViewModel::missingAccountText() const
{
    switch (_kind) {
    case Kind::budget:
        return ads_text::missingAccountText(ads_text::AdsAction::adjustBudget);
    case Kind::schedule:
        return ads_text::missingAccountText(ads_text::AdsAction::changeSchedule);
    case Kind::dayparting:
        break;
    }
    return ads_text::missingAccountText(ads_text::AdsAction::setDayparting);
}

QString CampaignDialogViewModel::successText() const
{
    const QString platform = platformLabel();
    switch (_kind) {
    case Kind::budget: {
        const double amount = _state.amount.trimmed().toDouble();
        const QString cadence = _state.budgetType == QLatin1String("LIFETIME")
            ? QStringLiteral("lifetime cap")
            : QStringLiteral("day");
        return QStringLiteral("Bumped to ") + ads_format::formatMoney(amount, _campaign.metrics.currency)
            + QLatin1Char('/') + cadence + QStringLiteral(" on ") + platform + QLatin1Char('.');
    }
    case Kind::schedule:
        return QStringLiteral("Schedule updated on ") + platform + QStringLiteral(" \u2014 ")
            + scheduleSummary() + QLatin1Char('.');
    case Kind::dayparting:
        break;
    }
    return QStringLiteral("Time windows set on ") + platform
        + QStringLiteral(" \u2014 I'll only run ads during the times you picked.");
}

QString CampaignDialogViewModel::fallbackText() const
{
    switch (_kind) {
    case Kind::budget:
        return QStringLiteral("Couldn't update the budget. Try again in a moment.");
    case Kind::schedule:
        return QStringLiteral("Couldn't change the schedule. Try again in a moment.");
    case Kind::dayparting:
        break;
    }
    if (_campaign.platform == QLatin1String("meta"))
        return QStringLiteral(
            "Couldn't set the time windows from the campaign view. On Meta these belong on the ad "
            "set \u2014 open the campaign, pick an ad set, and try again from there.");
    if (_campaign.platform == QLatin1String("google"))
        return QStringLiteral(
            "Couldn't set the time windows from the campaign view. On Google these belong on the "
            "ad group \u2014 open the campaign, pick an ad group, and try again from there.");
    return QStringLiteral("Couldn't set the time windows \u2014 this platform doesn't support time-of-day "
                          "scheduling natively.");
}

QCoro::Task<> CampaignDialogViewModel::save()
{
    if (_state.saving() || explainsOnly())
        co_return;
    if (const std::optional<QString> fault = check()) {
        setError(fault);
        co_return;
    }
    _state.error.reset();
    _state.submission.begin();
    Q_EMIT changed();
    if (!_campaign.adAccountId || _campaign.adAccountId->isEmpty()) {
        _state.submission.set({});
        Q_EMIT changed();
        _services.presenter.error(missingAccountText());
        Q_EMIT closeRequested();
        co_return;
    }
    QPointer<CampaignDialogViewModel> self(this);
    QPointer<AdsStore> ads(_services.ads());
    if (!ads) {
        // The account's ads data has ended (a sign-out or a team switch):
        // nothing to send through, and no dialog left saving for ever.
        _state.submission.set({});
        Q_EMIT changed();
        _services.presenter.error(fallbackText());
        Q_EMIT closeRequested();
        co_return;
    }
    const std::optional<QString> account = _campaign.adAccountId;
    const QString id = _campaign.id;
    const QString platform = _campaign.platform;
    AdsMutationResult result;
    switch (_kind) {
    case Kind::budget: {
        const std::optional<QString> currency = _campaign.metrics.currency;
        const QString type = _state.budgetType;
        const double amount = _state.amount.trimmed().toDouble();
        result = co_await ads->setCampaignBudget(account, id, currency, platform, type, amount);
        break;
    }
    case Kind::schedule: {
        const std::optional<QDate> start = _state.start;
        const std::optional<QDate> end = _state.end;
        result = co_await ads->setCampaignSchedule(account, id, start, end, platform);
        break;
    }
    case Kind::dayparting: {
        // The campaign's id is the audience id the platform takes the windows for.
        const Json windows = windowsJson();
        result = co_await ads->setDayparting(account, id, platform, windows);
        break;
    }
    }
    if (!self)
        co_return; // dismissed while saving: no toast
    Q_EMIT closeRequested();
    if (result.ok)
        _services.presenter.success(successText());
    else
        _services.presenter.error(result.reason.value_or(fallbackText()));
}
