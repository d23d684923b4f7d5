/*
 * Tests the public registry functions against the real file at device::RegistryFile(), comparing
 * return values, the last status and often the exact bytes written. The RegistryTest fixture
 * begins each test with a new file holding one empty key, while the damaged-file tests supply the
 * whole text themselves. To play another program, tests go round the registry and rewrite, rename,
 * age or lock the file directly, or fork writers. Read folds a value or its failure into one
 * string, so most lookups are a single comparison.
 */
#include "Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "DeviceRoot.h"
#include "MessageBox.h"

namespace {

using registry::Hive;
using registry::Key;
using registry::Status;

// A missing file reads as "", the same as an empty one, so a test that cares about the difference
// has to ask the file system.
std::string FileText() {
    std::ifstream in(device::RegistryFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates and rewrites the same file instead of replacing it, which the test of in-place changes
// relies on. The temporary stream closes at the end of the statement, so the bytes are on file
// before the next call.
void SetFileText(const std::string& text) {
    std::ofstream(device::RegistryFile(), std::ios::binary | std::ios::trunc) << text;
}

// Call it straight after the call being checked, before another registry call can set a new
// status.
std::string Last() {
    return registry::StatusName(registry::LastStatus());
}

// The value as "text", "#number" or the failure's status name.
std::string Read(Hive hive, const CString& path, const CString& name) {
    Key key{hive, path};
    CString text;
    if (registry::ReadString(key, name, &text)) return text.ToUtf8();
    // The string read comes first, and a wrong type is the one failure that means a value is there
    // after all. Other failures, such as NOT_FOUND or DAMAGED, are returned as they are.
    if (registry::LastStatus() != Status::kWrongType) return Last();
    std::uint32_t number = 0;
    return registry::ReadNumber(key, name, &number) ? "#" + std::to_string(number) : Last();
}

// Keeps the order given, so comparisons also check the order of enumeration.
std::string Join(const std::vector<CString>& names) {
    std::string out;
    for (const CString& name : names) out += (out.empty() ? "" : ",") + name.ToUtf8();
    return out;
}

class RegistryTest : public testing::Test {
  protected:
    // Removing the file first keeps values of an earlier test out. Several tests compare with the
    // exact text this leaves, a header and one empty section.
    void SetUp() override {
        std::filesystem::remove(device::RegistryFile());
        ASSERT_TRUE(registry::CreateKey(Hive::kCurrentUser, u"Software\\Termwise", &m_app));
    }
    // Names a place in the registry and not a loaded node: it still works after a test replaces
    // the file, and fails once its key is deleted.
    Key m_app;
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheRegedit4File) {
    ASSERT_TRUE(registry::WriteString(m_app, u"InstallPath", u"/home/ann/Program Files/Termwise"));
    // Holds both characters that the file must escape, so a mistake in either direction shows.
    ASSERT_TRUE(registry::WriteString(m_app, u"DatabasePath", u"C:\\odd \"name\"\\Termwise.db"));
    Key today;
    ASSERT_TRUE(
        registry::CreateKey(Hive::kLocalMachine, u"Software\\Microsoft\\Today\\Items\\Termwise", &today));
    ASSERT_TRUE(registry::WriteNumber(today, u"Enabled", 1));
    ASSERT_TRUE(registry::WriteNumber(today, u"DaysToShow", 10));
    // The largest number, which would come back as -1 if it were handled as signed.
    ASSERT_TRUE(registry::WriteNumber(today, u"Big", 0xFFFFFFFFu));
    // The empty name is the key's default value, written as "@" in the file.
    ASSERT_TRUE(registry::WriteString(today, u"", u"Termwise — Ünïcode ✓"));

    // Values appear in the order written, not sorted, and the parents, such as Software\Microsoft,
    // get no section of their own.
    EXPECT_EQ(FileText(),
              "REGEDIT4\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Termwise]\n"
              "\"InstallPath\"=\"/home/ann/Program Files/Termwise\"\n"
              "\"DatabasePath\"=\"C:\\\\odd \\\"name\\\"\\\\Termwise.db\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Termwise]\n"
              "\"Enabled\"=dword:00000001\n"
              "\"DaysToShow\"=dword:0000000a\n"
              "\"Big\"=dword:ffffffff\n"
              "@=\"Termwise — Ünïcode ✓\"\n");
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"InstallPath"),
              "/home/ann/Program Files/Termwise");
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"DatabasePath"),
              "C:\\odd \"name\"\\Termwise.db");
    const CString todayPath = u"Software\\Microsoft\\Today\\Items\\Termwise";
    EXPECT_EQ(Read(Hive::kLocalMachine, todayPath, u"DaysToShow"), "#10");
    EXPECT_EQ(Read(Hive::kLocalMachine, todayPath, u"Big"), "#4294967295");
    EXPECT_EQ(Read(Hive::kLocalMachine, todayPath, u""), "Termwise — Ünïcode ✓");
    // The hives are separate trees.
    EXPECT_EQ(Read(Hive::kCurrentUser, todayPath, u"Enabled"), "NOT_FOUND");
    EXPECT_EQ(Read(Hive::kLocalMachine, u"Software\\Termwise", u"InstallPath"), "NOT_FOUND");
}

