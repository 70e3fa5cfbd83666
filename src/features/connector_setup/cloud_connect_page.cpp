#include "features/connector_setup/cloud_connect_page.h"

#include "features/connector_setup/setup_wizard_frame.h"
#include "features/connector_setup/store_wizard_parts.h"
#include "shell/app_scaffold.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/surface_verdict_row.h"
#include "ui/kit/text_action_button.h"
#include "ui/kit/tracking_surface_tile.h"
#include "ui/kit/walkthrough_step.h"
#include "ui/markdown/copyable_code_block.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A holder whose single child is replaced on each rebuild.
QVBoxLayout* cloudHolderLayout(QWidget* holder)
{
    auto* layout = qobject_cast<QVBoxLayout*>(holder->layout());
    if (!layout) {
        layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    return layout;
}

// A step's list: the children in a scrolling column of at most 1,280 px.
QWidget* cloudStepBody(const QList<QWidget*>& children)
{
    auto* content = new QWidget;
    Zoom::setMaximumWidth(content, 1280);
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 24, 24, 24, 24);
    Zoom::setSpacing(content, column, 12);
    for (QWidget* child : children)
        column->addWidget(child);
    column->addStretch(1);
    auto* centring = new QWidget;
    auto* row = new QHBoxLayout(centring);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content, 1, Qt::AlignHCenter);
    return SetupWizardFrame::scrollingStep(centring);
}

QWidget* cloudStepHeading(const QString& heading, const QString& lead)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    Zoom::setMargins(box, column, 0, 0, 0, 8);
    Zoom::setSpacing(box, column, 8);
    column->addWidget(SetupWizardFrame::heading(heading));
    column->addWidget(SetupWizardFrame::lead(lead));
    return box;
}

QWidget* cloudSpinner()
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    auto* loader = new CircularLoader(box);
    loader->setColour(QColor::fromRgba(AppTheme::accent));
    column->addWidget(loader, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget* cloudWalkStep(const CloudWalkStep& step, int number, bool last, QWidget* code = nullptr)
{
    WalkthroughStep::Content content;
    content.number = number;
    content.title = step.title;
    content.subtitle = step.path;
    content.body = step.body;
    content.note = step.note;
    return new WalkthroughStep(content, last, code);
}

QWidget* cloudSectionTitle(const QString& text)
{
    return new KitLabel(text, TextSpec { 15, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary));
}

} // namespace

std::optional<QString> cloudKeyClientEmail(const QString& text)
{
    const std::optional<Json> parsed = json::parse(text.trimmed());
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json* email = json::find(*parsed, "client_email");
    if (!email || !email->is_string() || email->get<std::string>().empty())
        return std::nullopt;
    return json::toQString(email->get<std::string>());
}

CloudConnectPage::CloudConnectPage(CloudProviderSpec spec, ConnectorSetupServices services, QWidget* parent)
    : QWidget(parent)
    , _spec(std::move(spec))
{
    const ConnectorSetupServices forPage = services.forPage(this);
    const std::function<bool(const QStringList&)> rule = _spec.canSubmit;
    auto canSubmit = [this, rule] { return rule && rule(values()); };
    auto submit = [this, forPage](QStringList surfaces) {
        DioClient* client = forPage.http();
        QString path = _spec.path;
        Json body = _spec.body(values(), surfaces);
        KeySetupErrorTable errors = _spec.errors;
        return cloudKeySetup(client, path, body, errors);
    };
    _model = new CloudConnectViewModel(_spec.provider, canSubmit, submit, forPage, this);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    Zoom::setMargins(body, column, 0, 0, 0, 0);
    Zoom::setSpacing(body, column, 0);

    auto* segmentsRow = new QWidget(body);
    auto* segmentsLayout = new QHBoxLayout(segmentsRow);
    Zoom::setMargins(segmentsRow, segmentsLayout, 20, 12, 20, 12);
    _segments = new SetupProgressSegments(CloudConnectViewModel::stepCount, segmentsRow);
    segmentsLayout->addWidget(_segments);
    column->addWidget(segmentsRow);

    _steps = new QStackedWidget(body);
    _pickHolder = new QWidget;
    _grantHolder = new QWidget;
    _doneHolder = new QWidget;
    _pickFaces = new LoadFaces(_pickHolder);
    _grantFaces = new LoadFaces(_grantHolder);
    for (LoadFaces* faces : { _pickFaces, _grantFaces }) {
        // The step's bar carries the primary action; the retry stays quiet.
        faces->setRetryStyle(LoadFaces::RetryStyle::text);
        faces->setLoadingFace(cloudSpinner());
    }
    connect(_pickFaces, &LoadFaces::retryRequested, _model, [this] { _model->loadCatalog(); });
    connect(_grantFaces, &LoadFaces::retryRequested, _model, [this] { _model->loadRecipe(); });
    buildCredentialsStep();
    _steps->addWidget(_pickFaces);
    _steps->addWidget(_grantFaces);
    _steps->addWidget(_credentials);
    _steps->addWidget(_doneHolder);
    column->addWidget(_steps, 1);

    const SetupBottomBar bar = SetupBottomBar::make(body);
    _bar = bar.bar;
    _back = bar.back;
    _primary = bar.primary;
    column->addWidget(_bar);

    AppScaffold::fill(this, _spec.title, body);

    connect(_back, &TextActionButton::activated, _model, [this] {
        if (_back->isEnabled())
            _model->back();
    });
    connect(_primary, &PrimaryButton::activated, _model, [this] {
        if (_primary->isEnabled())
            _model->primary();
    });
    connect(_model, &ViewModel::changed, this, &CloudConnectPage::render);
    render();
    _model->loadCatalog();
}

