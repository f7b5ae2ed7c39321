#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "platform/services/RemoteConfigProvider.h"
#include "platform/store/Json.h"

namespace carlot {

RemoteFetchResult ReadOfrepFlags(std::string_view body, const std::string& source, Log& log) {
    RemoteFetchResult result;
    JsonDocument document = JsonDocument::Parse(body, source);
    if (!document.Ok()) {
        result.Error = source + " " + document.Failure();
        return result;
    }
    const JsonValue flags = document.Root()["flags"];
    if (!flags.IsList()) {
        result.Error = source + " holds no list of flags";
        return result;
    }
    // A server can fail thousands of flags at once: the first few are told one by one, the rest in one line.
    constexpr int kToldOneByOne = 5;
    int leftOut = 0;
    auto leave = [&](const std::string& why) {
        if (++leftOut <= kToldOneByOne) log.Warning(source + ": " + why);
    };
    for (const JsonValue& flag : flags.Elements()) {
        const std::string key = flag["key"].IsText() ? flag["key"].Text() : std::string();
        if (key.empty()) {
            leave(flag.Path() + " names no key: left out");
            continue;
        }
        if (flag.Has("errorCode")) {
            leave("the switch " + Quoted(key) + " failed on the server (" + OutsideText(flag["errorCode"].Dump()) +
                  (flag.Has("errorDetails") ? ", " + OutsideText(flag["errorDetails"].Dump()) : std::string()) +
                  "): left out of the set");
            continue;
        }
        const JsonValue value = flag["value"];
        if (!value.Exists() || value.IsNull()) {
            leave("the switch " + Quoted(key) + " has no value: left out of the set");
            continue;
        }
        RemoteValue v;
        v.From = RemoteValue::Source::Remote;
        v.Text = value.IsText() ? value.Text() : value.Dump();
        v.Kind = value.IsBool()     ? RemoteValue::Type::Boolean
                 : value.IsNumber() ? RemoteValue::Type::Number
                 : value.IsText()   ? RemoteValue::Type::String
                                    : RemoteValue::Type::Object;
        result.Values.emplace_back(key, std::move(v));
    }
    if (leftOut > kToldOneByOne)
        log.Warning(source + ": " + std::to_string(leftOut - kToldOneByOne) + " more switches left out of the set (" +
                    std::to_string(leftOut) + " in all)");
    result.Result = RemoteFetchResult::Kind::Fetched;
    return result;
}

}  // namespace carlot
