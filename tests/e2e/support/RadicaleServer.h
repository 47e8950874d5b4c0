#pragma once
// A Radicale server (CardDAV and CalDAV) for the tests that sync to one:
// on a port of 127.0.0.1 the system chooses (it says which in its log),
// its storage in a folder, no authentication asked; stopped by its
// process id when the test is done. A collection is a folder of the
// storage with its properties (Collection).

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace vocatrek::e2e {

class RadicaleServer {
public:
    RadicaleServer(const std::filesystem::path& storage, const std::filesystem::path& log);
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // Polls its log for the port it listens on, then the port until it
    // answers; false when it ends first or 30 seconds pass.
    bool WaitUntilItAnswers();
    int port() const { return port_; }
    std::string log() const;

    // The folder of the collection user/name in the storage, made, of
    // this tag ("VADDRESSBOOK", "VCALENDAR"); for a calendar, of the
    // components it takes ("VEVENT,VTODO").
    static std::filesystem::path Collection(const std::filesystem::path& storage, const std::string& user,
                                            const std::string& name, const std::string& tag,
                                            const std::string& components = "");

private:
    std::filesystem::path log_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace vocatrek::e2e
