#pragma once

#include "automation/ClassRegistry.h"
#include "automation/DispatchObject.h"

#include <QStringList>

#include <memory>

namespace quorvane {

// Stands in for the maker's context server "Ostrel.Application" where it isn't installed, so that
// tests and scripted runs can decide what the screen scaling finds: a host running online, one
// running offline, or none. Its one member, GetContext(name), returns a context object for
// "Orlenda\Online" or "Orlenda\Offline" (whichever the answer names, without case) and nothing for
// any other name.
class ContextServerStandIn : public DispatchObject<ContextServerStandIn> {
public:
    enum class Answer { Online, Offline, None };

    static const QString ProgId; // "Ostrel.Application"

    // What every server created under one registration shares: its answer, the context names
    // asked in order, and how many servers and contexts are still alive.
    struct Shared {
        Answer answer = Answer::None;
        QStringList requests;
        int alive = 0;
    };

    explicit ContextServerStandIn(std::shared_ptr<Shared> shared);
    ~ContextServerStandIn() override;

    DispatchPtr GetContext(const QString &name);

    static const DispatchTable<ContextServerStandIn> &dispatchTable();

    // Makes "Ostrel.Application" creatable for the rest of the process, answering `answer`.
    // Returns the shared state, so that the answer can be changed later.
    static std::shared_ptr<Shared> registerClass(Answer answer);

    // The same for the lifetime of the scope; the class that was registered before comes back.
    class Scope {
    public:
        explicit Scope(Answer answer);
        Shared &shared() { return *m_shared; }

    private:
        std::shared_ptr<Shared> m_shared;
        ClassRegistry::Registration m_registration;
    };

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace quorvane
