// A randomized test: thousands of adds, writes, deletes and seeks on a volume and, side by side, on a
// plain in-memory model ordered by the same rules (written independently: ICU comparison instead of
// sort keys, linear search instead of indexes), checking after every step that both agree.
#include <cmath>
#include <map>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "Collation.h"
#include "StoreTestUtil.h"
#include "WriteScope.h"

using namespace store_testing;
using P = CCeDBProp;

namespace {

// -1, 0, 1 comparing two property values of the sort's type under its rules.
int CompareValues(const P& a, const P& b, const P& sort) {
    // Only < is used, so -0.0 and 0.0 compare equal, just as AppendDouble gives them one encoding.
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (sort.GetType()) {
        case P::Type_Short:
            return sign(a.GetShort(), b.GetShort());
        case P::Type_UShort:
            return sign(a.GetUShort(), b.GetUShort());
        case P::Type_Long:
            return sign(a.GetLong(), b.GetLong());
        case P::Type_ULong:
            return sign(a.GetULong(), b.GetULong());
        case P::Type_Bool:
            // Bools compare by truth, not by stored number: 1 and 7 tie, matching the single 0 or
            // 1 byte the sort key holds.
            return sign(a.GetBool() != 0, b.GetBool() != 0);
        case P::Type_Double:
            return sign(a.GetDouble(), b.GetDouble());
        case P::Type_String:
            return CollateCompare(a.GetString().str(), b.GetString().str(),
                                  sort.GetFlags() & P::Sort_IgnoreCase ? CollationStrength::kIgnoreCase
                                                                       : CollationStrength::kCaseSensitive);
        default:
            return 0;
    }
}

// The properties stay in stored order, because the test compares them with the store's record
// index by index.
struct Entry {
    CEOID oid = 0;
    std::vector<P> props;
    // Null means the record lacks the sort property. The pointer leads into props, so it goes
    // stale once the entry is written to or erased.
    const P* SortValue(const P& sort) const {
        for (const P& p : props)
            if (p.SameColumn(sort)) return &p;
        return nullptr;
    }
};

// Store order: values ascending, records lacking the property last, ties by object identifier.
int CompareEntries(const Entry& a, const Entry& b, const std::optional<P>& sort) {
    // Without a sort order the identifier alone decides. With one, two records that both lack the
    // property also fall through to the identifier.
    if (sort) {
        const P* va = a.SortValue(*sort);
        const P* vb = b.SortValue(*sort);
        if (va && !vb) return -1;
        if (!va && vb) return 1;
        if (va && vb)
            if (int c = CompareValues(*va, *vb, *sort)) return c;
    }
    return a.oid < b.oid ? -1 : (a.oid > b.oid ? 1 : 0);
}

// A map of records plus one cursor. Seeks pick a record by scanning the whole map and hand it to
// Land, which alone moves the cursor onto a record or past the end. The cursor keeps a copy of its
// record, so its place in the order outlives the record's deletion.
class Model {
  public:
    // kGap is where a deleted current record stood: there is no current record, but a step forward
    // still continues from that place. From kAfter a step forward finds nothing until another seek
    // or Open.
    enum class Pos { kBefore, kOn, kGap, kAfter };

    // m_cur may keep an old record here; NextOf ignores it while the position is kBefore.
    void Open(std::optional<P> sort) {
        m_sort = sort;
        m_pos = Pos::kBefore;
    }
    CEOID Current() const { return m_pos == Pos::kOn ? m_cur.oid : 0; }
    const Entry* Find(CEOID oid) const {
        auto it = m_records.find(oid);
        return it == m_records.end() ? nullptr : &it->second;
    }
    const std::map<CEOID, Entry>& Records() const { return m_records; }

    // The cursor is left alone, so a record added further on in the order is met by a later
    // SeekNext.
    void Add(const Entry& e) { m_records[e.oid] = e; }

