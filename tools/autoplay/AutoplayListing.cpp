#include "tools/autoplay/AutoplayListing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/autoplay/AutoplayText.h"

namespace carlot {

bool AutoplayListing::ListOnComputer() {
    AutoplayPlayer& p = m_player;
    if (!m_walk.WalkTo(
            "/City/Office/Computer", [&] { return p.Shown(p.Hud("ComputerBtn")); }, "the office computer"))
        return true;
    if (!p.Click(p.Hud("ComputerBtn")) || !p.Shown(p.Hud("ComputerScreen"))) return true;
    p.Say("sits down at the office computer");
    const std::string editRow = p.Hud("PriceEditRow");
    const std::string closeEdit = p.Hud("PriceEditClose");
    const std::string changePrice = p.Hud("ChangePriceOnPCBtn");
    const std::string shownPrice = p.Hud("ComputerScreenCarPrice");
    const std::string refusal = p.Hud("ExceededAllowedPrice");
    const std::string refusalOk = p.Hud("ExceededOk");
    std::vector<std::string> seen;
    for (std::size_t i = 0; i <= p.owned.size() && p.Running(); ++i) {
        const std::string name = p.TextOf(p.Hud("ComputerScreenName"));
        if (name == "Nill" || std::find(seen.begin(), seen.end(), name) != seen.end()) break;
        seen.push_back(name);
        auto car = std::find_if(p.owned.begin(), p.owned.end(), [&](const AutoplayPlayer::OwnedCar& c) {
            return c.name == name || (c.name.empty() && !c.listingChanged);
        });
        // The price field empties when its row opens: closed first if the last car left it open.
        if (p.Shown(editRow)) p.Click(closeEdit);
        if (car != p.owned.end() && !car->listingChanged && p.Click(changePrice)) {
            if (car->name.empty()) car->name = name;
            const auto band = NumbersIn(p.TextOf(p.Hud("ComputerScreenTextBWEdit")));
            if (band.size() >= 2) {
                Random& random = p.engine.Rand();
                const std::string editor = p.Hud("PriceEditor");
                const std::string confirm = p.Hud("ConfirmPriceBtn");
                if (random.Value() < 0.15f) {
                    float tooMuch = std::floor(band[1] * 1.1f + 1);
                    p.Type(editor, Number(tooMuch));
                    p.Click(confirm);
                    if (p.Shown(refusal)) {
                        ++p.report.listingRefusals;
                        p.Say("  tries " + Money(tooMuch) + " for " + name + ": refused, above the band");
                        p.Click(refusalOk);
                    }
                    // The field still holds the refused price: closed and opened again, it is empty.
                    p.Click(closeEdit);
                    p.Click(changePrice);
                }
                float price = std::min(std::floor(band[0] * random.Range(1.2f, 1.45f)), band[1]);
                p.Type(editor, Number(price));
                p.Click(confirm);
                if (p.Shown(refusal)) {
                    ++p.report.listingRefusals;
                    p.Say("  " + Money(price) + " for " + name + " was refused");
                    p.Click(refusalOk);
                } else if (FirstNumber(p.TextOf(shownPrice)) == price) {
                    car->listed = price;
                    car->listingChanged = true;
                    ++p.report.listingChanges;
                    p.Say("  lists " + name + " at " + Money(price) + " (the band: " + Money(band[0]) + " to " +
                          Money(band[1]) + ")");
                    if (random.Value() < 0.15f) {
                        // Then a slip of the fingers, confirmed: the computer keeps the listing or refuses.
                        const std::string odd = kOddPrices[random.Range(0, static_cast<int>(std::size(kOddPrices)))];
                        ++p.report.oddPrices;
                        p.Click(closeEdit);
                        p.Click(changePrice);
                        p.Type(editor, odd);
                        p.Click(confirm);
                        const bool refused = p.Shown(refusal);
                        if (refused) p.Click(refusalOk);
                        const std::string shown = p.TextOf(shownPrice);
                        p.Say("  types \"" + odd + "\" as the price and confirms: " +
                              (refused ? std::string("refused") : "the price shown is " + shown));
                        if (auto now = FirstNumber(shown)) car->listed = *now;
                    }
                }
            }
        }
        const std::string next = p.Hud("NextInInventoryBtn");
        if (!p.Shown(next) || !p.Click(next)) break;
    }
    p.Click(p.Hud("ExitComputerBtn"));
    p.Say("stands up from the computer");
    return p.Step(2);
}

}  // namespace carlot
