#include "windows/QtWizardWindow.h"

#include "WizardRuns.h"
#include "platform/Help.h"
#include "windows/PictureButton.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quorvane {
namespace {

// Every control a screen reader can reach from `root` that takes the focus, as (object name,
// accessible name), walking the accessibility tree.
std::vector<std::pair<QString, QString>> focusableNames(QWidget &root)
{
    std::vector<std::pair<QString, QString>> found;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *face) {
        if (!face)
            return;
        const auto *widget = qobject_cast<const QWidget *>(face->object());
        if (widget && widget->isVisible() && face->state().focusable)
            found.emplace_back(widget->objectName(), face->text(QAccessible::Name));
        for (int i = 0; i < face->childCount(); ++i)
            walk(face->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&root));
    return found;
}

struct PageRun {
    const char *scenario;
    int32_t language; // 0: the scenario's own
    std::set<int16_t> steps;
};

// Each page of the wizard, in English and in German: every control that takes the focus has a
// name, and none is announced by its design name.
TEST(QtWizardWindowAccess, EveryFocusableControlHasANameInTheRunsLanguage)
{
    const PageRun runs[] = {{"drive-moves", 0, {1, 2, 7}},          {"drive-moves-de", 0, {1, 2, 7}},
                        {"offline-offset-plane", 1033, {4}},     {"offline-offset-plane", 1031, {4}},
                        {"offline-plane-minus-z", 1033, {5}},    {"offline-plane-minus-z", 1031, {5}}};
    std::map<QString, std::set<int16_t>> seen;
    for (const PageRun &run : runs) {
        const QString name = QString::fromLatin1(run.scenario) + u'/' + QString::number(run.language);
        play(QString::fromLatin1(run.scenario), 1024, false, [&](QtWizardWindow &w, int16_t step) {
            if (!run.steps.count(step))
                return;
            seen[name].insert(step);
            const auto controls = focusableNames(w);
            EXPECT_GE(controls.size(), 4u) << qPrintable(name) << ' ' << step;
            for (const auto &[object, accessible] : controls) {
                EXPECT_FALSE(accessible.trimmed().isEmpty()) << qPrintable(name) << ' ' << step << ' ' << qPrintable(object);
                EXPECT_NE(accessible, object) << qPrintable(name) << ' ' << step;
            }
            const QWidget *page = w.page(w.currentPage());
            EXPECT_EQ(page->accessibleName(), w.findChild<QLabel *>(QStringLiteral("lblPageTitle"))->text());
        }, {}, run.language);
        EXPECT_EQ(seen[name], run.steps) << qPrintable(name);
    }
}

// The German run reads German: the points taken by what they count, the graphic by what it
// is, the main buttons with a mnemonic, the DCC and axis buttons with their state.
TEST(QtWizardWindowAccess, GermanNamesStatesAndMnemonics)
{
    std::map<QString, QString> names;
    std::map<QString, QString> captions;
    bool axisChecked = false, othersUnchecked = true;
    play(QStringLiteral("drive-moves-de"), 1024, false, [&](QtWizardWindow &w, int16_t step) {
        if (step != 2)
            return;
        for (const char *object : {"lblTaken", "picDraw", "picAgent0"})
            names[QString::fromLatin1(object)] =
                QAccessible::queryAccessibleInterface(w.findChild<QWidget *>(QString::fromLatin1(object)))->text(QAccessible::Name);
        for (const char *object : {"cmdFinish", "cmdCancel", "cmdHelp", "cmdDelete"})
            captions[QString::fromLatin1(object)] = w.findChild<QPushButton *>(QString::fromLatin1(object))->text();
    });
    EXPECT_EQ(names[QStringLiteral("lblTaken")], QStringLiteral("Gemessen: 0"));
    EXPECT_EQ(names[QStringLiteral("picDraw")], QStringLiteral("Teilegrafik"));
    EXPECT_EQ(names[QStringLiteral("picAgent0")], QStringLiteral("Messen"));
    EXPECT_EQ(captions[QStringLiteral("cmdFinish")], QStringLiteral("&Ergebnisse"));
    EXPECT_EQ(captions[QStringLiteral("cmdCancel")], QStringLiteral("&Abbrechen"));
    EXPECT_EQ(captions[QStringLiteral("cmdHelp")], QStringLiteral("&Hilfe"));
    EXPECT_EQ(captions[QStringLiteral("cmdDelete")], QString::fromUtf8("&Punkt löschen"));
    play(QStringLiteral("offline-plane-minus-z"), 1024, false, [&](QtWizardWindow &w, int16_t step) {
        if (step != 5)
            return;
        for (PictureButton *button : w.axisButtons()) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            EXPECT_TRUE(face->state().checkable);
            if (button->optionOn())
                axisChecked = face->state().checked;
            else
                othersUnchecked = othersUnchecked && !face->state().checked;
        }
        // A click on a selected direction leaves it selected: the page's rule, not the click,
        // sets the state.
        for (PictureButton *button : w.axisButtons())
            if (button->optionOn()) {
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_TRUE(button->isChecked());
            }
    });
    EXPECT_TRUE(axisChecked);
    EXPECT_TRUE(othersUnchecked);
}

// A German run with German help installed opens the German page at the topic of every page.
TEST(QtWizardWindowAccess, GermanRunOpensTheGermanHelp)
{
    QTemporaryDir install;
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("Bin")));
    for (const char *file : {"HalvoENU.html", "HalvoDEU.html"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVANE_HELP "/") + QLatin1String(file),
                                install.filePath(QStringLiteral("Bin/") + QLatin1String(file))));
    const QString registry =
        QStringLiteral("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Orlenda\\Settings]\n\"InstallDirectory\"=\"%1\"\n")
            .arg(QDir::toNativeSeparators(install.path()));
    RecordingHelpViewer viewer;
    const HelpViewer::Scope help(viewer);
    const auto pressHelp = [](QtWizardWindow &w, int16_t) {
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdHelp")), Qt::LeftButton);
    };
    play(QStringLiteral("drive-moves-de"), 1024, false, pressHelp, registry);
    play(QStringLiteral("offline-offset-plane"), 1024, false, pressHelp, registry, 1031);
    play(QStringLiteral("offline-plane-minus-z"), 1024, false, pressHelp, registry, 1031);
    std::set<int32_t> contexts;
    for (const auto &request : viewer.requests()) {
        contexts.insert(request.context);
        EXPECT_TRUE(request.file.endsWith(QStringLiteral("HalvoDEU.html"))) << qPrintable(request.file);
    }
    EXPECT_EQ(contexts, (std::set<int32_t>{30041, 30042, 30043, 30044}));
}

} // namespace
} // namespace quorvane
