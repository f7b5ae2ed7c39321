#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot {

// A model of the city the renderer builds in place of its object's plain shape: a house with its windows and
// roof, a street with its kerbs and markings, the lamps along the roads, a car wash's brush. Model names it and
// Parameters are its numbers, which each model reads in its own way (a facade its floors, a row of lamps their
// places). It fills the box of the MeshRenderer beside it and wears that renderer's materials. A model the renderer
// does not know is drawn as the plain shape.
class ModelLook : public Component {
    CARLOT_COMPONENT(ModelLook)
public:
    std::string Model;
    std::vector<float> Parameters;
};

}  // namespace carlot
