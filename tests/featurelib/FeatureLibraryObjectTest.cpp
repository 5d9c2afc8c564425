/*
 * Drives the feature library through the facade an agent uses, with the object created by its
 * registered class name. It also reaches the underlying FeatureLibraryObject to inspect its
 * feature and command list or to inject results. The cases cover point counting, which settings
 * survive newFeature, taught inserts at the insertion point, and record read-out with its array
 * form. They also cover makeCommandList failure codes, refused records, the call observer, and the
 * need for a successful Initialize.
 */
#include "AutomationTesting.h"
#include "RecordLines.h"

#include "automation/ClassRegistry.h"
#include "automation/NumberLocale.h"
#include "automation/VariantArray.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "featurelib/FeatureLibraryObject.h"
#include "interfaces/FeatureLibrary.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::errorOf;

using test::recordLines;
using Lines = std::vector<std::string>;


// The library as the agent reaches it: created by class name, called through the facade.
class Library : public ::testing::Test {
protected:
    // Registration runs once for the suite, so createObject can find the class by name.
    static void SetUpTestSuite() { registerFeatureLibraryClasses(); }
    Library() : vrd(createObject(u"VRDLibrary.VRDLibrary"))
    {
        EXPECT_TRUE(vrd.initialize());
    }
    // The cast holds because the registered class creates a FeatureLibraryObject.
    FeatureLibraryObject &object() { return static_cast<FeatureLibraryObject &>(*vrd.object()); }

    // What the agent does with its pending teach inserts: find the insertion point, insert there.
    void insertTaught(int16_t kind, const QString &text)
    {
        vrd.resetCommandList();
        // Stays 0 when no record carries the insertion flag.
        int32_t key = 0;
        FeatureLibrary::Record r;
        while (vrd.getNextRecord(r))
            if (r.flags & FeatureLibrary::InsertionKeyFlag) {
                key = r.key;
                break;
            }
        vrd.insertRecordByKey(kind, text, key);
    }
    // The texts the agent posts and copies into the finished instruction block.
    std::vector<std::string> instructions()
    {
        vrd.resetCommandList();
        std::vector<std::string> texts;
        FeatureLibrary::Record r;
        // Keeps records whose 4 bit is clear and whose 1 or 2 bit is set: the 4|Point header and
        // the empty 256 record are skipped, while a record with flags 1 is kept.
        while (vrd.getNextRecord(r))
            if ((r.flags & 4) == 0 && (r.flags & 3) != 0)
                texts.push_back(r.text.toStdString());
        return texts;
    }

    FeatureLibrary vrd;
};

TEST_F(Library, CountsPointsAsTheyAreAddedAndDeleted)
{
    vrd.newFeature(2);
    // Deleting from an empty feature answers 0; each call answers the count that remains.
    EXPECT_EQ(vrd.deletePoint(), 0);
    EXPECT_EQ(vrd.addPoint(1, 0, 0), 1);
    EXPECT_EQ(vrd.addPoint(0, 1, 0), 2);
    EXPECT_EQ(vrd.addPoint(-1, 0, 0), 3);
    EXPECT_EQ(vrd.deletePoint(), 2);
    EXPECT_EQ(object().feature().points.back(), (MeasuredFeature::Triple{0, 1, 0}));
    // A new feature starts with no points.
    vrd.newFeature(9);
    EXPECT_EQ(vrd.deletePoint(), 0);
}

TEST_F(Library, KeepsTheSetUpAcrossFeaturesButNotTheFeature)
{
    vrd.newFeature(2);
    vrd.setLinearResolution(4);
    vrd.setAutoMode(true);
    vrd.setActivePlane("YZ");
    vrd.setProbeCompType("int");
    vrd.setDiameter(25.4);
    vrd.addPoint(1, 2, 3);
    // Plane, resolution and automatic mode carry over to the new feature; the compensation side
    // returns to "off", the diameter returns to 0 and the points are dropped.
    vrd.newFeature(11);
    EXPECT_EQ(vrd.activePlane(), "YZ");
    EXPECT_EQ(object().feature().linearResolution, 4);
    EXPECT_TRUE(object().feature().autoMode);
    EXPECT_EQ(vrd.probeCompType(), "off");
    EXPECT_EQ(vrd.diameter(), 0.0);
    EXPECT_TRUE(object().feature().points.empty());
}

