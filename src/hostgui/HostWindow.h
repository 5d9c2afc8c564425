#pragma once

#include "host/ScriptedHost.h"
#include "simhost/SimulatedHost.h"
#include "zendograph/ZendoGraphic.h"

#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quorvane::hostgui {

class Pendant;
class WorkpieceView;

// The simulated CMM host's window, with a person at the machine: the Measure menu starts the
// agent for a feature keyword on the simulated host (the agent's classes and collaborators are
// the composing program's), the person touches and deletes touches with the buttons, and the
// window shows what the host has: the workpiece from above with the touches taken, the probe's
// position, the part program the agent handed over, the result display and the log. For as long
// as the window lives, its host's data rows are the result block under the host's DataAddress,
// so the wizard's results graphic shows the deviations the host computed.
//
// While a measurement is under way the machine's pendant (Touch, Delete, the position, the
// machine's state) stays on top beside the wizard. When the wizard's window appears, the host
// window moves to where it and the wizard overlap the least, and the pendant to where it covers
// neither, as far as the screen allows: whatever window has the focus, the operator can touch.
//
// One measurement at a time. The DCC switch takes effect with the next measurement (the
// machine's motion is chosen when the measurement starts); online and inch take effect at once.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        QStringList keywords;     // the feature keywords the Measure menu offers
        double probeRadius = 1.0; // millimetres
        QString programInformationFile; // handed to the agent; none: the agent keeps no program
        sim::NoiseModel noise;    // the workpiece's form error and probing noise; exact unless set
    };

    explicit HostWindow(Options options, QWidget *parent = nullptr);
    ~HostWindow() override;

    // Starts the agent for `keyword` on the workpiece's feature for it. False when a
    // measurement is under way or the agent did not start (the log says why).
    bool measure(const QString &keyword);
    bool measuring() const { return m_measuring; }
    // The keyword of the measurement under way, or of the last one.
    const QString &keyword() const { return m_keyword; }

    // The person at the machine: false when the host is not waiting for a touch.
    bool touch();
    bool deleteTouch();
    // Whether the agent's touch query is open, the machine waiting for the person's touch.
    bool waitingForTouch() const;

    // The part program as "Save Part Program..." writes it: each block the agent handed over,
    // in order, its number and then its instructions, indented.
    QString partProgramText() const;
    bool savePartProgram(const QString &path);

    ScriptedHost &host() { return m_host; }
    sim::SimulatedHost *simulation() { return m_simulation.get(); }
    QAction *measureAction(const QString &keyword) const;
    QAction *dccAction() const { return m_dcc; }
    QAction *onlineAction() const { return m_online; }
    QAction *inchAction() const { return m_inch; }
    WorkpieceView *workpieceView() const { return m_view; }
    Pendant *pendant() const { return m_pendant; }
    QPlainTextEdit *partProgramPane() const { return m_program; }
    QPlainTextEdit *resultPane() const { return m_results; }
    QPlainTextEdit *logPane() const { return m_log; }

signals:
    void measurementEnded(bool cancelled);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildPanes();
    void onHostEntry(const HostTranscript::Entry &entry);
    void onAgentComplete(bool cancelled);
    void endAgent();
    // Shows what the host has now: touches, probe, result display, the interpreter's log.
    void refresh();
    void log(const QString &line);
    void savePartProgramAs();
    // A window that took the focus during a measurement is the wizard's: the windows make room.
    void onFocusWindow(QWindow *window);
    // Moves the host window off the wizard as far as the screen allows (once per measurement).
    void placeHost();
    // Shows the pendant where it covers neither the wizard nor, if it can, the host window.
    void placePendant();

    Options m_options;
    ScriptedHost m_host;
    std::unique_ptr<sim::SimulatedHost> m_simulation;
    // The host's data rows, under its DataAddress, for the wizard's results graphic.
    std::optional<ZendoGraphic::Registration> m_resultBlock;
    bool m_measuring = false;
    QString m_keyword;
    qsizetype m_interpreterLogShown = 0;
    std::map<QString, QAction *> m_measureActions;
    QAction *m_dcc = nullptr;
    QAction *m_online = nullptr;
    QAction *m_inch = nullptr;
    WorkpieceView *m_view = nullptr;
    QLabel *m_position = nullptr;
    QPushButton *m_touch = nullptr;
    QPushButton *m_delete = nullptr;
    Pendant *m_pendant = nullptr;
    QPointer<QWindow> m_wizard; // the window of the measurement under way, once it showed
    QPlainTextEdit *m_program = nullptr;
    QPlainTextEdit *m_results = nullptr;
    QPlainTextEdit *m_log = nullptr;
};

} // namespace quorvane::hostgui
