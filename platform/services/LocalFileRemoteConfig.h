#pragma once

#include <filesystem>

#include "platform/services/RemoteConfigProvider.h"

namespace carlot {

class MainThreadDispatcher;

// The switches as the game ships them: a file in the game's data, in the form an OFREP server answers with, so the
// game runs with no server at all. Each fetch reads the file again.
class LocalFileRemoteConfig : public RemoteConfigProvider {
public:
    LocalFileRemoteConfig(std::filesystem::path file, MainThreadDispatcher& dispatcher, Log& log);

    std::string Describe() const override;
    void Fetch(const std::string& etag, std::function<void(RemoteFetchResult)> done) override;

private:
    std::filesystem::path m_file;
    MainThreadDispatcher& m_dispatcher;
    Log& m_log;
};

}  // namespace carlot
