#include "VdirsyncerPair.h"

#include <gtest/gtest.h>

#include "tests/support/Files.h"

namespace vocatrek::e2e {

VdirsyncerPair::VdirsyncerPair(const std::filesystem::path& dir, const SyncPairSpec& spec,
                               std::vector<std::string> env, const RadicaleServer& server)
    : dir_(dir), config_(dir / "vdirsyncer.conf"), env_(std::move(env)), server_(server) {
    const std::string local = spec.pair + "_local", remote = spec.pair + "_remote";
    testing::WriteFile(config_, "[general]\nstatus_path = \"" + (dir / "status").string() + "/\"\n\n"
                                "[pair " + spec.pair + "]\na = \"" + local + "\"\nb = \"" + remote +
                                "\"\ncollections = null\nconflict_resolution = \"" + spec.conflict + "\"\n\n"
                                "[storage " + local + "]\ntype = \"filesystem\"\npath = \"" +
                                spec.folder.string() + "/\"\nfileext = \"" + spec.fileext + "\"\n\n"
                                "[storage " + remote + "]\ntype = \"" + spec.remoteType + "\"\nurl = \"" + spec.url +
                                "\"\nusername = \"test\"\npassword = \"test\"\n");
    testing::WriteFile(dir / "yes", "y\n");
}

bool VdirsyncerPair::Run(const std::string& command) const {
    SpawnSpec spec = Program({"vdirsyncer", "-c", config_.string(), command});
    spec.input = (dir_ / "yes").string();
    spec.env = env_;
    spec.limit = std::chrono::seconds(120);
    const SpawnResult run = Spawn(spec);
    const bool sound = run.exitCode == 0 && run.err.find("error") == std::string::npos;
    EXPECT_TRUE(sound) << "vdirsyncer " << command << ": status " << run.exitCode << "\n"
                       << run.out << run.err << server_.log();
    return sound;
}

bool VdirsyncerPair::Discover() const { return Run("discover"); }
bool VdirsyncerPair::Sync() const { return Run("sync"); }
std::string VdirsyncerPair::config() const { return testing::ReadFile(config_); }

}  // namespace vocatrek::e2e
