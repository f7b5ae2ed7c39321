#include "desktop/HotkeyAssigner.h"

#include <cctype>
#include <set>

namespace carlot {

namespace {

constexpr std::string_view kDigits = "1234567890";
constexpr std::string_view kLetters = "QERTYUIOPFGHJKLZXCVBNM";

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool HotkeyAssigner::IsReserved(char key) {
    key = Upper(key);
    return key == 'W' || key == 'A' || key == 'S' || key == 'D';
}

std::map<const void*, char> HotkeyAssigner::Assign(const std::vector<Candidate>& buttons) {
    std::map<const void*, char> next;
    std::set<char> taken;
    std::map<char, const std::string*> declaredFor;  ///< what the topmost button declaring each key does
    for (auto b = buttons.rbegin(); b != buttons.rend(); ++b) {
        char key = Upper(b->Declared);
        if (key == '\0') continue;
        if (taken.count(key)) {
            const std::string* holder = declaredFor[key];
            if (holder && !holder->empty() && *holder == b->Does) next[b->Id] = key;
            continue;
        }
        next[b->Id] = key;
        taken.insert(key);
        declaredFor[key] = &b->Does;
    }
    for (const auto& b : buttons) {
        if (next.count(b.Id)) continue;
        auto it = m_keys.find(b.Id);
        if (it != m_keys.end() && it->second != '\0' && !taken.count(it->second)) {
            next[b.Id] = it->second;
            taken.insert(it->second);
        }
    }
    auto pick = [&](char key) {
        if (key == '\0' || taken.count(key) || IsReserved(key)) return false;
        taken.insert(key);
        return true;
    };
    for (const auto& b : buttons) {
        if (next.count(b.Id)) continue;
        char key = '\0';
        bool wordStart = true;
        for (char c : b.Label) {
            if (wordStart && IsAsciiLetter(c) && pick(Upper(c))) {
                key = Upper(c);
                break;
            }
            wordStart = !IsAsciiLetter(c) && !std::isdigit(static_cast<unsigned char>(c));
        }
        for (std::string_view pool : {kDigits, kLetters})
            for (char c : pool)
                if (key == '\0' && pick(c)) key = c;
        next[b.Id] = key;
    }
    m_keys = next;
    m_pressed.clear();
    for (const auto& b : buttons)
        if (char key = next[b.Id]; key != '\0') m_pressed[key] = b.Id;  // later in drawing order: on top
    return next;
}

char HotkeyAssigner::KeyOf(const void* id) const {
    auto it = m_keys.find(id);
    return it == m_keys.end() ? '\0' : it->second;
}

const void* HotkeyAssigner::ButtonFor(char key) const {
    key = Upper(key);
    auto it = m_pressed.find(key);
    return it == m_pressed.end() ? nullptr : it->second;
}

}  // namespace carlot