TEST_F(Library, HandsMeasuredValuesBackByReference)
{
    vrd.newFeature(5);
    vrd.setFirstPosition(1.5, -2, 3);
    vrd.setDirectionVector(0, 0, 1);
    vrd.setOffset(0.5);
    vrd.setOffset2(-0.25);
    vrd.setDiameter2(8);
    EXPECT_EQ(vrd.firstPosition(), (std::array<double, 3>{1.5, -2, 3}));
    EXPECT_EQ(vrd.directionVector(), (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(vrd.offset(), 0.5);
    EXPECT_EQ(vrd.offset2(), -0.25);
    EXPECT_EQ(vrd.diameter2(), 8.0);
}

TEST_F(Library, TaughtTouchesGoInAtTheInsertionPointInTheirOrder)
{
    vrd.newFeature(9);
    vrd.setAutoMode(true);
    vrd.setTeachMode(true);
    vrd.setProbeCompState(true);
    vrd.setProbeCompType("+z");
    for (int i = 0; i < 3; ++i)
        vrd.addPoint(i, 0, 0);
    // makeCommandList needs computed data; it answers 0 when the list is made.
    vrd.computeFeatureData();
    ASSERT_EQ(vrd.makeCommandList(3), 0);
    insertTaught(11, "AM X0.000,Y0.000,Z20.000");
    insertTaught(75, "SU INTERNAL,X0.000,Y0.000,Z0.000");
    insertTaught(75, "SU INTERNAL,X1.000,Y0.000,Z0.000");
    // Each insert goes in front of the 256 record, so the inserted records keep their call order
    // ahead of it.
    EXPECT_EQ(recordLines(object().commandList().records()),
              (Lines{"4|Plane", "1|ST 0,0,0,2,0,0,1", "1|CB INTERNAL", "1|MN", "11|AM X0.000,Y0.000,Z20.000",
                     "75|SU INTERNAL,X0.000,Y0.000,Z0.000", "75|SU INTERNAL,X1.000,Y0.000,Z0.000", "256|",
                     "1|BP INTERNAL, +z"}));
}

TEST_F(Library, TheFinishingReadOutSeesAppendedRecordsAndOnlyInstructions)
{
    vrd.newFeature(1);
    vrd.addPoint(1, 2, 3);
    vrd.computeFeatureData();
    ASSERT_EQ(vrd.makeCommandList(1), 0);
    FeatureLibrary::Record r;
    // Drains the cursor, so the append below lands after the last record read.
    while (vrd.getNextRecord(r)) {
    }
    EXPECT_GT(vrd.appendRecord(1, "SF PNT1"), 0);
    ASSERT_TRUE(vrd.getNextRecord(r));
    EXPECT_EQ(r.text, "SF PNT1");
    EXPECT_EQ(r.flags, 1);
    EXPECT_FALSE(vrd.getNextRecord(r));
    // After finishing, appends answer 0, but the list can still be rewound and read in full.
    vrd.finishCommandList();
    EXPECT_EQ(vrd.appendRecord(1, "SF late"), 0);
    EXPECT_EQ(instructions(),
              (std::vector<std::string>{"ST 0,0,0", "CB INTERNAL", "MN", "QQ $CRI", "RB 1,INTERNAL", "SF PNT1"}));
}

TEST_F(Library, ARecordIsAnArrayOfFlagsTextAndKey)
{
    vrd.appendRecord(3, "QP");
    vrd.resetCommandList();
    Variant raw = "untouched at the end";
    // The record comes back as a zero-based array of flags, text and key; QP was the first record,
    // so its key is 1.
    ASSERT_TRUE(vrd.getNextRecord(raw));
    const VariantArray &a = raw.array();
    EXPECT_EQ(a.lowerBound(), 0);
    EXPECT_EQ(a.at(0), Variant(3));
    EXPECT_EQ(a.at(1), Variant("QP"));
    EXPECT_EQ(a.at(2), Variant(1));
    Variant end = "untouched at the end";
    // At the end the call answers false and leaves the Variant as it was.
    EXPECT_FALSE(vrd.getNextRecord(end));
    EXPECT_EQ(end, Variant("untouched at the end"));
}

TEST_F(Library, MakeCommandListAnswersItsFailureCodes)
{
    EXPECT_EQ(vrd.makeCommandList(3), 2); // no feature yet
    vrd.newFeature(2);
    // Two points are too few for a circle (code 1). With three, the feature is not yet computed
    // (code 3), so the point count is checked first.
    EXPECT_EQ(vrd.makeCommandList(2), 1);
    EXPECT_EQ(vrd.makeCommandList(3), 3);
    vrd.setAutoMode(true);
    vrd.addPoint(0, 0, 0);
    vrd.computeFeatureData();
    // Automatic mode with one held touch for three points answers 4.
    EXPECT_EQ(vrd.makeCommandList(3), 4);
    vrd.addPoint(1, 0, 0);
    vrd.addPoint(0, 1, 0);
    EXPECT_EQ(vrd.makeCommandList(3), 3); // new touches: computed data is stale
    vrd.computeFeatureData();
    EXPECT_EQ(vrd.makeCommandList(3), 0);
    // Overrides the answer regardless of the feature's state.
    object().forceMakeCommandListResult(7);
    EXPECT_EQ(vrd.makeCommandList(3), 7);
}

TEST_F(Library, ARefusedRecordIsAnsweredZeroAndNotAppended)
{
    // The predicate rejects any text that starts with "SF ".
    object().refuseRecords([](const QString &text) { return text.startsWith(u"SF "); });
    EXPECT_GT(vrd.appendRecord(1, "RP %:X"), 0);
    EXPECT_EQ(vrd.appendRecord(1, "SF PNT1"), 0);
    EXPECT_EQ(instructions(), (std::vector<std::string>{"RP %:X"}));
}

TEST_F(Library, AnObserverSeesEveryCallWithItsArgumentsAndResult)
{
    // Fixes the decimal separator to '.', so 2.5 is written as "2.5" whatever the locale.
    const NumberLocale::Scope pointDecimal(NumberLocale(u'.', u',')); // the observer writes CStr text
    std::vector<std::string> seen;
    object().setCallObserver([&](const QString &member, InvokeKind kind, std::span<const Variant> args,
                                 const Variant &result) {
        std::string line = member.toStdString() + (kind == InvokeKind::PropertyPut ? " = " : " (");
        for (const Variant &v : args)
            line += v.toString().toStdString() + " ";
        seen.push_back(line + "-> " + result.toString().toStdString());
    });
    vrd.newFeature(1);
    vrd.setDiameter(2.5);
    vrd.appendRecord(1, "SF A");
    // NewFeature and the Diameter put give empty results; AppendRecord gives the new key.
    EXPECT_EQ(seen, (std::vector<std::string>{"NewFeature (1 -> ", "Diameter = 2.5 -> ", "AppendRecord (1 SF A -> 1"}));
}

TEST_F(Library, IsUsableOnlyBetweenInitializeAndTerminate)
{
    vrd.newFeature(2);
    vrd.addPoint(1, 1, 1);
    // 14 and 0 lie outside the type numbers Point = 1 to Width = 13 and are refused.
    EXPECT_EQ(errorOf([&] { vrd.newFeature(14); }), errors::InvalidCall);
    EXPECT_EQ(errorOf([&] { vrd.newFeature(0); }), errors::InvalidCall);
    vrd.terminate();
    EXPECT_EQ(errorOf([&] { vrd.addPoint(1, 1, 1); }), errors::InvalidCall);
    EXPECT_TRUE(vrd.initialize());
    // Terminate drops the feature, so after a new Initialize there is none and makeCommandList
    // answers 2.
    EXPECT_EQ(vrd.makeCommandList(3), 2); // the feature went with Terminate
}

TEST(FeatureLibraryObject, CanRefuseToInitialize)
{
    auto object = std::make_shared<FeatureLibraryObject>();
    // With Initialize answering false the object stays unusable, and calls such as NewFeature
    // raise InvalidCall.
    object->setInitializeResult(false);
    FeatureLibrary vrd(object);
    EXPECT_FALSE(vrd.initialize());
    EXPECT_EQ(errorOf([&] { vrd.newFeature(1); }), errors::InvalidCall);
}

} // namespace
} // namespace quorvane