TEST_F(RegistryTest, NamesDifferingOnlyInCaseAreOneName) {
    ASSERT_TRUE(registry::WriteString(m_app, u"InstallPath", u"/a"));
    Key upper;
    ASSERT_TRUE(registry::OpenKey(Hive::kCurrentUser, u"SOFTWARE\\termwise", &upper));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"SOFTWARE\\termwise", u"INSTALLPATH"), "/a");
    // Written through the other spelling of both key and value, this has to replace "/a" and not
    // add a second value.
    ASSERT_TRUE(registry::WriteString(upper, u"installpath", u"/b"));
    // Beyond ASCII: full case folding makes "Straße" and "STRASSE" one name, and "Ä" the same as "ä".
    Key german;
    ASSERT_TRUE(registry::CreateKey(Hive::kCurrentUser, u"Software\\Straße\\Ärger", &german));
    EXPECT_TRUE(registry::KeyExists(Hive::kCurrentUser, u"software\\STRASSE\\äRGER"));
    ASSERT_TRUE(registry::WriteNumber(german, u"Größe", 3));
    // Both names fold to "grösse", the ß becoming ss.
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\strasse\\ärger", u"GRÖSSE"), "#3");
    // Names that differ in more than case stay apart.
    EXPECT_FALSE(registry::KeyExists(Hive::kCurrentUser, u"Software\\Strase"));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Straße\\Ärger", u"Grosse"), "NOT_FOUND");
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Straße\\Arger", u"Größe"), "NOT_FOUND");

    // One value, one key, each with the spelling it was created with.
    std::vector<CString> names;
    ASSERT_TRUE(registry::EnumValues(m_app, &names));
    // The name keeps its first spelling although the last write said "installpath".
    EXPECT_EQ(Join(names), "InstallPath");
    ASSERT_TRUE(registry::EnumSubKeys(Key{Hive::kCurrentUser, u"SOFTWARE"}, &names));
    // In order of creation; the names from the call before are gone, so the list is replaced and
    // not extended.
    EXPECT_EQ(Join(names), "Termwise,Straße");
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"InstallPath"), "/b");
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubkeysAndNothingElse) {
    Key key;
    ASSERT_TRUE(registry::CreateKey(Hive::kCurrentUser, u"Software\\Termwise\\A\\B", &key));
    ASSERT_TRUE(registry::WriteNumber(key, u"n", 1));
    ASSERT_TRUE(registry::CreateKey(Hive::kCurrentUser, u"Software\\Termwise\\A\\C", &key));
    ASSERT_TRUE(registry::CreateKey(Hive::kCurrentUser, u"Software\\Termwise\\Z", &key));
    // Gives Termwise a value, so it keeps its own section in the text compared below.
    ASSERT_TRUE(registry::WriteString(m_app, u"Keep", u"yes"));

    ASSERT_TRUE(registry::DeleteKey(Hive::kCurrentUser, u"software\\termwise\\a"));
    EXPECT_FALSE(registry::KeyExists(Hive::kCurrentUser, u"Software\\Termwise\\A\\B"));
    EXPECT_EQ(Last(), "NOT_FOUND");
    EXPECT_FALSE(registry::KeyExists(Hive::kCurrentUser, u"Software\\Termwise\\A"));
    EXPECT_TRUE(registry::KeyExists(Hive::kCurrentUser, u"Software\\Termwise\\Z"));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"Keep"), "yes");
    // The one delete removed A together with B, C and the value in B, while the sibling Z and the
    // parent's value stayed.
    EXPECT_EQ(FileText(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"Keep\"=\"yes\"\n\n"
              "[HKEY_CURRENT_USER\\Software\\Termwise\\Z]\n");

    EXPECT_FALSE(registry::DeleteKey(Hive::kCurrentUser, u"Software\\Termwise\\A"));
    EXPECT_EQ(Last(), "NOT_FOUND");
    // The empty path means the hive itself, which cannot be deleted.
    EXPECT_FALSE(registry::DeleteKey(Hive::kCurrentUser, u""));
    EXPECT_EQ(Last(), "INVALID_ARGUMENT");
    // A write through a key another caller deleted fails instead of bringing the key back.
    ASSERT_TRUE(registry::DeleteKey(Hive::kCurrentUser, u"Software"));
    EXPECT_FALSE(registry::WriteString(m_app, u"Keep", u"again"));
    EXPECT_EQ(Last(), "NOT_FOUND");
    // The refused write left no trace, and a registry without keys is just the header.
    EXPECT_EQ(FileText(), "REGEDIT4\n");
}

