/*
 * Tests the form-wide scaling rules, which take a ScreenRes for the sizes in twips, a TwipsMapping
 * to turn them into pixels, and the form whose children they walk. Expected values go through the
 * same mapping, so the checks hold whatever sizes the scaling returns.
 */
#include "windows/ScreenResControls.h"

#include "TempRegistry.h"
#include "ui/ScreenRes.h"
#include "windows/TwipsMapping.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Command buttons get the button size and font, label-like controls the label font; nothing else
// is touched.
TEST(ScreenResControls, FormWideRulesPickTheirControls)
{
    const test::TempRegistry registry;
    ScreenRes scaling;
    scaling.initialize(1024 * 15, 15);
    scaling.setXAspect(1.5f);
    const TwipsMapping mapping(15, 15);
    QWidget form;
    auto *button = new QPushButton(QStringLiteral("OK"), &form);
    auto *label = new QLabel(QStringLiteral("Label"), &form);
    auto *box = new QLineEdit(&form);
    auto *check = new QCheckBox(&form);
    auto *plain = new QWidget(&form);
    // A widget that neither rule should accept gets a size, and its font is recorded, to show
    // afterwards that it is left as it was.
    plain->resize(33, 44);
    const int plainFont = plain->font().pixelSize();

    screenres::SetAllCommands(scaling, mapping, form);
    EXPECT_EQ(button->width(), mapping.toPixelsX(scaling.cmdButtonWidth()));
    EXPECT_EQ(button->height(), mapping.toPixelsY(scaling.cmdButtonHeight()));
    // A default QFont given the button's point size through the mapping yields the pixel size the
    // button must have.
    QFont expected;
    mapping.setPointSize(expected, scaling.cmdButtonFontSize());
    EXPECT_EQ(button->font().pixelSize(), expected.pixelSize());

    screenres::SetAllLabels(scaling, mapping, form);
    mapping.setPointSize(expected, scaling.labelFontSize());
    // The label font is expected on the line edit and the check box as well as on the label.
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(box), static_cast<QWidget *>(check)})
        EXPECT_EQ(w->font().pixelSize(), expected.pixelSize()) << qPrintable(w->metaObject()->className());
    EXPECT_EQ(plain->size(), QSize(33, 44));
    EXPECT_EQ(plain->font().pixelSize(), plainFont);
}

TEST(ScreenResControls, WhatCountsAsWhat)
{
    QPushButton button;
    QLabel label;
    QCheckBox check;
    QWidget plain;
    EXPECT_TRUE(screenres::IsCommandButton(button));
    EXPECT_FALSE(screenres::IsLabelLike(button));
    EXPECT_TRUE(screenres::IsLabelLike(label));
    EXPECT_TRUE(screenres::IsLabelLike(check));
    EXPECT_FALSE(screenres::IsCommandButton(plain) || screenres::IsLabelLike(plain));
}

} // namespace
} // namespace quorvane
