#include "windows/QtWizardWindow.h"

#include "platform/Help.h"
#include "platform/ScreenMetrics.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"
#include "scenario/gui/QtWindowDriver.h"
#include "ui/ScreenRes.h"
#include "windows/PartDrawing.h"
#include "windows/PictureButton.h"
#include "WizardRuns.h"
#include "wizard/Agent.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quorvane {
namespace {

TEST(QtWizardWindow, GraphicTypeOfTheKeyword)
{
    const std::pair<const char *, int16_t> cases[] = {
        {"", 0},           {"POINT", 0},          {"axialpoint", 0},    {"AXIAL_POINT", 0},
        {"LINE", 1},       {"plane", 2},          {"CIRCLE", 3},        {"ELLIPSE", 4},
        {"CYLINDER", 5},   {"SPHERE", 6},         {"CONE", 7},          {"WIDTH", 8},
        {"OFFSET_PLANE", 9}, {"STEP_CYLINDER", 10}, {"CircularPlane", 11}, {"RADIAL_POINT", 12},
        {"SLOT", -1}};
    for (const auto &[keyword, type] : cases)
        EXPECT_EQ(QtWizardWindow::graphicTypeOf(QString::fromLatin1(keyword)), type) << keyword;
}

// What the window looked like at one page of a run.
struct PageView {
    int16_t page = 0;
    int32_t helpContext = 0;
    bool finishEnabled = false;
    bool repeatVisible = false;
    QString title;
};

struct Geometry {
    int width;
    bool touch;
};

class FrameLayout : public ::testing::TestWithParam<Geometry> {};

// The toolbar right-aligned with 45 twips between Help, Cancel and Finish and 225 before Repeat;
// the page area right of the banner, 10 pixels apart, up to 5 pixels from the right edge.
TEST_P(FrameLayout, ToolbarAndPagesInTwips)
{
    const Geometry g = GetParam();
    int pages = 0;
    play(QStringLiteral("drive-moves"), g.width, g.touch, [&](QtWizardWindow &w, int16_t) {
        ++pages;
        const TwipsMapping &m = w.mapping();
        EXPECT_EQ(w.width(), g.width);
        EXPECT_EQ(w.touchScreenMode(), g.touch);
        const auto button = [&](const char *name) { return w.findChild<QPushButton *>(QString::fromLatin1(name)); };
        const double bw = w.scaling()->cmdButtonWidth();
        const auto *toolbar = w.findChild<QWidget *>(QStringLiteral("picToolbar"));
        EXPECT_EQ(toolbar->geometry().bottom(), w.height() - 1);
        EXPECT_EQ(toolbar->width(), w.width());
        const double x = m.width(*toolbar) - bw - 45;
        const double tolerance = m.twipsPerPixelX();
        EXPECT_NEAR(m.left(*button("cmdHelp")), x, tolerance);
        EXPECT_NEAR(m.left(*button("cmdCancel")), x - bw - 45, tolerance);
        EXPECT_NEAR(m.left(*button("cmdFinish")), x - 2 * bw - 90, tolerance);
        EXPECT_NEAR(m.left(*button("cmdRepeat")), x - 3 * bw - 315, tolerance);
        EXPECT_EQ(button("cmdHelp")->y(), 5);
        EXPECT_NEAR(m.width(*button("cmdHelp")), bw, tolerance);
        const auto *banner = w.findChild<QWidget *>(QStringLiteral("picWizard"));
        const QWidget *page = w.page(w.currentPage());
        EXPECT_EQ(page->x(), banner->geometry().right() + 1 + 10);
        EXPECT_NEAR(page->geometry().right() + 1, w.width() - 5, 1);
        EXPECT_LE(page->geometry().bottom(), toolbar->y());
        // Every control of the page lies inside it.
        for (const QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) {
                EXPECT_TRUE(page->rect().contains(child->geometry())) << qPrintable(child->objectName());
            }
    });
    EXPECT_EQ(pages, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameLayout,
                         ::testing::Values(Geometry{800, false}, Geometry{800, true}, Geometry{1024, false},
                                           Geometry{1024, true}, Geometry{1280, false}, Geometry{1280, true}),
                         [](const auto &info) {
                             return std::to_string(info.param.width) + (info.param.touch ? "Touch" : "Mouse");
                         });

// Each step's page, help context and toolbar state.
TEST(QtWizardWindowPages, PageHelpAndToolbarByStep)
{
    std::map<int16_t, PageView> seen;
    const auto record = [&](QtWizardWindow &w, int16_t step) {
        seen[step] = {w.currentPage(), w.helpContext(), w.findChild<QPushButton *>(QStringLiteral("cmdFinish"))->isEnabled(),
                      w.findChild<QPushButton *>(QStringLiteral("cmdRepeat"))->isVisible(),
                      w.findChild<QLabel *>(QStringLiteral("lblPageTitle"))->text()};
    };
    play(QStringLiteral("drive-moves"), 1024, false, record);
    play(QStringLiteral("host-off-circle"), 1024, false, record);
    play(QStringLiteral("offline-offset-plane"), 1024, false, record);
    const std::tuple<int16_t, int16_t, int32_t, bool, bool> expected[] = {
        // step, page, help context, Finish enabled, Repeat visible
        {1, 4, 30041, true, false}, {2, 0, 30042, false, false}, {4, 3, 30043, true, false},
        {5, 2, 30043, true, false}, {7, 1, 30044, true, true}};
    for (const auto &[step, page, help, finish, repeat] : expected) {
        ASSERT_TRUE(seen.count(step)) << step;
        EXPECT_EQ(seen[step].page, page) << step;
        EXPECT_EQ(seen[step].helpContext, help) << step;
        EXPECT_EQ(seen[step].finishEnabled, finish) << step;
        EXPECT_EQ(seen[step].repeatVisible, repeat) << step;
        EXPECT_FALSE(seen[step].title.startsWith(u'[')) << step;
    }
}

// The grid: one row per selected result row, six columns of width W / 7 after the row titles,
// nine rows between the heading and the graphic; editable nominals and tolerances, read-only
// actuals and deviations.
TEST(QtWizardWindowResults, GridLayoutAndCells)
{
    bool checked = false;
    play(QStringLiteral("cell-edit"), 1024, false, [&](QtWizardWindow &w, int16_t step) {
        if (step != 7)
            return;
        checked = true;
        const TwipsMapping &m = w.mapping();
        const auto &cells = w.resultCells();
        ASSERT_EQ(cells.size(), 18u); // X, Y, DI
        ASSERT_EQ(w.rowTitles().size(), 3u);
        EXPECT_EQ(w.rowTitles()[2]->text(), u"DI:");
        const double W = m.width(*w.page(QtWizardWindow::ResultsPage));
        const double cw = std::floor(W / 7);
        const double top0 = cells[0]->y() * double(m.twipsPerPixelY());
        const auto *graph = w.findChild<QWidget *>(QStringLiteral("picGraph"));
        const double rp = std::floor((m.top(*graph) - top0) / 9);
        for (int k = 0; k < 18; ++k) {
            const int i = k / 6, j = k % 6;
            EXPECT_NEAR(m.left(*cells[std::size_t(k)]), cw * (j + 1) + 15, m.twipsPerPixelX()) << k;
            EXPECT_NEAR(m.top(*cells[std::size_t(k)]), top0 + rp * i, m.twipsPerPixelY()) << k;
            EXPECT_NEAR(m.width(*cells[std::size_t(k)]), cw - 75, m.twipsPerPixelX()) << k;
        }
        // Columns: actual, nominal, plus, minus, deviation, out of tolerance.
        const bool editable[] = {false, true, true, true, false, false};
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(!cells[std::size_t(12 + j)]->isReadOnly(), editable[j]) << j;
        EXPECT_EQ(cells[12]->text(), u"20.004");
        EXPECT_EQ(w.columnTitles()[0]->x(), cells[0]->x());
    });
    EXPECT_TRUE(checked);
}

} // namespace
} // namespace quorvane