TEST_F(RegistryTest, MissingValuesWrongTypesAndDeletedValuesAreReported) {
    ASSERT_TRUE(registry::WriteString(m_app, u"Text", u"x"));
    ASSERT_TRUE(registry::WriteNumber(m_app, u"Number", 5));
    // Recognisable starting values: the failing reads below must leave their outputs alone, which
    // is checked once after the last of them.
    CString text = u"unchanged";
    std::uint32_t number = 99;
    EXPECT_FALSE(registry::ReadString(m_app, u"Number", &text));
    EXPECT_EQ(Last(), "WRONG_TYPE");
    EXPECT_FALSE(registry::ReadNumber(m_app, u"Text", &number));
    EXPECT_EQ(Last(), "WRONG_TYPE");
    EXPECT_FALSE(registry::ReadString(m_app, u"Missing", &text));
    EXPECT_EQ(Last(), "NOT_FOUND");
    // A missing key gives the same status as a missing value in an existing key.
    EXPECT_FALSE(registry::ReadString(Key{Hive::kCurrentUser, u"No\\Such\\Key"}, u"Text", &text));
    EXPECT_EQ(Last(), "NOT_FOUND");
    EXPECT_EQ(text, CString(u"unchanged"));
    EXPECT_EQ(number, 99u);

    // A write replaces a value of the other type.
    ASSERT_TRUE(registry::WriteNumber(m_app, u"Text", 7));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"Text"), "#7");
    // Deletes by a name in another case, as lookups do.
    ASSERT_TRUE(registry::DeleteValue(m_app, u"TEXT"));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"Text"), "NOT_FOUND");
    EXPECT_FALSE(registry::DeleteValue(m_app, u"Text"));
    EXPECT_EQ(Last(), "NOT_FOUND");
    // The neighbour is still found after the removal has shifted positions in the key.
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"Number"), "#5");
}

