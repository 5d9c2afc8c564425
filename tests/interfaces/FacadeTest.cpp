// The facades must call the host's members by the right names, kinds and argument orders: a
// recording object that accepts any member shows exactly what went over the boundary.
#include "automation/AutomationError.h"
#include "automation/VariantArray.h"
#include "interfaces/CoreData.h"
#include "interfaces/FeatureLibrary.h"
#include "interfaces/HostContext.h"
#include "interfaces/KeyPadFacade.h"
#include "interfaces/ReportFacade.h"
#include "interfaces/TolSchemeFacade.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace quorvane {
namespace {

class Recorder : public Dispatch {
public:
    QString typeName() const override { return QStringLiteral("_Recorder"); }
    std::span<const MemberDescription> members() const override { return m_members; }
    // A match needs both the same name (exact, case-sensitive comparison) and a kind within the
    // requested flags. A name seen before under another kind therefore gets a second entry with a
    // new id.
    int32_t idOfName(QStringView name, InvokeFlags kinds) const override
    {
        // Every name exists with every kind; ids are handed out as names are seen.
        for (const auto &m : m_members)
            if (m.name == name && (flag(m.kind) & kinds))
                return m.dispId;
        // When several kinds are requested, the first one in the order method, get, put,
        // put-by-reference is chosen. If none of them is requested, Method is used.
        InvokeKind kind = InvokeKind::Method;
        for (InvokeKind k : {InvokeKind::Method, InvokeKind::PropertyGet, InvokeKind::PropertyPut, InvokeKind::PropertyPutRef})
            if (flag(k) & kinds) {
                kind = k;
                break;
            }
        // The id is the new size, so ids start at 1 and always equal index plus one, which invoke
        // relies on to find the name.
        m_members.push_back({name.toString(), kind, {}, VarType::Empty, int32_t(m_members.size() + 1)});
        return m_members.back().dispId;
    }
    Variant invoke(int32_t id, InvokeKind kind, std::span<Variant> args) override
    {
        QStringList parts;
        for (const Variant &a : args)
            parts << debugText(a);
        // The dispatch id is mapped back to its name by subtracting one, as set up in idOfName.
        const QString &name = m_members[std::size_t(id - 1)].name;
        log << QStringLiteral("%1 %2(%3)").arg(invokeKindName(kind), name, parts.join(u", "));
        // The hook runs before the result is returned, so it can overwrite args the way a
        // by-reference output would, and the facade then reads those values back.
        if (auto it = byRef.find(name); it != byRef.end())
            it->second(args);
        auto r = results.find(name);
        return r == results.end() ? Variant() : r->second;
    }

