#include "tests/app/DemoCounter.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace carlot {

CARLOT_REFLECT(DemoCounter, FIELD(TotalClicks), FIELD(Clicks), FIELD(Ticks), FIELD(TickInterval), FIELD(Counting),
               FIELD(Entry), FIELD(LastRun), FIELD(Contacts), FIELD(LastContact), FIELD(Display), FIELD(Button),
               FIELD(Panel), FIELD(Spots), OP(CountClick), OP(Add), OP(SetEntry), OP(TogglePanel), OP(Reset),
               OP(ResetTotal), OP(Tick), OP(Fail));

int DemoCounter::TotalClicks = 0;

namespace {
// The console may set any count and add any number of clicks: a count stops at the ends of an int.
int Saturated(int count, int added) {
    long long sum = static_cast<long long>(count) + added;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void DemoCounter::OnCreated() {
    CallRepeating("Tick", TickInterval, TickInterval);
    Refresh();
}

void DemoCounter::OnContactBegin(SceneObject& other) {
    Contacts = Saturated(Contacts, 1);
    LastContact = other.SelfRef();
}

void DemoCounter::OnContactEnd(SceneObject& /*other*/) {
    // An end without a begin (the counter was made while already touching) must not go below zero.
    if (Contacts > 0) --Contacts;
}

void DemoCounter::CountClick() {
    Add(1);
}

void DemoCounter::Add(int clicks) {
    Clicks = Saturated(Clicks, clicks);
    TotalClicks = Saturated(TotalClicks, clicks);
    Logger().Info("demo counter at " + std::to_string(Clicks));
    Refresh();
}

void DemoCounter::SetEntry(std::string text) {
    if (text.empty()) {
        Logger().Warning("demo entry left empty: the last one stays");
        return;
    }
    Entry = std::move(text);
    Logger().Info("demo entry \"" + Entry + "\"");
}

void DemoCounter::TogglePanel() {
    if (auto* panel = Panel.Get()) panel->SetActive(!panel->ActiveSelf());
}

void DemoCounter::Reset() {
    LastRun = {Entry, Clicks};
    Clicks = 0;
    Ticks = 0;
    Refresh();
}

void DemoCounter::ResetTotal() {
    TotalClicks = 0;
}

void DemoCounter::Tick() {
    if (Counting) Ticks = Saturated(Ticks, 1);
}

void DemoCounter::Fail() {
    throw std::runtime_error("the demo counter was asked to fail");
}

void DemoCounter::Refresh() {
    if (auto* display = Display.Get()) display->Text = "Clicks: " + std::to_string(Clicks);
}

void WriteJson(JsonWriter& out, const DemoCounter::Run& run) {
    out.BeginObject().Key("Clicks").Int(run.Clicks).Key("Entry").Text(run.Entry).EndObject();
}

void ReadJson(const JsonValue& in, DemoCounter::Run& run) {
    if (auto entry = in["Entry"].RequireText()) run.Entry = std::move(*entry);
    if (auto clicks = in["Clicks"].RequireInt()) run.Clicks = *clicks;
}

}  // namespace carlot
