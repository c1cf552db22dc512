/*
 * Writes values into the current user's uninstall entry through the registry library and checks
 * what the setup code reads back by running reg. The writer names the key without its hive and the
 * reader puts HKCU in front, so the two spellings have to stay in step.
 */
#include "platform/registry/registry.h"
#include "setup/src/install_test_environment.h"
#include "setup/src/uninstall_entry.h"

namespace tindleway::setup {
namespace {

namespace registry = platform::registry;

constexpr std::string_view entry_path =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tindleway";

void store(std::string_view name, const registry::Value& value) {
    ASSERT_TRUE(registry::set_key_value(registry::Hive::current_user, entry_path, name, value));
}

using UninstallEntry = InstallTestEnvironment;

TEST_F(UninstallEntry, WithoutAnEntryTheFolderIsTheDefaultUnderTheDataFolder) {
    EXPECT_EQ(query_uninstall_value("InstallLocation"), std::nullopt);
    EXPECT_EQ(install_dir(), default_folder());
    EXPECT_EQ(installed_exe_path(), default_folder() / "tindleway");
}

TEST_F(UninstallEntry, TheEntryIsReadThroughTheCarriedRegistryTool) {
    store("InstallLocation", registry::string_value("\"/opt/Tin dle\""));
    store("DisplayVersion", registry::string_value("0.1.0"));
    // The stored quotes are gone, while the blank inside the folder name has stayed.
    EXPECT_EQ(install_dir(), "/opt/Tin dle");
    EXPECT_EQ(installed_exe_path(), "/opt/Tin dle/tindleway");
    EXPECT_EQ(query_uninstall_value("DisplayVersion"), "0.1.0");
    // reg's own answer for a missing value is a failure.
    EXPECT_EQ(query_uninstall_value("Missing"), std::nullopt);
}

TEST_F(UninstallEntry, UnusableValuesCountAsAbsent) {
    // The first two hold nothing once blanks and quotes are stripped; the other two are not of
    // type REG_SZ.
    for (const auto& value :
         {registry::string_value("\"\""), registry::string_value("   "),
          registry::string_value("/x", registry::ValueType::expand_sz), registry::dword_value(1)}) {
        // Each round overwrites the value of the one before, so the cases do not add up.
        store("InstallLocation", value);
        EXPECT_EQ(install_dir(), default_folder());
    }
}

} // namespace
} // namespace tindleway::setup
