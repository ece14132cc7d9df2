// Linked into every test program: the user's settings, autostart entries,
// named mutexes and service sockets live in folders of the program's own.
// Tests run side by side, and one test's stored window widths or a mutex
// its program holds must not reach a test running beside it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/TestEnv.h"

namespace {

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
    }
    void TearDown() override
    {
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

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new TPrivateFolders);

}  // namespace
