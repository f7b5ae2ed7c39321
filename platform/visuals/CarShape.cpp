/*
 * Gives the usual body shape for a kind name, and checks and lists the known names.
 */
#include "platform/visuals/CarShape.h"

#include <algorithm>

namespace carlot {

bool CarShape::IsKind(std::string_view kind) {
    return std::find(std::begin(KindNames), std::end(KindNames), kind) != std::end(KindNames);
}

CarShape CarShape::Of(std::string_view kind) {
    //                        kind        length width height cabin rake bonnet boot
    if (kind == "saloon") return {"saloon", 4.6f, 1.8f, 1.45f, -0.3f, 57, 1.2f, 1.0f};
    if (kind == "estate") return {"estate", 4.7f, 1.8f, 1.5f, -0.88f, 57, 1.15f, 0.18f};
    if (kind == "pickup") return {"pickup", 5.1f, 1.88f, 1.8f, -0.1f, 50, 1.35f, 1.85f};
    if (kind == "sports") return {"sports", 4.35f, 1.86f, 1.24f, -0.6f, 66, 1.5f, 0.8f};
    if (kind == "van") return {"van", 4.9f, 1.9f, 1.95f, -0.7f, 38, 0.75f, 0.1f};
    // "hatchback" and unknown kinds both end here with the member defaults: Of("bus") comes back
    // with Kind "hatchback", so IsKind is what tells them apart.
    return {};
}

std::string CarShape::KindList() {
    std::string list;
    // The separator goes before each name but the first, so none trails.
    for (std::string_view kind : KindNames) list += (list.empty() ? "" : ", ") + std::string(kind);
    return list;
}

}  // namespace carlot