TEST_F(RegistryTest, TextTheFileCannotHoldIsRefused) {
    // The first three each have an empty component, from a leading, trailing or doubled backslash;
    // the last contains a line break.
    const CString badPaths[] = {u"\\Software", u"Software\\", u"Software\\\\Termwise", u"Soft\nware"};
    Key key;
    for (const CString& path : badPaths) {
        EXPECT_FALSE(registry::CreateKey(Hive::kCurrentUser, path, &key)) << path.ToUtf8();
        EXPECT_EQ(Last(), "INVALID_ARGUMENT");
    }
    // The length is given because the literal would otherwise end at the NUL and test plain "a".
    const std::u16string nul(u"a\0b", 3);
    // The last text is the first half of a surrogate pair on its own, which has no UTF-8 form.
    const CString badTexts[] = {u"two\nlines", u"cr\r", CString(nul), CString(std::u16string(1, u'\xD800'))};
    for (const CString& text : badTexts) {
        EXPECT_FALSE(registry::WriteString(m_app, u"Name", text));
        EXPECT_EQ(Last(), "INVALID_ARGUMENT");
        // The same text is refused as a value's name as well as its content.
        EXPECT_FALSE(registry::WriteString(m_app, text, u"value"));
        EXPECT_EQ(Last(), "INVALID_ARGUMENT");
    }
    // The file is still as SetUp left it, so the refused calls wrote nothing, not even part of a
    // path.
    EXPECT_EQ(FileText(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Termwise]\n");
}

TEST_F(RegistryTest, HandWrittenFilesAreReadLeniently) {
    // Mixes what a person might type: CRLF line ends, a comment, a lower-case hive, blanks after
    // "]" and around "=", a two-digit number, and one key opened twice in different case.
    SetFileText(
        "REGEDIT4\r\n"
        "; written by hand\r\n"
        "\r\n"
        "[hkey_current_user\\SOFTWARE\\Termwise]  \r\n"
        "\"InstallPath\" = \"/opt/tw\"\r\n"
        "@=dword:FF\r\n"
        "[HKEY_CURRENT_USER\\Software\\termwise]\r\n"
        "\"DatabasePath\"=\"/opt/tw.db\"\r\n");
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"InstallPath"), "/opt/tw");
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"DatabasePath"), "/opt/tw.db");
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u""), "#255");
    ASSERT_TRUE(registry::WriteNumber(m_app, u"n", 2));
    // The rewrite puts the file in standard form. The comment is gone, both sections are merged
    // under the first spelling, SOFTWARE, the number has eight digits, and lines end in a bare
    // line feed.
    EXPECT_EQ(
        FileText(),
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Termwise]\n\"InstallPath\"=\"/opt/tw\"\n@=dword:000000ff\n"
        "\"DatabasePath\"=\"/opt/tw.db\"\n\"n\"=dword:00000002\n");
}

