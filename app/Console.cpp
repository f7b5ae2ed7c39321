#include "app/Console.h"

#include <cmath>
#include <deque>
#include <exception>
#include <istream>
#include <ostream>

#include "ads/AdController.h"
#include "ads/HouseAdScreen.h"
#include "platform/core/Notices.h"
#include "platform/core/ObjectPath.h"
#include "platform/core/Reflection.h"
#include "platform/core/ValueText.h"
#include "platform/net/HttpDates.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiText.h"

namespace carlot {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Far beyond any test or script, and small enough that the frame count always fits.
constexpr float kMaxAdvanceSeconds = 1.0e6f;

// Spelled out instead of using std::isspace, which depends on the locale and is undefined for a
// negative char, such as a byte of UTF-8 text where char is signed.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The result is a view into the caller's text, as are the words cut from it later, so that text
// must outlive them.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Splits off the next word; `rest` keeps what follows it, without the blanks in between.
std::string_view TakeWord(std::string_view& rest) {
    // Expects `rest` to start at a word: with a blank in front, the word would come out empty.
    // Execute trims the line first, and each call leaves `rest` empty or at the next word, so the
    // rule holds from call to call.
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    // Only the blanks before the next word go; those further on stay. From "type /Name a  b" the
    // first call takes "type" and the second "/Name", leaving "a  b" with both its spaces.
    rest.remove_prefix(end);
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    return word;
}

// Each pass takes at least one character as long as `rest` starts at a word, so the loop ends and
// no word is empty. Commands with a fixed number of arguments compare the size of this list with
// it.
std::vector<std::string_view> Words(std::string_view rest) {
    std::vector<std::string_view> words;
    while (!rest.empty()) words.push_back(TakeWord(rest));
    return words;
}

// A value as console lines: each line of it, and no line at all for an empty value (an empty text or list).
void AddValue(std::string& out, std::string_view value) {
    // A value with line breaks inside is added as it is; Framed later looks at each of its lines
    // separately.
    if (value.empty()) return;
    out += value;
    out += '\n';
}

// A command's output with its status line still to come. A client reads lines until one that is exactly "ok" or
// begins with "error: ", so no other line may look like either: a line of output that begins with "ok", "error:"
// or a backslash is sent with a backslash in front.
std::string Framed(std::string_view output) {
    std::string out;
    // Only a first guess at the size: each backslash put in front makes the result longer than the
    // output.
    out.reserve(output.size());
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // A last line without a line break still counts as a line and gets one below, so the
        // status always starts on a line of its own.
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(start, end - start);
        // The test is on the beginning, not the whole line, so "okay" is sent as "\okay". Lines
        // that already start with a backslash get a second one, which lets a client take exactly
        // one off any line that has it.
        if (line.starts_with("ok") || line.starts_with("error:") || line.starts_with('\\')) out += '\\';
        out += line;
        out += '\n';
        // Steps over the line break. For "a\n" this gives 2, the size, so no empty line is added
        // at the end, while the empty line inside "a\n\nb" is kept.
        start = end + 1;
    }
    return out;
}

// Why a button or field ignored the player.
std::string WhyInert(const Component& component, bool interactable) {
    // The first reason that applies is given. The last one is reached by elimination, so call this
    // only for a component that is known to have refused.
    if (!interactable) return "is not interactable";
    if (!component.Owner().ActiveInHierarchy()) return "is hidden";
    return "is switched off";
}

// Rotations come out of quaternions with float dust on them (359.99997); a thousandth of a degree is plenty.
float TidyDegrees(float degrees) {
    // 359.99997 rounds to 360, which the next line turns into 0.
    float tidy = std::round(degrees * 1000.0f) / 1000.0f;
    if (tidy >= 360.0f) tidy -= 360.0f;
    // A small negative angle such as -0.0001 rounds to minus zero, which equals zero but can print
    // with a sign; returning a plain 0 drops it.
    return tidy == 0.0f ? 0.0f : tidy;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined.empty() ? "none" : joined;
}

// The values serve as indices into kHooks in RaiseContact, so the order here and there must stay
// the same.
enum class ContactPhase { Begin, Persist, End };

