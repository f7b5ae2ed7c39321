#include "platform/store/Recording.h"

#include <fstream>

#include "platform/store/Json.h"

namespace carlot {

namespace {

const char* KindName(Recording::StoreValue::Kind kind) {
    switch (kind) {
        case Recording::StoreValue::Kind::Int:
            return "int";
        case Recording::StoreValue::Kind::Float:
            return "float";
        case Recording::StoreValue::Kind::Text:
            return "text";
    }
    return "int";
}

// The first problem the reads of `document` recorded, or `fallback` when there was none.
std::string FirstProblem(const JsonDocument& document, std::string fallback) {
    return document.Problems().empty() ? std::move(fallback) : document.Problems().front();
}

bool ReadHeader(const JsonValue& root, Recording& recording, std::string& error) {
    const int format = root["carlotReplay"].Int(-1);
    if (format != Recording::kFormat) {
        error = format < 0 ? "not a Carlot recording (its first line has no \"carlotReplay\" format number)"
                           : "a recording of format " + std::to_string(format) + ", and this game reads format " +
                                 std::to_string(Recording::kFormat) + " only";
        return false;
    }
    auto mode = root["mode"].RequireText();
    auto seed = root["seed"].RequireText();
    auto version = root["version"].RequireText();
    auto build = root["build"].RequireText();
    auto assets = root["assets"].RequireText();
    auto scene = root["scene"].RequireText();
    recording.FramesBefore = root["framesBefore"].Int(0);
    if (!mode || !seed || !version || !build || !assets || !scene) return false;
    if (*mode != "console" && *mode != "window") {
        root["mode"].Problem("expected \"console\" or \"window\", got \"" + *mode + "\"");
        return false;
    }
    recording.Mode = *mode;
    try {
        std::size_t used = 0;
        recording.Seed = std::stoull(*seed, &used);
        if (used != seed->size() || seed->empty() || (*seed)[0] == '-') throw std::invalid_argument("seed");
    } catch (const std::exception&) {
        root["seed"].Problem("expected a whole number 0 or more as text");
        return false;
    }
    recording.Version = *version;
    recording.Build = *build;
    recording.Assets = *assets;
    recording.Scene = *scene;
    if (recording.FramesBefore < 0) {
        root["framesBefore"].Problem("expected 0 or more");
        return false;
    }
    const JsonValue store = root["store"];
    if (!store.Expect(JsonValue::Kind::List)) return false;
    for (const JsonValue& item : store.Elements()) {
        Recording::StoreValue value;
        auto key = item[0].RequireText();
        auto kind = item[1].RequireText();
        if (!key || !kind) return false;
        value.Key = *key;
        if (*kind == "int") {
            value.Type = Recording::StoreValue::Kind::Int;
            value.Whole = item[2].Int64(0);
        } else if (*kind == "float") {
            value.Type = Recording::StoreValue::Kind::Float;
            value.Fraction = item[2].Float(0);
        } else if (*kind == "text") {
            value.Type = Recording::StoreValue::Kind::Text;
            value.Text = item[2].Text();
        } else {
            item[1].Problem("expected \"int\", \"float\" or \"text\"");
            return false;
        }
        if (!item[2].Exists()) {
            item.Problem("expected [key, kind, value]");
            return false;
        }
        recording.Store.push_back(std::move(value));
    }
    return true;
}

bool ReadEntry(const JsonValue& root, Recording& recording) {
    Recording::Entry entry;
    const JsonValue frame = root["frame"];
    if (!frame.Exists()) {
        root.Problem("expected a frame number");
        return false;
    }
    entry.Frame = frame.Int64(-1);
    if (entry.Frame < 0) {
        frame.Problem("expected a frame number 0 or more");
        return false;
    }
    if (!recording.Entries.empty() && entry.Frame < recording.Entries.back().Frame) {
        frame.Problem("goes back to an earlier frame than the line before");
        return false;
    }
    if (root.Has("step")) {
        auto step = root["step"].RequireFloat();
        if (!step || *step < 0 || *step > 10) {
            if (step) root["step"].Problem("expected the seconds of a frame, from 0 to 10");
            return false;
        }
        entry.Step = step;
    }
    if (root.Has("console")) {
        entry.Command = root["console"].RequireText();
        if (!entry.Command) return false;
    }
    if (root.Has("in")) {
        if (!root["in"].Expect(JsonValue::Kind::List)) return false;
        entry.Inputs = root["in"].Dump();
    }
    recording.Entries.push_back(std::move(entry));
    return true;
}

}  // namespace

std::string Recording::HeaderLine() const {
    JsonWriter json;
    json.BeginObject().Key("carlotReplay").Int(kFormat);
    json.Key("mode").Text(Mode).Key("seed").Text(std::to_string(Seed)).Key("version").Text(Version);
    json.Key("build").Text(Build).Key("assets").Text(Assets).Key("scene").Text(Scene);
    json.Key("framesBefore").Int(FramesBefore).Key("store").BeginList();
    for (const StoreValue& value : Store) {
        json.BeginList().Text(value.Key).Text(KindName(value.Type));
        switch (value.Type) {
            case StoreValue::Kind::Int:
                json.Int(value.Whole);
                break;
            case StoreValue::Kind::Float:
                json.Float(value.Fraction);
                break;
            case StoreValue::Kind::Text:
                json.Text(value.Text);
                break;
        }
        json.EndList();
    }
    json.EndList().EndObject();
    return json.Take() + "\n";
}

std::string Recording::EntryLine(const Entry& entry) {
    JsonWriter json;
    json.BeginObject().Key("frame").Int(entry.Frame);
    if (entry.Step) json.Key("step").Float(*entry.Step);
    if (entry.Command) json.Key("console").Text(*entry.Command);
    if (!entry.Inputs.empty()) json.Key("in").Raw(entry.Inputs);
    json.EndObject();
    return json.Take() + "\n";
}

std::string Recording::EndLine(const End& end) {
    JsonWriter json;
    json.BeginObject().Key("end").BeginObject();
    json.Key("frames").Int(end.Frames).Key("digest").Text(end.Digest).Key("state").Text(end.State);
    json.EndObject().EndObject();
    return json.Take() + "\n";
}

std::optional<Recording> Recording::Read(const std::filesystem::path& file, std::string& error) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    std::ifstream in(file, std::ios::binary);
    if (sizeError || !in) {
        error = "cannot be read";
        return std::nullopt;
    }
    if (size > kLargestFile) {
        error = "is larger than any recording (" + std::to_string(size / (1024 * 1024)) + " MB)";
        return std::nullopt;
    }
    Recording recording;
    std::string line;
    int number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        auto where = [&](const std::string& what) { return "line " + std::to_string(number) + ": " + what; };
        if (recording.Ending) {
            error = where("comes after the end line");
            return std::nullopt;
        }
        JsonDocument document = JsonDocument::Parse(line, "");
        const JsonValue root = document.Root();
        if (!document.Ok() || !root.IsObject()) {
            error = where(document.Ok() ? "expected a JSON object" : document.Failure());
            return std::nullopt;
        }
        bool read = true;
        std::string problem;
        if (!header) {
            read = ReadHeader(root, recording, problem);
            header = true;
        } else if (root.Has("end")) {
            const JsonValue end = root["end"];
            auto frames = end["frames"].RequireInt();
            auto digest = end["digest"].RequireText();
            read = frames && digest && *frames >= 0;
            if (read) recording.Ending = End{*frames, *digest, end["state"].Text()};
        } else {
            read = ReadEntry(root, recording);
        }
        if (!read) {
            error = where(problem.empty() ? FirstProblem(document, "is not a recording's line") : problem);
            return std::nullopt;
        }
    }
    if (!header) {
        error = "is empty: not a Carlot recording";
        return std::nullopt;
    }
    return recording;
}

}  // namespace carlot
