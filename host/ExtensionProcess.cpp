/*
 * Runs an extension executable as a child process in its own process group and exchanges one line
 * of JSON per request with it over pipes. call starts the child when none is running and tags each
 * request with an increasing id. It writes the request, then polls standard output and the
 * optional standard-error pipe until a whole answer line arrives, the timeout passes, the answer
 * grows past its byte limit, or private resident memory read from /proc goes over the cap. Every
 * failure goes through reap or reaped, which close the pipes, kill the whole group, flush error
 * text and clear pid_, so the next call spawns a fresh child. Standard error is split into lines
 * and handed to the errorLine callback by drainErrors.
 */
#include "host/ExtensionProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/foundation/JSONReader.h"
#include "platform/foundation/WriteAll.h"

// Passed to posix_spawn so the child inherits the host's environment.
extern char** environ;

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Divides by 1024², so 1572864 bytes gives "1.5 MB".
std::string formatMB(std::uint64_t bytes) {
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MB";
    return text.str();
}

// Resetting to -1 makes repeated closes harmless, which every cleanup path here relies on when
// some descriptors were never opened.
void closeFD(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Owns a posix_spawn_file_actions_t / posix_spawnattr_t.
struct SpawnFileActions {
    // Lets the actions be destroyed on every return path of start; copying is deleted so destroy
    // runs exactly once.
    posix_spawn_file_actions_t actions;
    SpawnFileActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

// Exit code 3 gives "exited with status 3". Signal 9 gives "killed by signal 9" followed by
// strsignal's text in parentheses when it has one.
std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* text = ::strsignal(signal);
        return "killed by signal " + std::to_string(signal) + (text ? std::string(" (") + text + ")" : "");
    }
    return "ended";
}

}  // namespace

// An out-of-range enum value falls through the switch and also reads as "none".
std::string_view name(ExtensionFailure failure) {
    switch (failure) {
        case ExtensionFailure::none:
            return "none";
        case ExtensionFailure::startFailed:
            return "startFailed";
        case ExtensionFailure::died:
            return "died";
        case ExtensionFailure::timedOut:
            return "timedOut";
        case ExtensionFailure::overMemoryCap:
            return "overMemoryCap";
        case ExtensionFailure::badAnswer:
            return "badAnswer";
    }
    return "none";
}

// Values in /proc/<pid>/status are in kB, and the number is read up to the first space. "RssAnon:
// 2048 kB" adds 2097152 to privateBytes, which sums RssAnon and RssShmem. Returns nullopt when the
// file cannot be opened or has no VmRSS line.
std::optional<ResidentMemory> residentMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    if (!status) return std::nullopt;
    ResidentMemory memory;
    bool found = false;
    std::string line;
    while (std::getline(status, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string field = line.substr(0, colon);
        std::uint64_t kilobytes = 0;
        std::istringstream value(line.substr(colon + 1));
        if (!(value >> kilobytes)) continue;
        const std::uint64_t bytes = kilobytes * 1024;
        if (field == "VmRSS") {
            memory.current = bytes;
            found = true;
        } else if (field == "VmHWM") {
            memory.peak = bytes;
        } else if (field == "RssAnon" || field == "RssShmem") {
            memory.privateBytes += bytes;
        }
    }
    if (!found) return std::nullopt;  // a zombie has no memory lines
    return memory;
}

ExtensionProcess::ExtensionProcess(ExtensionOptions options) : options_(std::move(options)) {
    // A write to an extension that just died must fail with EPIPE instead of ending the host.
    ::signal(SIGPIPE, SIG_IGN);
}

ExtensionProcess::~ExtensionProcess() {
    stop();
}

std::optional<pid_t> ExtensionProcess::pid() const {
    if (pid_ < 0) return std::nullopt;
    return pid_;
}

// Kills at once instead of giving the child the two-second grace that reap offers.
void ExtensionProcess::stop() {
    if (pid_ >= 0) reap(true);
}

