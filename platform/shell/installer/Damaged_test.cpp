// Damaged and hostile inputs given to the installer and the inspector as a user would: each case runs
// the real program and checks that it ends within its bound, says what is wrong, exits non-zero, and
// leaves every file the user owns byte for byte as it was.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DeviceRoot.h"
#include "TestRoot.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The defaults describe a run that never took place. They come back when no pipe can be made, and
// they fail both the time check and the exit code check.
struct Outcome {
    int exitCode = -1;
    std::string output;  // standard output and error together
    bool inTime = false;
};

// Runs the program with its output captured, killing it when it runs past `boundMs`.
Outcome RunBounded(const std::vector<std::string>& args, int boundMs) {
    // The child writes its standard output and error into one pipe, and the parent reads it until
    // the end of output or the deadline. The parent then collects the exit status, so no child is
    // left behind.
    int pipeFds[2];
    // Close-on-exec removes both original pipe ends from the started program. The copies made by
    // dup2 do not inherit the flag, so descriptors 1 and 2 stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        std::vector<char*> argv;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        // execv finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output that
        // the child copied from the test process, and 127 cannot be mistaken for the expected code
        // 1.
        _exit(127);
    }
    // The parent must give up its own write end, or read would never report the end of output.
    close(pipeFds[1]);
    Outcome outcome;
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    char buffer[4096];
    while (true) {
        // The remaining time is worked out anew in each round, so the bound covers the whole run.
        // With 30000 ms allowed and output after 12000 ms, the next poll waits at most 18000 ms.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd fd{pipeFds[0], POLLIN, 0};
        // Leaves inTime false, both when the time is up and when poll fails, so the child is
        // killed below.
        if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) break;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            outcome.inTime = true;
            break;
        }
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    if (!outcome.inTime) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal is reported as 128 plus its number, as shells do. A run killed for
    // overrunning its bound gives 128 + 9 = 137.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