QStringList CloudConnectPage::values() const
{
    QStringList out;
    for (const ElegantTextField* field : _fields)
        out << field->text();
    return out;
}

QWidget* CloudConnectPage::currentStepView() const
{
    return _steps->currentWidget();
}

void CloudConnectPage::buildCredentialsStep()
{
    QList<QWidget*> children;
    children << cloudStepHeading(_spec.credentialsTitle, _spec.credentialsSubtitle);
    for (qsizetype i = 0; i < _spec.credentialSteps.size(); ++i)
        children << cloudWalkStep(
            _spec.credentialSteps[i], int(i) + 1, i == _spec.credentialSteps.size() - 1);
    for (const CloudFieldSpec& fieldSpec : _spec.fields) {
        children << SetupWizardFrame::fieldLabel(fieldSpec.label);
        auto* field = new ElegantTextField;
        field->setHint(fieldSpec.hint);
        if (fieldSpec.masked)
            field->setKeyboard(ElegantTextField::Keyboard::password);
        if (fieldSpec.multiline) {
            field->setKeyboard(ElegantTextField::Keyboard::multiline);
            field->setLines(3, 6);
            _collapsedKey = new StoreLoadedKeyBox;
            _collapsedKey->setLabel(QStringLiteral("Service account key pasted"));
            _collapsedKey->hide();
            connect(
                _collapsedKey, &StoreLoadedKeyBox::clearRequested, field, [field] { field->setText({}); });
            children << _collapsedKey;
        }
        if (!fieldSpec.initial.isEmpty())
            field->setText(fieldSpec.initial);
        connect(field, &ElegantTextField::textChanged, this, &CloudConnectPage::fieldEdited);
        _fields << field;
        children << field;
    }
    if (!_spec.fieldsNote.isEmpty())
        children << new KitLabel(_spec.fieldsNote, KitText::smallLight, ink(&AppTheme::txtSecondary));
    _busy = SetupWizardFrame::busyBlock(QStringLiteral("Checking each permission…"));
    _errorBox = SetupWizardFrame::errorBox(&_errorText);
    children << _busy << _errorBox;
    _credentials = cloudStepBody(children);
}

void CloudConnectPage::fieldEdited()
{
    if (_collapsedKey) {
        for (qsizetype i = 0; i < _spec.fields.size(); ++i) {
            if (!_spec.fields[i].multiline)
                continue;
            ElegantTextField* field = _fields[i];
            const std::optional<QString> email = cloudKeyClientEmail(field->text());
            _collapsedKey->setVisible(email.has_value());
            _collapsedKey->setSecondLine(email);
            field->setVisible(!email.has_value());
        }
    }
    _model->credentialsChanged();
}

