#include "windows/QtWizardWindow.h"

#include "TempRegistry.h"
#include "platform/ScreenMetrics.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// On a desktop whose window manager draws title bars the wizard's whole window, frame
// included, lies inside the screen's available area, and with it the toolbar's buttons.
// tests/windows/with-window-manager.sh runs it on a virtual display under a stacking window
// manager; elsewhere (offscreen, no frames) it is skipped.
TEST(QtWizardWindowDesktop, FrameAndToolbarInsideTheAvailableArea)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X display with a window manager (tests/windows/with-window-manager.sh)";
    test::TempRegistry registry;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const ScreenMetrics::Scope metrics(ScreenMetrics{screen.width(), screen.height(), 15, 15});
    QtWizardWindow w;
    w.Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The window manager frames the window a moment after it is shown; the window then fits
    // itself into the area left.
    QElapsedTimer waited;
    waited.start();
    while (w.frameGeometry() == w.geometry() && waited.elapsed() < 5000)
        QTest::qWait(50);
    ASSERT_NE(w.frameGeometry(), w.geometry()) << "no window manager framed the window";
    const QRect available = w.screen()->availableGeometry();
    waited.restart();
    while (!available.contains(w.frameGeometry()) && waited.elapsed() < 5000)
        QTest::qWait(50);
    EXPECT_TRUE(available.contains(w.frameGeometry()));
    // It still fills the area, less the frame.
    EXPECT_EQ(w.frameGeometry().size(), available.size());
    for (const char *name : {"cmdFinish", "cmdCancel", "cmdHelp"}) {
        const auto *button = w.findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_TRUE(available.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << name;
    }
}

} // namespace
} // namespace quorvane