namespace quorvane {
namespace {

// The operator's close box is Cancel and leaves the window open; Esc is Cancel too.
TEST(QtWizardWindowKeys, CloseBoxAndEscapeAreCancel)
{
    for (const bool closeBox : {true, false}) {
        // On the results page, once the agent waits for the operator; the scenario's own
        // operator presses only Finish there (a corrected cell would post a command, and a post
        // starts from cleared requests).
        const ScenarioResult result = playActing(QStringLiteral("drive-moves"), 7, [&](QtWizardWindow &w) {
            QTimer::singleShot(0, &w, [&w, closeBox] {
                if (closeBox) {
                    QCloseEvent close;
                    QSpontaneKeyEvent::setSpontaneous(&close);
                    qApp->notify(&w, &close);
                    EXPECT_FALSE(close.isAccepted());
                } else {
                    QTest::keyClick(&w, Qt::Key_Escape);
                }
                EXPECT_TRUE(w.isVisible());
                EXPECT_TRUE(w.agent()->requests().Cancel);
            });
        });
        EXPECT_TRUE(result.transcript.text().contains("{\"complete\": {\"cancelled\": true}}")) << closeBox;
    }
}

// Help without a help file says so in a critical message titled with the window's caption;
// F1 is the Help button.
TEST(QtWizardWindowKeys, HelpWithoutAHelpFile)
{
    for (const bool f1 : {false, true}) {
        QString caption;
        const ScenarioResult result = playActing(QStringLiteral("cell-edit"), 2, [&](QtWizardWindow &w) {
            caption = w.Caption();
            EXPECT_FALSE(w.helpAvailable());
            w.activateWindow();
            if (f1)
                QTest::keyClick(&w, Qt::Key_F1);
            else
                QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdHelp")), Qt::LeftButton);
        });
        const QByteArray text = result.transcript.text();
        EXPECT_TRUE(text.contains("\"id\": 41013")) << f1;
        EXPECT_TRUE(text.contains("\"style\": 16")) << f1;
        EXPECT_TRUE(text.contains(("\"title\": \"" + caption + "\"").toUtf8())) << f1;
    }
}


// The points-needed box: a count between the feature's default and 25 becomes the agent's, one
// outside shows the range message (critical, titled 41063) and leaves the agent as it was.
TEST(QtWizardWindowMeasure, PointsNeededRange)
{
    for (const auto &[typed, accepted] : {std::pair{"6", true}, std::pair{"26", false}, std::pair{"2", false}}) {
        int32_t needed = 0;
        const ScenarioResult result = playActing(QStringLiteral("cell-edit"), 2, [&, typed = typed](QtWizardWindow &w) {
            auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtNeeded"));
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(typed));
            needed = w.agent()->state().feature.pointsNeeded;
        });
        const QByteArray text = result.transcript.text();
        EXPECT_EQ(text.contains("\"titleId\": 41063"), !accepted) << typed;
        EXPECT_EQ(needed, accepted ? 6 : 4) << typed;
    }
}


// A corrected nominal typed into the grid goes to the host's data array and is recomputed there
// ("DT" with the data index, and "DT 9" for a position or size row); the host's answer comes back
// into the grid.
TEST(QtWizardWindowResults, CommittingACellSendsItToTheHost)
{
    QString shown;
    const ScenarioResult result = playActing(QStringLiteral("cell-edit"), 7, [&](QtWizardWindow &w) {
        QApplication::setActiveWindow(&w);
        QLineEdit *nominal = w.resultCells()[13]; // row DI, column N
        nominal->setFocus();
        nominal->selectAll();
        QTest::keyClicks(nominal, QStringLiteral("20.01"));
        w.findChild<QCheckBox *>(QStringLiteral("chkReport"))->setFocus(); // leaving the cell commits it
        shown = nominal->text();
    });
    const QByteArray text = result.transcript.text();
    const qsizetype written = text.indexOf("{\"core\": \"s\", \"indexes\": [5, 1], \"value\": 20.01}");
    ASSERT_GE(written, 0) << text.constData();
    // Each accepted answer refreshes the page, and every refresh shows the report on the host's
    // result display first.
    QStringList posts;
    for (const QByteArray &line : text.mid(written).split('\n'))
        if (line.startsWith("{\"post\": "))
            posts << QString::fromUtf8(line);
    const QString display = QStringLiteral("{\"post\": \"FM 0,%?#!ANPMDO:X,Y,DI\", \"report\": true}");
    EXPECT_EQ(posts.mid(0, 4), QStringList({QStringLiteral("{\"post\": \"DT 5\", \"report\": true}"), display,
                                            QStringLiteral("{\"post\": \"DT 9\", \"report\": true}"), display}))
        << text.constData();
    EXPECT_EQ(shown, u"20.010");
}

// What leaving a result cell sends, by the results page's rule: a changed nominal or tolerance
// goes to the host's data array with "DT" and the data index (a plus tolerance takes the minus
// tolerance along without limit tolerancing, an empty cell is 0), a row X, Y, Z or DI is followed
// by "DT 9" even when nothing changed, and each accepted answer is shown again.
TEST(QtWizardWindowResults, CommitRuleByCell)
{
    const QString shown = QStringLiteral("{\"post\": \"FM 0,%?#!ANPMDO:X,Y,DI\", \"report\": true}");
    const auto post = [](const char *command) {
        return QStringLiteral("{\"post\": \"%1\", \"report\": true}").arg(QLatin1String(command));
    };
    const auto put = [](int row, int kind, const char *value) {
        return QStringLiteral("{\"core\": \"s\", \"indexes\": [%1, %2], \"value\": %3}").arg(row).arg(kind).arg(
            QLatin1String(value));
    };
    struct Row {
        int cell; // X 0..5, Y 6..11, DI 12..17; columns actual, nominal, plus, minus, deviation, out
        const char *text;
        QStringList lines;
    };
    const Row rows[] = {
        {13, "20.01", {put(5, 1, "20.01"), post("DT 5"), shown, post("DT 9"), shown}},
        {14, "0.05", {put(5, 2, "0.05"), put(5, 3, "0.05"), post("DT 5"), shown, post("DT 9"), shown}},
        {15, "0.03", {put(5, 3, "0.03"), post("DT 5"), shown, post("DT 9"), shown}},
        {13, "", {put(5, 1, "0"), post("DT 5"), shown, post("DT 9"), shown}},
        {7, "-3.250", {post("DT 9"), shown}},
        {6, "", {post("DT 9"), shown}},
    };
    QFile expected(QStringLiteral(QUORVANE_SCENARIOS "/cell-edit.expected.jsonl"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const QList<QByteArray> reference = expected.readAll().split('\n');
    const auto page7 = [](const QList<QByteArray> &lines) { return lines.indexOf("{\"page\": 7}"); };
    for (const Row &r : rows) {
        const ScenarioResult result = playActing(QStringLiteral("cell-edit"), 7, [&](QtWizardWindow &w) {
            QLineEdit *cell = w.resultCells()[std::size_t(r.cell)];
            cell->setText(QString::fromLatin1(r.text));
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(cell, &out);
        });
        // The cell is left as the page loads, before the run notes the page: its lines come
        // between what the page's loading sent and the page's line.
        const QList<QByteArray> lines = result.transcript.text().split('\n');
        QStringList sent;
        for (qsizetype i = page7(reference); i < page7(lines); ++i)
            sent << QString::fromUtf8(lines[i]);
        EXPECT_EQ(sent, r.lines) << r.cell << ' ' << r.text;
    }
}

// A cell is committed when the operator leaves it for another control, not when a message box,
// the keypad or another program takes the screen while the cell is being edited.
TEST(QtWizardWindowResults, LeavingForAnotherWindowDoesNotCommit)
{
    const std::pair<Qt::FocusReason, bool> cases[] = {
        {Qt::ActiveWindowFocusReason, false}, {Qt::PopupFocusReason, false},
        {Qt::TabFocusReason, true},           {Qt::MouseFocusReason, true}};
    for (const auto &[reason, commits] : cases) {
        double nominal = 0;
        playActing(QStringLiteral("cell-edit"), 7, [&, reason = reason](QtWizardWindow &w) {
            QLineEdit *cell = w.resultCell(QStringLiteral("DI"), QStringLiteral("N"));
            ASSERT_TRUE(cell);
            cell->setText(QStringLiteral("20.01"));
            QFocusEvent out(QEvent::FocusOut, reason);
            QCoreApplication::sendEvent(cell, &out);
            nominal = w.agent()->coreData().s(5, 1).toDouble();
        });
        EXPECT_EQ(nominal == 20.01, commits) << reason;
    }
}

// A scenario's cell is typed into the grid's cell key by key and committed by leaving it, with
// the host seeing the correction as it would from an operator.
TEST(QtWizardWindowResults, ScenarioTypesIntoTheCell)
{
    struct Spy : QObject {
        QString typed;
        int left = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // What is typed, beside the shortcut that selects the old text.
            if (event->type() == QEvent::KeyPress
                && !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier))
                typed += static_cast<QKeyEvent *>(event)->text();
            left += event->type() == QEvent::FocusOut;
            return false;
        }
    } spy;
    play(QStringLiteral("cell-edit"), 1024, false, [&](QtWizardWindow &w, int16_t step) {
        if (step == 7)
            w.resultCell(QStringLiteral("DI"), QStringLiteral("N"))->installEventFilter(&spy);
    });
    // Ctrl+A selects the old text, then the digits.
    EXPECT_EQ(spy.typed, QStringLiteral("20.01"));
    EXPECT_EQ(spy.left, 1);
}

// A key press of Page Up, Page Down, Up or Down in a result cell does nothing (it never reaches
// the page); the release of Up or Down moves the focus one grid row, and not beyond the grid.
TEST(QtWizardWindowResults, CellKeysMoveOneRowOnRelease)
{
    struct Row {
        int from;
        Qt::Key key;
        int afterRelease;
    };
    // Cells 0..5 are the row X, 6..11 Y, 12..17 DI.
    const Row rows[] = {{7, Qt::Key_Down, 13}, {13, Qt::Key_Down, 13}, {13, Qt::Key_Up, 7},
                        {1, Qt::Key_Up, 1},    {8, Qt::Key_PageDown, 8}, {8, Qt::Key_PageUp, 8}};
    struct KeySpy : QObject {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            presses += event->type() == QEvent::KeyPress;
            return false;
        }
    } spy;
    bool checked = false;
    playActing(QStringLiteral("cell-edit"), 7, [&](QtWizardWindow &w) {
        checked = true;
        QApplication::setActiveWindow(&w);
        w.page(QtWizardWindow::ResultsPage)->installEventFilter(&spy);
        const auto &cells = w.resultCells();
        ASSERT_EQ(cells.size(), 18u);
        for (const Row &r : rows) {
            QLineEdit *cell = cells[std::size_t(r.from)];
            cell->setFocus();
            QTest::keyPress(cell, r.key);
            EXPECT_EQ(w.focusWidget(), cell) << r.from << ' ' << r.key;
            QTest::keyRelease(cell, r.key);
            EXPECT_EQ(w.focusWidget(), cells[std::size_t(r.afterRelease)]) << r.from << ' ' << r.key;
        }
        w.page(QtWizardWindow::ResultsPage)->removeEventFilter(&spy);
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(spy.presses, 0);
}


// With a help file installed, Help opens the topic of the page: 30042 for the measure page,
// 30044 for the results.
TEST(QtWizardWindowKeys, HelpOpensThePagesTopic)
{
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("Bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVANE_HELP "/HalvoENU.html"), install.filePath(QStringLiteral("Bin/HalvoENU.html"))));
    RecordingHelpViewer viewer;
    const HelpViewer::Scope help(viewer);
    Scenario scenario = ScenarioFile::load(QStringLiteral(QUORVANE_SCENARIOS "/cell-edit.json"));
    scenario.registry += QStringLiteral("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Orlenda\\Settings]\n\"InstallDirectory\"=\"%1\"\n")
                             .arg(QDir::toNativeSeparators(install.path()));
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    options.windowDriver = [] {
        auto driver = std::make_unique<QtWindowDriver>();
        driver->onPage = [](QtWizardWindow &w, int16_t step) {
            if (step == 2 || step == 7) {
                EXPECT_TRUE(w.helpAvailable());
                QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdHelp")), Qt::LeftButton);
            }
        };
        return driver;
    };
    ScenarioRunner(scenario, options).run();
    ASSERT_EQ(viewer.requests().size(), 2u);
    EXPECT_EQ(viewer.requests()[0].context, 30042);
    EXPECT_EQ(viewer.requests()[1].context, 30044);
    EXPECT_EQ(viewer.requests()[0].kind, HelpViewer::Kind::Html);
    EXPECT_TRUE(viewer.requests()[0].file.endsWith(QStringLiteral("HalvoENU.html")));
}


// In touch-screen mode a touch on an offset box opens the keypad and its number is typed into
// the box (the scripted operator cancels the keypad, which gives back the box's value); with the
// mouse a click only puts the caret there.
TEST(QtWizardWindowMeasure, OffsetBoxOpensTheKeypadOnlyInTouchMode)
{
    for (const bool touch : {false, true}) {
        Scenario scenario = ScenarioFile::load(QStringLiteral(QUORVANE_SCENARIOS "/offline-offset-plane.json"));
        scenario.registry += QStringLiteral("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Orlenda\\Settings]\n\"Touchscreen\"=\"%1\"\n")
                                 .arg(touch ? QStringLiteral("true") : QStringLiteral("false"));
        ScenarioRunner::Options options;
        options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
        options.windowDriver = [] {
            auto driver = std::make_unique<QtWindowDriver>();
            driver->onPage = [done = false](QtWizardWindow &w, int16_t step) mutable {
                if (step == 4 && !done) {
                    done = true;
                    QTest::mouseClick(w.findChild<QLineEdit *>(QStringLiteral("txtExtra0")), Qt::LeftButton);
                }
            };
            return driver;
        };
        const QByteArray text = ScenarioRunner(scenario, options).run().transcript.text();
        // The keypad's number reaches the library before the page's line.
        EXPECT_EQ(text.indexOf("{\"library\": \"Offset\", \"put\": 0}\n{\"page\": 4}") >= 0, touch) << touch;
    }
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// A German run names the controls in German: a control with a caption by its caption, a box by
// its label, a result cell by its row and column.
TEST(QtWizardWindowKeys, AccessibleNamesComeFromTheStringTables)
{
    Scenario scenario = ScenarioFile::load(QStringLiteral(QUORVANE_SCENARIOS "/cell-edit.json"));
    scenario.language = 1031;
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    std::map<QString, QString> names;
    options.windowDriver = [&names] {
        auto driver = std::make_unique<QtWindowDriver>();
        driver->onPage = [&names](QtWizardWindow &w, int16_t step) {
            if (step != 7)
                return;
            for (const char *name : {"cmdRepeat", "cmdFinish", "cmdCancel", "cmdHelp", "chkReport", "txtNeeded",
                                     "txtExtra0", "txtExtra1", "lblHeading1"})
                names[QString::fromLatin1(name)] = accessibleName(w.findChild<QWidget *>(QString::fromLatin1(name)));
            names[QStringLiteral("txtData13")] = accessibleName(w.resultCells().at(13));
            names[QStringLiteral("frmMeasure")] = accessibleName(&w);
        };
        return driver;
    };
    ASSERT_FALSE(ScenarioRunner(scenario, options).run().hung);
    const std::pair<const char *, const char *> expected[] = {
        {"cmdRepeat", "Wiederholen"},  {"cmdFinish", "Fertig"},      {"cmdCancel", "Abbrechen"},
        {"cmdHelp", "Hilfe"},          {"chkReport", "Bericht einschließen"}, {"txtNeeded", "Benötigt"},
        {"txtExtra0", "Versatz 1"},    {"txtExtra1", "Versatz 2"}};
    for (const auto &[control, name] : expected)
        EXPECT_EQ(names[QString::fromLatin1(control)], QString::fromUtf8(name)) << control;
    EXPECT_TRUE(names[QStringLiteral("lblHeading1")].startsWith(QStringLiteral("Prüfen Sie die Ergebnisse")));
    EXPECT_TRUE(names[QStringLiteral("txtData13")].startsWith(QStringLiteral("DI: "))) << qPrintable(names[QStringLiteral("txtData13")]);
    EXPECT_EQ(names[QStringLiteral("frmMeasure")], QStringLiteral("Kreis messen"));
}

// Tab walks the axis page as it reads: from the button above the part down to the one below,
// left before right at one height, then along the toolbar, and comes round again.
TEST(QtWizardWindowKeys, TabFollowsTheAxisPageFromTheTop)
{
    QStringList walked;
    const ScenarioResult result = playActing(QStringLiteral("offline-plane-minus-z"), 5, [&](QtWizardWindow &w) {
        ASSERT_EQ(w.axisButtons().size(), 6u);
        QWidget *help = w.findChild<QWidget *>(QStringLiteral("cmdHelp"));
        help->setFocus();
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
            walked << accessibleName(w.focusWidget());
            if (w.focusWidget() == help)
                break;
        }
    });
    ASSERT_FALSE(result.hung);
    // The buttons by their captions; Repeat is hidden on this page.
    EXPECT_EQ(walked, QStringList({"+ Z", "+ Y", "+ X", "- X", "- Y", "- Z", "Results", "Cancel", "Help"}));
}


struct Background {
    const char *scenario;
    bool helpText;
};

void PrintTo(const Background &b, std::ostream *os) { *os << b.scenario; }

class MeasureBackground : public ::testing::TestWithParam<Background> {};

// The graphic area is papered with the background tile, from one pixel below the feature's help
// text (from the top when the feature has none), and the part's blue schematic is drawn over the
// tiles. Checked on the pixels of the real widget.
TEST_P(MeasureBackground, TilesBelowTheHelpTextUnderTheGraphic)
{
    const Background b = GetParam();
    bool checked = false;
    playActing(QString::fromLatin1(b.scenario), 2, [&](QtWizardWindow &w) {
        checked = true;
        auto *draw = w.findChild<PartDrawing *>(QStringLiteral("picDraw"));
        auto *help = w.findChild<QLabel *>(QStringLiteral("lblFeatureHelp"));
        ASSERT_TRUE(draw && help);
        EXPECT_EQ(help->isVisible(), b.helpText);
        const QImage tile = draw->tile();
        ASSERT_FALSE(tile.isNull());
        const int y0 = b.helpText ? help->height() + 1 : 0;
        if (b.helpText) {
            ASSERT_GT(help->height(), 0);
        }
        const QImage shot = draw->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> tileColours;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                tileColours.insert(tile.pixel(x, y));
        // Inside the one-pixel frame of the box.
        int above = 0, tiled = 0, below = 0, blue = 0;
        for (int y = 1; y < shot.height() - 1; ++y)
            for (int x = 1; x < shot.width() - 1; ++x) {
                const QRgb p = shot.pixel(x, y);
                if (y < y0) {
                    above += tileColours.contains(p);
                    continue;
                }
                ++below;
                tiled += p == tile.pixel(x % tile.width(), (y - y0) % tile.height());
                blue += p == qRgb(0, 0, 255);
            }
        EXPECT_EQ(above, 0) << "tile pixels above the help text's edge at " << y0;
        // The tiles fill the rest, in step with the edge; the schematic covers a little of it.
        EXPECT_GT(tiled, below * 9 / 10);
        EXPECT_GT(blue, 100);
    });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureBackground,
                         ::testing::Values(Background{"measured-cone", true}, Background{"measured-plane", false},
                                           Background{"measured-cylinder", true}),
                         [](const auto &info) {
                             std::string name = info.param.scenario;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace quorvane