void CloudConnectPage::rebuildPick()
{
    const CloudConnectState& state = _model->state();
    QStringList keys;
    for (const CloudTrackingSurface& surface : state.surfaces())
        keys << surface.key;
    const QString shown = QStringLiteral("%1|%2|%3")
                              .arg(state.loadingCatalog())
                              .arg(state.catalog.error(), keys.join(QLatin1Char(',')));
    if (shown != _pickShown) {
        _pickShown = shown;
        _tiles.clear();
        _pickHint = nullptr;
        if (state.loadingCatalog()) {
            _pickFaces->setLoading();
        } else if (state.catalog.hasFailed()) {
            _pickFaces->setFailed(state.catalog.error());
        } else {
            QVBoxLayout* layout = cloudHolderLayout(_pickHolder);
            QList<QWidget*> children;
            children << cloudStepHeading(QStringLiteral("What should I watch?"), _spec.pickSubtitle);
            for (const CloudTrackingSurface& surface : state.surfaces()) {
                TrackingSurfaceTile::Content content;
                content.title = surface.label;
                content.subtitle = surface.description;
                for (const CloudSurfaceCaveat& caveat : surface.caveats)
                    content.meta << caveat.chip;
                content.meta << CloudConnectViewModel::cadenceText(surface.cadenceMinutes);
                auto* tile = new TrackingSurfaceTile(content, state.selected.contains(surface.key));
                const QString key = surface.key;
                connect(tile, &TrackingSurfaceTile::activated, _model, [this, key] { _model->toggle(key); });
                _tiles << tile;
                children << tile;
            }
            _pickHint = new KitLabel(QStringLiteral("Pick at least one to carry on."), KitText::small,
                ink(&AppTheme::txtSecondary));
            children << _pickHint;
            auto* note = SetupWizardFrame::noteCard(QStringLiteral(
                "Run this setup again any time to change what I watch — anything you untick then stops being "
                "checked. I only ever read: nothing here lets me change or delete anything in your "
                "account."));
            children << note;
            layout->addWidget(cloudStepBody(children));
            _pickFaces->showContent();
        }
    }
    const QList<CloudTrackingSurface>& surfaces = state.surfaces();
    for (qsizetype i = 0; i < _tiles.size() && i < surfaces.size(); ++i)
        _tiles[i]->setSelected(state.selected.contains(surfaces[i].key));
    if (_pickHint)
        _pickHint->setVisible(state.selected.isEmpty());
}

void CloudConnectPage::rebuildGrant()
{
    const CloudConnectState& state = _model->state();
    const CloudGrantRecipe* recipe = _model->currentRecipe();
    const QString shown = QStringLiteral("%1|%2|%3")
                              .arg(state.recipe.isLoading())
                              .arg(state.recipe.error(), recipe ? state.recipeKey : QString());
    if (shown == _grantShown)
        return;
    _grantShown = shown;
    if (state.recipe.isLoading()) {
        _grantFaces->setLoading();
        return;
    }
    if (state.recipe.hasFailed()) {
        _grantFaces->setFailed(state.recipe.error());
        return;
    }
    if (!recipe) {
        _grantFaces->setFailed(QStringLiteral("I need to build the permission block before this step."));
        return;
    }
    QVBoxLayout* layout = cloudHolderLayout(_grantHolder);
    QList<QWidget*> children;
    children << cloudStepHeading(_spec.grantTitle, _spec.grantSubtitle);
    for (qsizetype i = 0; i < _spec.grantSteps.size(); ++i) {
        QWidget* code = i == 1 ? new CopyableCodeBlock(recipe->content, _spec.codeCaption) : nullptr;
        children << cloudWalkStep(_spec.grantSteps[i], int(i) + 1, i == _spec.grantSteps.size() - 1, code);
    }
    if (!recipe->placeholders.isEmpty()) {
        children << cloudSectionTitle(QStringLiteral("Replace these before you run it"));
        for (const CloudGrantPlaceholder& placeholder : recipe->placeholders) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            Zoom::setMargins(row, line, 0, 0, 0, 0);
            Zoom::setSpacing(row, line, 12);
            auto* token = new KitLabel(
                placeholder.token, TextSpec { 12, 500, 0, 1.4, false, true }, fixedInk(AppTheme::accent));
            Zoom::setMinimumWidth(token, 150);
            line->addWidget(token, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            Zoom::setSpacing(row, texts, 2);
            texts->addWidget(new KitLabel(placeholder.label, KitText::small, ink(&AppTheme::txtPrimary)));
            texts->addWidget(new KitLabel(placeholder.hint, KitText::small, ink(&AppTheme::txtSecondary)));
            line->addLayout(texts, 1);
            children << row;
        }
    }
    if (!recipe->notes.isEmpty()) {
        children << cloudSectionTitle(QStringLiteral("Worth knowing"));
        for (const QString& note : recipe->notes) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            Zoom::setMargins(row, line, 0, 0, 0, 0);
            Zoom::setSpacing(row, line, 8);
            line->addWidget(
                new KitIconView(KitIcon::info, 14, ink(&AppTheme::txtSecondary)), 0, Qt::AlignTop);
            line->addWidget(new KitLabel(note, KitText::small, ink(&AppTheme::txtSecondary)), 1);
            children << row;
        }
    }
    layout->addWidget(cloudStepBody(children));
    _grantFaces->showContent();
}