    // The first record after `from` (or the very first when null).
    const Entry* After(const Entry* from) const {
        const Entry* best = nullptr;
        for (auto& [oid, e] : m_records) {
            // Skips `from` itself as well as what precedes it, so equal values are still walked
            // one by one by identifier. Unsorted, with records 3, 5 and 8 and `from` at 5, only 8
            // is left.
            if (from && CompareEntries(e, *from, m_sort) <= 0) continue;
            if (!best || CompareEntries(e, *best, m_sort) < 0) best = &e;
        }
        return best;
    }
    const Entry* NextOf() const {
        if (m_pos == Pos::kAfter) return nullptr;
        return After(m_pos == Pos::kBefore ? nullptr : &m_cur);
    }
    // A failed seek moves the cursor too: it ends at kAfter, not where it was.
    bool Land(const Entry* e) {
        if (!e) {
            m_pos = Pos::kAfter;
            return false;
        }
        m_pos = Pos::kOn;
        m_cur = *e;
        return true;
    }
    bool SeekFirst() { return Land(After(nullptr)); }
    bool SeekNext() { return Land(NextOf()); }
    // The first record whose value compares to `v` as `accept` wants (records lacking it never do).
    template <typename Accept>
    const Entry* FirstWhere(const P& v, Accept accept) const {
        const Entry* best = nullptr;
        for (auto& [oid, e] : m_records) {
            const P* value = e.SortValue(*m_sort);
            if (!value || !accept(CompareValues(*value, v, *m_sort))) continue;
            if (!best || CompareEntries(e, *best, m_sort) < 0) best = &e;
        }
        return best;
    }
    bool SeekFirstEqual(const P& v) {
        return Land(FirstWhere(v, [](int c) { return c == 0; }));
    }
    bool SeekAtLeast(const P& v) {
        return Land(FirstWhere(v, [](int c) { return c >= 0; }));
    }
    // Unlike the other seeks, a miss leaves the cursor in place. With values 1, 1, 2 and the
    // cursor on the second 1, asking for 1 returns false and stays there.
    bool SeekNextEqual(const P& v) {
        const Entry* next = NextOf();
        const P* value = next ? next->SortValue(*m_sort) : nullptr;
        if (!value || CompareValues(*value, v, *m_sort) != 0) return false;
        return Land(next);
    }
    bool SeekOid(CEOID oid) { return Land(Find(oid)); }
    bool Write(const std::vector<P>& props) {
        if (m_pos != Pos::kOn) return false;
        // The lookup cannot create a record: Delete turns kOn into kGap when it removes the
        // current one.
        Entry& e = m_records[m_cur.oid];
        for (const P& p : props) {
            // Matching is by identifier alone, so a value of another type replaces the old one in
            // its slot. New identifiers go to the end, and this order is checked against the
            // store.
            auto it = std::find_if(e.props.begin(), e.props.end(),
                                   [&](const P& s) { return s.GetIdent() == p.GetIdent(); });
            if (it != e.props.end())
                *it = p;
            else
                e.props.push_back(p);
        }
        // The write may have changed the sort value, so the copy is refreshed and the next step
        // starts from the record's new place.
        m_cur = e;
        return true;
    }
    bool Delete(CEOID oid) {
        if (!m_records.erase(oid)) return false;
        if (m_pos == Pos::kOn && m_cur.oid == oid) m_pos = Pos::kGap;
        return true;
    }

