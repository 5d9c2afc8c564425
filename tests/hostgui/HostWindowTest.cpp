// The host's window with a person at the machine: a measurement started from the Measure menu,
// touched with the Touch button, and what the window shows of it.
#include "hostgui/HostWindow.h"

#include "hostgui/Pendant.h"
#include "hostgui/WorkpieceView.h"
#include "scenario/SimulatedDemo.h"
#include "scenario/SimulatedSession.h"
#include "simhost/Workpiece.h"
#include "graphics/DeviceContext.h"
#include "graphics/GdiBitmap.h"
#include "zendograph/ZendoGraphic.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quorvane::hostgui {
namespace {

class HostWindowTest : public ::testing::Test {
protected:
    HostWindowTest()
        : session({QStringLiteral(QUORVANE_SOURCE_DIR "/resources/strings"),
                   QStringLiteral(QUORVANE_SOURCE_DIR "/resources/settings/sample.reg")},
                  SimulatedSession::headlessWizard([this] { return window ? window->keyword() : QString(); })),
          window(std::make_unique<HostWindow>(HostWindow::Options{SimulatedDemo::keywords(), 1.0,
                                                                     session.programInformationFile(), {}}))
    {
        window->show();
    }

    // The person at the machine. The agent waits for touches inside its own event loops, so
    // the person acts from a timer, as a hand on the machine would: `act` runs at every tick
    // while the measurement is under way. Returns when the measurement has ended (or after
    // twenty seconds, ending the agent).
    void operate(const std::function<void()> &act)
    {
        QTimer hand;
        QObject::connect(&hand, &QTimer::timeout, window.get(), act);
        hand.start(5);
        bool ended = false;
        QObject::connect(window.get(), &HostWindow::measurementEnded, &hand, [&] { ended = true; });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, window.get(), [&] {
            ADD_FAILURE() << "the measurement did not end";
            window->host().terminateAgent();
        });
        limit.start(20000);
        while (!ended && limit.isActive())
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
    }

    QPushButton *button(const char *name) const
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Presses Touch whenever the machine waits for a touch; returns the presses.
    int touchUntilEnded()
    {
        int presses = 0;
        operate([&] {
            if (window->waitingForTouch()) {
                button("touchButton")->click();
                ++presses;
            }
        });
        return presses;
    }

    SimulatedSession session;
    std::unique_ptr<HostWindow> window;
};

