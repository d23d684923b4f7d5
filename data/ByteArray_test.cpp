/*
 * Checks the byte-buffer form of a table record: what the writer lays down, what the loader takes
 * or refuses, and what the two header readers return. Builder composes bytes by hand, Buffer
 * places them in a heap block of their own and lends it as a CEBLOB, and ToBytes turns a table's
 * own output into a vector. The layout is a record identifier, a zero-terminated table name and a
 * property count, then one entry per property, and the offsets in the tests follow from those
 * widths. The fixture creates and opens one table before each test body, and FillRecord stores the
 * record that many tests write out or load over.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataTable.h"
#include "testing/TableFixture.h"
#include "testing/TestTables.h"

using termwise_testing::CTestBuildingTable;
using termwise_testing::CTestTable;
using termwise_testing::Dump;
using termwise_testing::TableTest;

namespace {

using Bytes = std::vector<BYTE>;

// Builds buffers by hand, little-endian.
class Builder {
  public:
    // Raw copies the value as it lies in memory, so the little-endian result relies on a
    // little-endian host. Every append returns the builder, which lets a whole buffer be written
    // as one chain.
    Builder& U16(WORD v) { return Raw(&v, 2); }
    Builder& U32(DWORD v) { return Raw(&v, 4); }
    Builder& U64(std::uint64_t v) { return Raw(&v, 8); }
    Builder& Text(std::u16string_view text) {
        // One zero unit follows the text, so n units take 2 * (n + 1) bytes: "Lib" takes 8 and an
        // empty string 2.
        for (char16_t c : text) U16(c);
        return U16(0);
    }
    // Record identifier, table name and property count.
    Builder& Header(DWORD id, std::u16string_view name, WORD count) { return U32(id).Text(name).U16(count); }
    // Takes 12 bytes whatever the type. A narrower value sits in the low bytes of raw, which come
    // first: 300 gives 2C 01 and then six zeros.
    Builder& Fixed(WORD ident, WORD type, std::uint64_t raw) { return U16(ident).U16(type).U64(raw); }
    Builder& String(WORD ident, std::u16string_view text) { return U16(ident).U16(5).Text(text); }
    // The length goes in front and no terminator follows, so zeros inside the data are kept. Three
    // bytes take 2 + 2 + 4 + 3 = 11, after which the next entry can start at an odd offset.
    Builder& Blob(WORD ident, const Bytes& bytes) {
        U16(ident).U16(6).U32(static_cast<DWORD>(bytes.size()));
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Builder& Raw(const void* data, std::size_t size) {
        const BYTE* p = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
        return *this;
    }
    Bytes Done() const { return m_bytes; }

  private:
    Bytes m_bytes;
};

// A buffer of exactly the given bytes on the heap, so a read past its end is caught by the sanitizer.
class Buffer {
  public:
    // The size may be smaller than the vector, which is how truncated input is made, but must not
    // be larger. The block has at least one byte, so an empty buffer still has a valid pointer
    // with a count of 0. The initializer uses the parameter because m_data is set before m_size.
    explicit Buffer(const Bytes& bytes, std::size_t size)
        : m_data(new BYTE[std::max<std::size_t>(size, 1)]), m_size(size) {
        if (size) std::memcpy(m_data.get(), bytes.data(), size);
    }
    explicit Buffer(const Bytes& bytes) : Buffer(bytes, bytes.size()) {}
    // The blob only borrows the block. In Buffer(bytes).Blob() the temporary lives to the end of
    // the full expression, so the blob may be used within that call but not stored beyond it.
    CEBLOB Blob() const { return CEBLOB{static_cast<DWORD>(m_size), m_data.get()}; }

  private:
    std::unique_ptr<BYTE[]> m_data;
    std::size_t m_size;
};

// The caller of ToByteArray owns the returned block, so it is copied first and then handed to
// FreeByteArray; the tests can keep the vector without any cleanup.
Bytes ToBytes(CDataTable& table) {
    CEBLOB blob = table.ToByteArray();
    Bytes bytes(blob.lpb, blob.lpb + blob.dwCount);
    CDataTable::FreeByteArray(blob);
    return bytes;
}

// The record's properties ordered by identifier, for comparisons that do not depend on record order.
std::string SortedDump(const CCeDBRecord& record) {
    // Sorting works on a copy, so the table's current record keeps its own order for later checks.
    CCeDBRecord sorted = record;
    std::sort(sorted.props.begin(), sorted.props.end(),
              [](const CCeDBProp& a, const CCeDBProp& b) { return a.GetIdent() < b.GetIdent(); });
    return Dump(sorted);
}

class ByteArrayTest : public TableTest {
  protected:
    // A fatal assertion here makes the framework skip the test body, so no test runs on a table
    // that could not be created or opened.
    void SetUp() override {
        TableTest::SetUp();
        ASSERT_TRUE(m_table.Create());
        ASSERT_TRUE(m_table.Open());
    }

    // A stored record with a value in every property.
    void FillRecord() {
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(m_table.NewRecord());
        // The values are picked to expose lossy conversions: a character outside ASCII, a count
        // that needs two bytes, a negative number, all 32 bits set, a fraction that binary holds
        // exactly (7/8) and data with a zero in the middle.
        m_table.SetName(CString(u"Calculus Ⅱ"));
        m_table.SetCount(300);
        m_table.SetDelta(-12);
        m_table.SetRef(0xFFFFFFFFu);
        m_table.SetFlag(TRUE);
        m_table.SetScore(0.875);
        m_table.SetData({1, 2, 0, 3});
        ASSERT_TRUE(m_table.UpdateRecord());
    }

    CTestTable m_table;
};

TEST_F(ByteArrayTest, ABuildingLikeRecordTakesEightyEightBytesLaidOutByteForByte) {
    CTestBuildingTable building;
    ASSERT_TRUE(building.Create());
    ASSERT_TRUE(building.Open());
    ASSERT_TRUE(building.NewRecord());
    building.SetName(CString(u"Lib"));
    ASSERT_TRUE(building.UpdateRecord());
    // One name entry and four fixed entries are expected; the sizes below rest on this count.
    ASSERT_EQ(building.CurrentRecord().props.size(), 5u);

    const Bytes bytes = ToBytes(building);
    // Header 4 + 2 * (10 + 1) + 2 = 28, name entry 2 + 2 + 2 * (3 + 1) = 12, four fixed entries 4
    // * 12 = 48: 88 in total.
    ASSERT_EQ(bytes.size(), 88u);
    // The identifier is taken from the record because the store assigns it; the other bytes of the
    // first 40 are fixed.
    const Bytes head = Builder().Header(building.GetRecordID(), u"TWBldgTest", 5).String(0, u"Lib").Done();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 40), head);
    EXPECT_EQ(CDataTable::GetRecordIDFromByteArray(Buffer(bytes).Blob()), building.GetRecordID());
    EXPECT_EQ(CDataTable::GetTableNameFromByteArray(Buffer(bytes).Blob()).ToUtf8(), "TWBldgTest");

    // Every entry after the name is 12 bytes: identifier, type, 8 value bytes.
    std::map<WORD, WORD> types;
    // The offsets visited are 40, 52, 64 and 76. The size check above guarantees that each step
    // finds a full entry.
    for (std::size_t at = 40; at < bytes.size(); at += 12) {
        WORD ident, type;
        std::memcpy(&ident, &bytes[at], 2);
        std::memcpy(&type, &bytes[at + 2], 2);
        // Collecting into a map frees the check from the order of these entries, while a repeated
        // identifier would leave fewer than four and fail it.
        types[ident] = type;
    }
    EXPECT_EQ(types, (std::map<WORD, WORD>{{1, 3}, {200, 3}, {46846, 8}, {46847, 1}}));
}

TEST_F(ByteArrayTest, FixedValuesSitInTheLeadingBytesOfTheirWidth) {
    FillRecord();
    const Bytes bytes = ToBytes(m_table);
    // The table name has 11 units and a terminator, so the first entry starts at 4 + 24 + 2 = 30,
    // and the count entry at 30 + 4 + 22 = 56.
    const std::size_t nameEnd = 4 + 2 * (11 + 1) + 2;
    // Name entry first ("Calculus Ⅱ", 10 units): 4 + 22 bytes; then the unsigned short 300.
    const std::size_t countEntry = nameEnd + 4 + 2 * 11;
    // -12 in 16 bits is 0xFFF4. The six bytes above it must be zero, so the writer may not extend
    // the sign into them.
    const Bytes expected =
        Builder().Fixed(CTestTable::kCount, 1, 300).Fixed(CTestTable::kDelta, 0, 0xFFF4).Done();
    EXPECT_EQ(Bytes(bytes.begin() + countEntry, bytes.begin() + countEntry + 24), expected);
}

TEST_F(ByteArrayTest, AnEmptyStringEntryTakesSixBytes) {
    ASSERT_TRUE(m_table.NewRecord());
    const Bytes bytes = ToBytes(m_table);
    const std::size_t first = 4 + 2 * (11 + 1) + 2;
    // Identifier, type and a lone terminator make six bytes. Two more are compared so that the
    // next identifier is seen to follow directly, without padding.
    EXPECT_EQ(Bytes(bytes.begin() + first, bytes.begin() + first + 8),
              Builder().String(CTestTable::kName, u"").U16(CTestTable::kCount).Done());
}

TEST_F(ByteArrayTest, RoundTripIntoANewRecordGivesTheSameValues) {
    FillRecord();
    const Bytes bytes = ToBytes(m_table);
    const std::string written = SortedDump(m_table.CurrentRecord());

    CTestTable receiver;
    // Opens the table that the fixture created; the receiver does not create one of its own.
    ASSERT_TRUE(receiver.Open());
    ASSERT_TRUE(receiver.NewRecord());
    ASSERT_TRUE(receiver.FromByteArray(Buffer(bytes).Blob()));
    // Both sides are sorted because a new record and a stored one need not hold their properties
    // in the same order.
    EXPECT_EQ(SortedDump(receiver.CurrentRecord()), written);
}

TEST_F(ByteArrayTest, AStringWithAZeroUnitIsWrittenUpToItAndStillReadsBack) {
    ASSERT_TRUE(m_table.NewRecord());
    // The explicit length of 5 keeps the zero inside the string; without it the literal would end
    // at "ab".
    m_table.SetName(CString(std::u16string(u"ab\0cd", 5)));
    m_table.SetCount(44);
    const Bytes bytes = ToBytes(m_table);
    CTestTable receiver;
    ASSERT_TRUE(receiver.FromByteArray(Buffer(bytes).Blob()));
    EXPECT_EQ(receiver.GetName().ToUtf8(), "ab");
    // The count comes after the name, so it reads correctly only if the writer ended the name
    // entry at the first zero and left no stray "cd" behind.
    EXPECT_EQ(receiver.GetCount(), 44);
}

TEST_F(ByteArrayTest, RecordIdentifierOfAnObjectStoreTableIsTheObjectIdentifier) {
    FillRecord();
    EXPECT_EQ(CDataTable::GetRecordIDFromByteArray(Buffer(ToBytes(m_table)).Blob()), m_table.GetRecordID());

    CTestTable local(CString(u"TWLocalBytes"));
    local.UseSystemDatabase();
    ASSERT_TRUE(local.Create());
    ASSERT_TRUE(local.Open(CDataTable::kPropRecordID));
    ASSERT_TRUE(local.NewRecord());
    // Make the record identifier differ from the object identifier whatever the store hands out.
    local.Prop(CDataTable::kPropRecordID)->SetULong(local.GetRecordCEOID() + 1000);
    ASSERT_NE(local.GetRecordCEOID(), 0u);
    // The record identifier property is now 1000 above the object identifier, so equality here
    // proves that the header carries the latter.
    EXPECT_EQ(CDataTable::GetRecordIDFromByteArray(Buffer(ToBytes(local)).Blob()), local.GetRecordCEOID());
    EXPECT_TRUE(local.DeleteTable());
}

TEST_F(ByteArrayTest, UnknownIdentifiersAreSkippedAndTheRestLoads) {
    ASSERT_TRUE(m_table.NewRecord());
    // The three unknown entries are a blob, a string and a fixed value, so the loader must know
    // the length of each kind to step over it. Known entries stand between and after them and
    // would be misread if one step were wrong.
    const Bytes bytes = Builder()
                            .Header(1, u"TWTestTable", 6)
                            .Blob(99, {9, 9, 9})
                            .String(CTestTable::kName, u"known")
                            .String(98, u"unknown")
                            .Fixed(97, 8, 0)
                            .Blob(CTestTable::kData, {7, 0, 7})
                            .Fixed(CTestTable::kScore, 8, std::bit_cast<std::uint64_t>(2.5))
                            .Done();
    ASSERT_TRUE(m_table.FromByteArray(Buffer(bytes).Blob()));
    EXPECT_EQ(m_table.GetName().ToUtf8(), "known");
    // The zero in the middle shows that a blob is read by its count.
    EXPECT_EQ(m_table.GetData(), (Bytes{7, 0, 7}));
    EXPECT_EQ(m_table.GetScore(), 2.5);
    for (WORD unknown : {97, 98, 99}) EXPECT_EQ(m_table.CurrentRecord().Find(unknown), nullptr);
}

TEST_F(ByteArrayTest, AValueKeepsTheReceivingPropertysType) {
    ASSERT_TRUE(m_table.NewRecord());
    // The entry is marked as type 3 and holds 0x00012345, but the receiving property is an
    // unsigned short: it keeps its type and takes the low 16 bits, 0x2345.
    const Bytes bytes =
        Builder().Header(1, u"TWTestTable", 1).Fixed(CTestTable::kCount, 3, 0x00012345).Done();
    ASSERT_TRUE(m_table.FromByteArray(Buffer(bytes).Blob()));
    EXPECT_EQ(m_table.CurrentRecord().Find(CTestTable::kCount)->GetType(), CCeDBProp::Type_UShort);
    EXPECT_EQ(m_table.GetCount(), 0x2345);
}

TEST_F(ByteArrayTest, SystemPropertiesInTheBufferOverwriteThoseTheRecordHolds) {
    ASSERT_TRUE(m_table.NewRecord());
    // These identifiers load because NewRecord has already put the properties in the record; the
    // second half repeats the load on a table without a record.
    const Bytes bytes = Builder()
                            .Header(555, u"TWTestTable", 3)
                            .Fixed(CDataTable::kPropRecordID, 3, 555)
                            .Fixed(CDataTable::kPropRecordState, 1, 2)
                            .Fixed(CDataTable::kPropTimestamp, 8, std::bit_cast<std::uint64_t>(40000.5))
                            .Done();
    ASSERT_TRUE(m_table.FromByteArray(Buffer(bytes).Blob()));
    EXPECT_EQ(m_table.GetRecordID(), 555u);
    EXPECT_EQ(m_table.GetRecordState(), CDataTable::RecordModified);
    EXPECT_EQ(m_table.GetTimestamp(), 40000.5);

    // A record that lacks them does not gain them: they are no table property.
    CTestTable empty;
    ASSERT_TRUE(empty.FromByteArray(Buffer(bytes).Blob()));
    EXPECT_EQ(Dump(empty.CurrentRecord()), "");
}

TEST_F(ByteArrayTest, ABufferOfAnotherTableLoadsByIdentifierWithoutRenamingTheTable) {
    CTestBuildingTable building;
    ASSERT_TRUE(building.Create());
    ASSERT_TRUE(building.Open());
    ASSERT_TRUE(building.NewRecord());
    building.SetName(CString(u"Hall"));
    ASSERT_TRUE(m_table.NewRecord());
    // Entries are matched by identifier alone: the building's name and this table's name both use
    // 0, so "Hall" arrives although the table names differ.
    ASSERT_TRUE(m_table.FromByteArray(Buffer(ToBytes(building)).Blob()));
    EXPECT_EQ(m_table.GetName().ToUtf8(), "Hall");
    EXPECT_EQ(CDataTable::GetTableNameFromByteArray(Buffer(ToBytes(m_table)).Blob()).ToUtf8(), "TWTestTable");
    ASSERT_TRUE(m_table.UpdateRecord());
    // Reopening and moving to the first record reads the value back from the store, so the check
    // does not rest on the copy in memory.
    ASSERT_TRUE(m_table.Open());
    ASSERT_TRUE(m_table.MoveFirst());
    EXPECT_EQ(m_table.GetName().ToUtf8(), "Hall");
}

// --- Buffers that change nothing, and malformed ones -----------------------------------------------------

struct BufferCase {
    const char* what;
    // An empty list stands for a buffer of length 0, not for a null pointer.
    Bytes bytes;
    BOOL accepted;
    std::uint16_t count = 300;  // what the count property holds afterwards (FillRecord stores 300)
};

// The test framework uses this operator to print a parameter, so a failure names the case instead
// of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const BufferCase& c) {
    return os << c.what;
}

std::vector<BufferCase> BufferCases() {
    // Kept const and copied by Builder(header), so a chain that starts from it cannot alter it.
    const Builder header = Builder().Header(3, u"TWTestTable", 1);
    // The accepted cases come first. A count of 0x8000 is negative as a signed 16-bit number, so
    // no entry is read and the junk behind it does not matter. The rejected ones cut the buffer
    // inside each part in turn, then give wrong types and lengths: a blob that claims 4 bytes but
    // has 2, and one that claims 0xFFFFFFFF, which would wrap if added to an offset in 32 bits.
    // The last case has a good name before a bad entry, so loading entry by entry would leave
    // "evil" in the record.
    return {
        {"count 0", Builder().Header(3, u"TWTestTable", 0).Done(), TRUE},
        {"negative count before junk", Builder().Header(3, u"T", 0x8000).U16(1).Done(), TRUE},
        {"bytes after the last entry", Builder(header).Fixed(1, 1, 5).U32(0xDEADBEEF).Done(), TRUE, 5},
        {"empty", {}, FALSE},
        {"identifier cut", {1, 0, 0}, FALSE},
        {"identifier only", Builder().U32(3).Done(), FALSE},
        {"name without terminator", Builder().U32(3).U16('T').U16('W').Done(), FALSE},
        {"name terminator cut in half", Bytes{3, 0, 0, 0, 'T', 0, 0}, FALSE},
        {"count missing", Builder().U32(3).Text(u"T").Done(), FALSE},
        {"count cut in half", Builder().U32(3).Text(u"T").Raw("\x01", 1).Done(), FALSE},
        {"count 1 without entry", Builder().Header(3, u"T", 1).Done(), FALSE},
        {"count 2 with one entry", Builder().Header(3, u"T", 2).Fixed(0, 1, 1).Done(), FALSE},
        {"entry header cut", Builder().Header(3, u"T", 1).U16(0).Done(), FALSE},
        {"unknown type code", Builder().Header(3, u"T", 1).Fixed(1, 9, 0).Done(), FALSE},
        {"type code far out", Builder().Header(3, u"T", 1).Fixed(1, 0xFFFF, 0).Done(), FALSE},
        {"fixed value of 7 bytes",
         Builder().Header(3, u"T", 1).U16(1).U16(1).U32(0).U16(0).Raw("\0", 1).Done(), FALSE},
        {"string without terminator", Builder().Header(3, u"T", 1).U16(0).U16(5).U16('x').U16('y').Done(),
         FALSE},
        {"blob count missing", Builder().Header(3, u"T", 1).U16(6).U16(6).U16(1).Done(), FALSE},
        {"blob longer than the buffer", Builder().Header(3, u"T", 1).U16(6).U16(6).U32(4).U16(0).Done(),
         FALSE},
        {"blob count all bits", Builder().Header(3, u"T", 1).U16(6).U16(6).U32(0xFFFFFFFFu).U32(0).Done(),
         FALSE},
        {"good entry then bad one", Builder().Header(3, u"T", 2).String(0, u"evil").Fixed(1, 12, 0).Done(),
         FALSE},
    };
}

class ByteArrayBufferTest : public ByteArrayTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(ByteArrayBufferTest, IsAcceptedOrRejectedAsAWholeLeavingARejectedRecordUnchanged) {
    FillRecord();
    // Taken with Dump, not SortedDump, so a change in the order of properties would show as well.
    const std::string before = Dump(m_table.CurrentRecord());
    const BufferCase& c = GetParam();
    EXPECT_EQ(m_table.FromByteArray(Buffer(c.bytes).Blob()), c.accepted);
    EXPECT_EQ(m_table.GetCount(), c.count);
    // Holds for the rejected cases and for the two accepted ones that carry no entries. The case
    // with trailing bytes sets the count to 5, so its record must differ and is not compared.
    if (c.count == 300) {
        EXPECT_EQ(Dump(m_table.CurrentRecord()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteArrayBufferTest, ::testing::ValuesIn(BufferCases()));

TEST_F(ByteArrayTest, ABufferTruncatedAtAnyLengthIsRejectedAndChangesNothing) {
    FillRecord();
    const Bytes full = ToBytes(m_table);

    CTestTable receiver;
    ASSERT_TRUE(receiver.Open());
    ASSERT_TRUE(receiver.NewRecord());
    receiver.SetName(CString(u"unchanged"));
    const std::string before = Dump(receiver.CurrentRecord());
    // Runs from 0 to one byte short of the full length. Each pass has its own block of that size,
    // and the first failure stops the test with the length in its message.
    for (std::size_t size = 0; size < full.size(); ++size) {
        ASSERT_FALSE(receiver.FromByteArray(Buffer(full, size).Blob())) << "length " << size;
        ASSERT_EQ(Dump(receiver.CurrentRecord()), before) << "length " << size;
    }
    // The untouched buffer loads into the same receiver, so the rejections above were due to
    // length alone.
    EXPECT_TRUE(receiver.FromByteArray(Buffer(full).Blob()));
    EXPECT_EQ(receiver.GetName(), m_table.GetName());
}

TEST(ByteArrayReaders, ANullOrShortBufferGivesZeroAndAnEmptyName) {
    const BYTE three[] = {1, 2, 3};
    // The identifier needs four bytes, so three give 0; the next line has a sufficient count but
    // no data. The cast is needed because CEBLOB holds a non-const pointer.
    EXPECT_EQ(CDataTable::GetRecordIDFromByteArray(CEBLOB{3, const_cast<BYTE*>(three)}), 0u);
    EXPECT_EQ(CDataTable::GetRecordIDFromByteArray(CEBLOB{4, nullptr}), 0u);
    // The identifier depends on the first four bytes only, so it is readable even though the name
    // behind it has no terminator and comes back empty.
    const Bytes unterminated = Builder().U32(0x01020304).U16('T').Done();
    EXPECT_EQ(CDataTable::GetRecordIDFromByteArray(Buffer(unterminated).Blob()), 0x01020304u);
    EXPECT_TRUE(CDataTable::GetTableNameFromByteArray(Buffer(unterminated).Blob()).IsEmpty());
    EXPECT_TRUE(CDataTable::GetTableNameFromByteArray(CEBLOB{8, nullptr}).IsEmpty());
    EXPECT_EQ(
        CDataTable::GetTableNameFromByteArray(Buffer(Builder().U32(0).Text(u"TWX").Done()).Blob()).ToUtf8(),
        "TWX");
}

TEST(ByteArrayReaders, FreeByteArrayEmptiesTheBlob) {
    // The block comes from new[], the form of allocation that FreeByteArray is given here.
    CEBLOB blob{3, new BYTE[3]};
    CDataTable::FreeByteArray(blob);
    EXPECT_EQ(blob.lpb, nullptr);
    EXPECT_EQ(blob.dwCount, 0u);
    CDataTable::FreeByteArray(blob);  // freeing an empty blob is harmless
}

}  // namespace