void CloudConnectPage::rebuildDone()
{
    const CloudConnectState& state = _model->state();
    QVBoxLayout* layout = cloudHolderLayout(_doneHolder);
    const QStringList failed = state.outcome ? state.outcome->failedSurfaces : QStringList();
    QList<QWidget*> children;
    children << new KitIconView(failed.isEmpty() ? KitIcon::checkCircleFilled : KitIcon::alertCircle, 48,
        fixedInk(failed.isEmpty() ? AppTheme::accent : AppTheme::errorRed));
    children << cloudStepHeading(
        failed.isEmpty() ? QStringLiteral("Connected") : QStringLiteral("Connected, with one thing to fix"),
        failed.isEmpty() ? _spec.doneMessage
                         : QStringLiteral("Everything that checked out is live. The rest is below — fix the "
                                          "permission in your console, then check again."));
    if (state.outcome)
        for (const CloudSurfaceVerdict& verdict : state.outcome->verdicts)
            children << new SurfaceVerdictRow(_model->labelFor(verdict.surface),
                verdict.ok ? SurfaceVerdictStatus::passed : SurfaceVerdictStatus::failed,
                verdict.message.value_or(QString()));
    if (state.submitError)
        children << new KitLabel(*state.submitError, KitText::small, fixedInk(AppTheme::errorRed));
    if (!failed.isEmpty()) {
        auto* again = new TextActionButton(
            state.submitting() ? QStringLiteral("Checking…") : QStringLiteral("Check again"));
        again->setEnabled(!state.submitting());
        connect(again, &TextActionButton::activated, _model, [this] { _model->submit(); });
        children << again;
    }
    auto* done = new PrimaryButton(QStringLiteral("Back to settings"));
    done->setObjectName(QStringLiteral("cloudBackToSettings"));
    connect(done, &PrimaryButton::activated, _model, [this] { _model->finish(); });
    children << done;
    layout->addWidget(cloudStepBody(children));
}

void CloudConnectPage::render()
{
    const CloudConnectState& state = _model->state();
    _segments->setFilled(state.step + 1);
    _steps->setCurrentIndex(state.step);
    SetupBottomBar { _bar, _back, _primary }.apply(_model->bar());
    rebuildPick();
    if (state.step == 1)
        rebuildGrant();
    if (state.step == 3)
        rebuildDone();
    _busy->setVisible(state.submitting());
    const bool errorAppears = state.submitError.has_value() && _errorBox->isHidden();
    _errorBox->setVisible(state.submitError.has_value());
    if (errorAppears && state.step == 2) {
        // The sentence sits under the fields: bring it into view.
        const QPointer<QScrollArea> scroll = qobject_cast<QScrollArea*>(_credentials);
        const QPointer<QWidget> box = _errorBox;
        QTimer::singleShot(0, this, [scroll, box] {
            if (scroll && box)
                scroll->ensureWidgetVisible(box);
        });
    }
    _errorText->setText(state.submitError.value_or(QString()));
    for (ElegantTextField* field : _fields)
        field->setReadOnly(state.submitting());
}

AwsSetupPage::AwsSetupPage(ConnectorSetupServices services, QWidget* parent)
    : CloudConnectPage(CloudProviderSpecs::aws(), std::move(services), parent)
{ }

AzureSetupPage::AzureSetupPage(ConnectorSetupServices services, QWidget* parent)
    : CloudConnectPage(CloudProviderSpecs::azure(), std::move(services), parent)
{ }

GcpSetupPage::GcpSetupPage(ConnectorSetupServices services, QWidget* parent)
    : CloudConnectPage(CloudProviderSpecs::gcp(), std::move(services), parent)
{ }
