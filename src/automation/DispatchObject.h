#pragma once

#include "automation/AutomationError.h"
#include "automation/MemberTable.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace quorvane {

// The arguments of one call as a handler sees them: every declared parameter is present, the
// optional ones that were not passed as Missing. Writing an argument writes the caller's value
// when the parameter is by reference.
class Args {
public:
    explicit Args(std::span<Variant> values) : m_values(values) {}
    Variant &operator[](std::size_t i) { return m_values[i]; }
    const Variant &operator[](std::size_t i) const { return m_values[i]; }
    std::size_t size() const { return m_values.size(); }
    bool passed(std::size_t i) const { return i < m_values.size() && !m_values[i].isMissing(); }

private:
    std::span<Variant> m_values;
};

// One member of a DispatchTable: how hosts see it and what runs when it is invoked. Handlers may
// carry state (a bound member pointer), so they are function objects rather than plain pointers.
template <typename T>
struct MemberEntry {
    MemberDescription description;
    std::function<Variant(T &self, Args &args)> handler;
};

// One or more adjacent entries of a table: a bound property gives its get and its put in one go.
template <typename T>
class MemberEntries {
public:
    MemberEntries(MemberEntry<T> entry) : m_entries{std::move(entry)} {}
    MemberEntries(std::initializer_list<MemberEntry<T>> entries) : m_entries(entries) {}
    const std::vector<MemberEntry<T>> &entries() const { return m_entries; }

private:
    std::vector<MemberEntry<T>> m_entries;
};

// Declares the members of a class once, in interface order; the dispatch id of a member is its
// position. Entries come from the binder (automation/Bind.h), which derives types, by-reference
// marks and conversions from the C++ signature:
//
//   static const DispatchTable<Foo> table("_Foo", {
//       Bind::method("Run", &Foo::run, {"n"}),
//       Bind::property("Name", &Foo::m_name, "sName"),
//   });
template <typename T>
class DispatchTable {
public:
    using Entry = MemberEntry<T>;

    DispatchTable(QString typeName, std::initializer_list<MemberEntries<T>> groups)
        : m_table(std::move(typeName), descriptions(groups))
    {
        for (const MemberEntries<T> &group : groups)
            for (const Entry &e : group.entries())
                m_handlers.push_back(e.handler);
    }

    const MemberTable &table() const { return m_table; }

    Variant invoke(T &self, int32_t dispId, InvokeKind kind, std::span<Variant> args,
                   const QString &source) const
    {
        const MemberDescription &m = m_table.checkCall(dispId, kind, args.size(), source);
        try {
            if (args.size() == m.params.size()) {
                Args a(args);
                return m_handlers[std::size_t(dispId - 1)](self, a);
            }
            // Omitted optional arguments: pass a full list and copy the given ones back after.
            std::vector<Variant> full(args.begin(), args.end());
            full.resize(m.params.size(), Variant::missing());
            Args a(full);
            Variant result = m_handlers[std::size_t(dispId - 1)](self, a);
            std::copy_n(full.begin(), args.size(), args.begin());
            return result;
        } catch (AutomationError &e) {
            e.setSourceIfEmpty(source);
            throw;
        } catch (const std::exception &e) {
            throw AutomationError(errors::Internal, source, QString::fromUtf8(e.what()));
        }
    }

private:
    static std::vector<MemberDescription> descriptions(std::initializer_list<MemberEntries<T>> groups)
    {
        std::vector<MemberDescription> list;
        for (const MemberEntries<T> &group : groups)
            for (const Entry &e : group.entries())
                list.push_back(e.description);
        return list;
    }

    MemberTable m_table;
    std::vector<std::function<Variant(T &, Args &)>> m_handlers;
};

// Base for classes that declare their members with a DispatchTable: T provides
// `static const DispatchTable<T> &dispatchTable();`.
template <typename T>
class DispatchObject : public Dispatch {
public:
    QString typeName() const override { return T::dispatchTable().table().typeName(); }
    std::span<const MemberDescription> members() const override
    {
        return T::dispatchTable().table().members();
    }
    int32_t idOfName(QStringView name, InvokeFlags kinds) const override
    {
        return T::dispatchTable().table().idOfName(name, kinds);
    }
    Variant invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args) override
    {
        return T::dispatchTable().invoke(static_cast<T &>(*this), dispId, kind, args, errorSource());
    }
};

} // namespace quorvane
