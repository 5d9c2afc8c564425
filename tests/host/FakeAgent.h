/*
 * Stands in for an agent object behind the dispatch interface: the host calls Initialize,
 * CommandComplete and Terminate by name, and the test reads back what each call left in the public
 * fields.
 */
#pragma once

// An agent as the host sees it: it takes completions and remembers what it was told.

#include "automation/Bind.h"
#include "automation/DispatchObject.h"

#include <functional>
#include <vector>

namespace quorvane::test {

class FakeAgent : public DispatchObject<FakeAgent> {
public:
    static const DispatchTable<FakeAgent> &dispatchTable()
    {
        // Built once and shared by every FakeAgent; callers look members up by these names.
        static const DispatchTable<FakeAgent> table(QStringLiteral("_FakeAgent"), {
            Bind::method("Initialize",
                         [](FakeAgent &a, DispatchPtr &obj, QString &cmd) {
                             a.context = obj;
                             a.commandString = cmd;
                             // Context and command are stored even when the preset answer reports
                             // failure.
                             return a.initializeResult;
                         },
                         {"obj", "sCmd"}),
            Bind::method("Terminate", [](FakeAgent &a) { ++a.terminated; }),
            Bind::method("CommandComplete",
                         [](FakeAgent &a, int32_t &id) {
                             // The id is recorded before the hook runs, so a hook that inspects
                             // completed already sees it.
                             a.completed.push_back(id);
                             if (a.onComplete)
                                 a.onComplete(id);
                         },
                         {"lId"}),
        });
        return table;
    }

    std::vector<int32_t> completed;
    std::function<void(int32_t)> onComplete;
    DispatchPtr context;
    QString commandString;
    bool initializeResult = true;
    int terminated = 0;
};

} // namespace quorvane::test
