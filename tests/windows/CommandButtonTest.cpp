#include "windows/CommandButton.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <utility>

namespace quorvane {
namespace {

// A command button draws a caption that fits in its own font and one that does not in a size
// that fits between its margins.
TEST(CommandButton, CaptionFitsTheButton)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    for (const auto &[caption, fits] : {std::pair{"Hilfe", true}, std::pair{"Punkt löschen", false}}) {
        CommandButton button(QString::fromUtf8(caption));
        button.setFont(font);
        button.resize(100, 40);
        const QFont drawn = button.captionFont();
        EXPECT_EQ(drawn.pointSizeF() == 12, fits) << caption;
        EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(button.text()), 100) << caption;
    }
}

} // namespace
} // namespace quorvane
