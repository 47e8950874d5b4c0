#include "RadicaleServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>
#include <vector>

#include "tests/support/Files.h"

extern char** environ;

namespace vocatrek::e2e {

namespace {

bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

RadicaleServer::RadicaleServer(const std::filesystem::path& storage, const std::filesystem::path& log) : log_(log) {
    const std::vector<std::string> args = {
        "radicale", "-C", "", "--server-hosts", "127.0.0.1:0", "--storage-filesystem-folder", storage.string(),
        "--auth-type", "none", "--rights-type", "authenticated", "--logging-level", "info"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (::posix_spawnp(&pid_, "radicale", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

RadicaleServer::~RadicaleServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int k = 0; k < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
}

bool RadicaleServer::WaitUntilItAnswers() {
    if (pid_ <= 0) return false;
    static const std::regex kListening(R"(Listening on '\[?127\.0\.0\.1\]?:(\d+)')");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::smatch match;
        const std::string text = log();
        if (port_ == 0 && std::regex_search(text, match, kListening)) port_ = std::stoi(match[1].str());
        if (port_ != 0 && Answers(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string RadicaleServer::log() const { return testing::ReadFile(log_); }

std::filesystem::path RadicaleServer::Collection(const std::filesystem::path& storage, const std::string& user,
                                                 const std::string& name, const std::string& tag,
                                                 const std::string& components) {
    const std::filesystem::path collection = storage / "collection-root" / user / name;
    std::filesystem::create_directories(collection);
    std::string props = "{\"tag\": \"" + tag + "\"";
    if (!components.empty()) props += ", \"C:supported-calendar-component-set\": \"" + components + "\"";
    testing::WriteFile(collection / ".Radicale.props", props + "}");
    return collection;
}

}  // namespace vocatrek::e2e