// As physics would: every component of `self` hears of `other`. A fault in one hook is logged and the rest still run.
void RaiseContact(Engine& engine, SceneObject& self, SceneObject& other, ContactPhase phase) {
    static constexpr const char* kHooks[] = {"OnContactBegin", "OnContactPersist", "OnContactEnd"};
    const char* hook = kHooks[static_cast<int>(phase)];
    auto components = self.Components();  // a hook may add components: walk a copy
    Ref<SceneObject> otherRef = other.SelfRef();
    for (auto& component : components) {
        // Looked up again for each component, because the hook before may have destroyed the other
        // object; the remaining hooks are then skipped. The copied list can likewise hold
        // components that have died since, hence the Alive test.
        SceneObject* target = otherRef.Get();
        if (!target || !component->Alive()) continue;
        engine.Guard(component->Type().name + "." + hook, [&] {
            switch (phase) {
                case ContactPhase::Begin:
                    component->OnContactBegin(*target);
                    break;
                case ContactPhase::Persist:
                    component->OnContactPersist(*target);
                    break;
                case ContactPhase::End:
                    component->OnContactEnd(*target);
                    break;
            }
        });
    }
}

}  // namespace

// What TARGET.MEMBER names: a component type, the instance to use (none for a type without a live one) and the
// member's name.
struct Console::MemberTarget {
    const TypeInfo* type = nullptr;
    Component* instance = nullptr;
    // Not an error by itself: a static member can still be used. RunCall, RunGet and RunSet return
    // this text only when the member needs an instance.
    std::string noInstance;  ///< why there is no instance
    std::string member;
};

// Built once, on first use. Execute, HelpText and Usage all read this table, so a new command
// needs a row here and its method; the help follows the order of the rows.
const std::vector<Console::Command>& Console::Commands() {
    static const std::vector<Command> commands{
        {"scene", "scene", "the active scene's name", &Console::RunScene},
        {"load", "load NAME", "replaces the scene with a new one of that name and runs its first frame",
         &Console::RunLoad},
        {"frames", "frames N", "runs N frames of 1/60 s", &Console::RunFrames},
        {"advance", "advance SECONDS", "runs frames of 1/60 s for SECONDS of real time", &Console::RunAdvance},
        {"quit", "quit", "ends the console", &Console::RunQuit},
        {"call", "call TARGET.OPERATION [ARG]", "calls an operation; ARG is the rest of the line", &Console::RunCall},
        {"get", "get TARGET.FIELD", "prints a field", &Console::RunGet},
        {"set", "set TARGET.FIELD VALUE", "sets a field; VALUE is the rest of the line", &Console::RunSet},
        {"click", "click PATH", "clicks the object's button", &Console::RunClick},
        {"type", "type PATH TEXT", "types TEXT into the object's input field, key by key", &Console::RunType},
        {"endedit", "endedit PATH", "ends the edit of the object's input field", &Console::RunEndEdit},
        {"active", "active PATH", "on or off: the object's own active flag", &Console::RunActive},
        {"text", "text PATH", "the text on the object, or on the first object below it with one", &Console::RunText},
        {"pos", "pos PATH", "the object's world position, x y z", &Console::RunPos},
        {"rot", "rot PATH", "the object's world rotation in degrees, x y z", &Console::RunRot},
        {"place", "place PATH_A PATH_B", "puts A at B's world position and rotation", &Console::RunPlace},
        {"contact", "contact begin|persist|end PATH_A PATH_B", "raises a contact on both objects as physics would",
         &Console::RunContact},
        {"pref", "pref has|get|del KEY | pref setint|setfloat|settext KEY VALUE",
         "reads or edits the stored preferences; edits are saved at once", &Console::RunPref},
        {"log", "log", "the log lines since the last `log`, as [LEVEL] TEXT", &Console::RunLog},
        {"find-tag", "find-tag TAG", "the paths of the active objects with a tag", &Console::RunFindTag},
        {"children", "children PATH", "the paths of the object's children", &Console::RunChildren},
        {"ads", "ads [close|click|watch]",
         "what the ad layer has on screen; closes the full-screen ad, opens it, or watches it to the end",
         &Console::RunAds},
        {"help", "help", "this list", &Console::RunHelp},
    };
    return commands;
}

Console::Console(Engine& engine) : m_engine(engine) {
    UseRunCalendar(kCalendar);
}

Console::~Console() {
    UseRunCalendar(std::nullopt);
}

