#include "DatabaseLifecycle.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "CourseTables.h"
#include "DeviceRoot.h"
#include "DatabaseCheck.h"
#include "GradingTables.h"
#include "MessageBox.h"
#include "Module.h"
#include "Paths.h"
#include "PropDefaults.h"
#include "Registry.h"
#include "StateTables.h"
#include "Store.h"
#include "WriteScope.h"

namespace {

// The self-registration results: success, and the platform's "could not register" (SELFREG_E_CLASS).
constexpr int kSelfRegOk = 0;
constexpr int kSelfRegFailed = static_cast<int>(0x80040201u);
constexpr const char16_t* kNextRecordIDName = u"TWNextRecordID";
constexpr const char16_t* kTodayItemKey = u"Software\\Microsoft\\Today\\Items\\Termwise";
// The handheld's file names, mapped to this platform's ("/libTermwiseRes.so") when loaded.
constexpr const char16_t* kResourceLibrary = u"\\TermwiseRes.dll";
constexpr const char16_t* kUpgradeLibrary = u"\\TermwiseUpgrade.dll";
// A resource string is read into a buffer of this many characters, terminator included.
constexpr int kTabTextBuffer = 512;

constexpr std::array<const char16_t*, 12> kGradeNames = {u"A+", u"A", u"A-", u"B+", u"B", u"B-",
                                                         u"C+", u"C", u"C-", u"D+", u"D", u"D-"};
constexpr std::array<double, 12> kGradePoints = {4.0, 4.0, 4.0, 3.0, 3.0, 3.0, 2.0, 2.0, 2.0, 1.0, 1.0, 1.0};

struct DefaultTab {
    unsigned textID;
    BOOL visible;
    std::int16_t order;
    CViewTabTable::ViewTabIDs id;
};
constexpr std::array<DefaultTab, 4> kDefaultTabs = {{
    {65155, TRUE, 1, CViewTabTable::TabDueBy},
    {65156, TRUE, 2, CViewTabTable::TabByType},
    {65158, FALSE, 3, CViewTabTable::TabDueToday},
    {65157, FALSE, 4, CViewTabTable::TabThisWeek},
}};

// One object of every table class, constructed in the order the lifecycle names them; the first table of
// a process mounts the volume.
struct AllTables {
    CAppStateTable appState;
    CBuildingTable building;
    CCourseTable course;
    CCourseOrderTable courseOrder;
    CCourseworkTable coursework;
    CCwTypeOrderTable cwTypeOrder;
    CCwTypeTable cwType;
    CGradingPolicyGradeTable gradingPolicyGrade;
    CGradingPolicyTable gradingPolicy;
    CInstructorTable instructor;
    CTextbookOrderTable textbookOrder;
    CTextbookTable textbook;
    CTimeTable time;
    CViewTabTable viewTab;
    CCourseInstructorTable courseInstructor;
    CInstitutionTable institution;
    COutlookTable outlook;
    CPastGPATable pastGPA;
    CSemesterTable semester;

