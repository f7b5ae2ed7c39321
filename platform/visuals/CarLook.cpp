/*
 * Copies a car body's kind and proportions between the component's reflected fields and a
 * CarShape.
 */
#include "platform/visuals/CarLook.h"

namespace carlot {

CARLOT_REFLECT(CarLook, FIELD(Kind), FIELD(Length), FIELD(Width), FIELD(Height), FIELD(CabinPosition), FIELD(CabinRake),
               FIELD(BonnetLength), FIELD(BootLength), FIELD(RideHeight), FIELD(WheelRadius), FIELD(WheelBase));

CarShape CarLook::Shape() const {
    // Filled by position, so the order must match CarShape's declarations; two swapped floats
    // would still compile.
    return {Kind, Length, Width, Height, CabinPosition, CabinRake, BonnetLength, BootLength};
}

// RideHeight, WheelRadius and WheelBase keep their values, as CarShape has no such fields.
void CarLook::SetShape(const CarShape& shape) {
    Kind = shape.Kind;
    Length = shape.Length;
    Width = shape.Width;
    Height = shape.Height;
    CabinPosition = shape.CabinPosition;
    CabinRake = shape.CabinRake;
    BonnetLength = shape.BonnetLength;
    BootLength = shape.BootLength;
}

}  // namespace carlot