std::string Console::Execute(std::string_view line) {
    std::string_view rest = Trim(line);
    // A blank line or a comment gets no reply at all, not even "ok", so a client must not wait for
    // a status after sending one.
    if (rest.empty() || rest.front() == '#') return {};
    std::string_view name = TakeWord(rest);

    const Command* command = nullptr;
    for (const auto& c : Commands())
        if (c.name == name) command = &c;

    std::string out;
    std::string error;
    if (!command) {
        error = "unknown command " + Quoted(name) + " (help lists the commands)";
    } else {
        // A fault in a command becomes its error reply, so one failing command does not end the
        // session.
        try {
            error = (this->*command->run)(rest, out);
        } catch (const std::exception& e) {
            error = std::string(name) + " failed: " + e.what();
        } catch (...) {
            error = std::string(name) + " failed with an unknown fault";
        }
    }
    // Done before the reply is returned, so warnings raised by this command are written to the
    // echo stream before Run writes the status.
    EchoWarnings();
    // Output is sent only on success. If a command fails after adding some lines, these are
    // dropped and the reply is the error alone.
    if (error.empty()) return Framed(out) + "ok\n";
    // The status has to stay on one line, or the rest of a longer reason would be read as part of
    // the next reply.
    for (char& c : error)
        if (c == '\n' || c == '\r') c = ' ';
    return "error: " + error + "\n";
}

void Console::Run(std::istream& in, std::ostream& out, const std::function<void(std::string_view line)>& heard) {
    EchoWarnings();
    std::string line;
    while (!Finished() && std::getline(in, line)) {
        if (heard) heard(line);
        out << Execute(line) << std::flush;
    }
}

bool Console::Finished() const {
    return m_quit || m_engine.QuitRequested();
}

// The stream is borrowed and must stay valid while it is set; null turns the echo off. Lines not
// yet gone through are echoed at once.
void Console::EchoWarningsTo(std::ostream* stream) {
    m_echo = stream;
    EchoWarnings();
}

void Console::EchoWarnings() {
    // m_echoed counts the captured lines already gone through. It moves on even without a stream,
    // so lines passed over then are not echoed when one is set later.
    const auto& lines = m_engine.Logger().Captured();
    if (m_echoed > lines.size()) m_echoed = 0;  // taken by someone else meanwhile
    for (; m_echoed < lines.size(); ++m_echoed)
        if (m_echo && lines[m_echoed].level >= LogLevel::Warning)
            *m_echo << LogLineText(lines[m_echoed].level, lines[m_echoed].text) << '\n';
    // The player's notices too: without a window, this is where they are seen.
    const Notices& notices = m_engine.Service<Notices>();
    if (m_echo)
        for (const auto& notice : notices.PostedAfter(m_noticesEchoed)) *m_echo << "notice: " << notice.Text << '\n';
    // Notices are followed by id, not by position, and this too moves on without a stream.
    m_noticesEchoed = notices.LastId();
    if (m_echo) m_echo->flush();
}

std::string Console::HelpText() {
    std::string text;
    for (const auto& c : Commands()) text += std::string(c.usage) + "\n    " + std::string(c.summary) + "\n";
    text +=
        "TARGET is a component type with a live instance (PlayerWallet) or PATH:Type. PATH is /Root/Child, a\n"
        "reference field (Type.Field) or an element of a reference list (Type.Field[2]), then optional /N child\n"
        "indices. Values are given as they print; a reference as a PATH or none. An empty value prints no line.\n"
        "Every command ends with a line \"ok\" or \"error: REASON\"; an output line that would begin with \"ok\",\n"
        "\"error:\" or a backslash has a backslash put in front.\n";
    return text;
}

// The text is returned as a command's error, so `load` without a name answers "error: usage: load
// NAME".
std::string Console::Usage(std::string_view command) {
    for (const auto& c : Commands())
        if (c.name == command) return "usage: " + std::string(c.usage);
    return "usage: " + std::string(command);
}

