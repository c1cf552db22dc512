#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform::webview {

/// Answers are written with object members in the order the command put them.
using Json = nlohmann::ordered_json;

/// A command's answer: a JSON value for the page, or the error text its promise rejects with.
using Answer = std::expected<Json, std::string>;

/// Where a page call came from, as the engine reported it to the isolated bridge world.
struct Caller {
    std::string window_label;
    std::string webview_label;
    /// Address of the document that made the call, serialised by the engine.
    std::string page_url;
    /// The bridge's random token for that document, which events to it must carry.
    std::string document = {};
};

/// Answers one page call exactly once, from any thread. Copies share one call: the first answer
/// wins and later ones are dropped, so the bridge can keep a copy to refuse a call nobody took.
class Responder {
public:
    using Sink = std::function<void(Answer)>;

    explicit Responder(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

    /// Delivers the answer unless the call was answered already; true when this one was delivered.
    bool answer(Answer answer) const {
        if (state_->answered.exchange(true)) {
            return false;
        }
        state_->sink(std::move(answer));
        return true;
    }
    bool resolve(Json value) const { return answer(std::move(value)); }
    bool reject(std::string error) const { return answer(std::unexpected(std::move(error))); }
    bool answered() const { return state_->answered.load(); }

private:
    struct State {
        explicit State(Sink s) : sink(std::move(s)) {}
        Sink sink;
        std::atomic<bool> answered = false;
    };
    std::shared_ptr<State> state_;
};

/// One page call as the bridge hands it to a command handler, which then owns it.
struct Invoke {
    /// The command key exactly as the page sent it.
    std::string command;
    /// The named arguments; a page sends an object, but any JSON value can arrive.
    nlohmann::json arguments;
    Caller caller;
    Responder responder;
};

} // namespace platform::webview
