#pragma once

#include "data/onboarding/walker_side_calls.h"

#include "ui/kit/kit_widget.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The fixed look of a known provider on one page: its name and either a
// logo on a square of its brand colour, or a neutral glyph on a bordered
// square.
struct ProviderLook {
    QString key;
    QString name;
    QRgb colour = 0;
    bool glyph = false; // a neutral glyph in place of a logo
};

namespace connect_tiles {
// The connect page's eleven providers.
const QList<ProviderLook>& looks();
const ProviderLook* lookIn(const QList<ProviderLook>& table, const QString& key);
// The key with a capital first letter; "Account" for the empty key.
QString fallbackName(const QString& key);
// The display name, else the table's name, else the fallback name.
QString tileName(const PersonaConnectionEntry& entry);

enum class Badge { none, required, group, recommended };
Badge badgeFor(const PersonaConnectionEntry& entry);
QString badgeText(Badge badge);

// "I'll read " + the chosen option's name + "." ("your page" when the slug
// is not among the options).
QString pickerConfirmation(const QList<LinkedInCompanyOption>& options, const std::optional<QString>& slug);
} // namespace connect_tiles

// The 44-pixel logo square of a provider: its logo on the brand colour, or a
// bordered square holding the provider's neutral glyph (`providerGlyph`) or
// its picture, empty for a provider the application knows nothing of.
class ProviderGlyphSquare : public QWidget {
public:
    // `key` names the provider when it has no look of its own.
    ProviderGlyphSquare(std::optional<ProviderLook> look, QString key, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ProviderLook> _look;
    QString _key;
    QString _picture; // the provider picture drawn in place of a glyph, if any
};

// The card surface the tiles and the area cards of these pages sit on: a
// hairline on the card colour with 12-pixel corners.
class ConnectTileSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The green "Connected"-style status pill, or a neutral one.
QWidget* connectStatusPill(const QString& text, bool green, bool withCheck, QWidget* parent);

namespace connect_tiles {
constexpr int learningFadeMs = 280;
}

// One suggested account of the connect page.
class ProviderTile : public ConnectTileSurface {
    Q_OBJECT
public:
    struct Inputs {
        PersonaConnectionEntry entry;
        bool connected = false;
        bool connecting = false;
        bool busy = false; // some connect is running
        bool learning = false; // connected a moment ago
        bool wasLearning = false; // as the tile drawn before this one
        std::function<void()> onConnect;
    };
    explicit ProviderTile(Inputs inputs, QWidget* parent = nullptr);
    // What the tile shows in place of its action ("Connect", "Connected",
    // "Connecting…") and whether "Connect" can be pressed.
    QString actionText() const { return _actionText; }
    bool actionEnabled() const { return _actionEnabled; }

private:
    QString _actionText;
    bool _actionEnabled = false;
};

class KitAnimation;

// One LinkedIn page to choose: the leader's own profile behind a profile
// glyph, a company page with a "Page" chip after its name. Chosen, it is
// tinted and edged in the accent; the look moves between the two over
// 150 ms (from `wasSelected`, as the picker is rebuilt on each change).
class CompanyChip : public KitWidget {
    Q_OBJECT
public:
    CompanyChip(const LinkedInCompanyOption& option, bool selected, bool wasSelected,
        std::function<void()> onTap, QWidget* parent = nullptr);
    bool isSelected() const { return _selected; }
    // How far the look stands towards chosen (0 .. 1).
    qreal selection() const;

protected:
    void clicked() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool _selected;
    std::function<void()> _onTap;
    KitAnimation* _look;
};

// The LinkedIn page choice.
class CompanyPagePicker : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        bool loading = false;
        QList<LinkedInCompanyOption> options;
        std::optional<QString> chosen;
        // The choice the picker showed before this one (its chip swings).
        std::optional<QString> wasChosen;
        bool confirmed = false;
        bool saving = false;
        std::optional<QString> error;
        std::function<void(const QString& slug)> onChoose;
        std::function<void()> onConfirm;
    };
    explicit CompanyPagePicker(Inputs inputs, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
