#include "platform/physics/Collider.h"

#include "platform/physics/NoticeFieldEdits.h"

namespace carlot {

const TypeInfo& Collider::StaticType() {
    static const TypeInfo info = [] {
        using Self = Collider;
        return NoticeFieldEdits<Self>(
            TypeInfo::Make<Self>("Collider", {FIELD(Shape), FIELD(Size), FIELD(Radius), FIELD(Height), FIELD(Center),
                                              FIELD(IsTrigger), FIELD(Friction), FIELD(Bounciness)}));
    }();
    return info;
}

Collider::~Collider() {
    LeaveWorldQuietly();
}

}  // namespace carlot
