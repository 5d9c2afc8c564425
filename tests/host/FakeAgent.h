#pragma once

// An agent as the host sees it: it takes completions and remembers what it was told.

#include "automation/DispatchObject.h"

#include <functional>
#include <vector>

namespace quorvane::test {

class FakeAgent : public DispatchObject<FakeAgent> {
public:
    static const DispatchTable<FakeAgent> &dispatchTable()
    {
        static const DispatchTable<FakeAgent> table(QStringLiteral("_FakeAgent"), {
            Members::method("Initialize", {{"obj", VarType::Object, true}, {"sCmd", VarType::String, true}},
                            VarType::Boolean, [](FakeAgent &a, Args &args) -> Variant {
                                a.context = args[0].toObject();
                                a.commandString = args[1].toString();
                                return a.initializeResult;
                            }),
            Members::method("Terminate", {}, VarType::Empty,
                            [](FakeAgent &a, Args &) -> Variant { ++a.terminated; return {}; }),
            Members::method("CommandComplete", {{"lId", VarType::Int32, true}}, VarType::Empty,
                            [](FakeAgent &a, Args &args) -> Variant {
                                a.completed.push_back(args[0].toInt32());
                                if (a.onComplete)
                                    a.onComplete(args[0].toInt32());
                                return {};
                            }),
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
