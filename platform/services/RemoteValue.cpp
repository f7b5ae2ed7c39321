/*
 * Reads a switch as a flag by matching its whole text against a few words, ignoring case.
 */
#include "platform/services/RemoteValue.h"

#include <strings.h>

namespace carlot {

bool RemoteValue::BooleanValue() const {
    for (const char* yes : {"true", "1", "yes", "on", "t", "y"})
        if (strcasecmp(Text.c_str(), yes) == 0) return true;
    return false;
}

}  // namespace carlot
