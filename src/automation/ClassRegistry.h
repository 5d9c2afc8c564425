#pragma once

#include "automation/Dispatch.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvane {

// Something that can create objects by class name: the in-process factories below, or, later, a
// provider that reaches classes served by other processes.
class ClassProvider {
public:
    virtual ~ClassProvider() = default;
    virtual bool provides(QStringView progId) const = 0;
    virtual DispatchPtr create(QStringView progId) = 0;
    virtual QStringList progIds() const = 0;
};

// Creation by class name ("VRDLibrary.VRDLibrary", "Quorvane.Measure", ...). Names compare
// without case. A process-wide object: classes register once at start-up; tests replace a
// class for their own lifetime with a Registration.
class ClassRegistry {
public:
    using Factory = std::function<DispatchPtr()>;

    static ClassRegistry &instance();

    // Registers (or replaces) a class. Returns the factory it replaced, if any.
    Factory registerClass(const QString &progId, Factory factory);
    void unregisterClass(const QString &progId);
    void addProvider(std::shared_ptr<ClassProvider> provider);
    void removeProvider(const std::shared_ptr<ClassProvider> &provider);

    bool isRegistered(QStringView progId) const;
    // Raises 429 for a class nobody provides or whose factory fails or returns nothing. `client`
    // (see clientClasses) is asked first.
    DispatchPtr create(QStringView progId, const std::shared_ptr<ClassProvider> &client = {}) const;
    QStringList progIds() const;

    // The classes of the client being served, asked before the registry's own. A process that
    // serves several clients gives each its own host classes: while an object is made for a
    // client or a call of that client is served, this slot holds that client's classes (swap it
    // with ScopedOverride), and an object that creates classes later keeps the value it saw when
    // it was made, so its work never lands at another client. Empty: the registry alone.
    std::shared_ptr<ClassProvider> &clientClasses() { return m_clientClasses; }

    // Registers a class for the lifetime of the object and restores what was there before.
    class Registration {
    public:
        Registration(QString progId, Factory factory);
        ~Registration();
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

    private:
        QString m_progId;
        Factory m_previous;
    };

private:
    struct CaseInsensitiveLess {
        bool operator()(const QString &a, const QString &b) const
        {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };
    mutable std::mutex m_mutex;
    std::map<QString, Factory, CaseInsensitiveLess> m_factories;
    std::vector<std::shared_ptr<ClassProvider>> m_providers;
    std::shared_ptr<ClassProvider> m_clientClasses;
};

// CreateObject: the one way the agent creates objects by class name; the classes of the client
// being served come first.
DispatchPtr createObject(QStringView progId);
// The same for an object that serves one client: `client` are the classes it saw when it was made.
DispatchPtr createObject(QStringView progId, const std::shared_ptr<ClassProvider> &client);

} // namespace quorvane