// Splits at the last dot: "/Shop/Buy:UiButton.Interactable" gives the target "/Shop/Buy:UiButton"
// and the member "Interactable". A last dot before the colon belongs to the path, so there is no
// member and the text is refused, as it is when either side of the dot is empty. Returns an error
// reason, or an empty string with `target` filled in; whether the member exists is left to the
// caller.
std::string Console::ResolveMember(std::string_view memberText, MemberTarget& target) {
    const std::size_t colon = memberText.rfind(':');
    const std::size_t dot = memberText.rfind('.');
    if (dot == std::string_view::npos || (colon != std::string_view::npos && dot < colon) || dot == 0 ||
        dot + 1 == memberText.size())
        return Quoted(memberText) +
               " is not TARGET.MEMBER (Type.Member, or PATH:Type.Member for an object's component)";
    std::string_view targetText = memberText.substr(0, dot);
    target.member = std::string(memberText.substr(dot + 1));
    carlot::Scene& scene = m_engine.ActiveScene();

    // With a path there must be a real component, even for a static member. The type is taken from
    // the component found, not from the text.
    if (colon != std::string_view::npos) {
        std::string error;
        Component* component = ResolveComponent(scene, targetText, error);
        if (!component) return error;
        target.type = &component->Type();
        target.instance = component;
        return {};
    }
    // Without a colon the target must be a bare type name. A slash in front, or a dot or bracket
    // inside, as in "Type.Field[2]", means a reference to an object, and the error says how to
    // name a component on it.
    if (targetText.front() == '/' || targetText.find_first_of(".[") != std::string_view::npos)
        return Quoted(targetText) + " names an object, not a component: add :Type after it";
    target.type = TypeRegistry::Find(targetText);
    if (!target.type) return "unknown component type " + std::string(targetText);
    target.instance = FindLiveComponent(scene, targetText);
    // The type is known, so this still succeeds and leaves it to the caller to decide whether an
    // instance is needed.
    if (!target.instance) target.noInstance = "no live " + target.type->name + " in the scene";
    return {};
}

// Returns null with `error` set when the path leads nowhere. The pointer is for use within the
// current command; code that may run game hooks in between holds a Ref instead.
SceneObject* Console::Object(std::string_view path, std::string& error) {
    return ResolveObjectPath(m_engine.ActiveScene(), path, error);
}

std::string Console::RunScene(std::string_view args, std::string& out) {
    if (!args.empty()) return Usage("scene");
    AddValue(out, m_engine.ActiveScene().Name());
    return {};
}

std::string Console::RunLoad(std::string_view args, std::string&) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("load");
    // Checked before anything is loaded, so a mistyped name leaves the scene in play as it was.
    if (!m_engine.HasScene(words[0]))
        return "there is no scene named " + Quoted(words[0]) + " (scenes: " + JoinNames(m_engine.SceneNames()) + ")";
    // The scene in play is replaced before it runs again: a frame of it first would start whatever of it has not
    // started yet (a scene built at start-up reads the saved list on its first frame) only to throw it away. A load
    // the game has asked for meanwhile still happens at the end of a frame, and this one replaces it there.
    if (m_engine.HasPendingLoad()) {
        m_engine.LoadScene(words[0]);
        // This frame carries out the queued load at its end; the new scene has not run yet, so the
        // frame below is its first in either branch.
        m_engine.Frame(kFrameSeconds);
    } else {
        m_engine.LoadSceneNow(words[0]);
    }
    m_engine.Frame(kFrameSeconds);  // the new scene's first frame
    return {};
}

std::string Console::RunFrames(std::string_view args, std::string&) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("frames");
    int frames = 0;
    if (std::string error = ParseIntText(words[0], frames); !error.empty()) return error;
    if (frames < 0) return "frames takes 0 or more frames, got " + std::string(words[0]);
    // Stops early once the game asks to quit. The command still answers "ok", and Run then ends
    // through Finished.
    for (int i = 0; i < frames && !m_engine.QuitRequested(); ++i) m_engine.Frame(kFrameSeconds);
    return {};
}

std::string Console::RunAdvance(std::string_view args, std::string&) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("advance");
    float seconds = 0;
    if (std::string error = ParseFloatText(words[0], seconds); !error.empty()) return error;
    // At 60 frames a second the upper limit comes to about 60 million frames, well within a 32-bit
    // int.
    if (seconds < 0 || seconds > kMaxAdvanceSeconds)
        return "advance takes 0 to " + AmountText(kMaxAdvanceSeconds) + " seconds, got " + std::string(words[0]);
    m_engine.Advance(seconds);
    return {};
}

std::string Console::RunQuit(std::string_view args, std::string&) {
    if (!args.empty()) return Usage("quit");
    // Only sets the flag. Run looks at it before reading the next line, so `quit` still gets its
    // own "ok".
    m_quit = true;
    return {};
}

