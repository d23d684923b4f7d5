/*
 * Exercises CDataTable through small concrete tables: opening and sort orders, cursor moves and
 * seeks, record identifiers, change tracking, filters, and the mount shared by the process. The
 * fixture creates and opens one table before each test; Add fills it through NewRecord and
 * UpdateRecord, and Walk turns a cursor loop into one string that can be compared with the
 * expected order. StoreRaw goes round the table class to store records with properties missing.
 * The last test starts this same program twice as child processes, which coordinate with it
 * through environment variables and marker files and compete for the shared identifier counter.
 */
#include "DataTable.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "MessageBox.h"
#include "Registry.h"
#include "testing/TableFixture.h"
#include "testing/TestTables.h"

using termwise_testing::CTestBuildingTable;
using termwise_testing::CTestTable;
using termwise_testing::CUnsortedTable;
using termwise_testing::Dump;
using termwise_testing::TableTest;

// POSIX leaves this declaration to the program; the two-process test copies the parent's
// environment from it.
extern char** environ;

namespace {

// An order is named by the identifier of the property it sorts on, so property identifiers are
// what Open receives.
const WORD kByName = CTestTable::kName;
const WORD kByRef = CTestTable::kRef;
const WORD kByRecordID = CDataTable::kPropRecordID;

// Identifier 0 is only a placeholder: SetSeekValue replaces it with the identifier of the current
// sort property. The type is kept, so a string value fits only a table opened in a string order.
CCeDBProp StringValue(const char16_t* text) {
    CCeDBProp value(0, CCeDBProp::Type_String);
    value.SetString(CString(text));
    return value;
}

// The counterpart of StringValue for orders on an unsigned long, such as the reference or the
// record identifier.
CCeDBProp ULongValue(DWORD v) {
    CCeDBProp value(0, CCeDBProp::Type_ULong);
    value.SetULong(v);
    return value;
}

class DataTableTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        // Create leaves the table closed, so Open has to follow. Without an argument it sorts by
        // record identifier, which is the order tests get unless they open another.
        ASSERT_TRUE(m_table.Create());
        ASSERT_TRUE(m_table.Open());
    }

    // Adds a record with that name and reference; returns its record identifier.
    DWORD Add(const char16_t* name, DWORD ref) {
        // NewRecord already stores a record with defaults; UpdateRecord then writes the name and
        // reference over it. Both end in MoveToRecord, so a seek value set before Add is gone
        // afterwards and the cursor stands on the added record.
        EXPECT_TRUE(m_table.NewRecord());
        m_table.SetName(CString(name));
        m_table.SetRef(ref);
        EXPECT_TRUE(m_table.UpdateRecord());
        return m_table.GetRecordID();
    }

    // Walks from MoveFirst with the current seek value and lists "name/ref" of every record reached.
    std::string Walk() {
        // For two records the result looks like "a/1 b/2", in the current sort order; it is empty
        // when MoveFirst reaches nothing.
        std::string out;
        for (BOOL ok = m_table.MoveFirst(); ok; ok = m_table.MoveNext()) {
            if (!out.empty()) out += ' ';
            out += m_table.GetName().ToUtf8() + "/" + std::to_string(m_table.GetRef());
        }
        return out;
    }

    // Call this after Open with the wanted order: SetSeekValue takes the sort identifier at the
    // time of the call and drops the seek when there is no order. It copies the value, so a
    // temporary may be passed.
    void Seek(const CCeDBProp& value, CDataTable::SeekType type) { m_table.SetSeekValue(&value, type); }

    CTestTable m_table;
};

// A stored record made directly through the store, lacking any property not given.
CEOID StoreRaw(const CString& table, std::vector<CCeDBProp> props) {
    // Going through the store directly avoids NewRecord, which would add defaults, state,
    // timestamp and an identifier. The result is 0 when the table cannot be opened in the shared
    // mount.
    CCeDBDatabaseEx db;
    db.SetMount(CDataTable::GetMount());
    if (!db.OpenEx(table)) return 0;
    CCeDBRecord record;
    record.props = std::move(props);
    return db.AddRecord(record);
}

// --- Create and Open -------------------------------------------------------------------------------

TEST_F(DataTableTest, OpensInEveryDeclaredOrderAndByRecordID) {
    for (WORD order : {kByName, kByRef, kByRecordID}) {
        EXPECT_TRUE(m_table.Open(order)) << order;
    }
}

// Open closes the table before it looks for the order, so a refused order also loses the one that
// was open. The stored record matters here: without it MoveFirst would fail on an open table too.
TEST_F(DataTableTest, OpenWithAnUndeclaredOrderFailsAndLeavesTheTableClosed) {
    Add(u"a", 1);
    const WORD undeclared = CTestTable::kCount;
    EXPECT_FALSE(m_table.Open(undeclared));
    EXPECT_FALSE(m_table.MoveFirst());
}