// Pipes are close-on-exec so the host's ends never reach the child. The dup2 copies onto 0, 1 and
// 2 carry no such flag and stay open across exec.
bool ExtensionProcess::start(std::string& error) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
        error = std::string("cannot create pipes: ") + std::strerror(errno);
        closeFD(input[0]);
        closeFD(input[1]);
        return false;
    }
    int errors[2] = {-1, -1};
    // Non-blocking only when errorLine is set, so drainErrors can read until EAGAIN without
    // waiting. With no callback, errors stays {-1, -1} and standard error is inherited.
    if (options_.errorLine && ::pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot create pipes: ") + std::strerror(errno);
        for (int* fd : {&input[0], &input[1], &output[0], &output[1]}) closeFD(*fd);
        return false;
    }
    SpawnFileActions files;
    posix_spawn_file_actions_adddup2(&files.actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files.actions, output[1], STDOUT_FILENO);
    // The child's end blocks as usual; only this side reads without waiting.
    if (errors[1] >= 0) {
        ::fcntl(errors[1], F_SETFL, 0);
        posix_spawn_file_actions_adddup2(&files.actions, errors[1], STDERR_FILENO);
    }
    SpawnAttributes attributes;
    // The host ignores SIGPIPE and exec keeps ignored signals, so SIGPIPE is reset to default for
    // the child. Process group 0 makes the child lead a new group whose id is its pid, which is
    // what kill(-pid_) targets.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes.attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes.attributes, 0);
    posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    const std::string path = options_.executable.string();
    // The child gets only its path as argv[0] and no arguments.
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = -1;
    const int result =
        ::posix_spawn(&child, path.c_str(), &files.actions, &attributes.attributes, argv, environ);
    // Closing the child's ends here leaves the child as the writer of its output pipe, so a read
    // of 0 in call means that pipe closed.
    closeFD(input[0]);
    closeFD(output[1]);
    closeFD(errors[1]);
    // posix_spawn returns an error number rather than setting errno.
    if (result != 0) {
        error = "cannot start " + path + ": " + std::strerror(result);
        closeFD(input[1]);
        closeFD(output[0]);
        closeFD(errors[0]);
        return false;
    }
    pid_ = child;
    toChild_ = input[1];
    fromChild_ = output[0];
    errorsFromChild_ = errors[0];
    buffer_.clear();
    errorBuffer_.clear();
    ++starts_;
    return true;
}

// With kill false it polls every 2 ms for up to 2 s. If the child is still running then, or kill
// is true, the group and the pid are both sent SIGKILL, and waitpid is retried on EINTR. If
// waitpid fails, the result is "ended" instead of a status.
std::string ExtensionProcess::reap(bool kill) {
    closeFD(toChild_);
    closeFD(fromChild_);
    buffer_.clear();
    if (pid_ < 0) return "ended";
    int status = 0;
    pid_t result = 0;
    if (!kill) {
        // It is ending on its own: give it a moment to finish before forcing it.
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while ((result = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline) ::usleep(2000);
    }
    if (result == 0) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        do {
            result = ::waitpid(pid_, &status, 0);
        } while (result < 0 && errno == EINTR);
    }
    // Whatever the extension left behind in its group goes with it.
    ::kill(-pid_, SIGKILL);
    // The final drain passes on any last partial line and closes the error pipe.
    drainErrors(ErrorDrain::final);
    pid_ = -1;
    return result < 0 ? "ended" : describeStatus(status);
}

// For a child whose status call already collected with waitpid, so it only cleans up and must not
// wait again.
std::string ExtensionProcess::reaped(int status) {
    closeFD(toChild_);
    closeFD(fromChild_);
    buffer_.clear();
    ::kill(-pid_, SIGKILL);
    drainErrors(ErrorDrain::final);
    pid_ = -1;
    return describeStatus(status);
}

