#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {

// One scenario as read from its file (docs/scenarios.md): who the host is, what it answers,
// and what the operator does. Plain data; ScenarioFile reads it and ScenarioRunner plays it.
struct Scenario {
    // A core-data value an answer or the initial state sets. A number is the ordinary case;
    // anything else (a text, null) makes the host answer nonsense for that member.
    struct Value {
        QJsonValue json;
        bool isNumber() const { return json.isDouble() || json.isBool(); }
    };
    struct Cell {
        int row = 0;
        int kind = 0;
        Value value;
    };
    struct Error {
        int32_t number = 0;
        QString description;
    };
    enum class Completion { DuringPost, NextPump, After, Never };

    // What the host leaves in its core data when a command completes, and when it completes.
    struct Answer {
        std::optional<Value> S0, S0D, s7, s8, s10, S11, S4;
        std::vector<Cell> cells;
        std::optional<Completion> completion;
        int afterMs = 0;
        // The post raises this instead of being accepted.
        std::optional<Error> raises;
    };
    struct Rule {
        QString text;      // exact text (a list: its elements joined by " | ")
        QString pattern;   // or a regular expression over the whole text
        bool priorityKeepsOutstanding = false;
        std::vector<Answer> answers; // consumed in order, the last repeating
    };

    struct Trigger {
        enum class Kind { Page, Message, Wait, Window };
        Kind kind = Kind::Page;
        int page = 0;
        QString messageText;        // contained in the message's text
        std::optional<int16_t> answer;
        int wait = 0;               // the n-th command the agent posts
        QString window;             // a call of the wizard window ("SetExtras")
        int nth = 0;                // 0: every occurrence
    };
    struct Action {
        enum class Kind {
            Finish, Repeat, Cancel, Axis, Report, Offset, Offset2, PointsNeeded, DeletePoint, Dcc,
            Qualify, Teach, Terminate, Call, Put, Rename, Cell, Drive
        };
        Kind kind = Kind::Finish;
        double number = 0;                 // axis index, offset, points needed
        std::optional<bool> flag;          // report box, qualify option (none: toggle); a cell
                                           // confirmed with Enter rather than left
        QJsonValue source;                 // as the file spells it, for the transcript
        // A host call or put: the member's path from the agent ("Report.FeatureName"), its
        // arguments (indexes for a put) and the value put. A rename: the new name. A cell: the
        // row and column mnemonics.
        QString target;
        QString column;
        QJsonArray args;
        QJsonValue value;
    };
    struct OperatorRule {
        Trigger when;
        std::vector<Action> actions;
    };

    QString name;
    QString description;
    QString command;
    int32_t language = 1033;
    QString userKey = QStringLiteral("Users\\Operator");
    QStringList registryFiles;             // .reg files imported first (relative to the scenario)
    QString registry;                      // .reg text
    std::optional<QString> programInformation;
    // How the host's program information file can be used: it may be read-only, or named but
    // missing.
    enum class FileAccess { Writable, ReadOnly, Missing };
    FileAccess programInformationAccess = FileAccess::Writable;
    // The number locale of the run ("de_DE"); empty: "C", so transcripts do not depend on the
    // machine.
    QString locale;
    std::vector<std::pair<QString, QJsonValue>> machine; // MachineProperty answers (bool or null)

    // Initial core data.
    bool online = true;
    bool inches = false;
    int16_t linearPlaces = 3, angularPlaces = 4;
    int16_t plane = 2;
    int16_t featureCode = 0;
    double altitude = 10.0, clearance = 2.0;
    bool snapshot = false;
    bool limitTolerancing = false;
    int32_t dataAddress = 0;
    std::vector<Cell> cells;

    std::vector<Rule> rules;
    // "host": "simulated": a simulated machine answers every command, measuring a feature of
    // its workpiece with a probe of the given radius; noise in micrometres, seeded.
    struct Simulation {
        QString feature; // empty: the workpiece's feature for the command's keyword
        double probeRadius = 1.0;
        uint64_t seed = 0;
        double formMicrometres = 0;
        double probingMicrometres = 0;
    };
    std::optional<Simulation> simulation;
    std::vector<std::pair<QString, Error>> memberErrors; // "CommandPost", "XOB.S6A", ...
    std::optional<int16_t> makeCommandList;             // the feature library's forced result
    // Records the feature library's AppendRecord refuses: an exact text or a pattern over the
    // whole text.
    struct RecordMatch {
        QString text;
        QString pattern;
    };
    std::vector<RecordMatch> refuseRecords;

    std::vector<OperatorRule> operatorRules;
    int64_t timeLimitMs = 10000;
};

} // namespace quorvane
