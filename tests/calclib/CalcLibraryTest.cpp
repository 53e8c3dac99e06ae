/*
 * Tests CalcLibrary, which loads ZETLibShip.dll from a folder and forwards named calls to its
 * exports, and the zet::data free functions that go through the shared CalcLibHandle. Any call on
 * a library that is not loaded, or whose export is absent, must throw CalcLibError with a message
 * naming the export and the library. A reference curve missing from a loaded library is the
 * exception: CallReferenceCurve returns false instead. DEMO_LIBRARY_DIR holds the full demo
 * library, and PARTIAL_LIBRARY_DIR holds one without BoilerCalc, SteamPlantCalc and ShowArrays.
 */
#include "TempFolder.h"

#include "zet/calclib/CalcLibrary.h"
#include "zet/data/CalcLib.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using zet::calclib::CalcLibError;
using zet::calclib::CalcLibrary;

namespace {

const QString DemoDir = QStringLiteral(DEMO_LIBRARY_DIR);
const QString PartialDir = QStringLiteral(PARTIAL_LIBRARY_DIR);

// The message of the CalcLibError that `call` throws; empty when none.
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CalcLibError& e) {
        return e.message();
    }
    return QString();
}

// Pairs an export name with a call that reaches it, so a test can check that each call's error
// names the right export.
struct NamedCall {
    const char* exportName;
    std::function<void(const CalcLibrary&)> call;
};

// Each forwarding method appears once. Any valid arguments serve, since only the thrown message is
// looked at.
const NamedCall EveryCall[] = {
    {"InitiateArrays", [](const CalcLibrary& l) { l.InitiateArrays(); }},
    {"PutAValueIntoArray", [](const CalcLibrary& l) { l.PutAValueIntoArray('B', 11, 1.0); }},
    {"ReturnAValueFromArray", [](const CalcLibrary& l) { l.ReturnAValueFromArray('B', 11); }},
    {"ZETCalcs", [](const CalcLibrary& l) { l.ZETCalcs(); }},
    {"BoilerCalc", [](const CalcLibrary& l) { l.BoilerCalc(); }},
    {"SteamPlantCalc", [](const CalcLibrary& l) { l.SteamPlantCalc(); }},
    {"ShowArrays", [](const CalcLibrary& l) { l.ShowArrays(); }},
    {"REF_PropellerLaw",
     [](const CalcLibrary& l) {
         double y = 0;
         // On an unloaded library even a reference curve call must throw, rather than return false
         // as it does for a curve missing from a loaded library.
         l.CallReferenceCurve(QStringLiteral("REF_PropellerLaw"), 1.0, y);
     }},
};

} // namespace

TEST(CalcLibrary, EveryCallWithoutALibraryNamesTheExportAndTheLibrary)
{
    zet::test::TempFolder empty;
    // Three ways of being unloaded: never loaded, a load from an empty folder that failed, and a
    // load followed by release().
    CalcLibrary neverLoaded;
    CalcLibrary failedLoad;
    EXPECT_FALSE(failedLoad.load(empty.path()));
    EXPECT_FALSE(failedLoad.loadError().isEmpty());
    CalcLibrary released;
    ASSERT_TRUE(released.load(DemoDir));
    released.release();

    for (const CalcLibrary* library : {&neverLoaded, &failedLoad, &released}) {
        EXPECT_FALSE(library->isLoaded());
        // While unloaded, find gives null for any name.
        EXPECT_EQ(library->find("ZETCalcs"), nullptr);
        for (const NamedCall& c : EveryCall) {
            const QString message = errorOf([&] { c.call(*library); });
            EXPECT_TRUE(message.contains(QString::fromLatin1(c.exportName)) &&
                        message.contains(QStringLiteral("ZETLibShip.dll")) &&
                        message.contains(QStringLiteral("not loaded")))
                << c.exportName << ": " << message.toStdString();
        }
    }
}

TEST(CalcLibrary, MissingExportIsReportedAndPresentOnesStillWork)
{
    CalcLibrary library;
    ASSERT_TRUE(library.load(PartialDir)) << library.loadError().toStdString();
    // filePath is the folder joined with "/ZETLibShip.dll".
    EXPECT_EQ(library.filePath(), PartialDir + QStringLiteral("/ZETLibShip.dll"));

    library.InitiateArrays();
    library.PutAValueIntoArray('S', 1, 42.5);
    library.ZETCalcs();
    // ('Z', 0) was never put, so its 1.0 can only come from the library's own ZETCalcs. This shows
    // the call reached the library and that the value put in 'S' survived it.
    EXPECT_EQ(library.ReturnAValueFromArray('S', 1), 42.5);
    EXPECT_EQ(library.ReturnAValueFromArray('Z', 0), 1.0);

    // Each missing export's call is looked up in EveryCall by name; all three names are present
    // there.
    for (const char* missing : {"BoilerCalc", "SteamPlantCalc", "ShowArrays"}) {
        const NamedCall* call = nullptr;
        for (const NamedCall& c : EveryCall)
            if (QLatin1String(c.exportName) == QLatin1String(missing))
                call = &c;
        const QString message = errorOf([&] { call->call(library); });
        // The message must carry the quoted export name, the phrase "ZETLibShip.dll has no such
        // export", and the full file path.
        EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(QLatin1String(missing))) &&
                    message.contains(QStringLiteral("ZETLibShip.dll has no such export")) &&
                    message.contains(library.filePath()))
            << missing << ": " << message.toStdString();
    }
    // The failed calls changed nothing.
    EXPECT_EQ(library.ReturnAValueFromArray('S', 1), 42.5);
}

