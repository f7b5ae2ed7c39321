#pragma once

namespace carlot {

// Registers the analytics' reflected types (the reporter and the generic facade).
void RegisterAnalyticsTypes();

}  // namespace carlot
