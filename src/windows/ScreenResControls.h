#pragma once

class QWidget;

namespace quorvane {

class ScreenRes;
class TwipsMapping;

// The scaling rules of ScreenRes applied to real controls: a command button gets the button size
// and font, a label-like control (label, frame, text box, list, combo box, check box, option
// button) the label font. The form-wide forms go through every control below the form.
namespace screenres {

void SetCommand(const ScreenRes &scaling, const TwipsMapping &mapping, QWidget &control);
void SetLabel(const ScreenRes &scaling, const TwipsMapping &mapping, QWidget &control);
void SetAllCommands(const ScreenRes &scaling, const TwipsMapping &mapping, QWidget &form);
void SetAllLabels(const ScreenRes &scaling, const TwipsMapping &mapping, QWidget &form);

// Whether a control counts as a command button, or as one of the label-like controls.
bool IsCommandButton(const QWidget &control);
bool IsLabelLike(const QWidget &control);

} // namespace screenres

} // namespace quorvane
