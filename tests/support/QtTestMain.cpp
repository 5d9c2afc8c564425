// One application object for the whole test program, as the agent has one in its process.
// With a GUI build it is a QApplication (on the offscreen platform unless the caller chose one),
// so the same main serves widget and pixel tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#ifdef QUORVANE_TEST_GUI
#include <QApplication>
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QCoreApplication> app;
#ifdef QUORVANE_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
#else
    app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