// A missing file gets a text of its own, so comparing before and after also notices a file that
// was created or deleted. An empty file gives an empty string and stays distinct from a missing
// one.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<absent>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Makes a valid SQLite database that is not a volume, so a check of the file format alone would
// not reject it.
void ForeignSqlite(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(t); INSERT INTO notes VALUES('mine');", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What a case works with: the device root, a folder outside it, a test package and the staged one.
struct Env {
    // The test body fills these paths before it calls prepare, as the cases build their files from
    // them.
    fs::path root, outside, package;
    std::string installer = (termwise_testing::BuildDir() / "installer").string();
    std::string inspector = (termwise_testing::BuildDir() / "inspector").string();
    std::string stage = TERMWISE_STAGE_DIR;
    // Descriptor of a lock held by the test process while the program runs, or -1 when the case
    // takes none.
    int lockHolder = -1;
};

void TestPackage(Env& e, const std::string& extraLine = "") {
    fs::create_directories(e.package);
    fs::copy_file(termwise_testing::BuildDir() / "libTermwiseTestPackageLib.so", e.package / "libsetup.so");
    Write(e.package / "help.htm", "<html>help</html>");
    Write(e.package / "package.txt",
          "package\tTest\nfile\tlibsetup.so\nfile\thelp.htm\nsetup\tlibsetup.so\n"
          "reg\tHKCU\tSoftware\\Termwise\tDatabasePath\tsz\t{Root}/Termwise.db\n" +
              extraLine);
}

// Makes a real installation as the starting point for the removal cases. A failure returns only
// from this helper, and the test body stops after prepare has ended.
void InstallStaged(Env& e) {
    const Outcome installed = RunBounded({e.installer, "install", e.stage}, 60000);
    ASSERT_EQ(installed.exitCode, 0) << installed.output;
}

// Replaces what stands between the quotes after "DatabasePath"= and keeps the rest of the
// registry. The value must already be there, so call this after InstallStaged.
void PointDatabase(Env& e, const fs::path& file) {
    std::string text = Bytes(e.root / "registry.reg");
    const std::string from = "\"DatabasePath\"=\"";
    const std::size_t start = text.find(from) + from.size();
    text.replace(start, text.find('"', start) - start, file.string());
    Write(e.root / "registry.reg", text);
}

// One row of the table. prepare sets up the files, command builds the arguments, and message and
// userFiles say what the output must contain and which files must stay the same. The functions
// take Env because its paths are known only when the test runs.
struct Case {
    const char* name;
    std::function<void(Env&)> prepare;
    std::function<std::vector<std::string>(Env&)> command;
    const char* message;  // must appear in the output
    std::vector<std::string>
        userFiles;  // relative to the device root ("//x": relative to the outside folder)
    // Optional. An empty function is skipped, so a case can leave it out.
    std::function<void(Env&, const Outcome&)> alsoCheck = nullptr;
    int boundMs = 30000;
};

std::vector<std::string> Install(Env& e) {
    return {e.installer, "install", e.package.string()};
}
std::vector<std::string> InstallStagedCommand(Env& e) {
    return {e.installer, "install", e.stage};
}
std::vector<std::string> Remove(Env& e) {
    return {e.installer, "remove"};
}

// Moves on by one character after each match, so overlapping matches count too: "aa" occurs twice
// in "aaa".
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Many cases have no Termwise.db at the start. Listing it then checks that the failed command does
// not create one. This must stay above kCases, which copies it during initialisation.
const std::vector<std::string> kUserFiles = {"registry.reg", "Termwise.db"};

const Case kCases[] = {
    {"PackageDwordNotANumber",
     [](Env& e) { TestPackage(e, "reg\tHKCU\tSoftware\\Termwise\tX\tdword\tabc\n"); }, Install,
     "package.txt, line 6: the dword \"abc\" is not a number", kUserFiles,
     [](Env& e, const Outcome&) { EXPECT_FALSE(fs::exists(device::InstallFolder())); }},
    {"PackageDwordBeyond32Bits",
     [](Env& e) { TestPackage(e, "reg\tHKCU\tSoftware\\Termwise\tX\tdword\t0x1234567890\n"); }, Install,
     "line 6: the dword \"0x1234567890\"", kUserFiles},
    {"PackageDwordNegative", [](Env& e) { TestPackage(e, "reg\tHKCU\tSoftware\\Termwise\tX\tdword\t-5\n"); },
     Install, "line 6: the dword \"-5\"", kUserFiles},
    {"PackageKeyNotAPath", [](Env& e) { TestPackage(e, "reg\tHKCU\tSoftware\\\\Termwise\tX\tsz\ty\n"); },
     Install, "line 6: the registry key", kUserFiles},
    {"RegistryDamaged",
     [](Env& e) {
         // The package itself is good, so the damaged registry is the only reason to refuse.
         TestPackage(e);
         Write(e.root / "registry.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=hex:00\n");
     },
     Install, "registry.reg is damaged", kUserFiles,
     [](Env& e, const Outcome&) { EXPECT_FALSE(fs::exists(device::InstallFolder())); }},
    {"RegistryLockedByAnotherProcess",
     [](Env& e) {
         TestPackage(e);
         Write(e.root / "registry.reg", "REGEDIT4\n");
         // flock ties the lock to this open file, so the installer's own open of the same file
         // meets a lock held by someone else. Close-on-exec keeps the started program from
         // inheriting the descriptor.
         e.lockHolder = open((e.root / "registry.reg.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
         ASSERT_EQ(flock(e.lockHolder, LOCK_EX), 0);
     },
     Install, "registry.reg.lock", kUserFiles,
     [](Env& e, const Outcome&) { EXPECT_FALSE(fs::exists(device::InstallFolder() / "help.htm")); }, 20000},
    {"CopyFailsOnAFolderInTheWay",
     [](Env& e) {
         TestPackage(e);
         // A folder with the name of a packaged file makes the copying of that file fail.
         fs::create_directories(device::InstallFolder() / "help.htm");
     },
     Install, "cannot install", kUserFiles,
     [](Env& e, const Outcome&) {
         // Without a digest the package does not count as installed. The second run with
         // --if-changed must therefore try again, and it fails with 1 because the folder is still
         // in the way.
         EXPECT_FALSE(fs::exists(device::InstallFolder() / "package.digest"));
         const Outcome again =
             RunBounded({e.installer, "install", e.package.string(), "--if-changed"}, 30000);
         EXPECT_EQ(again.exitCode, 1) << again.output;
     }},
    {"RemoveWithDatabasePathAtAnotherProgramsFile",
     [](Env& e) {
         InstallStaged(e);
         ForeignSqlite(e.root / "notes.sqlite");
         // The registry now names another program's database as the one to remove. Both that file
         // and the real Termwise.db are compared afterwards.
         PointDatabase(e, e.root / "notes.sqlite");
     },
     Remove,
     "notes.sqlite",
     {"registry.reg", "notes.sqlite", "Termwise.db"},
     [](Env&, const Outcome& o) { EXPECT_EQ(Count(o.output, "not removed"), 1) << o.output; }},
    {"RemoveWithDatabasePathAtADamagedVolume",
     [](Env& e) {
         InstallStaged(e);
         // Cutting the file in half leaves its beginning intact but loses the later pages. Only
         // Termwise.db is compared, so the removal may change the registry.
         fs::resize_file(e.root / "Termwise.db", fs::file_size(e.root / "Termwise.db") / 2);
     },
     Remove,
     "It was not removed",
     {"Termwise.db"}},
    {"InstallOverRandomBytes",
     [](Env& e) { Write(e.root / "Termwise.db", std::string(4096, '\x5a')); },
     InstallStagedCommand,
     "Termwise.db cannot be used: file is not a database",
     {"Termwise.db"},
     [](Env&, const Outcome& o) {
         // The cause must be named once, without follow-up errors from later setup steps that need
         // the database.
         EXPECT_EQ(Count(o.output, "cannot be used"), 1) << o.output;
         EXPECT_EQ(Count(o.output, "Failed to Set Sort Props"), 0) << o.output;
     }},
    {"InstallOverAnotherProgramsFile",
     [](Env& e) { ForeignSqlite(e.root / "Termwise.db"); },
     InstallStagedCommand,
     "not a volume",
     {"Termwise.db"}},
    {"InstallWithADanglingLinkOutOfTheRoot",
     [](Env& e) { fs::create_symlink(e.outside / "elsewhere.db", e.root / "Termwise.db"); },
     InstallStagedCommand,
     "outside the device root",
     {"//elsewhere.db"}},
    {"InspectAnEmptyFile",
     [](Env& e) { Write(e.root / "Termwise.db", ""); },
     [](Env& e) {
         // With only a file argument the inspector lists the databases.
         return std::vector<std::string>{e.inspector, (e.root / "Termwise.db").string()};
     },
     "an empty file",
     {"Termwise.db"}},
    {"InspectRandomBytes",
     [](Env& e) { Write(e.root / "Termwise.db", std::string(9000, '\x01')); },
     [](Env& e) {
         // The added database name selects the record listing, so both ways into the inspector
         // meet an unusable file.
         return std::vector<std::string>{e.inspector, (e.root / "Termwise.db").string(), "TWCourse"};
     },
     "cannot be read as a volume",
     {"Termwise.db"}},
};

class DamagedInput : public testing::TestWithParam<Case> {};

TEST_P(DamagedInput, EndsInTimeSaysWhyFailsAndChangesNoUserFile) {
    const Case& c = GetParam();
    termwise_testing::ScopedTestRoot outside;
    termwise_testing::ScopedTestRoot root;
    Env e;
    e.root = root.path();
    e.outside = outside.path();
    e.package = e.outside / "package";
    c.prepare(e);
    // A fatal assertion in prepare returns only from the function it stands in, so the test has to
    // stop here itself.
    if (testing::Test::HasFatalFailure()) return;
    auto where = [&](const std::string& name) {
        // For example "//elsewhere.db" means elsewhere.db in the outside folder, and "Termwise.db"
        // the one in the device root.
        return name.starts_with("//") ? e.outside / name.substr(2) : e.root / name;
    };
    std::map<std::string, std::string> before;
    // Taken after prepare and before the command, so the damage done on purpose is part of the
    // state to be kept.
    for (const auto& name : c.userFiles) before[name] = Bytes(where(name));

    const Outcome outcome = RunBounded(c.command(e), c.boundMs);
    // The lock has to last for the whole run and is released only now.
    if (e.lockHolder >= 0) close(e.lockHolder);

    EXPECT_TRUE(outcome.inTime) << "still running after " << c.boundMs << " ms";
    // Exactly 1 is required, since other codes mean something else: 127 a program that did not
    // start, more than 128 one ended by a signal.
    EXPECT_EQ(outcome.exitCode, 1) << outcome.output;
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    // AddressSanitizer also exits with 1 by default, so the exit code cannot tell its report from
    // a proper refusal.
    EXPECT_EQ(outcome.output.find("AddressSanitizer"), std::string::npos) << outcome.output;
    for (const auto& name : c.userFiles) EXPECT_EQ(Bytes(where(name)), before[name]) << name;
    if (c.alsoCheck) c.alsoCheck(e, outcome);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // gtest accepts only unique names of letters, digits and underscores
                             // here, which limits how a case can be named.
                             return std::string(info.param.name);
                         });

}  // namespace
