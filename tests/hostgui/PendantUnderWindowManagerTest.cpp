// The simulated host as a person meets it on a desktop with a window manager: Measure -> CIRCLE
// opens the real wizard at the top left of a 1280 x 800 screen, over the host window, and takes
// the focus. The circle is measured by clicks alone, each a real click of the X server's pointer
// at a point of the screen, so it lands on whatever window is on top there: the pendant's Touch
// must be reachable, and no window is moved by hand. Run by under-window-manager.sh on Xvfb with
// a stacking window manager; elsewhere it is skipped.
#include "hostgui/HostWindow.h"
#include "hostgui/Pendant.h"

#include "scenario/SimulatedDemo.h"
#include "scenario/SimulatedSession.h"
#include "windows/PictureButton.h"
#include "windows/QtAgentCollaborators.h"
#include "windows/QtWizardWindow.h"

#include <QElapsedTimer>
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorvane::hostgui {
namespace {

// A click of the real pointer at the centre of a widget, as the X server delivers it.
bool clickOnScreen(const QWidget &widget)
{
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                                         QString::number(at.x()), QString::number(at.y()),
                                                         QStringLiteral("click"), QStringLiteral("1")})
           == 0;
}

QtWizardWindow *shownWizard()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *wizard = qobject_cast<QtWizardWindow *>(w); wizard && wizard->isVisible())
            return wizard;
    return nullptr;
}

TEST(PendantUnderWindowManager, ACircleIsMeasuredByClicksAloneWithNoWindowMoved)
{
    if (QGuiApplication::platformName() != u"xcb" || qEnvironmentVariableIsEmpty("QUORVANE_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs an X display with a window manager: run it through under-window-manager.sh";

    const SimulatedSession session({QStringLiteral(QUORVANE_SOURCE_DIR "/resources/strings"),
                                    QStringLiteral(QUORVANE_SOURCE_DIR "/resources/settings/sample.reg")},
                                   QtAgentCollaborators());
    HostWindow window({SimulatedDemo::keywords(), 1.0, session.programInformationFile(), {}});
    window.show();
    bool ended = false, cancelled = true;
    QObject::connect(&window, &HostWindow::measurementEnded, &window, [&](bool c) {
        ended = true;
        cancelled = c;
    });

    // The operator's hand: one click at a time, the next once the last one has shown its effect.
    // The agent waits inside event loops of its own, so the hand acts from a timer.
    std::function<bool()> settled = [] { return true; };
    int touches = 0;
    QStringList steps;
    QRect wizardFrame, pendantFrame;
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, &window, [&] {
        if (ended || !settled())
            return;
        QtWizardWindow *wizard = shownWizard();
        if (!window.measuring()) {
            QWidget *circle = window.findChild<QToolBar *>(QStringLiteral("measureToolBar"))
                                  ->widgetForAction(window.measureAction(QStringLiteral("CIRCLE")));
            ASSERT_TRUE(clickOnScreen(*circle));
            steps << QStringLiteral("measure");
            settled = [&] { return window.measuring(); };
            return;
        }
        if (!wizard)
            return;
        if (window.waitingForTouch() && window.pendant()->isVisible()) {
            wizardFrame = wizard->frameGeometry();
            pendantFrame = window.pendant()->frameGeometry();
            const std::size_t before = window.simulation()->interpreter().buffer().size();
            ASSERT_TRUE(clickOnScreen(*window.pendant()->touchButton()));
            ++touches;
            steps << QStringLiteral("touch");
            settled = [&window, before] { return window.simulation()->interpreter().buffer().size() > before
                                                 || !window.waitingForTouch(); };
            return;
        }
        const int16_t page = wizard->currentPage();
        QWidget *target = nullptr;
        if (page == QtWizardWindow::AxisPage && !steps.contains(QStringLiteral("inside")) && !wizard->axisButtons().empty()) {
            target = wizard->axisButtons().front();
            steps << QStringLiteral("inside");
        } else if (page == QtWizardWindow::AxisPage || page == QtWizardWindow::ResultsPage) {
            target = wizard->findChild<QPushButton *>(QStringLiteral("cmdFinish"));
            steps << QStringLiteral("finish");
        }
        if (!target)
            return;
        ASSERT_TRUE(clickOnScreen(*target));
        if (steps.back() == u"inside") {
            // The side's button leaves the page as it is: the next click a moment later.
            auto since = std::make_shared<QElapsedTimer>();
            since->start();
            settled = [since] { return since->elapsed() > 300; };
        } else {
            QPointer<QtWizardWindow> shown(wizard);
            settled = [shown, page, &ended] { return ended || !shown || !shown->isVisible() || shown->currentPage() != page; };
        }
    });
    hand.start(100);
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(120000);
    while (!ended && limit.isActive())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    hand.stop();
    QApplication::processEvents();

    ASSERT_TRUE(ended) << "steps: " << steps.join(u' ').toStdString();
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(touches, 4) << steps.join(u' ').toStdString();
    EXPECT_TRUE(window.resultPane()->toPlainText().contains(QStringLiteral("20.000")))
        << window.resultPane()->toPlainText().toStdString();
    // The pendant stood clear of the wizard while the touches were taken.
    EXPECT_FALSE(wizardFrame.isEmpty());
    EXPECT_FALSE(pendantFrame.intersects(wizardFrame))
        << "pendant " << pendantFrame.x() << "," << pendantFrame.y() << " wizard " << wizardFrame.width() << "x"
        << wizardFrame.height();
}

} // namespace
} // namespace quorvane::hostgui
