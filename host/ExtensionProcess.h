#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace host {

// How the host runs the extension executable.
struct ExtensionOptions {
    // The extension executable; it is started with no arguments and speaks docs/extension-protocol.md.
    std::filesystem::path executable;
    // Memory cap in bytes on the extension's private resident memory (see ExtensionProcess); 0: no cap.
    std::uint64_t memoryCapBytes = 30ull * 1024 * 1024;
    // How long one request may take before the extension is killed; 0: no limit.
    double timeoutSeconds = 30;
    // How often the resident memory is sampled while a request is outstanding.
    double sampleIntervalSeconds = 0.005;
    // The longest answer line read; a longer one is a badAnswer (the host never holds more of it).
    std::size_t maxAnswerBytes = 1024 * 1024;
    // Called with the extension's process id and the request just before and right after the request
    // is written to it (tests use them to interfere with a request in flight). Must not throw.
    std::function<void(pid_t, const nlohmann::json& request)> beforeSend;
    std::function<void(pid_t, const nlohmann::json& request)> afterSend;
    // When set, the extension's standard error goes to a pipe and every line it writes there is passed
    // here (read while a request is outstanding, and what is left when the process ends), so that the
    // caller decides where it is shown. Unset: the standard error is shared with the host.
    std::function<void(const std::string& line)> errorLine;
};

// Why a call got no answer.
enum class ExtensionFailure {
    none,
    startFailed,    // the executable could not be started
    died,           // the process ended (exit or signal) before answering
    timedOut,       // no answer within the timeout; the process was killed
    overMemoryCap,  // resident memory went over the cap during the request; the process was killed
    badAnswer,      // the answer line was too long, not JSON (or nested deeper than foundation::JSONReader
                    // allows) or did not echo the request id; the process was killed
};

// "startFailed", "died", "timedOut", "overMemoryCap", "badAnswer" ("none" for none).
std::string_view name(ExtensionFailure failure);

struct ExtensionReply {
    std::optional<nlohmann::json> answer;  // the whole answer object ({"id", "ok", "result"|"error"})
    ExtensionFailure failure = ExtensionFailure::none;
    std::string message;                  // one line describing the failure; empty on success
    std::uint64_t peakPrivateBytes = 0;   // the most private resident memory sampled (0: unknown)
    std::uint64_t peakResidentBytes = 0;  // the process's peak resident set (VmHWM) when last sampled
};

// The extension executable as a child process, started on the first call and again on the first call
// after it ended. The child runs in a process group of its own with its standard input and output on
// pipes to this object and its standard error shared with the host (or on a third pipe, see errorLine).
//
// Memory: an address-space limit would stop a process that maps large shared data files (ICU, fonts)
// long before it uses much memory, and its whole resident set is mostly clean pages of those files and
// of the executable, which the system can drop at any time. The cap is therefore on the process's own
// memory: its private resident pages (RssAnon + RssShmem in /proc/PID/status), sampled before, during
// and after each request. A process found over the cap is killed with SIGKILL and the call fails even
// when an answer had already arrived.
//
// Not thread-safe. The destructor closes the pipes and kills the process group if it still runs.
class ExtensionProcess {
  public:
    explicit ExtensionProcess(ExtensionOptions options);
    ~ExtensionProcess();
    ExtensionProcess(const ExtensionProcess&) = delete;
    ExtensionProcess& operator=(const ExtensionProcess&) = delete;

    // Sends `request` (an object; its "id" is replaced by a fresh one) and waits for the answer.
    // Never throws for anything the child does; on failure the child is gone and the next call starts
    // a new one.
    ExtensionReply call(nlohmann::json request);

    // The running child's process id, if there is one.
    std::optional<pid_t> pid() const;
    // How many times a child was started.
    int starts() const { return starts_; }

    // Kills the child (if any) and waits for it.
    void stop();

  private:
    bool start(std::string& error);
    // Describes how the reaped child ended ("exited with status 1", "killed by signal 9").
    // Without `kill` the child is given a moment to end on its own first.
    std::string reap(bool kill);
    // Closes the pipes after waitpid already returned the child's `status`; describes it.
    std::string reaped(int status);
    // Passes the complete lines waiting on the standard error pipe to errorLine; at the end of the
    // stream (or with `final`) also the unfinished last one, and closes the pipe.
    enum class ErrorDrain { available, final };
    void drainErrors(ErrorDrain drain);

    ExtensionOptions options_;
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    int errorsFromChild_ = -1;
    std::string buffer_;
    std::string errorBuffer_;
    std::int64_t nextID_ = 1;
    int starts_ = 0;
};

// The resident set of a process from /proc/PID/status, in bytes: all of it (VmRSS), its peak (VmHWM)
// and the private part (RssAnon + RssShmem). Nothing when the file cannot be read (the process is gone).
struct ResidentMemory {
    std::uint64_t current = 0;
    std::uint64_t peak = 0;
    std::uint64_t privateBytes = 0;
};
std::optional<ResidentMemory> residentMemory(pid_t pid);

}  // namespace host
