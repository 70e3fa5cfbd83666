#include "features/supporters/edit_support_page.h"

#include "features/supporters/my_leaders_view_models.h"
#include "features/supporters/supporters_texts.h"
#include "features/supporters/supporters_widgets.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

EditSupportPage::EditSupportPage(EditSupportTarget target, SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    using namespace supporters_widgets;
    _vm = new EditSupportViewModel(target, services.forPage(this), this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 14));
    auto* header = new QWidget;
    QHBoxLayout* h = row(px(this, 12));
    header->setLayout(h);
    auto* avatar = new SupportersAvatar(48);
    avatar->setLetters(supporters::firstLetter(target.leaderName));
    h->addWidget(avatar);
    auto* words = new QWidget;
    QVBoxLayout* w = column(words, 2);
    w->addWidget(label(target.leaderName, KitText::title));
    w->addWidget(secondary(QStringLiteral("Adjust your support settings")));
    h->addWidget(words, 1);
    layout->addWidget(card(header));
    layout->addWidget(
        label(QStringLiteral("SUPPORT LEVEL"), KitText::overline, ink(&AppTheme::txtSecondary)));
    const QList<std::pair<SupportLevel, QString>> levels {
        { SupportLevel::sensitive,
            QStringLiteral(
                "Selective engagement on specific campaigns. Support only items that personally resonate "
                "with you.") },
        { SupportLevel::regular,
            QStringLiteral(
                "Standard supporter access. Get notified about campaigns and contribute when you can.") },
        { SupportLevel::full,
            QStringLiteral(
                "Full access and daily engagement. Active participation in all leader activities.") },
    };
    for (const auto& [level, description] : levels) {
        auto* rowWidget = new QWidget;
        QVBoxLayout* r = column(rowWidget, 2);
        auto* radio = new ElegantRadioRow(supporters::editLevelLabel(level));
        r->addWidget(radio);
        r->addWidget(secondary(description));
        const SupportLevel value = level;
        connect(radio, &ElegantRadioRow::activated, _vm, [this, value] { _vm->choose(value); });
        _levelRows << radio;
        layout->addWidget(card(rowWidget));
    }
    _save = new PrimaryButton(QStringLiteral("Save Changes"));
    _save->setFillWidth(true);
    connect(_save, &PrimaryButton::activated, _vm, &EditSupportViewModel::save);
    layout->addWidget(_save);
    layout->addWidget(label(QStringLiteral("WITHDRAW"), KitText::overline, ink(&AppTheme::txtSecondary)));
    auto* withdrawBox = new QWidget;
    QVBoxLayout* wb = column(withdrawBox, px(this, 8));
    wb->addWidget(label(
        QStringLiteral("End your support relationship"), KitText::subtitle, ink(&AppTheme::warningClr)));
    wb->addWidget(
        secondary(QStringLiteral("Once you withdraw, you'll lose access to this leader's campaigns and "
                                 "updates. You'll need their Vesk Card to re-register.")));
    _withdraw = new PrimaryButton(
        QStringLiteral("Withdraw Your Support"), nullptr, PrimaryButtonStyles::destructive);
    _withdraw->setFillWidth(true);
    connect(_withdraw, &PrimaryButton::activated, _vm, &EditSupportViewModel::withdraw);
    wb->addWidget(_withdraw);
    layout->addWidget(card(withdrawBox));
    layout->addStretch();

    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    AppScaffold::fill(this, QStringLiteral("Edit Support"), body, options);
    connect(_vm, &ViewModel::changed, this, &EditSupportPage::render);
    render();
}

void EditSupportPage::render()
{
    const EditSupportState& s = _vm->state();
    const SupportLevel order[] = { SupportLevel::sensitive, SupportLevel::regular, SupportLevel::full };
    for (int i = 0; i < _levelRows.size(); ++i)
        static_cast<ElegantRadioRow*>(_levelRows[i])->setSelected(order[i] == s.level);
    _save->setEnabled(!s.saving());
    _save->setText(s.saving() ? QStringLiteral("Saving…") : QStringLiteral("Save Changes"));
    _withdraw->setEnabled(!s.withdrawing);
}
