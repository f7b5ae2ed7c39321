/*
 * Puts both analytics components into the TypeRegistry; another reflected analytics type would
 * need its own line here.
 */
#include "analytics/AnalyticsTypes.h"

#include "analytics/AnalyticsManager.h"
#include "analytics/ZeltAnalysisManager.h"
#include "platform/core/Reflection.h"

namespace carlot {

void RegisterAnalyticsTypes() {
    TypeRegistry::Register<ZeltAnalysisManager>();
    TypeRegistry::Register<AnalyticsManager>();
}

}  // namespace carlot