// Reads until EAGAIN. A read of 0, or any error besides EINTR and EAGAIN, marks the pipe as ended.
// Buffer "a\nb" sends "a" and keeps "b" until more text arrives, the pipe ends, or a final drain
// sends it alone.
void ExtensionProcess::drainErrors(ErrorDrain drain) {
    if (errorsFromChild_ < 0) return;
    bool ended = false;
    while (true) {
        char chunk[4096];
        const ssize_t got = ::read(errorsFromChild_, chunk, sizeof chunk);
        if (got > 0) {
            errorBuffer_.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        ended = got == 0 || errno != EAGAIN;
        break;
    }
    std::size_t newline;
    while ((newline = errorBuffer_.find('\n')) != std::string::npos) {
        options_.errorLine(errorBuffer_.substr(0, newline));
        errorBuffer_.erase(0, newline + 1);
    }
    if (ended || drain == ErrorDrain::final) {
        if (!errorBuffer_.empty()) options_.errorLine(errorBuffer_);
        errorBuffer_.clear();
        closeFD(errorsFromChild_);
    }
}

ExtensionReply ExtensionProcess::call(nlohmann::json request) {
    ExtensionReply reply;
    if (pid_ < 0) {
        std::string error;
        if (!start(error)) {
            reply.failure = ExtensionFailure::startFailed;
            reply.message = error;
            return reply;
        }
    }
    // nextID_ is never reset by start, so ids keep increasing across restarts.
    const std::int64_t id = nextID_++;
    request["id"] = id;
    // Kept because fail clears pid_ while messages still name the child.
    const pid_t child = pid_;

    std::optional<int> endedStatus;
    // Uses reaped when waitpid has already reported the status, otherwise reap. Only died messages
    // get the exit description appended.
    const auto fail = [&](ExtensionFailure failure, std::string message, bool kill) {
        const std::string how = endedStatus ? reaped(*endedStatus) : reap(kill);
        reply.answer.reset();
        reply.failure = failure;
        reply.message = std::move(message);
        if (failure == ExtensionFailure::died) reply.message += " (" + how + ")";
        return reply;
    };
    // False when the process is over the cap; records the peak either way.
    const auto withinCap = [&]() {
        const auto memory = residentMemory(child);
        if (!memory) return true;
        reply.peakResidentBytes = std::max(reply.peakResidentBytes, memory->peak);
        reply.peakPrivateBytes = std::max(reply.peakPrivateBytes, memory->privateBytes);
        return options_.memoryCapBytes == 0 || memory->privateBytes <= options_.memoryCapBytes;
    };
    const auto overCap = [&]() {
        return fail(ExtensionFailure::overMemoryCap,
                    "extension (pid " + std::to_string(child) +
                        ") exceeded the memory cap: private resident " + formatMB(reply.peakPrivateBytes) +
                        " > " + formatMB(options_.memoryCapBytes) + "; killed",
                    true);
    };

    if (options_.beforeSend) options_.beforeSend(child, request);
    // indent -1 keeps the request on one line, and replace keeps invalid UTF-8 from throwing.
    // Because SIGPIPE is ignored, a write to a dead child fails here instead of ending the host.
    if (!foundation::writeAll(toChild_,
                              request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n'))
        return fail(ExtensionFailure::died, "extension (pid " + std::to_string(child) + ") died", true);
    if (options_.afterSend) options_.afterSend(child, request);
    if (!withinCap()) return overCap();

    const auto started = Clock::now();
    // The interval is at least 1 ms, so the wait never turns into a busy spin.
    const auto interval = std::chrono::duration<double>(std::max(options_.sampleIntervalSeconds, 0.001));
    while (true) {
        const auto newline = buffer_.find('\n');
        // With a limit of 10 and 12 bytes buffered without a newline, min(npos, 12) = 12 > 10
        // gives badAnswer. A 10-byte line followed by a newline passes.
        if (newline != std::string::npos || buffer_.size() > options_.maxAnswerBytes) {
            if (std::min(newline, buffer_.size()) > options_.maxAnswerBytes)
                return fail(ExtensionFailure::badAnswer,
                            "extension (pid " + std::to_string(child) + ") gave an answer longer than " +
                                std::to_string(options_.maxAnswerBytes) + " bytes; killed",
                            true);
            const std::string line = buffer_.substr(0, newline);
            // Bytes after the newline stay in buffer_.
            buffer_.erase(0, newline + 1);
            if (!withinCap()) return overCap();
            std::string problem;
            auto answer = foundation::JSONReader{.maxBytes = options_.maxAnswerBytes}.read(line, problem);
            if (!answer)
                return fail(ExtensionFailure::badAnswer,
                            "extension (pid " + std::to_string(child) + ") gave an answer that is not JSON (" +
                                problem + "); killed",
                            true);
            // value() yields null when "id" is missing, and null never equals the id.
            if (!answer->is_object() || answer->value("id", nlohmann::json()) != id)
                return fail(ExtensionFailure::badAnswer,
                            "extension (pid " + std::to_string(child) + ") gave an answer that is not " +
                                "for request " + std::to_string(id) + "; killed",
                            true);
            reply.answer = std::move(*answer);
            // What it said on standard error while answering is there already; pass it on now.
            drainErrors(ErrorDrain::available);
            return reply;
        }

        // With a 0.25 s interval, a 5 s timeout and 4.9 s elapsed, the wait is 0.1 s. A timeout of
        // 0 or less means no limit.
        double waitSeconds = interval.count();
        if (options_.timeoutSeconds > 0) {
            const double left =
                options_.timeoutSeconds - std::chrono::duration<double>(Clock::now() - started).count();
            if (left <= 0)
                return fail(ExtensionFailure::timedOut,
                            "extension (pid " + std::to_string(child) + ") gave no answer within " +
                                std::to_string(static_cast<long long>(std::ceil(options_.timeoutSeconds))) +
                                " s; killed",
                            true);
            waitSeconds = std::min(waitSeconds, left);
        }
        // When there is no error pipe its descriptor is -1, which poll skips, leaving revents at
        // 0.
        pollfd readable[2] = {{fromChild_, POLLIN, 0}, {errorsFromChild_, POLLIN, 0}};
        const double whole = std::floor(waitSeconds);
        // A wait of 1.25 s becomes {1, 250000000}.
        const timespec wait{static_cast<time_t>(whole), static_cast<long>((waitSeconds - whole) * 1e9)};
        const int ready = ::ppoll(readable, 2, &wait, nullptr);
        if (ready < 0 && errno != EINTR)
            return fail(ExtensionFailure::died,
                        "extension (pid " + std::to_string(child) + ") is unreachable", true);
        // Draining standard error on every wake keeps that pipe from filling and stalling a child
        // that writes much there.
        if (ready > 0 && readable[1].revents != 0) drainErrors(ErrorDrain::available);
        if (ready > 0 && readable[0].revents != 0) {
            char chunk[65536];
            const ssize_t got = ::read(fromChild_, chunk, sizeof chunk);
            if (got > 0) {
                buffer_.append(chunk, static_cast<std::size_t>(got));
                // Loops back to look for a complete line before waiting again.
                continue;
            }
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                // Its output closed: it ended, or is ending. Wait for it, but never forever.
                return fail(ExtensionFailure::died,
                            "extension (pid " + std::to_string(child) + ") died during the request", false);
            }
        }
        // Memory is sampled on each pass, so about once per interval even when nothing arrives.
        if (!withinCap()) return overCap();
        int status = 0;
        // Catches a child that ended while its output had not yet reported EOF. The status is
        // saved so fail goes through reaped.
        if (::waitpid(child, &status, WNOHANG) == child) {
            endedStatus = status;
            return fail(ExtensionFailure::died,
                        "extension (pid " + std::to_string(child) + ") died during the request", false);
        }
    }
}

}  // namespace host