std::string Console::RunCall(std::string_view args, std::string&) {
    std::string_view memberText = TakeWord(args);
    if (memberText.empty()) return Usage("call");
    MemberTarget target;
    if (std::string error = ResolveMember(memberText, target); !error.empty()) return error;
    const std::string name = target.type->name + "." + target.member;
    const OperationInfo* op = target.type->Operation(target.member);
    if (!op) {
        // A member of the other kind is reported as such, so a mix-up of call with get or set does
        // not read as a wrong name.
        if (target.type->Field(target.member)) return name + " is a field: use get or set";
        return target.type->name + " has no operation " + target.member;
    }
    if (!op->isStatic && !target.instance) return target.noInstance;
    // Only a surplus argument is refused here. One that is left out reaches the operation as empty
    // text.
    if (!op->takesArgument && !args.empty()) return name + " takes no argument";
    std::string error;
    // Execute would catch this too, but could only say that "call" failed; caught here, the
    // message names the type and operation.
    try {
        error = op->call(target.instance, args, m_engine.ActiveScene());
    } catch (const std::exception& e) {
        return name + " failed: " + e.what();
    } catch (...) {
        return name + " failed with an unknown fault";
    }
    return error.empty() ? error : name + ": " + error;
}

std::string Console::RunGet(std::string_view args, std::string& out) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("get");
    MemberTarget target;
    if (std::string error = ResolveMember(words[0], target); !error.empty()) return error;
    const FieldInfo* field = target.type->Field(target.member);
    if (!field) {
        if (target.type->Operation(target.member))
            return target.type->name + "." + target.member + " is an operation: use call";
        return target.type->name + " has no field " + target.member;
    }
    // A static field is printed with a null instance when none is live.
    if (!field->isStatic && !target.instance) return target.noInstance;
    AddValue(out, field->print(target.instance));
    return {};
}

std::string Console::RunSet(std::string_view args, std::string&) {
    std::string_view memberText = TakeWord(args);
    if (memberText.empty()) return Usage("set");
    MemberTarget target;
    if (std::string error = ResolveMember(memberText, target); !error.empty()) return error;
    const std::string name = target.type->name + "." + target.member;
    const FieldInfo* field = target.type->Field(target.member);
    if (!field) {
        if (target.type->Operation(target.member)) return name + " is an operation: use call";
        return target.type->name + " has no field " + target.member;
    }
    if (!field->isStatic && !target.instance) return target.noInstance;
    // A field without a parse function can be read with `get` but not written.
    if (!field->parse) return name + " cannot be set from text";
    // An empty VALUE is passed on too, so the field's own parser decides whether it is acceptable.
    // The scene goes along because a reference is given as a path.
    std::string error = field->parse(target.instance, args, m_engine.ActiveScene());
    return error.empty() ? error : name + ": " + error;
}

std::string Console::RunClick(std::string_view args, std::string&) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("click");
    std::string error;
    SceneObject* object = Object(words[0], error);
    if (!object) return error;
    auto* button = object->Get<UiButton>();
    if (!button) return object->Path() + " has no button";
    if (!button->Click()) {
        const bool waiting = button->Interactable && !button->Pressable();
        return "the button at " + object->Path() + " did nothing: it " +
               (waiting ? std::string("is not ready (nothing to confirm yet)")
                        : WhyInert(*button, button->Interactable));
    }
    return {};
}

std::string Console::RunType(std::string_view args, std::string&) {
    std::string_view path = TakeWord(args);
    // Execute has trimmed the line, so blanks at the end of TEXT are not typed, while those
    // between its words are.
    if (path.empty() || args.empty()) return Usage("type");
    std::string error;
    SceneObject* object = Object(path, error);
    if (!object) return error;
    auto* field = object->Get<UiInputField>();
    if (!field) return object->Path() + " has no input field";
    if (!field->Interactable || !field->ActiveAndEnabled())
        return "the input field at " + object->Path() + " takes no typing: it " + WhyInert(*field, field->Interactable);
    // Key by key, so the field's filter and limit see each character as the player's keyboard would send it.
    Ref<UiInputField> keep = field->SelfAs<UiInputField>();
    // A key can set off game code that destroys the field, so it is looked up again for each
    // character; once it is gone the rest of the text is dropped.
    for (char c : args)
        if (auto* live = keep.Get()) live->TypeCharacter(c);
    return {};
}