// The wizard's results graphic draws the result block under the host's DataAddress: the data
// rows of the simulated host, with the deviations its "DT" computed. A noisy bore, so that the
// deviations are not zero.
TEST_F(HostWindowTest, TheResultBlockUnderDataAddressHoldsTheReportedDeviations)
{
    window.reset(); // registrations of result blocks nest: the fixture's window ends first
    window = std::make_unique<HostWindow>(HostWindow::Options{SimulatedDemo::keywords(), 1.0,
                                                              session.programInformationFile(),
                                                              sim::NoiseModel(11, 2, 0.5)});
    window->show();
    ASSERT_TRUE(window->measure(QStringLiteral("CIRCLE")));
    touchUntilEnded();
    const CoreDataState &core = window->host().coreData();
    const int32_t address = core.dataAddress;
    EXPECT_NE(address, 0);

    // The rows the agent asked deviations for.
    std::vector<int> reported;
    for (const PostedCommand &post : window->host().posts())
        for (const QString &text : post.texts)
            if (text.startsWith(u"DT "))
                reported.push_back(text.mid(3).toInt());
    ASSERT_FALSE(reported.empty());
    EXPECT_NE(std::find(reported.begin(), reported.end(), 5), reported.end()) << "the diameter's deviation";

    const std::optional<ZendoGraphic::Block> block = ZendoGraphic::block(address);
    ASSERT_TRUE(block);
    const auto at = [&](int row, int kind) { return (*block)[std::size_t(row * ZendoGraphic::Kinds + kind)]; };
    // The block is the host's data rows as they stand, not a copy from when the window opened.
    EXPECT_EQ(*block, core.table);
    // The position and size rows: deviation = actual - nominal (the agent puts back the actual
    // and nominal it read, as text: equal to the last digits).
    for (const int row : reported) {
        if (row >= 2 && row <= 5) {
            EXPECT_NEAR(at(row, 4), at(row, 0) - at(row, 1), 1e-12) << "row " << row;
        }
    }
    // The bore measures 20 mm; the noise leaves it a few micrometres off.
    EXPECT_NEAR(at(5, 0), 20.0, 0.01);
    EXPECT_NE(at(5, 4), 0.0);

    // Drawn with a band of 400 pixels each side, every deviation is a bar of its own length.
    const auto bitmap = GdiBitmap::colour(1000, 200, Qt::gray);
    const auto dc = DeviceContext::forWindow(bitmap);
    ASSERT_EQ(ZendoGraphic::ZendoDrawGraphic(*dc, 400, ZendoGraphic::DeviationBars, address), 0);
    const std::vector<ZendoGraphic::Characteristic> rows = ZendoGraphic::characteristics(*block);
    ASSERT_FALSE(rows.empty());
    int barPixels = 0;
    for (int y = 0; y < bitmap->image().height(); ++y)
        for (int x = 0; x < bitmap->image().width(); ++x) {
            const QRgb c = bitmap->image().pixel(x, y);
            barPixels += c == qRgb(0, 110, 200) || c == qRgb(220, 0, 0);
        }
    EXPECT_GT(barPixels, 0);

    // The block is the window's host's for as long as the window lives.
    window.reset();
    EXPECT_FALSE(ZendoGraphic::block(address));
}

TEST_F(HostWindowTest, ACircleMeasuredFromTheMenuShowsItsProgramResultsAndTouches)
{
    QAction *circle = window->measureAction(QStringLiteral("CIRCLE"));
    ASSERT_NE(circle, nullptr);
    circle->trigger();
    ASSERT_TRUE(window->measuring());
    // Menu choices wait while a measurement is under way.
    EXPECT_FALSE(circle->isEnabled());

    const int presses = touchUntilEnded();
    ASSERT_FALSE(window->measuring());
    EXPECT_GE(presses, 3);
    EXPECT_TRUE(circle->isEnabled());

    // The part program holds the circle's block with its build; the result display the bore's
    // diameter.
    const QString program = window->partProgramPane()->toPlainText();
    EXPECT_TRUE(program.contains(QStringLiteral("Measure_CIRC1"))) << program.toStdString();
    EXPECT_TRUE(program.contains(QStringLiteral("BC INTERNAL"))) << program.toStdString();
    EXPECT_EQ(program, window->partProgramText());
    const QString results = window->resultPane()->toPlainText();
    EXPECT_TRUE(results.contains(QStringLiteral("20.000"))) << results.toStdString();

    // Every touch taken is a dot at its probe centre; the dot colour is nowhere else.
    const auto &touches = window->simulation()->interpreter().buffer();
    ASSERT_EQ(int(touches.size()), presses);
    WorkpieceView *view = window->workpieceView();
    const QImage image = view->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto colourAt = [&](QPointF p) {
        const QPoint at = (p * ratio).toPoint();
        EXPECT_TRUE(image.rect().contains(at)) << at.x() << "," << at.y() << " in " << image.width() << "x" << image.height();
        return image.pixelColor(at).rgb();
    };
    ASSERT_FALSE(image.isNull());
    for (const sim::Touch &t : touches)
        EXPECT_EQ(colourAt(view->toWidget(t.centre)), WorkpieceView::touchColour().rgb());
    const sim::WorkpieceFeature *bore = sim::Workpiece::testBlock().find(QStringLiteral("bore"));
    EXPECT_NE(colourAt(view->toWidget(bore->origin)), WorkpieceView::touchColour().rgb());
    EXPECT_NE(colourAt(QPointF(2, 2)), WorkpieceView::touchColour().rgb());
}