    QStringList log;
    std::map<QString, Variant> results;
    std::map<QString, std::function<void(std::span<Variant>)>> byRef;

private:
    // The list is mutable because idOfName is const but still has to register names it has not
    // seen.
    mutable std::vector<MemberDescription> m_members;
};

TEST(HostContextFacade, CallsInTheHostsArgumentOrder)
{
    auto rec = std::make_shared<Recorder>();
    // The answer is a string, yet commandPost must return the integer 17, so this checks that the
    // facade converts whatever type the host answers with.
    rec->results[QStringLiteral("CommandPost")] = QStringLiteral("17"); // hosts may answer any type
    rec->results[QStringLiteral("MachineProperty")] = Variant::null();
    HostContext context(rec);
    EXPECT_EQ(context.commandPost(Variant(VariantArray{"CB INTERNAL", "MN"}), true, false), 17);
    context.commandPostPriority(QStringLiteral("%&17=1"));
    context.commandAbort(17);
    context.setInstructionAccumulator(Variant(VariantArray{"2", "GO X1"}));
    context.agentComplete(true);
    EXPECT_TRUE(context.machineProperty(QStringLiteral("DCCAvailable")).isNull());
    // The log pins each member's kind, its name's spelling and every argument's Variant type, for
    // example Long for the abort id and a put for InstructionAccumulator.
    EXPECT_EQ(rec->log, QStringList({
        "method CommandPost(Array[0..1], Boolean(True), Boolean(False))",
        "method CommandPostPriority(String(\"%&17=1\"))",
        "method CommandAbort(Long(17))",
        "put InstructionAccumulator(Array[0..1])",
        "method AgentComplete(Boolean(True))",
        "method MachineProperty(String(\"DCCAvailable\"))",
    }));
}

TEST(CoreDataFacade, ReadsRegistersAndTheResultTable)
{
    auto rec = std::make_shared<Recorder>();
    rec->results[QStringLiteral("S6A")] = 3;
    rec->results[QStringLiteral("s")] = 12.5;
    CoreData xob(rec);
    // s6a passes its index as an Integer variant, and s passes two 16-bit indexes; the log below
    // shows both.
    EXPECT_EQ(xob.s6a(1), 3);
    EXPECT_EQ(xob.s(int16_t(5), int16_t(0)).toDouble(), 12.5);
    xob.setS0d(QStringLiteral("ext"));
    EXPECT_EQ(rec->log, QStringList({"method S6A(Integer(1))", "method s(Integer(5), Integer(0))", "put S0D(String(\"ext\"))"}));
}

TEST(FeatureLibraryFacade, ByReferenceResultsAndRecords)
{
    auto rec = std::make_shared<Recorder>();
    // The hook writes the three coordinates into the first three arguments, which stand in for
    // by-reference outputs of GetFirstPosition.
    rec->byRef[QStringLiteral("GetFirstPosition")] = [](std::span<Variant> a) {
        a[0] = 1.5;
        a[1] = 2.5;
        a[2] = -3.0;
    };
    rec->byRef[QStringLiteral("GetNextRecord")] = [](std::span<Variant> a) {
        // GetNextRecord returns its record as an array of flags, text and key in the first
        // argument; getNextRecord unpacks that array into the Record fields.
        a[0] = Variant(VariantArray{int32_t(256 | 1), "PT", 42});
    };
    rec->results[QStringLiteral("GetNextRecord")] = true;
    FeatureLibrary vrd(rec);
    const auto p = vrd.firstPosition();
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[2], -3.0);
    FeatureLibrary::Record record;
    ASSERT_TRUE(vrd.getNextRecord(record));
    EXPECT_EQ(record.flags, 257);
    EXPECT_EQ(record.text, "PT");
    EXPECT_EQ(record.key, 42);
    vrd.insertRecordByKey(2, QStringLiteral("GO"), 42);
    EXPECT_EQ(rec->log.last(), "method InsertRecordByKey(Integer(2), String(\"GO\"), Long(42))");
}

TEST(LateBoundObject, NothingRaises91)
{
    // A default-constructed HostContext has no object, so any member call must raise
    // AutomationError number 91 rather than return.
    HostContext none;
    try {
        none.userKey();
        FAIL();
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 91);
    }
}

TEST(ServiceFacades, ReportSchemeAndKeyPadAreCalledByTheirMembers)
{
    auto rec = std::make_shared<Recorder>();
    rec->results[QStringLiteral("FeatureName")] = QStringLiteral("CIR1");
    rec->results[QStringLiteral("CreateRptCmd")] = QStringLiteral("%?#A");
    rec->results[QStringLiteral("GetLong")] = QStringLiteral("12");
    const ReportFacade report(rec);
    // initialize sends Integer(0) ahead of the object, as the first log line shows.
    report.initialize(rec);
    report.setGuess(true);
    report.internalSetup();
    // The property name passed to setInclude is used as-is as the member that is put.
    report.setInclude(u"IncludeGraph", false);
    report.setActualsOnly(false);
    report.finishProcessing();
    EXPECT_EQ(report.featureName(), "CIR1");
    EXPECT_EQ(report.createRptCmd(), "%?#A");
    report.terminate();
    const TolSchemeFacade scheme(rec);
    scheme.setCurrentFeature(2);
    scheme.setTolerances(0.1, 0.2, 0.3, 0.5);
    const KeyPadFacade keypad(rec);
    EXPECT_EQ(keypad.getLong(QStringLiteral("Points"), 5), 12);
    keypad.setSecure(true);
    // Joining both lists with newlines makes gtest show a failure as readable multi-line text.
    EXPECT_EQ(rec->log.join(u'\n').toStdString(), QStringList({
        "method Initialize(Integer(0), Object(_Recorder))",
        "put Guess(Boolean(True))",
        "method InternalSetup()",
        "put IncludeGraph(Boolean(False))",
        "put ActualsOnly(Boolean(False))",
        "method FinishProcessing()",
        "get FeatureName()",
        "method CreateRptCmd()",
        "method Terminate()",
        "method SetCurrentFeature(Integer(2))",
        "method SetTolerances(Double(0.1), Double(0.2), Double(0.3), Double(0.5))",
        "method GetLong(String(\"Points\"), Long(5))",
        "put Secure(Boolean(True))",
    }).join(u'\n').toStdString());
}

} // namespace
} // namespace quorvane