TEST(CalcLibrary, ReferenceCurveMissingFromTheLibraryIsSkipped)
{
    CalcLibrary library;
    ASSERT_TRUE(library.load(PartialDir));
    double y = -1.0;
    // In the partial library, REF_Line at 3.0 gives 7.0; the call returns true and writes y.
    EXPECT_TRUE(library.CallReferenceCurve(QStringLiteral("REF_Line"), 3.0, y));
    EXPECT_EQ(y, 7.0);
    y = -1.0;
    // An unknown curve returns false and leaves y untouched, as the check after both false calls
    // shows.
    EXPECT_FALSE(library.CallReferenceCurve(QStringLiteral("REF_Missing"), 3.0, y));
    EXPECT_FALSE(library.CallReferenceCurve(QStringLiteral("ref_line"), 3.0, y)); // exact names only
    EXPECT_EQ(y, -1.0);
}

TEST(CalcLibrary, FindsTheFileIgnoringLetterCaseAndRejectsWhatIsNoLibrary)
{
    zet::test::TempFolder folder;
    ASSERT_TRUE(QFile::copy(DemoDir + QStringLiteral("/ZETLibShip.dll"),
                            folder.file(QStringLiteral("ZETLIBSHIP.DLL"))));
    CalcLibrary library;
    // The file is copied as ZETLIBSHIP.DLL and the folder is given with a trailing slash; load
    // must still find it.
    EXPECT_TRUE(library.load(folder.path() + QStringLiteral("/"))) << library.loadError().toStdString();
    EXPECT_NE(library.find("SteamPlantCalc"), nullptr);

    zet::test::TempFolder garbage;
    // The right file name with content that is no shared object. After the failed load, the
    // previously loaded library is no longer loaded either.
    garbage.write(QStringLiteral("ZETLibShip.dll"), QByteArray("MZ not a shared object"));
    EXPECT_FALSE(library.load(garbage.path()));
    EXPECT_FALSE(library.isLoaded());
    EXPECT_FALSE(library.loadError().isEmpty());
    EXPECT_TRUE(errorOf([&] { library.ZETCalcs(); }).contains(QStringLiteral("not loaded")));
}

TEST(CalcLibHandle, AVesselWithoutALibraryNeverUsesThePreviousVesselsOne)
{
    zet::test::TempFolder vesselWithoutLibrary;
    // These free functions all work on the one CalcLibHandle, so each load below replaces what the
    // earlier ones set up.
    ASSERT_TRUE(zet::data::LoadCalcLib(DemoDir));
    zet::data::InitiateArrays();
    zet::data::PutAValueIntoArray('S', 11, 20000.0);
    EXPECT_EQ(zet::data::ReturnAValueFromArray('S', 11), 20000.0);

    // The same vessel's data module created again: the library keeps its values.
    ASSERT_TRUE(zet::data::LoadCalcLib(DemoDir));
    // Loading the same folder again does not clear the arrays.
    EXPECT_EQ(zet::data::ReturnAValueFromArray('S', 11), 20000.0);

    // A folder without the library makes LoadCalcLib fail and unloads the handle, so calls throw
    // instead of reaching the previous library.
    EXPECT_FALSE(zet::data::LoadCalcLib(vesselWithoutLibrary.path()));
    EXPECT_FALSE(zet::data::CalcLibHandle.isLoaded());
    EXPECT_TRUE(errorOf([] {
                    zet::data::ReturnAValueFromArray('S', 11);
                }).contains(QStringLiteral("ReturnAValueFromArray")));

    // Another vessel's library replaces the first one.
    ASSERT_TRUE(zet::data::LoadCalcLib(PartialDir));
    // The partial library lacks SteamPlantCalc, so the error names it.
    EXPECT_TRUE(errorOf([] { zet::data::SteamPlantCalc(); }).contains(QStringLiteral("SteamPlantCalc")));
    // After ReleaseCalcLib the handle is unloaded and every call throws.
    zet::data::ReleaseCalcLib();
    EXPECT_TRUE(errorOf([] { zet::data::ZETCalcs(); }).contains(QStringLiteral("not loaded")));
}
