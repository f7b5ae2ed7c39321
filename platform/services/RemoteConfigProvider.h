#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ValueText.h"
#include "platform/services/RemoteValue.h"

namespace carlot {

class Log;

using RemoteValues = std::vector<std::pair<std::string, RemoteValue>>;  ///< in the order the source gives them

// On the console a set prints as "KEY=VALUE" lines, in its order.
template <>
struct ValueText<RemoteValues> {
    static constexpr bool Parsable = false;
    static std::string Print(const RemoteValues& values) {
        std::string text;
        for (const auto& [key, value] : values) text += (text.empty() ? "" : "\n") + key + "=" + value.Text;
        return text;
    }
    static std::string Parse(std::string_view, RemoteValues&, Scene&) {
        return "the remote switches come from a fetch";
    }
};

// What one fetch from a source of switches brought.
struct RemoteFetchResult {
    enum class Kind {
        Fetched,    ///< a whole set, in Values
        Unchanged,  ///< the set of the ETag sent is still the set
        Throttled,  ///< the source asks not to be asked again before ThrottledUntil
        Failed,     ///< nothing usable; Error says why
    };
    Kind Result = Kind::Failed;
    RemoteValues Values;
    std::string ETag;                 ///< of a fetched set, when the source gives one
    std::int64_t ThrottledUntil = 0;  ///< wall-clock seconds
    std::string Error;
};

// Where the remote configuration comes from: a file shipped with the game, or a server.
class RemoteConfigProvider {
public:
    virtual ~RemoteConfigProvider() = default;
    virtual std::string Describe() const = 0;  ///< for log lines: never holds a credential
    // Fetches the set; `etag` is that of the set already held ("" for none). `done` runs on the main thread, once,
    // unless Cancel() comes first.
    virtual void Fetch(const std::string& etag, std::function<void(RemoteFetchResult)> done) = 0;
    virtual void Cancel() {}
};

// Reads the body of an OFREP bulk evaluation ({"flags": [{"key": ..., "value": ...}, ...]}), the form both the
// server and the shipped file use. A flag that failed on the server, or that names no key or value, is left out with
// a warning; the others are the set.
RemoteFetchResult ReadOfrepFlags(std::string_view body, const std::string& source, Log& log);

}  // namespace carlot