  private:
    std::map<CEOID, Entry> m_records;
    std::optional<P> m_sort;
    Pos m_pos = Pos::kBefore;
    Entry m_cur;  // the record at the cursor, or the one deleted at the gap
};

// The value domains are small so that ties, case ties and equal doubles (-0 and 0) are common.
P RandomValue(std::mt19937& rng, WORD ident, P::Type type) {
    static const char16_t* texts[] = {u"",       u"a",  u"A",  u"b", u"B", u"\u00e4",
                                      u"\u00c4", u"ab", u"Ab", u"z", u"Zz"};
    // One value for each r from 0 to 6, so the count must follow the modulus below. NaN is left
    // out: CompareValues would call it equal to everything, while the store's key puts it after
    // +infinity.
    static const double doubles[] = {-1.5, -0.0, 0.0, 2.0, 1e9, -1e9, 0.25};
    P p(ident, type);
    int r = static_cast<int>(rng() % 7);
    switch (type) {
        case P::Type_Short:
            p.SetShort(static_cast<std::int16_t>(r * 1000 - 3000));
            break;
        case P::Type_UShort:
            p.SetUShort(static_cast<std::uint16_t>(r == 6 ? 65535 : r));
            break;
        case P::Type_Long:
            // Both ends of the range appear next to -2 to 2, so a key that mishandled the sign bit
            // would sort wrongly.
            p.SetLong(r == 0 ? INT32_MIN : (r == 6 ? INT32_MAX : r - 3));
            break;
        case P::Type_ULong:
            p.SetULong(r == 6 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(r));
            break;
        case P::Type_Bool:
            // Gives 0, 1, 7, 1, 0, 7, 0 for r from 0 to 6, so true is stored under two different
            // numbers.
            p.SetBool(r % 3 == 2 ? 7 : r % 2);
            break;
        case P::Type_Double:
            p.SetDouble(doubles[r]);
            break;
        case P::Type_String:
            p.SetString(texts[rng() % std::size(texts)]);
            break;
        default:
            break;
    }
    return p;
}

struct Column {
    WORD ident;
    P::Type type;
};

// Two databases: together their sort orders cover every ordered type and both text rules.
const std::vector<P> kSortsA = {P(1, P::Type_String, P::Sort_IgnoreCase), P(2, P::Type_Short),
                                P(3, P::Type_Double), P(4, P::Type_Bool)};
const std::vector<P> kSortsB = {P(1, P::Type_String), P(5, P::Type_ULong), P(6, P::Type_Long),
                                P(7, P::Type_UShort)};

// Each sort property is missing one time in eight and has a foreign type one time in eight. No
// identifier appears twice, which Model::Write relies on when it matches by identifier.
std::vector<P> RandomProps(std::mt19937& rng, const std::vector<P>& sorts) {
    std::vector<P> props;
    for (const P& s : sorts) {
        int r = static_cast<int>(rng() % 8);
        if (r == 0) continue;  // lacks it
        if (r == 1)
            props.push_back(
                RandomValue(rng, s.GetIdent(),
                            P::Type_Double == s.GetType() ? P::Type_ULong : P::Type_Double));  // other type
        else
            props.push_back(RandomValue(rng, s.GetIdent(), s.GetType()));
    }
    if (rng() % 2) props.push_back(RandomValue(rng, 9, P::Type_String));  // a property no order uses
    std::shuffle(props.begin(), props.end(), rng);
    return props;
}

std::string Describe(const std::vector<P>& props) {
    std::string s;
    for (const P& p : props) s += std::to_string(p.GetIdent()) + ":" + std::to_string(p.GetType()) + " ";
    return s;
}

class StoreModel : public testing::TestWithParam<int> {};

TEST_P(StoreModel, StoreAndModelAgreeAfterEveryStep) {
    std::mt19937 rng(static_cast<unsigned>(GetParam()));
    MountedVolume vol;
    ASSERT_TRUE(vol.ok());
    // Odd seeds run on kSortsA and even ones on kSortsB, so the seed list needs both to cover all
    // the sort orders.
    const std::vector<P>& sorts = GetParam() % 2 ? kSortsA : kSortsB;
    CEOID db = store::CreateDatabase(vol.guid(), u"Model", 1, 4, sorts.data());
    TestDb store;
    Model model;
    // Slots 0 to 3 pick a sort order and 4 opens without one. Both cursors start again before the
    // first record.
    auto reopen = [&] {
        int slot = static_cast<int>(rng() % 5);
        const P* sort = slot < 4 ? &sorts[static_cast<std::size_t>(slot)] : nullptr;
        if (!store.OpenIn(vol.guid(), db, sort)) ADD_FAILURE() << Err();
        model.Open(sort ? std::optional<P>(*sort) : std::nullopt);
        return slot;
    };
    int slot = 4;
    reopen();
    auto sortIndex = [&] { return slot; };
    std::optional<CWriteScope> scope;  // commits every so often: durability is not what this test checks
    constexpr int kSteps = 2500;
    for (int step = 0; step < kSteps; ++step) {
        // A scope opens at step 0, 200, 400 and so on, and closes just before the operation of
        // step 199, 399 and so on, which runs outside it. The one opened at step 2400 ends with
        // the test, before the store and volume declared above it.
        if (step % 200 == 0) scope.emplace();
        if (step % 200 == 199) scope.reset();
        int op = static_cast<int>(rng() % 100);
        std::string what;
        const P* sort = sortIndex() < 4 ? &sorts[static_cast<std::size_t>(sortIndex())] : nullptr;
        // Adding whenever fewer than five records remain keeps the map from being empty in the
        // branches below, which take a random number modulo its size.
        if (op < 22 || model.Records().size() < 5) {
            what = "add";
            Entry e;
            e.props = RandomProps(rng, sorts);
            e.oid = store.AddRecord(Rec(e.props));
            ASSERT_NE(e.oid, 0u) << Err();
            model.Add(e);
        } else if (op < 30) {
            what = "first";
            ASSERT_EQ(store.SeekToFirst(), model.SeekFirst());
        } else if (op < 55) {
            what = "next";
            ASSERT_EQ(store.SeekToNext(), model.SeekNext());
        } else if (op < 62 && sort) {
            what = "first-equal";
            P v = RandomValue(rng, sort->GetIdent(), sort->GetType());
            ASSERT_EQ(store.SeekToFirstEqual(v), model.SeekFirstEqual(v));
        } else if (op < 70 && sort) {
            what = "next-equal";
            // Mostly the current record's own value, so that runs of equal keys get walked.
            P v = RandomValue(rng, sort->GetIdent(), sort->GetType());
            // Find cannot return null here, as the previous step ended with both cursors on the
            // same identifier. A current record that lacks the property leaves the random value in
            // use.
            if (CEOID cur = store.GetCurrentOid(); cur && rng() % 4)
                if (const P* own = model.Find(cur)->SortValue(*sort)) v = *own;
            ASSERT_EQ(store.SeekToNextEqual(v), model.SeekNextEqual(v));
        } else if (op < 75 && sort) {
            what = "at-least";
            P v = RandomValue(rng, sort->GetIdent(), sort->GetType());
            ASSERT_EQ(store.SeekToAtLeast(v), model.SeekAtLeast(v));
        } else if (op < 79) {
            what = "seek-oid";
            auto it = model.Records().begin();
            std::advance(it, static_cast<long>(rng() % model.Records().size()));
            // One time in five the identifier is moved far up, normally past every record, to
            // exercise the miss.
            CEOID oid = rng() % 5 ? it->first : it->first + 100000;
            ASSERT_EQ(store.SeekToOid(oid), model.SeekOid(oid));
        } else if (op < 88) {
            what = "write";
            std::vector<P> props = RandomProps(rng, sorts);
            ASSERT_EQ(store.WriteCurrent(Rec(props)), model.Write(props));
        } else if (op < 96) {
            what = "delete-current";
            CEOID oid = store.GetCurrentOid();
            ASSERT_EQ(model.Current(), oid);
            if (oid) {
                ASSERT_TRUE(store.DeleteRecordOid(oid) && model.Delete(oid));
            }
        } else if (op < 98) {
            what = "delete-other";
            auto it = model.Records().begin();
            std::advance(it, static_cast<long>(rng() % model.Records().size()));
            // The pick may happen to be the current record, so both outcomes of Model::Delete can
            // occur. The identifier is copied first because erasing invalidates the iterator.
            CEOID oid = it->first;
            ASSERT_TRUE(store.DeleteRecordOid(oid) && model.Delete(oid));
        } else {
            what = "reopen";
            slot = reopen();
        }
        // Catches a cursor that strayed even though the operation's own result agreed; both sides
        // give 0 when on no record.
        ASSERT_EQ(store.GetCurrentOid(), model.Current()) << "step " << step << " " << what;
        if (CEOID oid = model.Current()) {
            CCeDBRecord r;
            ASSERT_TRUE(store.ReadCurrent(r));
            const Entry* e = model.Find(oid);
            // The sizes must match before the loop, which indexes the model's properties by the
            // store's count.
            ASSERT_EQ(r.props.size(), e->props.size()) << Describe(r.props) << "| " << Describe(e->props);
            for (std::size_t i = 0; i < r.props.size(); ++i)
                ASSERT_TRUE(r.props[i] == e->props[i]) << "step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoreModel, testing::Values(1, 2, 3, 4));

}  // namespace
