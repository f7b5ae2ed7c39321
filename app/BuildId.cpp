#include "app/BuildId.h"

#include "platform/store/Digest.h"

#ifndef CARLOT_BUILD_COMMIT
#define CARLOT_BUILD_COMMIT ""
#endif

namespace carlot {

const std::string& BuildId::Get() {
    static const std::string id = [] {
        const std::string commit = CARLOT_BUILD_COMMIT;
        if (!commit.empty()) return "commit " + commit;
        const std::string binary = Digest::OfFile("/proc/self/exe");
        return binary.empty() ? std::string("unknown") : "binary " + binary;
    }();
    return id;
}

}  // namespace carlot