TEST_F(DataTableTest, OpenByRecordIDWorksForATableWithoutDeclaredOrders) {
    CUnsortedTable table;
    // Create appends the record-identifier order to whatever the table declares, so this order
    // exists even with no declared ones.
    ASSERT_TRUE(table.Create());
    EXPECT_TRUE(table.Open(kByRecordID));
    ASSERT_TRUE(table.NewRecord());
    table.SetValue(42);
    ASSERT_TRUE(table.UpdateRecord());
    // Reading the record again from the store shows that 42 was written and not merely held in
    // memory.
    ASSERT_TRUE(table.MoveFirst());
    EXPECT_EQ(table.GetValue(), 42u);
    EXPECT_FALSE(table.ShouldReplicate());
    EXPECT_TRUE(m_table.ShouldReplicate());
}

TEST_F(DataTableTest, CreateOnAnExistingTableKeepsItsRecords) {
    Add(u"kept", 5);
    m_table.Close();
    CTestTable again;
    // The database exists, so Create takes the branch that sets type and sort orders in place
    // instead of creating it.
    EXPECT_TRUE(again.Create());
    // Opening by reference also shows that a declared order is still usable after the sort orders
    // were replaced.
    ASSERT_TRUE(again.Open(kByRef));
    ASSERT_TRUE(again.MoveFirst());
    EXPECT_EQ(again.GetName().ToUtf8(), "kept");
    EXPECT_EQ(again.GetRecordCount(), 1);
}

// A table object whose sort orders cannot be stored: four declared plus the record-identifier order.
class CTooManySortsTable : public CDataTable {
  public:
    // The base class keeps only pointers to the two arrays, so they are members and live as long
    // as the table. The call to the virtual method runs this class's version, because the object
    // is already of this type inside its own constructor.
    CTooManySortsTable() {
        InitializeNewRecordPropArray();
        for (WORD i = 0; i < 4; ++i) m_sorts[i] = CCeDBProp(i, CCeDBProp::Type_ULong);
        SetNewRecordPropArray(m_defaults, 4);
        SetSortProps(m_sorts, 4);
        // The name is that of the fixture's table, so Create finds an existing database and tries
        // to replace its sort orders, the only path that shows the message.
        SetTableName(CString(u"TWTestTable"));
    }

  protected:
    void InitializeNewRecordPropArray() override {
        for (WORD i = 0; i < 4; ++i) m_defaults[i] = CCeDBProp(i, CCeDBProp::Type_ULong);
    }

  private:
    CCeDBProp m_defaults[4];
    CCeDBProp m_sorts[4];
};

struct ShownBox {
    std::string text;
    std::string caption;
    unsigned style = 99;
    int count = 0;
};
// The hook is a plain function without a context argument, so what it saw has to be kept in a
// global.
ShownBox g_shown;

// Each call overwrites the texts but adds to the count, so a count of 1 proves that the recorded
// texts belong to the only message. It answers at once, so no box waits for a user.
int RecordBox(const CString& text, const CString& caption, unsigned style) {
    g_shown.text = text.ToUtf8();
    g_shown.caption = caption.ToUtf8();
    g_shown.style = style;
    ++g_shown.count;
    return kIdOk;
}

TEST_F(DataTableTest, CreateShowsTheOneMessageWhenSortOrdersCannotBeReplaced) {
    m_table.Close();
    // The global outlives a single test, so it is cleared before it is used.
    g_shown = ShownBox();
    MessageBoxHook previous = SetMessageBoxHook(&RecordBox);
    CTooManySortsTable table;
    const BOOL created = table.Create();
    // The previous hook goes back before the checks, and nothing between the two calls can leave
    // the test early.
    SetMessageBoxHook(previous);
    EXPECT_FALSE(created);
    EXPECT_EQ(g_shown.count, 1);
    EXPECT_EQ(g_shown.text, "Failed to Set Sort Props");
    EXPECT_EQ(g_shown.caption, "");
    EXPECT_EQ(g_shown.style, kMbOk);
}

TEST_F(DataTableTest, DeleteTableRemovesTheDatabase) {
    Add(u"x", 1);
    EXPECT_TRUE(m_table.DeleteTable());
    // Open looks the database up by name, so it must fail once DeleteTable has removed it.
    EXPECT_FALSE(m_table.Open());
    CCeDBDatabaseEx db;
    db.SetMount(CDataTable::GetMount());
    EXPECT_FALSE(db.ExistsEx(CString(u"TWTestTable")));
}

// --- Cursor and seeks --------------------------------------------------------------------------------

TEST_F(DataTableTest, MoveFirstOnAnEmptyTableFails) {
    EXPECT_FALSE(m_table.MoveFirst());
    EXPECT_FALSE(m_table.MoveNext());
    EXPECT_EQ(m_table.GetRecordCount(), 0);
}

TEST_F(DataTableTest, SeekEqualWithNoMatchFails) {
    Add(u"a", 1);
    ASSERT_TRUE(m_table.Open(kByRef));
    Seek(ULongValue(2), CDataTable::SeekEqual);
    EXPECT_FALSE(m_table.MoveFirst());
}

TEST_F(DataTableTest, SeekEqualOnACaseIgnoringOrderStopsAtTheFirstDifferentKey) {
    Add(u"pear", 1);
    Add(u"Apple", 2);
    Add(u"banana", 3);
    Add(u"apple", 4);
    Add(u"APPLE", 5);
    ASSERT_TRUE(m_table.Open(kByName));
    // In name order the apples come first, then banana and pear. All three spellings equal the
    // value when case is ignored, so the fourth move reaches banana and has to fail. Walk writes
    // one slash per record, which is why slashes are counted below.
    Seek(StringValue(u"aPPle"), CDataTable::SeekEqual);
    std::string walked = Walk();
    // The three apples in any order, then nothing further.
    EXPECT_EQ(std::count(walked.begin(), walked.end(), '/'), 3) << walked;
    EXPECT_EQ(walked.find("banana"), std::string::npos) << walked;
    EXPECT_EQ(walked.find("pear"), std::string::npos) << walked;
}

TEST_F(DataTableTest, SeekEqualStopsEvenWhenEqualKeysFollowInAnotherRun) {
    Add(u"a", 7);
    Add(u"b", 7);
    Add(u"c", 8);
    ASSERT_TRUE(m_table.Open(kByRef));
    Seek(ULongValue(7), CDataTable::SeekEqual);
    // With the references 7, 7 and 8, MoveFirst and one MoveNext succeed; the second MoveNext
    // meets 8 and fails before anything is read, so the current record still holds 7.
    ASSERT_TRUE(m_table.MoveFirst());
    ASSERT_TRUE(m_table.MoveNext());
    EXPECT_FALSE(m_table.MoveNext());
    EXPECT_EQ(m_table.GetRef(), 7u) << "a failed move leaves the current record as it was";
}

// One seek and the text Walk should give for the three records that the test adds.
struct GreaterCase {
    CDataTable::SeekType type;
    DWORD value;
    std::string walked;
};

class SeekGreaterTest : public DataTableTest, public ::testing::WithParamInterface<GreaterCase> {};

// The records are added out of order, so the expected sequence can only come from the sort order.
TEST_P(SeekGreaterTest, PositionsOnTheFirstKeyNotBelowTheValueThenWalksOn) {
    Add(u"c", 30);
    Add(u"a", 10);
    Add(u"b", 20);
    ASSERT_TRUE(m_table.Open(kByRef));
    Seek(ULongValue(GetParam().value), GetParam().type);
    EXPECT_EQ(Walk(), GetParam().walked);
}

// SeekGreater includes an equal key, so 20 starts at b/20 just as SeekGreaterOrEqual does. 11 lies
// between 10 and 20 and lands on 20; 31 is above every key and reaches nothing. SeekEqual with 20
// shows the contrast: it stops after its one match.
INSTANTIATE_TEST_SUITE_P(Types, SeekGreaterTest,
                         ::testing::Values(GreaterCase{CDataTable::SeekGreater, 20, "b/20 c/30"},
                                           GreaterCase{CDataTable::SeekGreaterOrEqual, 20, "b/20 c/30"},
                                           GreaterCase{CDataTable::SeekGreater, 11, "b/20 c/30"},
                                           GreaterCase{CDataTable::SeekGreater, 0, "a/10 b/20 c/30"},
                                           GreaterCase{CDataTable::SeekGreater, 31, ""},
                                           GreaterCase{CDataTable::SeekEqual, 20, "b/20"}));

TEST_F(DataTableTest, ClearingTheSeekValueWalksEveryRecordAgain) {
    Add(u"b", 2);
    Add(u"a", 1);
    ASSERT_TRUE(m_table.Open(kByRef));
    Seek(ULongValue(2), CDataTable::SeekEqual);
    EXPECT_EQ(Walk(), "b/2");
    m_table.SetSeekValue(nullptr, CDataTable::SeekEqual);
    EXPECT_EQ(Walk(), "a/1 b/2");
}

// UpdateRecord reads the record back with MoveToRecord, which clears the seek value and returns
// the cursor to a. MoveNext then takes plain steps through b, c and d; had the seek for 1
// survived, the loop would have ended at once.
TEST_F(DataTableTest, UpdateInsideASeekLoopClearsTheSeekSoMoveNextWalksOnInPlainOrder) {
    Add(u"a", 1);
    Add(u"b", 2);
    Add(u"c", 2);
    Add(u"d", 3);
    ASSERT_TRUE(m_table.Open(kByRef));
    Seek(ULongValue(1), CDataTable::SeekEqual);
    ASSERT_TRUE(m_table.MoveFirst());
    m_table.SetCount(9);
    ASSERT_TRUE(m_table.UpdateRecord());
    std::string rest;
    while (m_table.MoveNext()) rest += m_table.GetName().ToUtf8();
    EXPECT_EQ(rest, "bcd");
}

TEST_F(DataTableTest, MoveToRecordFindsTheRecordAndKeepsTheCallersOrder) {
    Add(u"c", 1);
    const DWORD b = Add(u"b", 2);
    Add(u"a", 3);
    ASSERT_TRUE(m_table.Open(kByName));
    ASSERT_TRUE(m_table.MoveToRecord(b));
    EXPECT_EQ(m_table.GetName().ToUtf8(), "b");
    // In record-identifier order the record after b would be a, which was added last. Reaching c
    // proves that the name order was restored after the keyed lookup.
    ASSERT_TRUE(m_table.MoveNext());
    EXPECT_EQ(m_table.GetName().ToUtf8(), "c") << "the cursor is back in name order";
    EXPECT_FALSE(m_table.MoveToRecord(999));
}

TEST_F(DataTableTest, MoveToRecordClearsASeekValueTheCallerHadSet) {
    // MoveToRecord has two paths: in record-identifier order it seeks directly, in any other order
    // it reopens the table and carries the cursor back. Both must clear the seek value.
    for (WORD order : {kByRecordID, kByName}) {
        ASSERT_TRUE(m_table.Open(order));
        // The table is emptied for each round; an equal seek would limit the deleting loop below
        // to the matching records.
        m_table.SetSeekValue(nullptr, CDataTable::SeekEqual);
        while (m_table.MoveFirst()) m_table.DeleteRecord();
        const DWORD first = Add(u"x", 1);
        Add(u"y", 2);
        ASSERT_TRUE(m_table.Open(order));
        // The value must have the type of the order's property: a string for names, an unsigned
        // long for record identifiers.
        const CCeDBProp value = order == kByName ? StringValue(u"x") : ULongValue(first);
        Seek(value, CDataTable::SeekEqual);
        ASSERT_TRUE(m_table.MoveToRecord(first));
        EXPECT_TRUE(m_table.MoveNext()) << "in order " << order << " a seek would have stopped here";
    }
}

TEST_F(DataTableTest, MoveToCEOIDReadsThatStoredRecord) {
    Add(u"a", 1);
    Add(u"b", 2);
    ASSERT_TRUE(m_table.Open(kByName));
    ASSERT_TRUE(m_table.MoveFirst());
    ASSERT_TRUE(m_table.MoveNext());
    const DWORD oid = m_table.GetRecordCEOID();
    ASSERT_NE(oid, 0u);
    // Moving back to the first record ensures that the jump by object identifier, not the old
    // position, brings b back.
    ASSERT_TRUE(m_table.MoveFirst());
    ASSERT_TRUE(m_table.MoveToCEOID(oid));
    EXPECT_EQ(m_table.GetName().ToUtf8(), "b");
    const DWORD none = 0x7FFFFFF0;
    EXPECT_FALSE(m_table.MoveToCEOID(none));
}

TEST_F(DataTableTest, DeletingEveryRecordOfAKeyInASeekLoopKeepsTheOthers) {
    Add(u"a", 1);
    Add(u"b", 2);
    Add(u"c", 2);
    Add(u"d", 2);
    Add(u"e", 3);
    ASSERT_TRUE(m_table.Open(kByRef));
    Seek(ULongValue(2), CDataTable::SeekEqual);
    // A delete must leave the cursor so that MoveNext reaches the record right after the deleted
    // one. Three equal keys in a row show this: if the move skipped one, c would survive and the
    // walk would contain c/2.
    for (BOOL ok = m_table.MoveFirst(); ok; ok = m_table.MoveNext()) ASSERT_TRUE(m_table.DeleteRecord());
    m_table.SetSeekValue(nullptr, CDataTable::SeekEqual);
    EXPECT_EQ(Walk(), "a/1 e/3");
}

TEST_F(DataTableTest, DeleteRecordWithoutARecordAtTheCursorFails) {
    // The table is open but empty, so there is no current object identifier and DeleteRecord
    // returns before it touches the store.
    EXPECT_FALSE(m_table.DeleteRecord());
}

// --- Records, identifiers and change tracking -------------------------------------------------------

TEST_F(DataTableTest, NewRecordIsStoredAtOnceWithDefaultsStateNewAndCreationTime) {
    const double before = datetime::Now();
    ASSERT_TRUE(m_table.NewRecord());
    const double after = datetime::Now();
    // NewRecord appends the state, property 46847, straight after the seven defaults. The 57
    // characters end within that identifier, which keeps the changing timestamp out of the
    // comparison.
    EXPECT_EQ(Dump(m_table.CurrentRecord()).substr(0, 57),
              "0:str='' 1:us=7 2:s=-3 3:ul=0 4:b=0 5:d=-1 6:blob=[] 4684");
    EXPECT_EQ(m_table.GetRecordState(), CDataTable::RecordNew);
    EXPECT_GE(m_table.GetTimestamp(), before);
    EXPECT_LE(m_table.GetTimestamp(), after);
    EXPECT_EQ(m_table.GetRecordCount(), 1);

    const double created = m_table.GetTimestamp();
    m_table.SetName(CString(u"changed"));
    ASSERT_TRUE(m_table.UpdateRecord());
    EXPECT_EQ(m_table.GetRecordState(), CDataTable::RecordNew);
    // UpdateRecord leaves the timestamp alone while the state is RecordNew, so the two doubles
    // must be exactly equal.
    EXPECT_EQ(m_table.GetTimestamp(), created);
}

TEST_F(DataTableTest, ClearChangeThenUpdateGivesStateModifiedAndAFreshTimestamp) {
    Add(u"a", 1);
    // Age the record, so a fresh timestamp is told apart from the creation time within one second.
    m_table.Prop(CDataTable::kPropTimestamp)->SetDouble(1.5);
    m_table.Prop(CDataTable::kPropRecordState)->SetUShort(CDataTable::RecordModified);
    ASSERT_TRUE(m_table.UpdateRecord());
    ASSERT_TRUE(m_table.ClearChange());
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_EQ(m_table.GetRecordState(), CDataTable::RecordUnchanged);
    // The state is now RecordUnchanged, which UpdateRecord turns into RecordModified with the
    // current time. With 1.5 in the current record, the last check passes only if the timestamp
    // really is replaced.
    m_table.Prop(CDataTable::kPropTimestamp)->SetDouble(1.5);

    const double before = datetime::Now();
    ASSERT_TRUE(m_table.UpdateRecord());
    EXPECT_EQ(m_table.GetRecordState(), CDataTable::RecordModified);
    EXPECT_GE(m_table.GetTimestamp(), before);
}

TEST_F(DataTableTest, ClearChangeStoresOnlyTheState) {
    Add(u"stored", 1);
    m_table.SetName(CString(u"not stored"));
    // ClearChange writes with a list that names the state property alone, so the new name stays in
    // memory and MoveFirst brings back the stored one.
    ASSERT_TRUE(m_table.ClearChange());
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_EQ(m_table.GetName().ToUtf8(), "stored");
    EXPECT_EQ(m_table.GetRecordState(), CDataTable::RecordUnchanged);
}

TEST_F(DataTableTest, ARecordWithoutStateReadsAsNewAndCannotBeCleared) {
    CCeDBProp name(CTestTable::kName, CCeDBProp::Type_String);
    name.SetString(CString(u"raw"));
    CCeDBProp id(CDataTable::kPropRecordID, CCeDBProp::Type_ULong);
    // The identifier is needed for the update further down, because UpdateRecord finds the written
    // record again by its record identifier.
    id.SetULong(77);
    ASSERT_NE(StoreRaw(CString(u"TWTestTable"), {name, id}), 0u);
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_EQ(m_table.GetRecordState(), CDataTable::RecordNew);
    EXPECT_EQ(m_table.GetTimestamp(), 0.0);
    // A missing property is added only if it is among the table's own defaults. The state is a
    // system property and is not, so ClearChange has nothing to set.
    EXPECT_FALSE(m_table.ClearChange());

    // Updating it adds state new and this table object's template timestamp (none created yet).
    ASSERT_TRUE(m_table.UpdateRecord());
    EXPECT_EQ(m_table.GetRecordState(), CDataTable::RecordNew);
    EXPECT_EQ(m_table.GetTimestamp(), 0.0);
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_NE(m_table.CurrentRecord().Find(CDataTable::kPropRecordState), nullptr);
}

TEST_F(DataTableTest, RecordIdentifiersStartAtOneAndAreSharedAcrossTables) {
    CTestBuildingTable other;
    ASSERT_TRUE(other.Create());
    ASSERT_TRUE(other.Open());
    std::vector<DWORD> ids;
    // The tables take turns: m_table receives 1, 3 and 5, the other one 2, 4 and 6. The counter
    // record holds the last identifier handed out.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_table.NewRecord());
        ids.push_back(m_table.GetRecordID());
        ASSERT_TRUE(other.NewRecord());
        ids.push_back(other.GetRecordID());
    }
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ReadCounter(), 6);
}

// SQLite's file change counter (header bytes 24 to 27, big-endian): one more for every commit.
std::uint32_t CommitsOf(const std::filesystem::path& volume) {
    std::ifstream file(volume, std::ios::binary);
    // Zero-filled, so a file that is missing or too short gives a count of 0.
    unsigned char header[28] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    // The bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258. The first byte is widened to unsigned before
    // the shift, because a value of 128 or more shifted by 24 does not fit a signed int.
    return static_cast<std::uint32_t>(header[24]) << 24 | header[25] << 16 | header[26] << 8 | header[27];
}

TEST_F(DataTableTest, NewRecordHandsOutTheIdentifierAndAddsTheRecordInOneCommit) {
    ASSERT_TRUE(m_table.NewRecord());  // the first one may also fill caches; count from the second
    const std::uint32_t before = CommitsOf(m_volume);
    ASSERT_TRUE(m_table.NewRecord());
    // GetNewRecordID opens its own write scope, which joins the one of NewRecord; were they
    // separate, the difference would be 2.
    EXPECT_EQ(CommitsOf(m_volume) - before, 1u);
    EXPECT_EQ(m_table.GetRecordID(), 2u);
    EXPECT_EQ(ReadCounter(), 2);
    EXPECT_EQ(m_table.GetRecordCount(), 2);
}

TEST_F(DataTableTest, WithoutACounterRecordNewRecordStoresIdentifierZero) {
    CCeDBDatabaseEx counter;
    counter.SetMount(CDataTable::GetMount());
    ASSERT_TRUE(counter.OpenEx(CString(u"TWNextRecordID")));
    ASSERT_TRUE(counter.DeleteEx());
    // GetNewRecordID returns 0 when the counter cannot be opened. NewRecord still adds the record
    // under that identifier and finds it again by seeking 0.
    ASSERT_TRUE(m_table.NewRecord());
    EXPECT_EQ(m_table.GetRecordID(), 0u) << "no counter database";

    ASSERT_NE(counter.CreateEx(CString(u"TWNextRecordID"), CDataTable::kNextRecordIDDbType, 0, nullptr), 0u);
    ASSERT_TRUE(m_table.NewRecord());
    EXPECT_EQ(m_table.GetRecordID(), 0u) << "an empty counter database";
    // Both records carry identifier 0 and both are kept: the record-identifier order does not
    // demand unique keys.
    EXPECT_EQ(m_table.GetRecordCount(), 2);
}

TEST_F(DataTableTest, TheCounterStopsShortOfAllBitsSet) {
    CCeDBDatabaseEx counter;
    counter.SetMount(CDataTable::GetMount());
    ASSERT_TRUE(counter.OpenEx(CString(u"TWNextRecordID")));
    ASSERT_TRUE(counter.DeleteEx());
    // From 0xFFFFFFFD one more identifier, 0xFFFFFFFE, can be handed out. The next request finds
    // the counter at kAllBits - 1 and gets 0, while the counter keeps its value.
    CreateCounter(0xFFFFFFFDu);
    ASSERT_TRUE(m_table.NewRecord());
    EXPECT_EQ(m_table.GetRecordID(), 0xFFFFFFFEu);
    ASSERT_TRUE(m_table.NewRecord());
    EXPECT_EQ(m_table.GetRecordID(), 0u);
    EXPECT_EQ(ReadCounter(), 0xFFFFFFFEu);
}

TEST_F(DataTableTest, UpdateRecordWritesTheRecordItWasReadFromAfterTheCursorMovedOn) {
    Add(u"a", 1);
    Add(u"b", 2);
    ASSERT_TRUE(m_table.Open(kByRef));
    ASSERT_TRUE(m_table.MoveFirst());
    ASSERT_TRUE(m_table.MoveNext());
    // The cursor runs past the end, but the current record is still b. UpdateRecord goes back to
    // it by the object identifier kept from the last read, so the count must land in b and leave a
    // with its default.
    EXPECT_FALSE(m_table.MoveNext());
    m_table.SetCount(123);
    ASSERT_TRUE(m_table.UpdateRecord());
    EXPECT_EQ(Walk(), "a/1 b/2");
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_EQ(m_table.GetCount(), CTestTable::kDefaultCount);
    ASSERT_TRUE(m_table.MoveNext());
    EXPECT_EQ(m_table.GetCount(), 123);
}

TEST_F(DataTableTest, UpdateRecordOfADeletedRecordFails) {
    Add(u"a", 1);
    ASSERT_TRUE(m_table.MoveFirst());
    ASSERT_TRUE(m_table.DeleteRecord());
    m_table.SetCount(5);
    // The current record still remembers its object identifier, but no stored record has it any
    // more. The update must fail rather than add the record anew.
    EXPECT_FALSE(m_table.UpdateRecord());
    EXPECT_EQ(m_table.GetRecordCount(), 0);
}

// --- Properties and filters --------------------------------------------------------------------------

TEST_F(DataTableTest, EveryTypeRoundTripsThroughTheStore) {
    ASSERT_TRUE(m_table.NewRecord());
    m_table.SetName(CString(u"Zoë"));
    // The numbers sit at the edges of their types: the largest 16-bit and 32-bit unsigned values
    // and the smallest signed 16-bit one. The zero byte in the data shows that a blob is not cut
    // off at its first zero.
    m_table.SetCount(65535);
    m_table.SetDelta(-32768);
    m_table.SetRef(0xFFFFFFFFu);
    m_table.SetFlag(TRUE);
    m_table.SetScore(0.1);
    m_table.SetData({0, 1, 255});
    ASSERT_TRUE(m_table.UpdateRecord());
    const DWORD id = m_table.GetRecordID();
    // A second table object has no record in memory, so everything it returns comes from the
    // store.
    CTestTable reader;
    ASSERT_TRUE(reader.Open());
    ASSERT_TRUE(reader.MoveToRecord(id));
    EXPECT_EQ(reader.GetName().ToUtf8(), "Zoë");
    EXPECT_EQ(reader.GetCount(), 65535);
    EXPECT_EQ(reader.GetDelta(), -32768);
    EXPECT_EQ(reader.GetRef(), 0xFFFFFFFFu);
    EXPECT_EQ(reader.GetFlag(), TRUE);
    EXPECT_EQ(reader.GetScore(), 0.1);
    EXPECT_EQ(reader.GetData(), (std::vector<BYTE>{0, 1, 255}));
}

TEST_F(DataTableTest, AMissingPropertyReadsAsItsDefaultAndASetLandsInTheNextUpdate) {
    CCeDBProp id(CDataTable::kPropRecordID, CCeDBProp::Type_ULong);
    id.SetULong(5);
    ASSERT_NE(StoreRaw(CString(u"TWTestTable"), {id}), 0u);
    ASSERT_TRUE(m_table.MoveFirst());
    // Reading a missing property also adds it to the current record with its default, so the
    // update below stores the count and score together with the reference.
    EXPECT_EQ(m_table.GetCount(), CTestTable::kDefaultCount);
    EXPECT_EQ(m_table.GetScore(), CTestTable::kDefaultScore);
    m_table.SetRef(31);
    ASSERT_TRUE(m_table.UpdateRecord());
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_EQ(m_table.GetRef(), 31u);
}

TEST_F(DataTableTest, AFilterLimitsReadsWritesAndAccessorsUntilRemoved) {
    ASSERT_TRUE(m_table.NewRecord());
    m_table.SetName(CString(u"full"));
    m_table.SetCount(11);
    m_table.SetScore(2.5);
    ASSERT_TRUE(m_table.UpdateRecord());

    m_table.SetFilter(2, CTestTable::kName, CTestTable::kRef);
    ASSERT_TRUE(m_table.MoveFirst());
    // Two properties from the filter plus timestamp, state and record identifier make five.
    EXPECT_EQ(m_table.CurrentRecord().props.size(), 5u) << Dump(m_table.CurrentRecord());
    EXPECT_EQ(m_table.GetName().ToUtf8(), "full");
    EXPECT_EQ(m_table.GetCount(), 0) << "outside the filter: the missing-value result";
    // The count is outside the filter, so there is no property to set and the value is dropped.
    // After the filter is removed, the stored 11 must still be there.
    m_table.SetCount(99);
    m_table.SetName(CString(u"filtered"));
    EXPECT_EQ(m_table.CurrentRecord().Find(CTestTable::kCount), nullptr);
    ASSERT_TRUE(m_table.UpdateRecord());

    // The filter survives Close and Open.
    m_table.Close();
    ASSERT_TRUE(m_table.Open());
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_EQ(m_table.CurrentRecord().Find(CTestTable::kScore), nullptr);

    m_table.SetFilter(0);
    ASSERT_TRUE(m_table.MoveFirst());
    // Seven table properties plus the three system ones.
    EXPECT_EQ(m_table.CurrentRecord().props.size(), 10u) << Dump(m_table.CurrentRecord());
    EXPECT_EQ(m_table.GetName().ToUtf8(), "filtered");
    EXPECT_EQ(m_table.GetCount(), 11);
    EXPECT_EQ(m_table.GetScore(), 2.5);
}

TEST_F(DataTableTest, AFilterLeavesOutIdentifiersTheTableDoesNotHaveAndExtraCounts) {
    ASSERT_TRUE(m_table.NewRecord());
    // Two identifiers are passed, so the count of 3 is cut to 2. 99 is not a property of the table
    // and is left out, which leaves the reference and the three system properties: four in all.
    m_table.SetFilter(3, CTestTable::kRef, 99);
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_EQ(Dump(m_table.CurrentRecord()).substr(0, 6), "3:ul=0");
    EXPECT_EQ(m_table.CurrentRecord().props.size(), 4u) << Dump(m_table.CurrentRecord());
}

// --- Object store ---------------------------------------------------------------------------------

TEST_F(DataTableTest, AnObjectStoreTableLivesOutsideTheVolume) {
    CTestTable local(CString(u"TWLocalTest"));
    // This must come before Create; otherwise the table would be made in the shared mount.
    local.UseSystemDatabase();
    ASSERT_TRUE(local.Create());
    ASSERT_TRUE(local.Open());
    ASSERT_TRUE(StoreRaw(CString(u"TWLocalTest"), {}) == 0) << "not in the mounted volume";
    // The table is open without a sort order, so NewRecord's read-back switches to
    // record-identifier order for the lookup and then returns to the unsorted open.
    ASSERT_TRUE(local.NewRecord());
    const DWORD id = local.GetRecordID();
    EXPECT_EQ(id, 1u) << "identifiers still come from the volume's counter";
    local.SetName(CString(u"local"));
    ASSERT_TRUE(local.UpdateRecord());
    ASSERT_TRUE(local.MoveFirst());
    EXPECT_EQ(local.GetName().ToUtf8(), "local");
    // The table is not part of the test's volume, so it is removed here explicitly.
    EXPECT_TRUE(local.DeleteTable());
}

}  // namespace

// --- Process-wide mount and the shared counter ---------------------------------------------------------

