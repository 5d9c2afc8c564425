#include "windows/QtWizardWindow.h"

#include "WizardRuns.h"
#include "windows/PictureButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

class AtWidth : public ::testing::TestWithParam<int> {};

// Where a label's text is drawn in its parent's coordinates (its box may be larger).
QRect textRect(const QLabel &label)
{
    const QRect box = label.contentsRect();
    const QRect text = QFontMetrics(label.font()).boundingRect(box, int(label.alignment()) | Qt::TextWordWrap, label.text());
    return text.translated(label.pos());
}

// The measure page's drawing box: 7/8 of the page wide and 2/3 high, centred across, and down at
// (H - DH - heading height) / 2, clear of the heading.
TEST_P(AtWidth, MeasureDrawingBox)
{
    bool checked = false;
    play(QStringLiteral("cell-edit"), GetParam(), false, [&](QtWizardWindow &w, int16_t step) {
        if (step != 2)
            return;
        checked = true;
        const TwipsMapping &m = w.mapping();
        const QWidget &page = *w.page(QtWizardWindow::MeasurePage);
        const auto *draw = page.findChild<QWidget *>(QStringLiteral("picDraw"));
        const auto *heading = page.findChild<QLabel *>(QStringLiteral("lblHeading0"));
        const double W = m.width(page), H = m.height(page), DH = H * 2 / 3;
        EXPECT_NEAR(m.width(*draw), W * 7 / 8, m.twipsPerPixelX());
        EXPECT_NEAR(m.height(*draw), DH, m.twipsPerPixelY());
        EXPECT_NEAR(m.left(*draw), W / 16, m.twipsPerPixelX());
        EXPECT_NEAR(m.top(*draw), (H - DH - m.height(*heading)) / 2, m.twipsPerPixelY());
        EXPECT_GE(draw->y(), textRect(*heading).bottom());
    });
    EXPECT_TRUE(checked);
}

// A report with more rows than the nine the space between heading and graphic is laid out for:
// the pitch shrinks so that every row lies in the page above the graphic, one below the other,
// and the include-report box stays uncovered.
TEST_P(AtWidth, TwelveResultRowsFitAboveTheGraphic)
{
    const QString twelveRows = QStringLiteral(
        "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator\\InspectionDefaults\\Cone]\n"
        "\"Rows\"=\"X,Y,Z,DI,RD,AN,I,J,K,PS,FM,RO\"\n");
    bool checked = false;
    play(QStringLiteral("measured-cone"), GetParam(), false, [&](QtWizardWindow &w, int16_t step) {
        if (step != 7)
            return;
        checked = true;
        const QWidget &page = *w.page(QtWizardWindow::ResultsPage);
        const auto &cells = w.resultCells();
        ASSERT_EQ(w.rowTitles().size(), 12u);
        const auto *graph = page.findChild<QWidget *>(QStringLiteral("picGraph"));
        const auto *report = page.findChild<QCheckBox *>(QStringLiteral("chkReport"));
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const QRect cell = cells[k]->geometry();
            EXPECT_TRUE(page.rect().contains(cell)) << k;
            EXPECT_LE(cell.bottom(), graph->y()) << k;
            EXPECT_FALSE(cell.intersects(report->geometry())) << k;
            if (k >= 6) {
                EXPECT_GT(cell.top(), cells[k - 6]->geometry().bottom()) << k;
            }
            // The text still fits the smaller cell.
            EXPECT_LE(cells[k]->fontMetrics().height(), cell.height()) << k;
        }
        for (const QLabel *title : w.rowTitles())
            EXPECT_LE(title->geometry().bottom(), graph->y()) << qPrintable(title->text());
        EXPECT_EQ(w.rowTitles().back()->text(), u"RO:");
    }, twelveRows);
    EXPECT_TRUE(checked);
}

// The axis page offline: the "Offline Measure" text stands clear of every direction button.
TEST_P(AtWidth, OfflineLabelClearOfTheAxisButtons)
{
    bool checked = false;
    play(QStringLiteral("offline-plane-minus-z"), GetParam(), false, [&](QtWizardWindow &w, int16_t step) {
        if (step != 5)
            return;
        const auto *offline = w.page(QtWizardWindow::AxisPage)->findChild<QLabel *>(QStringLiteral("lblOffline0"));
        ASSERT_TRUE(offline->isVisible());
        checked = true;
        const QRect text = textRect(*offline);
        for (const PictureButton *button : w.axisButtons())
            EXPECT_FALSE(text.intersects(button->geometry())) << qPrintable(button->text());
    });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Screens, AtWidth, ::testing::Values(800, 1024, 1280));

} // namespace
} // namespace quorvane