std::string Console::RunEndEdit(std::string_view args, std::string&) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("endedit");
    std::string error;
    SceneObject* object = Object(words[0], error);
    if (!object) return error;
    auto* field = object->Get<UiInputField>();
    if (!field) return object->Path() + " has no input field";
    // Unlike typing, this does not ask for Interactable, so an edit can still be ended after the
    // field was made non-interactable. Passing true leaves only hidden or switched off as the
    // reason.
    if (!field->ActiveAndEnabled()) return "the input field at " + object->Path() + " " + WhyInert(*field, true);
    field->EndEdit();
    return {};
}

std::string Console::RunActive(std::string_view args, std::string& out) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("active");
    std::string error;
    SceneObject* object = Object(words[0], error);
    if (!object) return error;
    AddValue(out, object->ActiveSelf() ? "on" : "off");
    return {};
}

std::string Console::RunText(std::string_view args, std::string& out) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("text");
    std::string error;
    SceneObject* object = Object(words[0], error);
    if (!object) return error;
    // The object itself, then the nearest object below it: a button's label is usually its child.
    std::deque<SceneObject*> queue{object};
    // Breadth first: for an object with children A and B, where A has a child C, the order is the
    // object, A, B, C. A text on B is therefore found before one on C.
    while (!queue.empty()) {
        SceneObject* at = queue.front();
        queue.pop_front();
        if (auto* text = at->Get<UiText>()) {
            // The first component found settles it even when its text is empty; the reply is then
            // "ok" without a line. On one object, UiText goes before UiInputField.
            AddValue(out, text->Text);
            return {};
        }
        if (auto* field = at->Get<UiInputField>()) {
            AddValue(out, field->Text);
            return {};
        }
        for (auto* child : at->Children()) queue.push_back(child);
    }
    return object->Path() + " has no text, nor has anything below it";
}

std::string Console::RunPos(std::string_view args, std::string& out) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("pos");
    std::string error;
    SceneObject* object = Object(words[0], error);
    if (!object) return error;
    AddValue(out, PrintVec3(object->Position()));
    return {};
}

std::string Console::RunRot(std::string_view args, std::string& out) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("rot");
    std::string error;
    SceneObject* object = Object(words[0], error);
    if (!object) return error;
    Vec3 degrees = object->Rotation().EulerDegrees();
    AddValue(out, PrintVec3({TidyDegrees(degrees.x), TidyDegrees(degrees.y), TidyDegrees(degrees.z)}));
    return {};
}

std::string Console::RunPlace(std::string_view args, std::string&) {
    auto words = Words(args);
    if (words.size() != 2) return Usage("place");
    std::string error;
    SceneObject* moved = Object(words[0], error);
    if (!moved) return error;
    // Both paths are resolved before anything moves, so a wrong second path leaves the first
    // object where it was.
    SceneObject* spot = Object(words[1], error);
    if (!spot) return error;
    moved->SetPose(spot->Position(), spot->Rotation());
    return {};
}

std::string Console::RunContact(std::string_view args, std::string&) {
    auto words = Words(args);
    if (words.size() != 3) return Usage("contact");
    ContactPhase phase;
    if (words[0] == "begin") {
        phase = ContactPhase::Begin;
    } else if (words[0] == "persist") {
        phase = ContactPhase::Persist;
    } else if (words[0] == "end") {
        phase = ContactPhase::End;
    } else {
        return "contact takes begin, persist or end, got " + Quoted(words[0]);
    }
    std::string error;
    SceneObject* a = Object(words[1], error);
    if (!a) return error;
    SceneObject* b = Object(words[2], error);
    if (!b) return error;
    if (a == b) return "an object cannot touch itself";
    // Physics only sees objects that are in play; a hidden one's components have not even been created.
    for (SceneObject* o : {a, b})
        if (!o->ActiveInHierarchy()) return o->Path() + " is hidden: physics raises no contacts for it";
    // The first object's hooks may destroy either object, so both are held by Ref across them. If
    // one is gone, the second half is skipped and the command still succeeds.
    Ref<SceneObject> first = a->SelfRef();
    Ref<SceneObject> second = b->SelfRef();
    RaiseContact(m_engine, *a, *b, phase);
    if (first && second) RaiseContact(m_engine, *second, *first, phase);
    return {};
}