    std::array<CDataTable*, 19> InConstructionOrder() {
        return {&appState,      &building,    &course,           &courseOrder,
                &coursework,    &cwTypeOrder, &cwType,           &gradingPolicyGrade,
                &gradingPolicy, &instructor,  &textbookOrder,    &textbook,
                &time,          &viewTab,     &courseInstructor, &institution,
                &outlook,       &pastGPA,     &semester};
    }
    std::array<CDataTable*, 19> InCreationOrder() {
        return {&institution,      &appState,    &building,
                &course,           &courseOrder, &coursework,
                &cwTypeOrder,      &cwType,      &gradingPolicyGrade,
                &gradingPolicy,    &instructor,  &textbookOrder,
                &textbook,         &time,        &viewTab,
                &courseInstructor, &outlook,     &pastGPA,
                &semester};
    }
};

// Says once why the database cannot be used; the data library's own messages would otherwise repeat
// for every table.
void Report(const CString& message) {
    ShowMessageBox(message, CString(u"Termwise"), kMbOk | kMbIconExclamation);
}

// The installation path plus a file name of the package, as this platform names the file.
std::string InstalledFile(const char16_t* name) {
    return module::MapFileName((GetInstallationPath() + name).ToUtf8());
}

void CreateRecordIDCounter() {
    CCeDBDatabaseEx counter;
    counter.SetMount(CDataTable::GetMount());
    if (counter.ExistsEx(kNextRecordIDName)) return;  // an existing counter keeps the identifiers handed out
    if (counter.CreateEx(kNextRecordIDName, CDataTable::kNextRecordIDDbType, 0, nullptr) == 0) return;
    if (!counter.OpenEx(kNextRecordIDName)) return;
    CCeDBRecord record;
    record.props.push_back(tabledefaults::ULongProp(0, 0));
    counter.AddRecord(record);
    counter.Close();
}

void SeedAppState(CAppStateTable& table) {
    if (!table.Open()) return;
    if (!table.MoveFirst() && table.NewRecord()) table.UpdateRecord();
    table.Close();
}

// The captions of the default tabs come from the resource library; when it or a string is missing the
// caption stays empty.
std::array<CString, kDefaultTabs.size()> LoadTabTexts() {
    std::array<CString, kDefaultTabs.size()> texts;
    module::Handle res = module::Load(InstalledFile(kResourceLibrary));
    for (std::size_t i = 0; i < kDefaultTabs.size(); ++i) {
        texts[i] = module::LoadStringResource(res, kDefaultTabs[i].textID).Left(kTabTextBuffer - 1);
    }
    module::Free(res);
    return texts;
}

void SeedViewTabs(CViewTabTable& table) {
    if (!table.Open()) return;
    if (!table.MoveFirst()) {
        std::array<CString, kDefaultTabs.size()> texts = LoadTabTexts();
        for (std::size_t i = 0; i < kDefaultTabs.size(); ++i) {
            if (!table.NewRecord()) continue;
            table.SetTabText(texts[i]);
            table.SetIsVisible(kDefaultTabs[i].visible);
            table.SetTabOrder(kDefaultTabs[i].order);
            table.SetViewTabID(kDefaultTabs[i].id);
            table.UpdateRecord();
        }
    }
    table.Close();
}

// Fills an empty scale; gives the first twelve grades their names back when the best grade has lost
// its name, and leaves a scale with a named best grade alone.
void SeedGradeScale(CInstitutionTable& table) {
    if (!table.Open(CInstitutionTable::kPropGrade)) return;
    if (!table.MoveFirst()) {
        for (std::size_t i = 0; i < kGradeNames.size(); ++i) {
            if (!table.NewRecord()) continue;
            table.SetGrade(static_cast<WORD>(i));
            table.SetGradePoints(kGradePoints[i]);
            table.SetGradeName(kGradeNames[i]);
            table.UpdateRecord();
        }
    } else if (table.GetGradeName().IsEmpty()) {
        for (const char16_t* name : kGradeNames) {
            table.SetGradeName(name);
            table.UpdateRecord();
            if (!table.MoveNext()) break;
        }
    }
    table.Close();
}

void SeedPastGPA(CPastGPATable& table) {
    if (!table.Open()) return;
    if (!table.MoveFirst() && table.NewRecord()) table.UpdateRecord();
    table.Close();
}

// Records written before course orders knew semesters get the property, 0 being the current semester.
void AddSemesterToCourseOrder(CCourseOrderTable& table) {
    if (!table.Open()) return;
    for (BOOL more = table.MoveFirst(); more; more = table.MoveNext()) {
        table.SetSemesterID(table.GetSemesterID());
        table.UpdateRecord();
    }
    table.Close();
}

// Runs the installed upgrade library's "UpgradeDatabase" once. Returns the library's path when one was
// installed, so the caller can delete it once the upgrade is stored; empty when none was installed.
std::filesystem::path RunUpgrade() {
    const std::string path = InstalledFile(kUpgradeLibrary);
    // The loader hands out a library it still holds by its path even after the file is gone, so the
    // file itself says whether the upgrade is still to run.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return {};
    // The earlier version's tables live in the object store. When it cannot be read the upgrade would
    // find nothing and the library would be deleted: keep it, so that the next run tries again.
    std::string why;
    const store::Error objectStore = store::CheckVolumeFile(device::ObjectStoreFile(), &why);
    if (objectStore != store::Error::kNone && objectStore != store::Error::kNotFound) {
        Report(CString("The data of the earlier version in " + device::ObjectStoreFile().string() +
                       " could not be read (" + why +
                       "); it was not moved, and the upgrade will be tried again."));
        return {};
    }
    module::Handle upgrade = module::Load(path);
    if (!upgrade) return {};
    using UpgradeFunction = int (*)();
    if (auto upgradeDatabase =
            reinterpret_cast<UpgradeFunction>(module::Symbol(upgrade, "UpgradeDatabase"))) {
        upgradeDatabase();
    }
    module::Free(upgrade);
    return std::filesystem::path(path);
}

// CreateDatabase; false when the database was refused (and reported) without a change.
bool CreateChecked() {
    CString message;
    if (CheckDatabase(&message) == DatabaseState::kUnusable) {
        Report(message);
        return false;
    }
    AllTables tables;
    CCeMount* mount = CDataTable::GetMount();
    // Only the first table of a process mounts; a later run (after a restore) mounts again itself.
    if (!GetDatabasePath().IsEmpty() && !store::IsMounted(*mount->GetCeGuid()))
        mount->MountPath(GetDatabasePath());
    if (!GetDatabasePath().IsEmpty() && !store::IsMounted(*mount->GetCeGuid())) {
        Report(CString("The database " + GetDatabasePath().ToUtf8() +
                       " cannot be used: " + store::LastErrorMessage() + ". It was left untouched."));
        return false;
    }
    std::filesystem::path usedUpgrade;
    {
        CWriteScope scope;
        CreateRecordIDCounter();
        for (CDataTable* table : tables.InCreationOrder()) table->Create();
        SeedAppState(tables.appState);
        SeedViewTabs(tables.viewTab);
        SeedGradeScale(tables.institution);
        SeedPastGPA(tables.pastGPA);
        AddSemesterToCourseOrder(tables.courseOrder);
        usedUpgrade = RunUpgrade();
        scope.Commit();
    }
    // Deleted only once the upgrade is stored: after a crash before that, the next run upgrades again
    // from the old tables, which are still there.
    if (!usedUpgrade.empty()) {
        std::error_code ignored;
        std::filesystem::remove(usedUpgrade, ignored);
    }
    CDataTable::GetMount()->Unmount();
    return true;
}

// Whether what lies at the database path may be deleted; false after saying why. Only a volume of
// this system (or nothing) is ours to delete: another program's file, an empty file or a damaged
// volume someone may still recover stays where it is.
bool MayDelete(DatabaseState* state) {
    CString message;
    *state = CheckDatabase(&message);
    if (*state == DatabaseState::kMissing || *state == DatabaseState::kUsable) return true;
    Report(message + CString(u" It was not removed."));
    return false;
}

// DeleteDatabase; false when a file at the database path was left in place (and reported).
bool DeleteChecked() {
    DatabaseState state;
    if (!MayDelete(&state)) return false;
    if (state == DatabaseState::kMissing) return true;
    {
        AllTables tables;
        for (CDataTable* table : tables.InConstructionOrder()) {
            if (table->Open()) table->DeleteTable();
        }
        CDataTable::GetMount()->Unmount();
    }
    const CString path = GetDatabasePath();
    if (path.IsEmpty()) return true;
    // A rollback journal left by a crash belongs to the deleted volume; left behind, it would be
    // played back into the next volume created at this path.
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(path.ToUtf8() + "-journal"), ec);
    if (!ec) std::filesystem::remove(std::filesystem::path(path.ToUtf8()), ec);
    if (ec) {
        Report(CString("The database " + path.ToUtf8() + " could not be removed: " + ec.message() + "."));
        return false;
    }
    return true;
}

}  // namespace

extern "C" int CreateDatabase() {
    CreateChecked();
    return 1;
}

extern "C" int DeleteDatabase() {
    DeleteChecked();
    return 1;
}

extern "C" int DllRegisterServer() {
    return CreateChecked() ? kSelfRegOk : kSelfRegFailed;
}

extern "C" int DllCanUnregisterServer() {
    DatabaseState state;
    return MayDelete(&state) ? kSelfRegOk : kSelfRegFailed;
}

extern "C" int DllUnregisterServer() {
    registry::DeleteKey(registry::Hive::kLocalMachine, kTodayItemKey);
    return DeleteChecked() ? kSelfRegOk : kSelfRegFailed;
}
