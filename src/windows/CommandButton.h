#pragma once

#include <QPushButton>

namespace quorvane {

// A command button of the wizard whose caption is always shown whole: the layout fixes every
// button's size from the screen scaling, so a caption the language makes too long for it (the
// German "Punkt löschen") is drawn in a smaller size of the button's font instead of being cut.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    // The font the caption is drawn in: the button's own, or a smaller size of it that fits.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorvane
