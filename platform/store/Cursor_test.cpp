// Record-level operations: ordering rules, seeks, reads and writes, deletion under the cursor, key
// rebuilds, query plans, and rows read ahead dropped after another connection's change.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Encoding.h"
#include "Mounts.h"
#include "StoreTestUtil.h"
#include "WriteScope.h"

using namespace store_testing;

namespace {

// One database in a fresh volume, open in the first of its sort orders (or unsorted).
class CursorTest : public testing::Test {
  protected:
    void Make(std::vector<CCeDBProp> sorts, bool openSorted = true) {
        ASSERT_TRUE(m_vol.ok());
        m_sorts = std::move(sorts);
        m_dbOid =
            store::CreateDatabase(m_vol.guid(), u"T", 1, static_cast<int>(m_sorts.size()), m_sorts.data());
        ASSERT_NE(m_dbOid, 0u) << Err();
        ASSERT_TRUE(
            m_db.OpenIn(m_vol.guid(), m_dbOid, openSorted && !m_sorts.empty() ? &m_sorts[0] : nullptr));
    }
    CEOID Add(std::vector<CCeDBProp> props) {
        CEOID oid = m_db.AddRecord(Rec(std::move(props)));
        EXPECT_NE(oid, 0u) << Err();
        return oid;
    }
    std::vector<CEOID> Walk() { return m_db.Walk(); }
    std::uint32_t ReadULong(WORD id) {
        CCeDBRecord r;
        if (!m_db.ReadCurrent(r)) return 0xDEAD;
        const CCeDBProp* p = r.Find(id);
        return p ? p->GetULong() : 0xBEEF;
    }

    MountedVolume m_vol;
    std::vector<CCeDBProp> m_sorts;
    CEOID m_dbOid = 0;
    TestDb m_db;
};

struct Ranked {
    CCeDBProp value;
    int rank;  // ascending order; equal ranks are equal keys
};

struct OrderCase {
    const char* name;
    CCeDBProp sort;
    std::vector<Ranked> values;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<OrderCase> OrderCases() {
    using P = CCeDBProp;
    const double inf = std::numeric_limits<double>::infinity();
    return {
        {"Short",
         P(1, P::Type_Short),
         {{Short(1, -32768), 0},
          {Short(1, -1), 1},
          {Short(1, 0), 2},
          {Short(1, 1), 3},
          {Short(1, 32767), 4}}},
        {"UShort",
         P(1, P::Type_UShort),
         {{UShort(1, 0), 0}, {UShort(1, 1), 1}, {UShort(1, 32768), 2}, {UShort(1, 65535), 3}}},
        {"Long",
         P(1, P::Type_Long),
         {{Long(1, INT32_MIN), 0},
          {Long(1, -1), 1},
          {Long(1, 0), 2},
          {Long(1, 1), 3},
          {Long(1, INT32_MAX), 4}}},
        {"ULong",
         P(1, P::Type_ULong),
         {{ULong(1, 0), 0}, {ULong(1, 1), 1}, {ULong(1, 0x80000000u), 2}, {ULong(1, 0xFFFFFFFFu), 3}}},
        {"Double",
         P(1, P::Type_Double),
         {{Dbl(1, -inf), 0},
          {Dbl(1, -1e300), 1},
          {Dbl(1, -1.5), 2},
          {Dbl(1, -0.0), 3},
          {Dbl(1, 0.0), 3},
          {Dbl(1, 1e-300), 4},
          {Dbl(1, 2.5), 5},
          {Dbl(1, inf), 6}}},
        {"Bool", P(1, P::Type_Bool), {{Bool(1, FALSE), 0}, {Bool(1, TRUE), 1}, {Bool(1, 5), 1}}},
        {"TextCaseSensitive",
         P(1, P::Type_String),
         {{Str(1, u"a"), 0},
          {Str(1, u"A"), 1},
          {Str(1, u"\u00e4"), 2},
          {Str(1, u"b"), 3},
          {Str(1, u"B"), 4},
          {Str(1, u"zebra"), 5},
          {Str(1, u"Zebra"), 6}}},
        {"TextIgnoringCase",
         P(1, P::Type_String, P::Sort_IgnoreCase),
         {{Str(1, u""), 0},
          {Str(1, u"apple"), 1},
          {Str(1, u"APPLE"), 1},
          {Str(1, u"Apple"), 1},
          {Str(1, u"\u00e4pple"), 2},
          {Str(1, u"banana"), 3},
          {Str(1, u"Zebra"), 4},
          {Str(1, u"zebra"), 4}}},
    };
}

class StoreOrdering : public CursorTest, public testing::WithParamInterface<OrderCase> {};

// Values come in the type's order, equal values by object identifier, records lacking the property (or
// holding it with another type) after all others.
TEST_P(StoreOrdering, WalkFollowsTheRules) {
    const OrderCase& c = GetParam();
    Make({c.sort});
    std::vector<std::pair<int, CEOID>> expected;  // (rank, oid)
    std::vector<std::size_t> order(c.values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (std::size_t i : order)
        expected.emplace_back(c.values[i].rank, Add({c.values[i].value, ULong(9, 1)}));
    expected.emplace_back(100, Add({ULong(9, 1)}));                         // lacks the property
    expected.emplace_back(100, Add({CCeDBProp(1, CCeDBProp::Type_Blob)}));  // same identifier, other type
    std::stable_sort(expected.begin(), expected.end());
    std::vector<CEOID> want;
    for (auto& e : expected) want.push_back(e.second);
    EXPECT_EQ(Walk(), want);

    // Every value is found by the equal-seek, which lands on the first of its ties.
    for (const Ranked& r : c.values) {
        ASSERT_TRUE(m_db.SeekToFirstEqual(r.value));
        auto first =
            std::find_if(expected.begin(), expected.end(), [&](auto& e) { return e.first == r.rank; });
        EXPECT_EQ(m_db.GetCurrentOid(), first->second);
        ASSERT_TRUE(m_db.SeekToAtLeast(r.value));
        EXPECT_EQ(m_db.GetCurrentOid(), first->second);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, StoreOrdering, testing::ValuesIn(OrderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CursorTest, EmptyDatabaseHasNoRecord) {
    Make({ULong(1, 0)});
    EXPECT_FALSE(m_db.SeekToFirst());
    EXPECT_EQ(m_db.GetCurrentOid(), 0u);
    EXPECT_FALSE(m_db.SeekToNext());
    CCeDBRecord r;
    EXPECT_FALSE(m_db.ReadCurrent(r));
    EXPECT_EQ(Err(), "NO_CURRENT_RECORD");
    EXPECT_FALSE(m_db.SeekToFirstEqual(ULong(1, 0)));
    EXPECT_FALSE(m_db.SeekToAtLeast(ULong(1, 0)));
}

TEST_F(CursorTest, EqualSeeksWalkOnlyTheRunOfEqualKeys) {
    Make({ULong(1, 0)});
    Add({ULong(1, 5), ULong(2, 1)});
    CEOID a = Add({ULong(1, 7), ULong(2, 2)});
    Add({ULong(1, 9), ULong(2, 3)});
    CEOID b = Add({ULong(1, 7), ULong(2, 4)});
    EXPECT_FALSE(m_db.SeekToFirstEqual(ULong(1, 8)));
    EXPECT_EQ(Err(), "NOT_FOUND");
    ASSERT_TRUE(m_db.SeekToFirstEqual(ULong(1, 7)));
    EXPECT_EQ(m_db.GetCurrentOid(), a);
    ASSERT_TRUE(m_db.SeekToNextEqual(ULong(1, 7)));
    EXPECT_EQ(m_db.GetCurrentOid(), b);
    EXPECT_FALSE(m_db.SeekToNextEqual(ULong(1, 7)));  // the next record holds 9: stay on b
    EXPECT_EQ(m_db.GetCurrentOid(), b);
    EXPECT_EQ(ReadULong(2), 4u);
    ASSERT_TRUE(m_db.SeekToNext());
    EXPECT_EQ(ReadULong(1), 9u);
    // At least: equal value lands on it, a value between keys on the next, above all keys nowhere.
    ASSERT_TRUE(m_db.SeekToAtLeast(ULong(1, 6)));
    EXPECT_EQ(m_db.GetCurrentOid(), a);
    EXPECT_FALSE(m_db.SeekToAtLeast(ULong(1, 10)));
    // A seek value of another numeric type compares by value.
    ASSERT_TRUE(m_db.SeekToFirstEqual(UShort(1, 7)));
    EXPECT_EQ(m_db.GetCurrentOid(), a);
}

TEST_F(CursorTest, AtLeastDoesNotLandOnRecordsLackingTheProperty) {
    Make({ULong(1, 0)});
    Add({ULong(1, 1)});
    Add({ULong(2, 50)});
    EXPECT_FALSE(m_db.SeekToAtLeast(ULong(1, 2)));
    ASSERT_TRUE(m_db.SeekToAtLeast(ULong(1, 1)));
    ASSERT_TRUE(m_db.SeekToNext());  // plain next still reaches it
    EXPECT_EQ(ReadULong(2), 50u);
}

// Deleting every record with one key by first-equal, delete, next-equal, as the table layer does.
TEST_F(CursorTest, DeleteUnderTheCursorThenNextReachesTheFollowingRecord) {
    Make({ULong(1, 0)});
    std::vector<CEOID> keep;
    keep.push_back(Add({ULong(1, 1)}));
    for (int i = 0; i < 20; ++i) Add({ULong(1, 2), ULong(2, static_cast<DWORD>(i))});
    keep.push_back(Add({ULong(1, 3)}));
    int deleted = 0;
    for (BOOL on = m_db.SeekToFirstEqual(ULong(1, 2)); on; on = m_db.SeekToNextEqual(ULong(1, 2))) {
        ASSERT_EQ(ReadULong(2), static_cast<DWORD>(deleted));
        ASSERT_TRUE(m_db.DeleteRecordOid(m_db.GetCurrentOid()));
        EXPECT_EQ(m_db.GetCurrentOid(), 0u);
        ++deleted;
    }
    EXPECT_EQ(deleted, 20);
    EXPECT_EQ(Walk(), keep);
    // Plain walk: delete at the cursor, next is the one after it.
    ASSERT_TRUE(m_db.SeekToFirst());
    ASSERT_TRUE(m_db.DeleteRecordOid(keep[0]));
    ASSERT_TRUE(m_db.SeekToNext());
    EXPECT_EQ(m_db.GetCurrentOid(), keep[1]);
    EXPECT_FALSE(m_db.DeleteRecordOid(keep[0]));
    EXPECT_EQ(Err(), "NOT_FOUND");
}

TEST_F(CursorTest, WriteMergesAndMovesTheKey) {
    Make({ULong(1, 0)});
    CEOID a = Add({ULong(1, 10), Str(2, u"two"), ULong(3, 3)});
    CEOID b = Add({ULong(1, 20)});
    ASSERT_TRUE(m_db.SeekToOid(a));
    // Only the named property is written; the record's other properties are left alone.
    CCeDBProp only[] = {CCeDBProp(3, CCeDBProp::Type_ULong)};
    ASSERT_TRUE(m_db.WriteCurrent(Rec({ULong(1, 99), ULong(3, 33)}), 1, only));
    CCeDBRecord r;
    ASSERT_TRUE(m_db.ReadCurrent(r));
    ASSERT_EQ(r.props.size(), 3u);
    EXPECT_EQ(r.Find(1)->GetULong(), 10u);
    EXPECT_EQ(r.Find(2)->GetString(), CString(u"two"));
    EXPECT_EQ(r.Find(3)->GetULong(), 33u);
    EXPECT_EQ(r.oid, a);
    // A full write adds new properties and moves the record in the order; the cursor goes with it.
    ASSERT_TRUE(m_db.WriteCurrent(Rec({ULong(1, 30), Dbl(4, 1.5)})));
    EXPECT_EQ(m_db.GetCurrentOid(), a);
    EXPECT_FALSE(m_db.SeekToNext());
    EXPECT_EQ(Walk(), (std::vector<CEOID>{b, a}));
    ASSERT_TRUE(m_db.SeekToOid(a));
    ASSERT_TRUE(m_db.ReadCurrent(r));
    EXPECT_EQ(r.props.size(), 4u);
    EXPECT_EQ(r.Find(4)->GetDouble(), 1.5);
}

TEST_F(CursorTest, ReadWithDescriptorsTakesMatchingPropertiesInTheirOrder) {
    Make({});
    CEOID a = Add({ULong(1, 1), Str(2, u"x"), Dbl(3, 2.0)});
    ASSERT_TRUE(m_db.SeekToOid(a));
    CCeDBProp want[] = {CCeDBProp(3, CCeDBProp::Type_Double), CCeDBProp(2, CCeDBProp::Type_ULong),
                        CCeDBProp(1, CCeDBProp::Type_ULong), CCeDBProp(7, CCeDBProp::Type_ULong)};
    CCeDBRecord r = Rec({ULong(50, 1)});
    ASSERT_TRUE(m_db.ReadCurrent(r, 4, want));
    ASSERT_EQ(r.props.size(), 2u);  // 2 has another type, 7 is not stored
    EXPECT_EQ(r.props[0].GetIdent(), 3);
    EXPECT_EQ(r.props[1].GetIdent(), 1);
}

TEST_F(CursorTest, ReadsReusingTheRecordKeepNothingOfTheRecordReadBefore) {
    Make({});
    // 8, 72 and 200 share one bit of the decoder's quick test (identifier modulo 64).
    CEOID a = Add({ULong(8, 1), Str(72, u"a longer text"), Dbl(200, 2.5), Str(9, u"")});
    CEOID b = Add({Str(8, u"ab"), ULong(72, 7), Dbl(200, 4.0)});
    CCeDBProp want[] = {CCeDBProp(200, CCeDBProp::Type_Double), CCeDBProp(72, CCeDBProp::Type_String),
                        CCeDBProp(8, CCeDBProp::Type_ULong), CCeDBProp(200, CCeDBProp::Type_Double)};
    CCeDBRecord r;
    ASSERT_TRUE(m_db.SeekToOid(a));
    ASSERT_TRUE(m_db.ReadCurrent(r, 4, want));
    // A descriptor named twice takes its property twice.
    EXPECT_EQ(r.props,
              (std::vector<CCeDBProp>{Dbl(200, 2.5), Str(72, u"a longer text"), ULong(8, 1), Dbl(200, 2.5)}));
    ASSERT_TRUE(m_db.SeekToOid(b));
    ASSERT_TRUE(m_db.ReadCurrent(r, 4, want));  // 72 and 8 have other types in b
    EXPECT_EQ(r.props, (std::vector<CCeDBProp>{Dbl(200, 4.0), Dbl(200, 4.0)}));
    EXPECT_TRUE(r.props[1].GetString().IsEmpty());  // the text read into that place before is gone

    ASSERT_TRUE(m_db.ReadCurrent(r));
    EXPECT_EQ(r.props, (std::vector<CCeDBProp>{Str(8, u"ab"), ULong(72, 7), Dbl(200, 4.0)}));
    ASSERT_TRUE(m_db.SeekToOid(a));
    ASSERT_TRUE(m_db.ReadCurrent(r));
    EXPECT_EQ(r.props,
              (std::vector<CCeDBProp>{ULong(8, 1), Str(72, u"a longer text"), Dbl(200, 2.5), Str(9, u"")}));
    EXPECT_TRUE(r.props[0].GetString().IsEmpty());
}

TEST_F(CursorTest, ObjectIdentifiersAreUniqueAndBelongToTheirDatabase) {
    Make({});
    CEOID other = store::CreateDatabase(m_vol.guid(), u"Other", 1, 0, nullptr);
    TestDb second;
    ASSERT_TRUE(second.OpenIn(m_vol.guid(), other, nullptr));
    CEOID a = Add({ULong(1, 1)});
    CEOID b = second.AddRecord(Rec({ULong(1, 1)}));
    EXPECT_NE(a, b);
    EXPECT_NE(a, m_dbOid);
    EXPECT_NE(b, other);
    EXPECT_FALSE(m_db.SeekToOid(b));
    EXPECT_TRUE(m_db.SeekToOid(a));
    // Deleting and adding never hands an identifier out again.
    ASSERT_TRUE(m_db.DeleteRecordOid(a));
    EXPECT_GT(Add({ULong(1, 2)}), b);
}

// Adding writes no counter: the next identifier follows the highest in use or ever deleted. Taking
// the newest record, the newest database, or a database with the newest records away, even before the
// volume is mounted again, never lets an identifier come back.
TEST(StoreObjectIdentifiers, DeletingTheNewestNeverLetsItsIdentifierComeBack) {
    CEOID highest = 0;
    {
        MountedVolume v;
        ASSERT_TRUE(v.ok()) << Err();
        TestDb t;
        ASSERT_TRUE(t.OpenIn(v.guid(), store::CreateDatabase(v.guid(), u"T", 1, 0, nullptr), nullptr));
        t.AddRecord(Rec({ULong(1, 1)}));
        const CEOID newestRecord = t.AddRecord(Rec({ULong(1, 2)}));
        ASSERT_TRUE(t.DeleteRecordOid(newestRecord));
        EXPECT_GT(t.AddRecord(Rec({ULong(1, 3)})), newestRecord);

        const CEOID other = store::CreateDatabase(v.guid(), u"Other", 1, 0, nullptr);
        TestDb o;
        ASSERT_TRUE(o.OpenIn(v.guid(), other, nullptr));
        o.AddRecord(Rec({ULong(1, 4)}));
        const CEOID newestInOther = o.AddRecord(Rec({ULong(1, 5)}));
        o.Close();
        ASSERT_TRUE(store::DeleteDatabase(v.guid(), other));
        EXPECT_GT(t.AddRecord(Rec({ULong(1, 6)})), newestInOther);

        const CEOID empty = store::CreateDatabase(v.guid(), u"Empty", 1, 0, nullptr);
        ASSERT_NE(empty, 0u);
        ASSERT_TRUE(store::DeleteDatabase(v.guid(), empty));
        highest = empty;
        t.Close();
    }
    MountedVolume v(TestFileName());
    ASSERT_TRUE(v.ok()) << Err();
    EXPECT_GT(store::CreateDatabase(v.guid(), u"Again", 1, 0, nullptr), highest);
}

TEST_F(CursorTest, UnsortedDatabaseWalksByObjectIdentifierAndRejectsEqualSeeks) {
    Make({});
    CEOID a = Add({ULong(1, 9)});
    CEOID b = Add({ULong(1, 1)});
    EXPECT_EQ(Walk(), (std::vector<CEOID>{a, b}));
    EXPECT_FALSE(m_db.SeekToFirstEqual(ULong(1, 9)));
    EXPECT_EQ(Err(), "INVALID_ARGUMENT");
}

TEST_F(CursorTest, NewSortOrdersRebuildTheKeysOfStoredRecords) {
    Make({ULong(1, 0)});
    CEOID a = Add({ULong(1, 1), Str(2, u"b")});
    CEOID b = Add({ULong(1, 2), Str(2, u"a")});
    EXPECT_EQ(Walk(), (std::vector<CEOID>{a, b}));
    CCeDBProp byText[] = {CCeDBProp(2, CCeDBProp::Type_String)};
    ASSERT_TRUE(store::SetDatabaseInfo(m_vol.guid(), m_dbOid, store::kInfoSortOrders, {}, 0, 1, byText));
    ASSERT_TRUE(m_db.OpenIn(m_vol.guid(), m_dbOid, byText));
    EXPECT_EQ(Walk(), (std::vector<CEOID>{b, a}));
    EXPECT_FALSE(m_db.OpenIn(m_vol.guid(), m_dbOid, &m_sorts[0]));  // that order is gone
}

TEST(StoreCollator, KeysAreRebuiltWhenTheVolumeWasWrittenWithAnotherCollator) {
    auto path = device::Root() / TestFileName();
    CCeDBProp sort(1, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase);
    std::vector<CEOID> expected;
    {
        MountedVolume v(TestFileName());
        CEOID db = store::CreateDatabase(v.guid(), u"T", 1, 1, &sort);
        TestDb t;
        ASSERT_TRUE(t.OpenIn(v.guid(), db, &sort));
        CEOID z = t.AddRecord(Rec({Str(1, u"Zulu")}));
        CEOID a = t.AddRecord(Rec({Str(1, u"alpha")}));
        expected = {a, z};
    }
    // Pretend another collator wrote the volume: a stale version and keys in the wrong (byte) order.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            raw,
            "UPDATE meta SET value='0.0' WHERE key='collator';"
            "UPDATE records SET k0 = x'01' || CAST(hex(oid) AS BLOB) || x'00' || CAST(1000-oid AS BLOB);",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
    MountedVolume v(TestFileName());
    ASSERT_TRUE(v.ok()) << Err();
    TestDb t;
    ASSERT_TRUE(t.OpenIn(v.guid(), store::FindDatabase(v.guid(), u"T"), &sort));
    EXPECT_EQ(t.Walk(), expected);
    EXPECT_TRUE(t.SeekToFirstEqual(Str(1, u"ALPHA")));
}

namespace {

// The query plan of a walk from the first record in sort order `slot` of the mounted volume.
std::string WalkPlan(const CEGUID& guid, int slot) {
    auto volume = store::FindVolume(guid);
    if (!volume) return "no volume";
    const std::string sql = "EXPLAIN QUERY PLAN " + store::QueryText(store::Query::kFirst, slot);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(volume->Db(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "no plan";
    std::string plan;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
    sqlite3_finalize(stmt);
    return plan;
}

// The index a walk in each sort slot reads: the first two carry the properties, the last two the keys.
void ExpectSortIndexLayout(const CEGUID& guid) {
    for (int slot = 0; slot < 4; ++slot) {
        const std::string index =
            (slot < 2 ? "USING COVERING INDEX records_k" : "USING INDEX records_k") + std::to_string(slot);
        EXPECT_NE(WalkPlan(guid, slot).find(index), std::string::npos) << WalkPlan(guid, slot);
    }
}

}  // namespace

// A walk in a table's first two sort orders reads the order's index alone. A volume whose sort indexes
// are laid out otherwise (as earlier versions made them) is given this layout when opened, and walks
// and seeks as before.
TEST(StoreSortIndexes, MainOrdersAreWalkedFromTheIndexAloneAndOtherLayoutsAreRebuilt) {
    auto path = device::Root() / TestFileName();
    CCeDBProp sort(1, CCeDBProp::Type_String, CCeDBProp::Sort_IgnoreCase);
    std::vector<CEOID> expected;
    {
        MountedVolume v(TestFileName());
        ASSERT_TRUE(v.ok()) << Err();
        CEOID db = store::CreateDatabase(v.guid(), u"T", 1, 1, &sort);
        TestDb t;
        ASSERT_TRUE(t.OpenIn(v.guid(), db, &sort));
        CEOID m = t.AddRecord(Rec({Str(1, u"mike"), ULong(2, 7)}));
        CEOID z = t.AddRecord(Rec({Str(1, u"Zulu")}));
        CEOID a = t.AddRecord(Rec({Str(1, u"alpha"), ULong(2, 9)}));
        expected = {a, m, z};
        ExpectSortIndexLayout(v.guid());
    }
    // Layouts of volumes made by earlier versions: keys only, and the properties in all four.
    for (const char* columns : {"", ", props"}) {
        SCOPED_TRACE(*columns ? "all four carry the properties" : "keys only");
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        std::string older;
        for (int k = 0; k < 4; ++k) {
            const std::string n = std::to_string(k);
            older += "DROP INDEX records_k" + n + "; CREATE INDEX records_k" + n + " ON records(db, k" + n +
                     columns + ") WHERE k" + n + " IS NOT NULL;";
        }
        ASSERT_EQ(sqlite3_exec(raw, older.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);

        MountedVolume v(TestFileName());
        ASSERT_TRUE(v.ok()) << Err();
        ExpectSortIndexLayout(v.guid());
        TestDb t;
        ASSERT_TRUE(t.OpenIn(v.guid(), store::FindDatabase(v.guid(), u"T"), &sort));
        EXPECT_EQ(t.Walk(), expected);
        ASSERT_TRUE(t.SeekToFirstEqual(Str(1, u"MIKE")));
        EXPECT_EQ(t.GetCurrentOid(), expected[1]);
    }
}

// A write that leaves a sort key as it was leaves that order's index of keys alone (SQLite would rewrite
// it with the same entry if the update named the key). Inside a write scope, the rollback journal holds
// every page changed so far: changing the keys of the two orders whose indexes hold keys only journals
// exactly those two indexes' pages more than changing a property no order sorts on.
TEST(StoreSortIndexes, AWriteThatKeepsTheKeysLeavesTheIndexesOfKeysAlone) {
    MountedVolume v;
    ASSERT_TRUE(v.ok()) << Err();
    const CCeDBProp sorts[4] = {CCeDBProp(1, CCeDBProp::Type_ULong), CCeDBProp(2, CCeDBProp::Type_ULong),
                                CCeDBProp(3, CCeDBProp::Type_ULong), CCeDBProp(4, CCeDBProp::Type_ULong)};
    TestDb t;
    ASSERT_TRUE(t.OpenIn(v.guid(), store::CreateDatabase(v.guid(), u"T", 1, 4, sorts), &sorts[0]));
    const CEOID oid = t.AddRecord(Rec({ULong(1, 1), ULong(2, 2), ULong(3, 3), ULong(4, 4), Str(5, u"x")}));
    ASSERT_NE(oid, 0u);
    const auto journal = std::filesystem::path(v.path().string() + "-journal");
    auto journaled = [&](std::vector<CCeDBProp> change) -> std::uintmax_t {
        CWriteScope scope;
        EXPECT_TRUE(t.SeekToOid(oid));
        EXPECT_TRUE(t.WriteCurrent(Rec(std::move(change)))) << Err();
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(journal, error);
        EXPECT_FALSE(error) << journal;
        scope.Abandon();
        return error ? 0 : size;
    };
    const std::uintmax_t plain = journaled({Str(5, u"y")});
    const std::uintmax_t keys = journaled({ULong(3, 30), ULong(4, 40), Str(5, u"y")});
    std::int64_t pageSize = 0;
    {
        auto volume = store::FindVolume(v.guid());
        ASSERT_TRUE(volume);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(volume->Db(), "PRAGMA page_size", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        pageSize = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Each journaled page is its number, its bytes and a checksum.
    EXPECT_EQ(keys - plain, 2 * static_cast<std::uintmax_t>(pageSize + 8)) << plain << " then " << keys;
}

// Every query a cursor or a volume operation runs is an index or primary-key lookup: no full scan and
// no temporary B-tree for sorting.
TEST(StoreQueryPlans, EveryQueryUsesAnIndex) {
    MountedVolume v;
    auto volume = store::FindVolume(v.guid());
    ASSERT_TRUE(volume);
    for (int q = static_cast<int>(store::Query::kMetaGet); q < static_cast<int>(store::Query::kCount); ++q) {
        auto query = static_cast<store::Query>(q);
        bool perSlot = query >= store::Query::kRecByOid;
        for (int slot = 0; slot < (perSlot ? store::kSlots : 1); ++slot) {
            std::string sql = store::QueryText(query, slot);
            if (sql.rfind("INSERT", 0) == 0) continue;  // inserts have no plan
            sqlite3_stmt* stmt = nullptr;
            ASSERT_EQ(
                sqlite3_prepare_v2(volume->Db(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &stmt, nullptr),
                SQLITE_OK)
                << sql;
            std::string plan;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) + "; ";
            sqlite3_finalize(stmt);
            if (sql.find("FROM") == std::string::npos && sql.find("UPDATE") == std::string::npos) continue;
            // A select of scalar subqueries alone reads one constant row, no table.
            std::string scans = plan;
            for (auto at = scans.find("SCAN CONSTANT ROW"); at != std::string::npos;
                 at = scans.find("SCAN CONSTANT ROW"))
                scans.erase(at, 17);
            EXPECT_EQ(scans.find("SCAN"), std::string::npos) << sql << " => " << plan;
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << " => " << plan;
            EXPECT_NE(plan.find("SEARCH"), std::string::npos) << sql << " => " << plan;
        }
    }
}

// Between calls no statement is left running and no transaction open, so another process can write.
TEST_F(CursorTest, NoStatementStaysRunningBetweenCalls) {
    Make({ULong(1, 0)});
    for (DWORD i = 0; i < 40; ++i) Add({ULong(1, i % 4)});
    sqlite3* db = store::FindVolume(m_vol.guid())->Db();
    auto idle = [&] {
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
            if (sqlite3_stmt_busy(s)) return false;
        return sqlite3_get_autocommit(db) != 0;
    };
    CCeDBRecord r;
    ASSERT_TRUE(m_db.SeekToFirst());
    EXPECT_TRUE(idle());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(m_db.SeekToNext());
        EXPECT_TRUE(idle());
    }
    ASSERT_TRUE(m_db.SeekToFirstEqual(ULong(1, 2)));
    EXPECT_TRUE(idle());
    ASSERT_TRUE(m_db.SeekToNextEqual(ULong(1, 2)));
    ASSERT_TRUE(m_db.ReadCurrent(r));
    EXPECT_TRUE(idle());
    ASSERT_TRUE(m_db.WriteCurrent(r));
    EXPECT_TRUE(idle());
}

// Rows read ahead are not served after another connection (as another process would) changed the file.
TEST_F(CursorTest, ChangesByAnotherConnectionAreSeenByTheNextMove) {
    Make({ULong(1, 0)});
    std::vector<CEOID> oids;
    for (DWORD i = 0; i < 6; ++i) oids.push_back(Add({ULong(1, i), ULong(2, i)}));
    ASSERT_TRUE(m_db.SeekToFirst());
    ASSERT_TRUE(m_db.SeekToNext());  // the batch now holds the rest
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(m_vol.path().c_str(), &raw), SQLITE_OK);
    std::string sql = "DELETE FROM records WHERE oid=" + std::to_string(oids[2]) + ";";
    std::string props = store::EncodeProps({ULong(1, 1), ULong(2, 77)});
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE records SET props=?1 WHERE oid=?2", -1, &update, nullptr);
    sqlite3_bind_blob(update, 1, props.data(), static_cast<int>(props.size()), SQLITE_STATIC);
    sqlite3_bind_int64(update, 2, oids[1]);
    ASSERT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(raw);
    EXPECT_EQ(ReadULong(2), 77u);  // the current record is read again
    ASSERT_TRUE(m_db.SeekToNext());
    EXPECT_EQ(m_db.GetCurrentOid(), oids[3]);  // the deleted one is skipped
}

// A database's name and sort orders, once read, are served again without a query after this process
// commits records. They are read again after another connection (as another process would) renamed
// one, even when this process committed in between, and after a rename of its own that was rolled back.
TEST_F(CursorTest, CatalogCachesOutliveOwnCommitsButNotOtherChanges) {
    Make({ULong(1, 0)});
    auto volume = store::FindVolume(m_vol.guid());
    ASSERT_TRUE(volume);
    sqlite3_stmt* byName = volume->Get(store::Query::kDbByName);
    auto lookups = [&] { return sqlite3_stmt_status(byName, SQLITE_STMTSTATUS_RUN, 0); };
    ASSERT_EQ(store::FindDatabase(m_vol.guid(), u"T"), m_dbOid);
    const int afterFirst = lookups();
    Add({ULong(1, 1)});
    {
        CWriteScope scope;
        Add({ULong(1, 2)});
    }
    EXPECT_EQ(store::FindDatabase(m_vol.guid(), u"T"), m_dbOid);
    EXPECT_EQ(lookups(), afterFirst);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(m_vol.path().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE dbs SET name='Renamed' WHERE name='T'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    Add({ULong(1, 3)});  // a commit of this process after the other one
    EXPECT_EQ(store::FindDatabase(m_vol.guid(), u"T"), 0u);
    EXPECT_EQ(store::FindDatabase(m_vol.guid(), u"Renamed"), m_dbOid);

    {
        CWriteScope scope;
        ASSERT_TRUE(store::SetDatabaseInfo(m_vol.guid(), m_dbOid, store::kInfoName, u"Other", 0, 0, nullptr));
        EXPECT_EQ(store::FindDatabase(m_vol.guid(), u"Other"), m_dbOid);
        scope.Abandon();
    }
    EXPECT_EQ(store::FindDatabase(m_vol.guid(), u"Other"), 0u);
    EXPECT_EQ(store::FindDatabase(m_vol.guid(), u"Renamed"), m_dbOid);
}

// Rows read ahead are dropped after a write of this process, also through another open database.
TEST_F(CursorTest, WritesThroughAnotherObjectAreSeenByTheNextMove) {
    Make({ULong(1, 0)});
    for (DWORD i = 0; i < 6; ++i) Add({ULong(1, i * 10)});
    TestDb other;
    ASSERT_TRUE(other.OpenIn(m_vol.guid(), m_dbOid, &m_sorts[0]));
    ASSERT_TRUE(m_db.SeekToFirst());
    CEOID added = other.AddRecord(Rec({ULong(1, 5)}));
    ASSERT_TRUE(m_db.SeekToNext());
    EXPECT_EQ(m_db.GetCurrentOid(), added);
    ASSERT_TRUE(other.SeekToFirstEqual(ULong(1, 10)));
    ASSERT_TRUE(other.DeleteRecordOid(other.GetCurrentOid()));
    ASSERT_TRUE(m_db.SeekToNext());
    EXPECT_EQ(ReadULong(1), 20u);
}

}  // namespace