TEST_F(HostWindowTest, DeleteTakesBackTheLastTouchAndTheMeasurementGoesOn)
{
    ASSERT_TRUE(window->measure(QStringLiteral("circle")));
    const auto buffered = [&] { return window->simulation()->interpreter().buffer().size(); };
    int presses = 0;
    bool deleted = false;
    std::vector<std::size_t> afterDelete; // touches the host holds when it next waits
    operate([&] {
        if (!window->waitingForTouch())
            return;
        if (presses == 2 && !deleted) {
            EXPECT_EQ(buffered(), 2u);
            button("deleteButton")->click();
            deleted = true;
            return;
        }
        if (deleted && afterDelete.empty())
            afterDelete.push_back(buffered());
        button("touchButton")->click();
        ++presses;
    });
    ASSERT_TRUE(deleted);
    ASSERT_EQ(afterDelete.size(), 1u);
    EXPECT_EQ(afterDelete[0], 1u);
    // The deleted touch was taken but is no longer the feature's.
    EXPECT_EQ(window->simulation()->machine().touchesTaken(), presses);
    EXPECT_EQ(int(buffered()), presses - 1);
    EXPECT_TRUE(window->resultPane()->toPlainText().contains(QStringLiteral("20.000")));
}

// The pendant is the machine's own: up while a measurement is under way, its Touch takes the
// touches, its readout follows the probe, and it goes when the measurement ends.
TEST_F(HostWindowTest, ThePendantTakesTheTouchesOfAMeasurement)
{
    Pendant *pendant = window->pendant();
    ASSERT_NE(pendant, nullptr);
    EXPECT_FALSE(pendant->isVisible());
    ASSERT_TRUE(window->measure(QStringLiteral("CIRCLE")));
    EXPECT_TRUE(pendant->isVisible());
    EXPECT_TRUE(pendant->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    int presses = 0;
    QString readout;
    operate([&] {
        if (!window->waitingForTouch())
            return;
        pendant->touchButton()->click();
        ++presses;
        readout = pendant->positionLabel()->text();
    });
    EXPECT_EQ(presses, 4);
    EXPECT_EQ(int(window->simulation()->interpreter().buffer().size()), presses);
    EXPECT_TRUE(readout.contains(QStringLiteral("touches 4"))) << readout.toStdString();
    EXPECT_FALSE(pendant->isVisible());
    // The result display is headed by the feature's kind: the agent names it only afterwards.
    EXPECT_TRUE(window->resultPane()->toPlainText().startsWith(QStringLiteral("Circle (code 6)")))
        << window->resultPane()->toPlainText().toStdString();
}

TEST_F(HostWindowTest, TheWizardRaisesAPointCountThatLeavesTheConeOpen)
{
    ASSERT_TRUE(window->measure(QStringLiteral("CONE")));
    EXPECT_EQ(touchUntilEnded(), 12);
    // The countersink's full apex angle.
    EXPECT_TRUE(window->resultPane()->toPlainText().contains(QStringLiteral("90.0000")))
        << window->resultPane()->toPlainText().toStdString();
}

TEST_F(HostWindowTest, TheSavedPartProgramIsThePane)
{
    ASSERT_TRUE(window->measure(QStringLiteral("PLANE")));
    touchUntilEnded();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("program.txt"));
    ASSERT_TRUE(window->savePartProgram(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString saved = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved, window->partProgramPane()->toPlainText());
    // A second measurement's block follows the first one's.
    ASSERT_TRUE(window->measure(QStringLiteral("CIRCLE")));
    touchUntilEnded();
    const QString both = window->partProgramText();
    EXPECT_TRUE(both.startsWith(saved)) << both.toStdString();
    EXPECT_GT(both.size(), saved.size());
}

} // namespace
} // namespace quorvane::hostgui
