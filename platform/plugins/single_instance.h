#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <glib.h>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::plugins {

/// Called in the first process, on its main context, for each hand-over of a later launch.
using SecondInstanceCallback =
    std::function<void(std::vector<std::string> arguments, std::string working_directory)>;

/// How long a later launch tries to reach the first process.
struct HandOverLimits {
    int connect_tries = 40;
    std::chrono::milliseconds connect_interval{25};
    /// For sending the hand-over and getting its acknowledgement.
    std::chrono::milliseconds answer_timeout{10'000};
};

/// How a later launch's hand-over ended. In every case that launch should exit with code 0.
enum class HandOver {
    delivered,
    /// Reached the first process, which did not acknowledge in time.
    unanswered,
    /// No first process could be reached; nothing was handed over.
    primary_unreachable,
};

/// The first process's side of the guard: while it lives, it owns the instance lock and
/// receives hand-overs on its GLib main context. End it on the thread that runs that context.
class PrimaryInstance {
public:
    PrimaryInstance(PrimaryInstance&&) noexcept;
    PrimaryInstance& operator=(PrimaryInstance&&) noexcept;
    ~PrimaryInstance();

    class Listener;
    explicit PrimaryInstance(std::unique_ptr<Listener> listener);

    /// The socket later launches connect to.
    const std::string& socket_path() const;

private:
    std::unique_ptr<Listener> listener_;
};

/// Either this process is the first, or it has tried to hand over to the first.
using InstanceClaim = std::variant<PrimaryInstance, HandOver>;

/// Decides whether this process is the one instance for an application identifier. The first
/// process gets a `PrimaryInstance` that calls `on_second_instance` on `context` (the default
/// main context when null) for every later launch; a later process hands `arguments` and
/// `working_directory` to the first, blocking until it is acknowledged or `limits` run out. An
/// error means no guard could be set up (no usable runtime folder, an identifier unfit for a
/// file name, a socket path too long for the system).
std::expected<InstanceClaim, std::string>
claim_single_instance(std::string_view identifier, const std::vector<std::string>& arguments,
                      const std::string& working_directory,
                      SecondInstanceCallback on_second_instance, GMainContext* context = nullptr,
                      const HandOverLimits& limits = {});

/// Whether a first process holds the instance lock for an application identifier now, as a
/// program that must not touch the running one's files asks (without claiming anything). An
/// error means the lock could not be examined.
std::expected<bool, std::string> is_instance_running(std::string_view identifier);

} // namespace platform::plugins
