/*
 * Applies the font and button sizes from ScreenRes to Qt controls, converting twips and points to
 * pixels through a TwipsMapping. The form-wide functions walk the form's descendants and sort each
 * one with qobject_cast. Command buttons then go to SetCommand, and label-like controls to
 * SetLabel.
 */
#include "windows/ScreenResControls.h"

#include "ui/ScreenRes.h"
#include "windows/TwipsMapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace quorvane::screenres {

// QCheckBox and QRadioButton derive from QAbstractButton, not QPushButton, so they fail this test
// and are counted as label-like instead.
bool IsCommandButton(const QWidget &control) { return qobject_cast<const QPushButton *>(&control) != nullptr; }

bool IsLabelLike(const QWidget &control)
{
    return qobject_cast<const QLabel *>(&control) || qobject_cast<const QGroupBox *>(&control)
           || qobject_cast<const QLineEdit *>(&control) || qobject_cast<const QTextEdit *>(&control)
           || qobject_cast<const QListWidget *>(&control) || qobject_cast<const QComboBox *>(&control)
           || qobject_cast<const QCheckBox *>(&control) || qobject_cast<const QRadioButton *>(&control);
}

void SetCommand(const ScreenRes &scaling, const TwipsMapping &mapping, QWidget &control)
{
    // Only the font's pixel size and the control's size change. The position stays as it was.
    mapping.setPointSize(control, scaling.cmdButtonFontSize());
    mapping.resize(control, scaling.cmdButtonWidth(), scaling.cmdButtonHeight());
}

void SetLabel(const ScreenRes &scaling, const TwipsMapping &mapping, QWidget &control)
{
    // Only the font changes here. The control keeps its size, so a larger label font can spill
    // past it.
    mapping.setPointSize(control, scaling.labelFontSize());
}

void SetAllCommands(const ScreenRes &scaling, const TwipsMapping &mapping, QWidget &form)
{
    // findChildren searches recursively by default, so controls nested in pages or group boxes are
    // reached. The form widget itself is not included.
    for (QWidget *child : form.findChildren<QWidget *>())
        if (IsCommandButton(*child))
            SetCommand(scaling, mapping, *child);
}

void SetAllLabels(const ScreenRes &scaling, const TwipsMapping &mapping, QWidget &form)
{
    for (QWidget *child : form.findChildren<QWidget *>())
        if (IsLabelLike(*child))
            SetLabel(scaling, mapping, *child);
}

} // namespace quorvane::screenres