namespace {

// An ASSERT inside this helper leaves only the helper; the calling test goes on.
void SetDatabasePath(const std::string& path) {
    registry::Key key;
    ASSERT_TRUE(registry::CreateKey(registry::Hive::kCurrentUser, CString(u"Software\\Termwise"), &key));
    ASSERT_TRUE(registry::WriteString(key, CString(u"DatabasePath"), CString(path)));
}

TEST(DataTableMount, OnlyTheFirstTableOfAProcessMountsTheDatabasePath) {
    // The variable must be set, because a path cannot be built from a null pointer.
    const std::filesystem::path root(std::getenv("TERMWISE_ROOT"));
    const std::filesystem::path first = root / "first.db";
    const std::filesystem::path later = root / "later.db";
    SetDatabasePath(first.string());
    const int saved = CTestTable::FirstFlag();
    // Setting the flag back to 1 makes the next table behave like the first of a new process.
    // FirstFlag gives a reference to the shared flag, so its old value is saved for the end.
    CTestTable::FirstFlag() = 1;
    {
        CTestTable table;
        EXPECT_EQ(CTestTable::FirstFlag(), 0);
        EXPECT_FALSE(CDataTable::GetMount()->GetCeGuid()->IsObjectStore());
        EXPECT_TRUE(std::filesystem::exists(first));
        EXPECT_TRUE(table.Create());
    }
    // The flag is 0 by now, so the next constructor does not mount again and a file at the new
    // path must not appear.
    SetDatabasePath(later.string());
    { CTestTable table; }
    EXPECT_FALSE(std::filesystem::exists(later));
    // Mount, flag and registry key outlive this test, so all three are put back for whatever runs
    // next in the process.
    CDataTable::GetMount()->Unmount();
    CTestTable::FirstFlag() = saved;
    registry::DeleteKey(registry::Hive::kCurrentUser, CString(u"Software\\Termwise"));
}

constexpr int kIdsPerProcess = 15;

// Run only as a child of the test below: creates records in the volume it is given and lists their
// identifiers.
TEST(DataTableChild, DISABLED_CreateRecords) {
    const char* volume = std::getenv("TW_CHILD_VOLUME");
    const char* out = std::getenv("TW_CHILD_OUT");
    ASSERT_TRUE(volume && out);
    { CTestTable first; }
    // The short-lived table above uses up the first-table mount. Without it, the constructor below
    // would mount the configured database path over the volume given here.
    CDataTable::GetMount()->MountPath(CString(volume));
    CTestTable table;
    // There is no Create here: the parent's fixture has already made the table in this volume.
    ASSERT_TRUE(table.Open());
    // Start together with the other child, so their record creations overlap.
    std::ofstream(std::string(out) + ".ready").close();
    const std::string go = std::getenv("TW_CHILD_GO");
    while (!std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ofstream list(out);
    for (int i = 0; i < kIdsPerProcess; ++i) {
        // A failure leaves the test at once, and the child's exit status then reports it to the
        // parent.
        ASSERT_TRUE(table.NewRecord());
        list << table.GetRecordID() << "\n";
    }
}

TEST_F(DataTableTest, TwoProcessesCreatingRecordsNeverShareAnIdentifier) {
    std::vector<pid_t> children;
    std::vector<std::string> outs;
    const std::string go = (m_volume.parent_path() / "go").string();
    for (int i = 0; i < 2; ++i) {
        outs.push_back((m_volume.parent_path() / ("ids" + std::to_string(i) + ".txt")).string());
        std::vector<std::string> env;
        // The children inherit the parent's whole environment and get three variables on top of
        // it.
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("TW_CHILD_VOLUME=" + m_volume.string());
        env.push_back("TW_CHILD_OUT=" + outs.back());
        env.push_back("TW_CHILD_GO=" + go);
        // The pointers are collected only once env is complete, since a later push_back could move
        // the strings and leave the pointers dangling.
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        // Resolves to the running test program, so each child is another copy of it with a filter
        // that selects the one child test.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=DataTableChild.DISABLED_CreateRecords";
        // The DISABLED_ prefix keeps the child test out of ordinary runs, so it has to be enabled
        // here by name and flag.
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        children.push_back(pid);
    }
    for (const std::string& out : outs) {
        // Each child gets up to 30000 polls of at least a millisecond to report ready. After that
        // the test goes on anyway, so a child that died shows up in its exit status instead of
        // hanging the wait.
        for (int waited = 0; !std::filesystem::exists(out + ".ready") && waited < 30000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The mere existence of this file releases both children; its content is not read.
    std::ofstream(go).close();
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child ended by a signal fails here too, not only one that returns a non-zero status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<DWORD> ids;
    for (const std::string& out : outs) {
        std::ifstream list(out);
        // insert reports false in second for a value already in the set, which exposes an
        // identifier given to both children or twice to one.
        for (DWORD id; list >> id;) EXPECT_TRUE(ids.insert(id).second) << "handed out twice: " << id;
    }
    // Thirty distinct identifiers with 1 as the smallest and 30 as the largest can only be 1 to 30
    // without a gap, so no increment was lost or spent in vain.
    EXPECT_EQ(ids.size(), 2u * kIdsPerProcess);
    EXPECT_EQ(*ids.begin(), 1u);
    EXPECT_EQ(*ids.rbegin(), 2u * kIdsPerProcess);
    EXPECT_EQ(ReadCounter(), 2 * kIdsPerProcess);
}

}  // namespace
