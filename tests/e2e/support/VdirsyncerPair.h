#pragma once
// vdirsyncer with one pair of the README's "On your phone": a folder of
// its filesystem storage and a collection of a Radicale server the test
// started, configured in a file of the test's own, its status beside it;
// discovered once (the question of a collection to make answered yes)
// and synced, each run under the environment the test gives (a home of
// its own) and checked: exit status 0 and no error told, else a failure
// of the test with what vdirsyncer and the server said.

#include <filesystem>
#include <string>
#include <vector>

#include "RadicaleServer.h"
#include "Spawn.h"

namespace vocatrek::e2e {

struct SyncPairSpec {
    std::string pair;          // "vocatrek", "vocatrek_calendar"
    std::filesystem::path folder;
    std::string fileext;       // ".vcf", ".ics"
    std::string remoteType;    // "carddav", "caldav"
    std::string url;           // the collection's
    std::string conflict;      // "a wins", "b wins"
};

class VdirsyncerPair {
public:
    // Writes the configuration in the test's folder dir.
    VdirsyncerPair(const std::filesystem::path& dir, const SyncPairSpec& spec, std::vector<std::string> env,
                   const RadicaleServer& server);

    // Whether the run went as it must (a failure of the test added when not).
    bool Discover() const;
    bool Sync() const;
    // The configuration as written.
    std::string config() const;

private:
    bool Run(const std::string& command) const;

    std::filesystem::path dir_, config_;
    std::vector<std::string> env_;
    const RadicaleServer& server_;
};

}  // namespace vocatrek::e2e
