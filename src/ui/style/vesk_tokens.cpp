#include "ui/style/vesk_tokens.h"

#include <QHashFunctions>

#include <array>
#include <cmath>

namespace {

// The twelve fields in their declared order, for channel-wise operations.
constexpr std::array<QColor VeskTokens::*, 12> kFields = {
    &VeskTokens::ground,
    &VeskTokens::surface,
    &VeskTokens::raised,
    &VeskTokens::paper,
    &VeskTokens::inkPrimary,
    &VeskTokens::inkSecondary,
    &VeskTokens::inkTertiary,
    &VeskTokens::hairline,
    &VeskTokens::tint,
    &VeskTokens::accent,
    &VeskTokens::accentTint,
    &VeskTokens::accentOn,
};

int lerpChannel(int a, int b, double t)
{
    return std::clamp(int(std::lround(a + (b - a) * t)), 0, 255);
}

// The same straight blend as AppTheme::mix, but on whole 8-bit channels
// rounded half up (mix keeps 16-bit channels): a switch's in-between tokens
// are the ARGB values they compare and hash by.
QColor lerpColor(const QColor& a, const QColor& b, double t)
{
    const QRgb x = a.rgba();
    const QRgb y = b.rgba();
    return QColor::fromRgba(qRgba(lerpChannel(qRed(x), qRed(y), t), lerpChannel(qGreen(x), qGreen(y), t),
        lerpChannel(qBlue(x), qBlue(y), t), lerpChannel(qAlpha(x), qAlpha(y), t)));
}

VeskTokens fromArgb(std::array<QRgb, 12> values)
{
    VeskTokens tokens;
    for (size_t i = 0; i < kFields.size(); ++i)
        tokens.*kFields[i] = QColor::fromRgba(values[i]);
    return tokens;
}

} // namespace

VeskTokens VeskTokens::light()
{
    return fromArgb({ 0xFFE9E4D8, 0xFFF2EEE5, 0xFFFAF7F0, 0xFFFFFEFA, 0xFF201C16, 0xFF5C5850, 0xFF8C887F,
        0x0A000000, 0x0A000000, 0xFFD97548, 0x1FD97548, 0xFFF5F8FA });
}

VeskTokens VeskTokens::dark()
{
    return fromArgb({ 0xFF191713, 0xFF221F18, 0xFF2B2720, 0xFF363027, 0xFFEFEAE0, 0xFFAEABA2, 0xFF7B7871,
        0x12FFFFFF, 0x14FFFFFF, 0xFFD97548, 0x1FD97548, 0xFFF5F8FA });
}

VeskTokens VeskTokens::lerp(const VeskTokens& other, double t) const
{
    VeskTokens result;
    for (auto field : kFields)
        result.*field = lerpColor(this->*field, other.*field, t);
    return result;
}

bool VeskTokens::operator==(const VeskTokens& other) const
{
    if (this == &other)
        return true;
    // Compared as 32-bit ARGB so that the colour model a value was built in
    // (RGB, HSL...) does not make equal colours unequal.
    for (auto field : kFields) {
        if ((this->*field).rgba() != (other.*field).rgba())
            return false;
    }
    return true;
}

size_t qHash(const VeskTokens& tokens, size_t seed)
{
    QtPrivate::QHashCombine combine;
    for (auto field : kFields)
        seed = combine(seed, (tokens.*field).rgba());
    return seed;
}
