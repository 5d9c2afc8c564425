#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace quorvane::hostgui {

// The simulated machine's hand-held pendant: Touch and Delete, the probe's position and whether
// the machine is online and moves itself (DCC). It is a small window of its own that stays on
// top of every other, the wizard's included, so that the operator can always take a touch
// whatever window has the focus; it never takes the focus itself, so the wizard keeps its
// keyboard while the operator presses the pendant's buttons.
class Pendant : public QWidget {
    Q_OBJECT
public:
    explicit Pendant(QWidget *parent = nullptr);

    // What the readout shows: the position line and the machine's state; the buttons work
    // while a measurement is under way.
    void setReadout(const QString &position, bool online, bool dcc, bool measuring);

    QPushButton *touchButton() const { return m_touch; }
    QPushButton *deleteButton() const { return m_delete; }
    QLabel *positionLabel() const { return m_position; }
    QLabel *stateLabel() const { return m_state; }

private:
    QPushButton *m_touch = nullptr;
    QPushButton *m_delete = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_state = nullptr;
};

} // namespace quorvane::hostgui
