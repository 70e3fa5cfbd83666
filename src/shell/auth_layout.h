#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AuthDecorativeBackground;
class BrandFooter;
class KitLabel;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class DebugConsoleMount;
class TextActionButton;

// The frame of the signed-out pages: a top bar without title (theme and
// console actions, an optional "Contact us" help action and an optional back
// button whose fallback is "/login"), the decorative backdrop, and a
// scrolling column at most 440 px wide with the brand logo, one card (title,
// subtitle, the page's form), an optional footer and the version line.
// On windows lower than 940 px the column's gaps tighten. A click that no
// control takes removes the focus from the focused field.
class AuthLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int compactHeightLimit = 940;
    static constexpr int maxContentWidth = 440;

    struct Options {
        QString title;
        QString subtitle;
        std::function<void()> onHelp; // unset: no help action
        bool showBack = false;
        // Replaces the back button's step (pop, else "/login").
        std::function<void()> onBack;
    };

    AuthLayout(
        const Options& options, QWidget* content, QWidget* footer = nullptr, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;
    // Replaces the card's content or the footer; the previous one is deleted.
    void setContent(QWidget* content);
    void setFooter(QWidget* footer);
    QWidget* content() const { return _content; }
    QWidget* footer() const { return _footer; }

    bool hasHelpAction() const;
    QWidget* helpButton() const;
    QWidget* backButton() const;
    QWidget* topBar() const { return _topBar; }
    QScrollArea* scrollArea() const { return _scroll; }
    // The visible top-bar actions, left to right.
    QList<QWidget*> topBarActions() const;

    // A window lower than 940 px is compact (940 itself is not).
    static bool isCompact(int windowHeight) { return windowHeight < compactHeightLimit; }
    // 16 px when compact, else 8 % of the window height.
    static qreal topGap(int windowHeight);
    // Between the logo and the card: 24 px when compact, else 40 px.
    static int logoGap(int windowHeight);
    qreal currentTopGap() const { return _appliedTopGap; }
    // The gap in force: none in a build that ships no logo (nor the logo's box).
    int currentLogoGap() const { return _appliedLogoGap; }
    bool showsLogo() const { return _hasLogo; }

    DebugConsoleMount* consoleMount() const { return _consoleMount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySpacing();
    void goBack();
    void dismissKeyboard();

    Options _options;
    AuthDecorativeBackground* _background = nullptr;
    QWidget* _topBar = nullptr;
    TextActionButton* _back = nullptr;
    QWidget* _theme = nullptr;
    QWidget* _console = nullptr;
    QWidget* _help = nullptr;
    DebugConsoleMount* _consoleMount = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _column = nullptr;
    QVBoxLayout* _cardLayout = nullptr;
    QVBoxLayout* _footerSlot = nullptr;
    QSpacerItem* _topSpacer = nullptr;
    QSpacerItem* _logoSpacer = nullptr;
    bool _hasLogo = false;
    QSpacerItem* _footerGap = nullptr;
    KitLabel* _title = nullptr;
    KitLabel* _subtitle = nullptr;
    QPointer<QWidget> _content;
    QPointer<QWidget> _footer;
    BrandFooter* _brandFooter = nullptr;
    qreal _appliedTopGap = -1;
    int _appliedLogoGap = -1;
};
