/*
 * Serves the switches from a local file: the whole text is read and parsed inside the call, with
 * the etag ignored, and the outcome, good or bad, is posted to the dispatcher.
 */
#include "platform/services/LocalFileRemoteConfig.h"

#include <fstream>
#include <sstream>

#include "platform/core/MainThreadDispatcher.h"

namespace carlot {

LocalFileRemoteConfig::LocalFileRemoteConfig(std::filesystem::path file, MainThreadDispatcher& dispatcher, Log& log)
    : m_file(std::move(file)), m_dispatcher(dispatcher), m_log(log) {}

std::string LocalFileRemoteConfig::Describe() const {
    return "the file " + m_file.string();
}

// Read at once, answered at the next frame, as a server's answer would be.
void LocalFileRemoteConfig::Fetch(const std::string&, std::function<void(RemoteFetchResult)> done) {
    RemoteFetchResult result;
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        result.Error = m_file.filename().string() + " cannot be read";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        result = ReadOfrepFlags(text.str(), m_file.filename().string(), m_log);
    }
    // The closure owns the callback and the result and holds no `this`, so it does not need this
    // object alive; `mutable` allows the result to be moved out.
    m_dispatcher.Post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
}

}  // namespace carlot
