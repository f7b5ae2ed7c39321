#include <gtest/gtest.h>

#include <filesystem>

#include "economy/CareerPlan.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiText.h"
#include "tests/economy/EconomyFixture.h"

namespace carlot::testing {

namespace {

// Two ranks: a first sale and a purchase at the market place open the second, whose lot has two more slots.
constexpr const char* kTwoRanks = R"({"ranks": [
  {"name": "Kerbside Trader", "slots": 3, "goals": [
    {"id": "FirstSale", "kind": "sales", "count": 1, "text": "Sell your first car"},
    {"id": "MarketBuy", "kind": "boughtAt", "where": "MarketPlace", "text": "Buy a car at the market place"}]},
  {"name": "Lot Owner", "slots": 5, "goals": [
    {"id": "TwoMargins", "kind": "margins", "ratio": 1.2, "count": 2, "text": "Sell 2 cars above 1.2 times"}]}
]})";

std::vector<std::string> ErrorsOf(std::string_view text) {
    Log log;
    log.Quiet = true;
    CareerPlan::Parse(text, "career.json", log);
    std::vector<std::string> errors;
    for (const auto& line : log.Captured()) errors.push_back(line.text);
    return errors;
}

void BuyAndSell(EconomyWorld& world, std::string_view id, float offer) {
    world.Car(id).OnContactBegin(world.Walker());
    world.Inventory().TryToPurchaseCar();
    world.Hud().offeredPrice = offer;
    world.Inventory().SellCar();
}

}  // namespace

TEST(CareerPlan, TheGamesCareerHasFiveRanksOfThreeToFiveGoals) {
    Log log;
    log.Quiet = true;
    CareerPlan plan = CareerPlan::LoadFile(std::filesystem::path(CARLOT_TEST_ASSETS_DIR) / "career.json", log);
    EXPECT_TRUE(log.Captured().empty());
    ASSERT_EQ(plan.Ranks().size(), 5u);
    for (const auto& rank : plan.Ranks()) {
        EXPECT_GE(rank.goals.size(), 3u) << rank.name;
        EXPECT_LE(rank.goals.size(), 5u) << rank.name;
    }
    EXPECT_EQ(plan.Ranks()[1].slots, 16);
    EXPECT_EQ(plan.Ranks()[3].slots, 24);
}

TEST(CareerPlan, EachFaultIsOneLineAndCostsOnlyItsGoal) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "Career career.json is not valid JSON (line 1, column 1): no career is kept"},
        {R"({"ranks": []})", "Career career.json has no \"ranks\" list: no career is kept"},
        {R"({"ranks": [{"name": "A", "goals": [{"id": "G", "kind": "wins", "text": "t"},
                                            {"id": "H", "kind": "sales", "text": "t"}]}]})",
         "Career career.json: ranks[0].goals[0].kind: \"wins\" is no goal kind (\"sales\", \"boughtAt\", "
         "\"auctionWins\", \"margins\", \"serviced\", \"racesWon\", \"ownAtOnce\", \"netWorth\", \"racersBeaten\", "
         "\"collection\"); the goal is left out"},
        {R"({"ranks": [{"name": "A", "goals": [{"id": "G", "kind": "sales", "text": "t"},
                                            {"id": "G", "kind": "sales", "text": "u"}]}]})",
         "Career career.json: ranks[0].goals[1].id: \"G\" is already the id of another goal; the goal is left out"},
        {R"({"ranks": [{"name": "A", "goals": [{"id": "G", "kind": "boughtAt", "where": "Moon", "text": "t"},
                                            {"id": "H", "kind": "sales", "text": "t"}]}]})",
         "Career career.json: ranks[0].goals[0].where: \"Moon\" is no location (\"Office\", \"MarketPlace\", "
         "\"Auction\", \"NeighbourHood\", \"JunkYard\", \"RaceCourse\"); the goal is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors = ErrorsOf(c.text);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), c.error);
    }
}

TEST(Career, ReachingEveryGoalOfARankOpensTheNextAndGrowsTheLot) {
    GameManager::ResetStatics();
    EconomyWorld world;
    world.careerPlan = kTwoRanks;
    world.slots = 5;
    world.Start();
    Career& career = world.TheCareer();
    EXPECT_EQ(world.Game().BoughtCarPos.size(), 3u);
    EXPECT_FALSE(world.TheCareer().LotSlots[4]->ActiveSelf());
    EXPECT_EQ(career.RankText->Text, "Rank 1: Kerbside Trader");
    EXPECT_EQ(career.NextGoalText->Text, "Next: Sell your first car (0/1)");

    // Bought away from the market place: the first sale is reached, the market place goal is not.
    GameManager::location = GameManager::CurrentLocation::JunkYard;
    BuyAndSell(world, "Car01", 2500);
    EXPECT_EQ(career.Rank(), 1);
    EXPECT_TRUE(career.GoalNotice->ActiveSelf());
    EXPECT_EQ(career.GoalNoticeText->Text, "Goal reached: Sell your first car");
    EXPECT_EQ(career.NextGoalText->Text, "Next: Buy a car at the market place (0/1)");
    world.engine.Frame(4.1f);
    EXPECT_FALSE(career.GoalNotice->ActiveSelf());

    GameManager::location = GameManager::CurrentLocation::MarketPlace;
    world.Car("Car01").OnContactBegin(world.Walker());
    world.Inventory().TryToPurchaseCar();
    EXPECT_EQ(career.Rank(), 2);
    EXPECT_EQ(career.GoalNoticeText->Text, "Rank 2 reached: Lot Owner");
    EXPECT_EQ(world.Game().BoughtCarPos.size(), 5u);
    // The margin is judged on the price paid: 2000 then, so 2400 is not above 1.2 times it but 2401 is.
    EXPECT_EQ(career.NextGoalText->Text, "Next: Sell 2 cars above 1.2 times (1/2)");
    world.Hud().offeredPrice = 2400;
    world.Inventory().SellCar();
    EXPECT_EQ(career.NextGoalText->Text, "Next: Sell 2 cars above 1.2 times (1/2)");

    const Career::ModelRecord model = Career::StoredModel(world.Store(), "Car01");
    EXPECT_EQ(model.bought, 2);
    EXPECT_EQ(model.sold, 2);
    EXPECT_FLOAT_EQ(model.bestMargin, 500);
    EXPECT_TRUE(model.marked);
    EXPECT_GE(model.fastestSale, 0);
    EXPECT_FALSE(Career::StoredModel(world.Store(), "Car02").marked);

    // The next start of play keeps the rank and its lot.
    world.Reload();
    EXPECT_EQ(world.TheCareer().Rank(), 2);
    EXPECT_EQ(world.Game().BoughtCarPos.size(), 5u);
    GameManager::ResetStatics();
}

TEST(Career, ASaleAtALossCountsButEarnsNoMark) {
    EconomyWorld world;
    world.careerPlan = kTwoRanks;
    world.Start();
    BuyAndSell(world, "Car01", 1500);
    const Career::ModelRecord model = Career::StoredModel(world.Store(), "Car01");
    EXPECT_EQ(model.sold, 1);
    EXPECT_FLOAT_EQ(model.bestMargin, -500);
    EXPECT_FALSE(model.marked);
    EXPECT_EQ(world.Store().GetInt("Career.FirstSale"), 1);
}

}  // namespace carlot::testing