std::string Console::RunPref(std::string_view args, std::string& out) {
    const std::string usage = Usage("pref");
    std::string_view verb = TakeWord(args);
    std::string_view key = TakeWord(args);
    if (verb.empty() || key.empty()) return usage;
    PreferencesStore& prefs = m_engine.Prefs();

    if (verb == "has" || verb == "get" || verb == "del") {
        if (!args.empty()) return usage;
        if (verb == "has") {
            AddValue(out, prefs.HasKey(key) ? "true" : "false");
        } else if (verb == "get") {
            switch (prefs.KindOf(key)) {
                case PreferencesStore::Kind::Int:
                    AddValue(out, std::to_string(prefs.GetInt(key)));
                    break;
                case PreferencesStore::Kind::Float:
                    AddValue(out, AmountText(prefs.GetFloat(key)));
                    break;
                case PreferencesStore::Kind::Text:
                    AddValue(out, prefs.GetString(key));
                    break;
                case PreferencesStore::Kind::None:
                    return "there is no preference " + Quoted(key);
            }
        } else {
            prefs.DeleteKey(key);
            prefs.Flush();
        }
        return {};
    }
    // An edit from outside the game, like a player editing the store by hand: it lands at once.
    if (verb == "setint") {
        auto words = Words(args);
        if (words.size() != 1) return usage;
        int value = 0;
        if (std::string error = ParseIntText(words[0], value); !error.empty()) return error;
        prefs.SetInt(key, value);
    } else if (verb == "setfloat") {
        auto words = Words(args);
        if (words.size() != 1) return usage;
        float value = 0;
        if (std::string error = ParseFloatText(words[0], value); !error.empty()) return error;
        prefs.SetFloat(key, value);
    } else if (verb == "settext") {
        prefs.SetString(key, args);
    } else {
        return "pref takes has, get, del, setint, setfloat or settext, got " + Quoted(verb);
    }
    prefs.Flush();
    return {};
}

std::string Console::RunLog(std::string_view args, std::string& out) {
    if (!args.empty()) return Usage("log");
    // Has to come before the lines are taken: taking them empties the captured list, and warnings
    // not yet echoed would never reach the echo stream.
    EchoWarnings();
    for (const auto& line : m_engine.Logger().TakeCaptured()) out += LogLineText(line.level, line.text) + "\n";
    // The list starts over, so the echo position does too; otherwise new lines up to the old count
    // could be skipped.
    m_echoed = 0;
    return {};
}

std::string Console::RunFindTag(std::string_view args, std::string& out) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("find-tag");
    // No match is not an error: the reply is then just "ok".
    for (auto* object : m_engine.ActiveScene().FindAllByTag(words[0])) AddValue(out, object->Path());
    return {};
}

std::string Console::RunChildren(std::string_view args, std::string& out) {
    auto words = Words(args);
    if (words.size() != 1) return Usage("children");
    std::string error;
    SceneObject* object = Object(words[0], error);
    if (!object) return error;
    for (auto* child : object->Children()) AddValue(out, child->Path());
    return {};
}

// The ad's answers reach the game through the ads network's own thread: a few frames later.
std::string Console::RunAds(std::string_view args, std::string& out) {
    auto words = Words(args);
    if (words.size() > 1) return Usage("ads");
    AdController* controller = AdController::instance.Get();
    // The ad screen is looked for on the same object as the controller, and stays null when there
    // is no controller.
    HouseAdScreen* screen = controller ? controller->Owner().Get<HouseAdScreen>() : nullptr;
    // The bare listing reads the scene and not `screen`, so it also works in a game without an ad
    // layer.
    if (words.empty()) {
        for (const std::string& line : HouseAdScreen::OnScreen(m_engine.ActiveScene())) AddValue(out, line);
        return {};
    }
    if (!screen) return "the game has no ad layer to show ads";
    // These three return the command's result directly: an empty string becomes "ok", anything
    // else the error reason.
    if (words[0] == "close") return screen->TryClose();
    if (words[0] == "click") return screen->TryClick();
    if (words[0] == "watch") return screen->TryWatch();
    return Usage("ads");
}

std::string Console::RunHelp(std::string_view args, std::string& out) {
    if (!args.empty()) return Usage("help");
    out += HelpText();
    return {};
}

}  // namespace carlot
