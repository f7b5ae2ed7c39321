#pragma once

#include <string>

namespace carlot {

// Every price and cash amount the player sees: general format with at most 7 significant digits, exponent form
// from 1E+07 up ("5000", "12.5", "7692.308", "1E+07", "1.5E-05").
std::string AmountText(float value);

}  // namespace carlot
