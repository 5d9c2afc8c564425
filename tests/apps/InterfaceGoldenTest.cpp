// Every automation interface is a contract: hosts call members by dispatch id and by name, and
// the declared types become wire signatures. Each class's listing is checked in below
// tests/data/interfaces; a change to a table shows up as a change to its listing file.
#include "AllClasses.h"

#include "automation/ClassRegistry.h"
#include "automation/InterfaceListing.h"
#include "graphics/RecordingDeviceContext.h"
#include "graphics/RecordingSurface.h"
#include "host/ScriptedHost.h"
#include "results/RptResults.h"
#include "results/TolScheme.h"
#include "ui/ContextServerStandIn.h"
#ifdef QUORVANE_GRAPHICS_RASTER
#include "graphics/DeviceContext.h"
#include "graphics/RasterSurface.h"
#endif

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace quorvane {
namespace {

// A class whose interface has a listing, and how to get an object of it (null when this build
// leaves the class out).
struct Subject {
    QString name; // the listing file's name: the class name for creatable classes
    std::function<DispatchPtr()> make;
};
void PrintTo(const Subject &s, std::ostream *os) { *os << s.name.toStdString(); }

// The classes hosts reach without creating them by name: objects the agent hands out and the
// stand-ins for what the host provides.
std::vector<Subject> handedOutClasses()
{
    std::vector<Subject> list{
        {"Quorvane.TolScheme", [] { return std::make_shared<TolScheme>(); }},
        {"Quorvane.RptResults", [] { return std::make_shared<RptResults>([](int32_t) { return QString(); }); }},
        {"HostContext", [] {
             auto host = std::make_shared<ScriptedHost>();
             return host->context();
         }},
        {"RecordingSurface", [] { return std::make_shared<RecordingSurface>(); }},
        {"RecordingDeviceContext", [] { return RecordingSurface().get(u"hdc").toObject(); }},
        {"Ostrel.Application", [] {
             ContextServerStandIn::Scope scope(ContextServerStandIn::Answer::Online);
             return createObject(ContextServerStandIn::ProgId);
         }},
        {"Ostrel.Application.Context", [] {
             ContextServerStandIn::Scope scope(ContextServerStandIn::Answer::Online);
             return createObject(ContextServerStandIn::ProgId)->call(u"GetContext", "Orlenda\\Online").toObject();
         }},
        {"RasterSurface", nullptr},
        {"DeviceContext", nullptr},
    };
#ifdef QUORVANE_GRAPHICS_RASTER
    list[list.size() - 2].make = [] { return std::make_shared<RasterSurface>(QSize(8, 8), 15, 15); };
    list[list.size() - 1].make = [] { return RasterSurface(QSize(8, 8), 15, 15).deviceContext(); };
#endif
    return list;
}

std::vector<Subject> allClasses()
{
    registerAllClasses();
    std::vector<Subject> list;
    for (const QString &id : ClassRegistry::instance().progIds())
        list.push_back({id, [id] {
                            ScriptedHost host; // serves the core-data object, as the host application does
                            return createObject(id);
                        }});
    for (Subject &s : handedOutClasses())
        list.push_back(std::move(s));
    return list;
}

QDir listingDir() { return QDir(QStringLiteral(QUORVANE_INTERFACE_LISTINGS)); }

class InterfaceListing : public ::testing::TestWithParam<Subject> {};

TEST_P(InterfaceListing, MatchesItsCheckedInListing)
{
    const Subject &subject = GetParam();
    if (!subject.make)
        GTEST_SKIP() << "not in this build";
    const DispatchPtr object = subject.make();
    ASSERT_TRUE(object);
    const QString actual = interfaceListing(*object).join(u'\n') + u'\n';

    QFile file(listingDir().filePath(subject.name + QStringLiteral(".txt")));
    // After a deliberate interface change: QUORVANE_WRITE_LISTINGS=1 writes the listings anew, for review.
    if (qEnvironmentVariableIsSet("QUORVANE_WRITE_LISTINGS")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
        file.write(actual.toUtf8());
        GTEST_SKIP() << "wrote " << file.fileName().toStdString();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text))
        << "no listing " << file.fileName().toStdString() << "; this class's interface is:\n"
        << actual.toStdString();
    const QString expected = QString::fromUtf8(file.readAll());
    EXPECT_EQ(actual.toStdString(), expected.toStdString())
        << "The interface of " << subject.name.toStdString() << " differs from " << file.fileName().toStdString()
        << ". Member order, kinds and types are a contract with every host: change the listing only for a"
           " deliberate interface change (QUORVANE_WRITE_LISTINGS=1 rewrites them).";
}

INSTANTIATE_TEST_SUITE_P(Classes, InterfaceListing, ::testing::ValuesIn(allClasses()),
                         [](const ::testing::TestParamInfo<Subject> &info) {
                             QString name = info.param.name;
                             name.replace(u'.', u'_');
                             return name.toStdString();
                         });

TEST(InterfaceListings, BelongToAClass)
{
    QStringList known;
    for (const Subject &s : allClasses())
        known << s.name + QStringLiteral(".txt");
    const QStringList files = listingDir().entryList({QStringLiteral("*.txt")}, QDir::Files);
    EXPECT_FALSE(files.isEmpty());
    for (const QString &file : files)
        EXPECT_TRUE(known.contains(file)) << file.toStdString() << " lists no class this test knows";
}

} // namespace
} // namespace quorvane