TEST_F(RegistryTest, RewritesKeepTheFilePermissions) {
    // Takes away group and other access, so a rewrite that fell back to default permissions would
    // show below.
    std::filesystem::permissions(device::RegistryFile(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(registry::WriteNumber(m_app, u"n", 1));
    EXPECT_EQ(std::filesystem::status(device::RegistryFile()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"n"), "#1");
}

TEST_F(RegistryTest, AnEmptyFileIsAnEmptyRegistry) {
    // Zero bytes, without even the header, is not damage.
    SetFileText("");
    EXPECT_FALSE(registry::KeyExists(Hive::kCurrentUser, u"Software"));
    EXPECT_EQ(Last(), "NOT_FOUND");
    ASSERT_TRUE(registry::CreateKey(Hive::kCurrentUser, u"Software", &m_app));
    // The write adds the header, and Software gets a section because it has neither values nor
    // subkeys.
    EXPECT_EQ(FileText(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n");
}

// Has no SetUp, since each parameter is the complete text of a file.
class DamagedRegistryTest : public testing::TestWithParam<const char*> {};

// Runs a read, an existence check, a create, a write and a delete against the same bad file. Each
// has to report the damage, and KeyExists must not pass it off as a missing key.
TEST_P(DamagedRegistryTest, IsReportedAndNeverOverwritten) {
    const std::string text = GetParam();
    SetFileText(text);
    CString value = u"unchanged";
    EXPECT_FALSE(
        registry::ReadString(Key{Hive::kCurrentUser, u"Software\\Termwise"}, u"InstallPath", &value));
    EXPECT_EQ(Last(), "DAMAGED");
    EXPECT_EQ(value, CString(u"unchanged"));
    EXPECT_FALSE(registry::KeyExists(Hive::kCurrentUser, u"Software\\Termwise"));
    EXPECT_EQ(Last(), "DAMAGED");
    Key key;
    EXPECT_FALSE(registry::CreateKey(Hive::kCurrentUser, u"Software\\Termwise", &key));
    EXPECT_EQ(Last(), "DAMAGED");
    EXPECT_FALSE(
        registry::WriteString(Key{Hive::kCurrentUser, u"Software\\Termwise"}, u"InstallPath", u"/x"));
    EXPECT_EQ(Last(), "DAMAGED");
    EXPECT_FALSE(registry::DeleteKey(Hive::kCurrentUser, u"Software"));
    EXPECT_EQ(Last(), "DAMAGED");
    // Comparing after the attempted changes shows that none of them replaced the unreadable text
    // with a fresh tree.
    EXPECT_EQ(FileText(), text);
}

// One fault per text. The first four have a wrong first line. Then come a value before any key, an
// unsupported type, an unterminated string, an unescaped backslash, text after the closing quote,
// nine hex digits, none, and one name twice in different case. The last six are a section without
// "]", an empty path component, an unknown hive, deletion syntax, a byte that is not valid UTF-8
// (E9 before a quote), and an unquoted name.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRegistryTest,
    testing::Values(
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Termwise]\n", "REGEDIT5\n",
        "\n REGEDIT4x\n", "<?xml version=\"1.0\"?>\n<registry/>\n",
        "REGEDIT4\n\"InstallPath\"=\"value before any key\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"InstallPath\"=hex:2f,00\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"InstallPath\"=\"unterminated\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"InstallPath\"=\"C:\\Program Files\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"InstallPath\"=\"/a\" trailing\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"N\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"N\"=dword:\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"A\"=\"1\"\n\"a\"=\"2\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\\\Termwise]\n",
        "REGEDIT4\n[HKEY_CLASSES_ROOT\\Software\\Termwise]\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\Software\\Termwise]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"InstallPath\"=\"/caf\xE9\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Termwise]\nInstallPath=/a\n"));

// Each child process adds its own values one write at a time while the other does the same; the
// lock must make every read-modify-write see the other's last write.
TEST_F(RegistryTest, ConcurrentWritersInTwoProcessesLoseNothing) {
    constexpr int kWriters = 2;
    constexpr int kValuesEach = 40;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        // The child inherits m_app and w, and carries on in the same loop body.
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            // Results are gathered in a flag because a failed expectation in the child would not
            // reach the parent's test result; the exit code carries it instead.
            bool ok = true;
            for (int i = 0; i < kValuesEach; ++i) {
                // The writer's number is in the name, so the two never replace each other's values
                // and a missing one means a lost update.
                const CString name = CString::FormatText(u"w%d_%d", w, i);
                Key key;
                // Both children write to the shared m_app key and also to a key of their own, so a
                // lost update would show in either place. After a first failure the && skips the
                // remaining calls.
                ok =
                    ok &&
                    registry::CreateKey(Hive::kCurrentUser, CString::FormatText(u"Software\\W%d", w), &key) &&
                    registry::WriteNumber(m_app, name, static_cast<std::uint32_t>(i)) &&
                    registry::WriteNumber(key, name, static_cast<std::uint32_t>(i));
            }
            // Leaves at once, so the child neither runs the rest of the test nor the exit handlers
            // inherited from the parent.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WIFEXITED goes first, because the exit code means nothing for a child ended by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<CString> names;
    ASSERT_TRUE(registry::EnumValues(m_app, &names));
    // 2 writers with 40 values each make 80 names in the shared key.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kWriters * kValuesEach));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            const CString name = CString::FormatText(u"w%d_%d", w, i);
            EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", name), "#" + std::to_string(i));
            EXPECT_EQ(Read(Hive::kCurrentUser, CString::FormatText(u"Software\\W%d", w), name),
                      "#" + std::to_string(i));
        }
    }
}

// Puts the file's modification time well in the past, as for a registry nobody changed for a while.
void AgeFile(const std::filesystem::path& path, int seconds) {
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second sets the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// "one" here and "two" below have the same length, so the file size cannot give the change away.
const char* kOneValue = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"V\"=\"one\"\n";
const char* kOtherValue = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Termwise]\n\"V\"=\"two\"\n";

