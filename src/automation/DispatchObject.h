#pragma once

#include "automation/AutomationError.h"
#include "automation/MemberTable.h"

#include <array>
#include <initializer_list>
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

// Declares the members of a class once, in interface order, each with its handler:
//
//   static const DispatchTable<Foo> table("_Foo", {
//       Members::method("Run", {{"n", VarType::Int32}}, VarType::Boolean,
//                       [](Foo &self, Args &a) -> Variant { return self.run(a[0].toInt32()); }),
//       Members::get("Name", VarType::String, [](Foo &, Args &) -> Variant { return "Foo"; }),
//   });
template <typename T>
class DispatchTable {
public:
    using Handler = Variant (*)(T &self, Args &args);
    struct Entry {
        MemberDescription description;
        Handler handler;
    };

    DispatchTable(QString typeName, std::initializer_list<Entry> entries)
        : m_table(std::move(typeName), descriptions(entries))
    {
        for (const Entry &e : entries)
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
    static std::vector<MemberDescription> descriptions(std::initializer_list<Entry> entries)
    {
        std::vector<MemberDescription> list;
        for (const Entry &e : entries)
            list.push_back(e.description);
        return list;
    }

    MemberTable m_table;
    std::vector<Handler> m_handlers;
};

// Shorthands for table entries.
struct Members {
    template <typename H>
    static auto method(QString name, std::vector<ParamDescription> params, VarType result, H handler)
    {
        return entryOf(std::move(name), InvokeKind::Method, std::move(params), result, handler);
    }
    template <typename H>
    static auto get(QString name, VarType result, H handler, std::vector<ParamDescription> params = {})
    {
        return entryOf(std::move(name), InvokeKind::PropertyGet, std::move(params), result, handler);
    }
    template <typename H>
    static auto put(QString name, ParamDescription value, H handler)
    {
        return entryOf(std::move(name), InvokeKind::PropertyPut, {std::move(value)}, VarType::Empty, handler);
    }
    template <typename H>
    static auto putRef(QString name, ParamDescription value, H handler)
    {
        return entryOf(std::move(name), InvokeKind::PropertyPutRef, {std::move(value)}, VarType::Empty,
                       handler);
    }

private:
    template <typename H>
    static auto entryOf(QString name, InvokeKind kind, std::vector<ParamDescription> params,
                        VarType result, H handler)
    {
        using T = std::remove_reference_t<typename FirstArg<decltype(+handler)>::type>;
        return typename DispatchTable<T>::Entry{
            MemberDescription{std::move(name), kind, std::move(params), result, 0}, +handler};
    }
    template <typename F>
    struct FirstArg;
    template <typename R, typename A, typename... Rest>
    struct FirstArg<R (*)(A, Rest...)> {
        using type = A;
    };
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
