#pragma once
// A private print scheduler (cupsd) for end-to-end printing: its own
// configuration, spool, cache, state and logs in a temporary directory,
// listening on a local socket only, so nothing of the machine's own
// printing is touched or used. Clients reach it through CUPS_SERVER.
//
// Queues are raw (no filter changes a byte) and print through the
// scheduler's socket backend to a catcher in the test, which keeps each
// connection as one job. (A raw queue on a file: device runs no process
// at all and writes nothing, so a file cannot stand in for the paper.)
//
// Every wait is bounded and waits for a condition.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vocatrek::e2e {

// Whether a condition that comes true outside any terminal (a job at the
// queue's far end, on the scheduler's own time) does so within ten
// seconds.
bool Eventually(const std::function<bool()>& condition);

// Accepts connections on 127.0.0.1 and keeps what each one sent, to its
// end, as one job.
class JobCatcher {
public:
    JobCatcher();
    ~JobCatcher();
    JobCatcher(const JobCatcher&) = delete;
    JobCatcher& operator=(const JobCatcher&) = delete;

    bool Listening() const { return listenFd_ >= 0; }
    int Port() const { return port_; }
    std::vector<std::string> Jobs() const;

private:
    void Serve();

    int listenFd_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::vector<std::string> jobs_;
    std::thread thread_;
};

class PrintSpooler {
public:
    // Starts the scheduler; Problem() says why when it could not be.
    PrintSpooler();
    ~PrintSpooler();
    PrintSpooler(const PrintSpooler&) = delete;
    PrintSpooler& operator=(const PrintSpooler&) = delete;

    bool Running() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }
    // The value of CUPS_SERVER for clients of this scheduler.
    const std::string& Server() const { return socket_; }
    // The home directory of its clients, which holds their printer
    // instances (~/.cups/lpoptions): HOME for the program under test.
    std::string Home() const { return dir_ + "/home"; }

    // A raw queue, enabled and accepting, printing to the catcher; when
    // it could not be made, what lpadmin said and how it ended.
    ::testing::AssertionResult AddQueue(const std::string& name, const JobCatcher& catcher);
    bool Disable(const std::string& name);  // cupsdisable: stopped, still accepting
    bool Reject(const std::string& name);   // cupsreject: enabled, refusing jobs
    // lpoptions -p PRINTER/INSTANCE -o OPTION: an instance with its own
    // options, kept by the clients under Home().
    bool AddInstance(const std::string& destination, const std::string& option);

    // How many jobs the scheduler has finished, and how many it still
    // holds, for one queue.
    int CompletedJobs(const std::string& name);
    int PendingJobs(const std::string& name);
    // The title (job name) the scheduler recorded for each job, in order,
    // and the options each was printed with.
    std::vector<std::string> JobTitles();
    std::vector<std::string> JobOptions();

    // Runs a client of this scheduler; true when it succeeded.
    bool Client(const std::vector<std::string>& argv, std::string* output = nullptr) {
        return static_cast<bool>(Run(argv, output));
    }
    // The same, failing with the client's words: its command line, how it
    // ended (its exit status, the signal, or killed at the limit), its
    // standard output and error.
    ::testing::AssertionResult Run(const std::vector<std::string>& argv, std::string* output = nullptr);

private:
    // Argument index of the filters and the backend of each job, from the
    // debug log.
    std::vector<std::string> JobArguments(int index);

    std::string dir_;
    std::string socket_;
    std::string problem_;
    pid_t pid_ = -1;
};

}  // namespace vocatrek::e2e
