#pragma once

#include <memory>
#include <string>

#include "platform/core/ContactVolumes.h"
#include "platform/core/Reflection.h"
#include "platform/visuals/Material.h"

namespace carlot {

// A car of the world: its catalogue data, its paint and its damage, dirt and parking state. Walking up to it fills
// the HUD car card, for buying or, when the player owns it, for selling, and makes it the current car of
// CarInventory. Its children by index: 0 the seller who stands beside it, 1 the dirt look, 2 the damage look.
// The walker reaches it through more than one volume (the car's reach, its seller): the card opens with the first
// and closes when the walker has left the last.
class CarEntity : public Component {
    CARLOT_COMPONENT(CarEntity)
public:
    std::string CarID;  ///< unique; the prefix of every per-car preference key
    std::string carName;
    std::string carModel;
    int carYear = 0;
    float carPrice = 0;                ///< base price: the seller's asking price and the auction's starting bid
    std::shared_ptr<Material> CarMat;  ///< the body paint
    bool Damaged = false;              ///< starts damaged; cleared once repaired
    bool DirtyCar = false;             ///< can show dirt; read only when play begins
    bool parked = false;               ///< stands on a parking area; buyers only come to parked cars

    // Its children by index.
    static constexpr std::size_t kSellerFigure = 0;  ///< also the spot where the player gets out of the car
    static constexpr std::size_t kDirtLook = 1;
    static constexpr std::size_t kDamageLook = 2;

    // The car card, and the current car of CarInventory.
    void detailsToBuy();
    void detailsToSale();

    void DirtOnCar();

    // The player owns it (its id key says so).
    bool OwnedByPlayer() const;

    void OnFirstFrame() override;
    void OnContactBegin(SceneObject& other) override;
    void OnContactEnd(SceneObject& other) override;
    void OnDisabled() override;

    // The card's title, naming whose car it is.
    static constexpr const char* kForSaleTitle = "Car for sale";
    static constexpr const char* kOwnedTitle = "Your car";

private:
    ContactVolumes m_walkerVolumes;

    bool StandsStill() const;
    void FillCard(float price, bool owned) const;
};

}  // namespace carlot
