#include "platform/ui/UiText.h"

namespace carlot {

CARLOT_REFLECT(UiText, FIELD(Text), FIELD(FontSize), FIELD(TextColor));

}  // namespace carlot
