#pragma once

#include <QAbstractButton>

#include <functional>

namespace quorvane {

// A button that draws itself: a 3D frame that looks raised or sunk, an icon (a check mark while
// its option is on, a plain box otherwise) and a word-wrapped caption. It looks sunk while the
// mouse holds it down inside it, and while its option is on, so that it works as a toggle (the
// DCC button) or as one of a set of options (the axis buttons). The mouse tracking is the
// button's own: pressing captures the mouse, leaving the button while held raises it again,
// and only a release inside clicks.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    // Whether the option the button stands for is on (sunk look and check icon). The button is
    // checkable and checked exactly while its option is on, so that a screen reader tells the
    // state; only the owner's rule changes it, never the click itself.
    void setOptionOn(bool on);
    bool optionOn() const { return isChecked(); }
    // The icon's size in pixels (the icons are square).
    void setIconPixels(int pixels);
    int iconPixels() const { return m_iconPixels; }

    bool looksSunk() const { return optionOn() || isDown(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    int m_iconPixels = 16;
};

} // namespace quorvane