// Lookups are served from the last read while the file is unchanged; every kind of change shows at once:
// an edit in place (same size, new time), a replacement by rename (new file, even with the old time).
TEST_F(RegistryTest, ChangesByOthersShowAtOnceThoughReadsAreKept) {
    SetFileText(kOneValue);
    // Sets the time a minute back, so the rewrite below gets a clearly different one.
    AgeFile(device::RegistryFile(), 60);
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"V"), "one");
    // The repeat covers the case where the answer comes from the kept read.
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"V"), "one");

    SetFileText(kOtherValue);  // same size, changed in place
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"V"), "two");

    // A new time on unchanged text must not change the answer, and it gives the replacement below
    // a time to match.
    AgeFile(device::RegistryFile(), 120);
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"V"), "two");
    const std::filesystem::path other = device::Root() / "other.reg";
    std::ofstream(other, std::ios::binary) << kOneValue;
    AgeFile(other, 120);  // the same time and size: only the file itself differs
    std::filesystem::rename(other, device::RegistryFile());
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"V"), "one");

    // The registry's own write has to show in the next read too, not just changes from outside.
    ASSERT_TRUE(registry::WriteString(Key{Hive::kCurrentUser, u"Software\\Termwise"}, u"V", u"three"));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"V"), "three");
}

// Many keys under one parent, many values in one key, and deep paths all read back; names stay unique
// ignoring case after removals.
TEST_F(RegistryTest, LargeFilesReadBackWholly) {
    std::string text = "REGEDIT4\n";
    // The decimal sum is written as eight digits and read as hex: for 4999 the text is 10004999,
    // which is the number 0x10004999 expected below.
    for (int i = 0; i < 5000; ++i)
        text += "\n[HKEY_CURRENT_USER\\Software\\Many\\K" + std::to_string(i) +
                "]\n\"v\"=dword:" + std::to_string(10000000 + i) + "\n";
    text += "\n[HKEY_CURRENT_USER\\Software\\Wide]\n";
    for (int i = 0; i < 5000; ++i) text += "\"n" + std::to_string(i) + "\"=\"" + std::to_string(i) + "\"\n";
    SetFileText(text);
    // Looks up the last of 5000 siblings, with each part of the path and the value name in another
    // case.
    EXPECT_EQ(Read(Hive::kCurrentUser, u"SOFTWARE\\many\\k4999", u"V"), "#" + std::to_string(0x10004999));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Wide", u"N2500"), "2500");
    // Removing n10 moves the values behind it down by one, so finding n4999 next shows that their
    // recorded positions were corrected.
    ASSERT_TRUE(registry::DeleteValue(Key{Hive::kCurrentUser, u"Software\\Wide"}, u"n10"));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Wide", u"n4999"), "4999");
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Wide", u"n10"), "NOT_FOUND");
    // Removes the first of the siblings; the one right after it must still be found with its own
    // number.
    ASSERT_TRUE(registry::DeleteKey(Hive::kCurrentUser, u"Software\\Many\\K0"));
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Many\\K1", u"v"), "#" + std::to_string(0x10000001));
    EXPECT_FALSE(registry::KeyExists(Hive::kCurrentUser, u"Software\\Many\\k0"));
}

TEST_F(RegistryTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
    const std::filesystem::path target = device::Root() / "kept" / "hives.reg";
    std::filesystem::create_directories(target.parent_path());
    // Moves the file SetUp made, so the link leads to a registry that already has the Termwise
    // key.
    std::filesystem::rename(device::RegistryFile(), target);
    std::filesystem::create_symlink(target, device::RegistryFile());
    ASSERT_TRUE(registry::WriteNumber(m_app, u"n", 7));
    // Renaming a new file over the link would have turned it into a plain file and left the target
    // stale.
    EXPECT_TRUE(std::filesystem::is_symlink(device::RegistryFile()));
    // FileText opens the path through the link, so this sees the target's content.
    EXPECT_NE(FileText().find("\"n\"=dword:00000007"), std::string::npos);
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"n"), "#7");
}

