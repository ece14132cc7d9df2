// Linked into every test program: the user's settings, autostart entries,
// named mutexes and service sockets live in folders of the program's own.
// Tests run side by side, and one test's stored window widths or a mutex
// its program holds must not reach a test running beside it. Every test
// starts on these folders, whatever a test before it in the process left
// set or unset (never the machine's own settings).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestEnv.h"

namespace {

// The variables that point at the folders, as every test starts with them.
const char* const FolderVariables[] = {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HLV_REGISTRY_USER",
                                       "HLV_REGISTRY_MACHINE"};
std::vector<std::pair<std::string, std::string>> FoldersOfEachTest;

class TPrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        // A test program started by another (a death test's child) shares
        // its parent's folders, which the parent removes.
        if (std::getenv("HLV_TEST_FOLDERS")) return;
        // The service sockets lie in the run folder: room for their names
        // whatever the temporary folder's length.
        Dir = std::make_unique<hlvtest::TempDir>(64);
        Marker.emplace("HLV_TEST_FOLDERS", Dir->Path());
        const std::string Run = Dir->Path() + "/run";
        ASSERT_EQ(0, mkdir(Run.c_str(), 0700)) << Run;
        Config.emplace("XDG_CONFIG_HOME", Dir->Path() + "/config");
        Runtime.emplace("XDG_RUNTIME_DIR", Run);
        // The same file a test reaches when it drops its own setting.
        User.emplace("HLV_REGISTRY_USER", Dir->Path() + "/config/hlv/registry-user");
        Machine.emplace("HLV_REGISTRY_MACHINE", Dir->Path() + "/registry-machine");
        for (const char* Name : FolderVariables) FoldersOfEachTest.emplace_back(Name, std::getenv(Name));
    }
    void TearDown() override
    {
        FoldersOfEachTest.clear();
        Machine.reset();
        User.reset();
        Runtime.reset();
        Config.reset();
        Marker.reset();
        Dir.reset();
    }

private:
    std::unique_ptr<hlvtest::TempDir> Dir;
    std::optional<hlvtest::EnvOverride> Marker, Config, Runtime, User, Machine;
};

class TFoldersOfEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        for (const auto& [Name, Value] : FoldersOfEachTest) setenv(Name.c_str(), Value.c_str(), 1);
    }
};

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TPrivateFolders);

[[maybe_unused]] const bool ListenerAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFoldersOfEachTest);
    return true;
}();

}  // namespace