TEST_F(RegistryTest, AReadOnlyFileIsNotRewritten) {
    const std::string before = FileText();
    std::filesystem::permissions(device::RegistryFile(), std::filesystem::perms::owner_read);
    EXPECT_FALSE(registry::WriteNumber(m_app, u"n", 1));
    EXPECT_EQ(Last(), "READ_ONLY");
    EXPECT_EQ(FileText(), before);
    // The refused write must not have loosened the permissions either.
    EXPECT_EQ(std::filesystem::status(device::RegistryFile()).permissions(),
              std::filesystem::perms::owner_read);
}

// The check before a run of changes writes nothing, not even a missing file, and fails as the first
// change would.
TEST_F(RegistryTest, CheckWritableChangesNothingAndFailsAsAChangeWould) {
    const std::string before = FileText();
    EXPECT_TRUE(registry::CheckWritable());
    EXPECT_EQ(FileText(), before);

    std::filesystem::permissions(device::RegistryFile(), std::filesystem::perms::owner_read);
    EXPECT_FALSE(registry::CheckWritable());
    EXPECT_EQ(Last(), "READ_ONLY");
    // Makes the file writable again; otherwise SetFileText could not put the damaged text in
    // place.
    std::filesystem::permissions(device::RegistryFile(), std::filesystem::perms::owner_all);

    SetFileText("not a registry\n");
    EXPECT_FALSE(registry::CheckWritable());
    EXPECT_EQ(Last(), "DAMAGED");
    EXPECT_EQ(FileText(), "not a registry\n");

    std::filesystem::remove(device::RegistryFile());
    // A missing file counts as writable, since a first change would create it, but the check
    // itself must not do so.
    EXPECT_TRUE(registry::CheckWritable());
    EXPECT_FALSE(std::filesystem::exists(device::RegistryFile()));
}

// At file level because the hook is a plain function with nowhere else to keep the text. Each
// message ends in one line feed, which the test counts.
std::string g_shown;
// Answers as if OK had been pressed, so the test never waits for a person.
int Capture(const CString& text, const CString&, unsigned) {
    g_shown += text.ToUtf8() + "\n";
    return kIdOk;
}

// A lock held for ever by another holder makes a change fail after the bounded wait, with one message
// naming the lock, and leaves the file alone; reads need no lock.
TEST_F(RegistryTest, AHeldLockFailsAChangeAfterABoundedWait) {
    const std::string before = FileText();
    std::filesystem::path lockFile = device::RegistryFile();
    // The lock is a separate file next to the registry, with ".lock" added to the full file name.
    lockFile += ".lock";
    const int holder = open(lockFile.c_str(), O_RDWR | O_CREAT, 0666);  // its own open file: flock conflicts
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    g_shown.clear();
    MessageBoxHook previous = SetMessageBoxHook(Capture);
    // A steady clock, so a change of the system time cannot distort the measured wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(registry::WriteNumber(m_app, u"n", 1));
    const auto waited = std::chrono::steady_clock::now() - start;
    // Put back before the checks, so later tests do not run with this hook.
    SetMessageBoxHook(previous);
    // Closing the descriptor releases the lock, which is what lets the last write of this test
    // succeed.
    close(holder);

    EXPECT_EQ(Last(), "LOCKED");
    // The lower bound shows that the change really waited instead of giving up at once; the upper
    // one allows 5 seconds on top for a slow machine.
    EXPECT_GE(waited, std::chrono::milliseconds(registry::kLockWaitMs));
    EXPECT_LT(waited, std::chrono::milliseconds(registry::kLockWaitMs + 5000)) << "waited past its bound";
    EXPECT_NE(g_shown.find(lockFile.string()), std::string::npos) << g_shown;
    // One line feed means one message, so the waiting did not report each retry.
    EXPECT_EQ(std::count(g_shown.begin(), g_shown.end(), '\n'), 1);
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(Read(Hive::kCurrentUser, u"Software\\Termwise", u"n"), "NOT_FOUND");
    // The failure is not lasting: the same key accepts a write once the lock is free.
    EXPECT_TRUE(registry::WriteNumber(m_app, u"n", 2));
}

}  // namespace
