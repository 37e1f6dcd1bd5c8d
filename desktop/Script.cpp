/*
 * Turns script text into a list of commands, one line at a time. Each line's first word picks the
 * kind, the small readers take the arguments from the same stream, and whatever is left over makes
 * the line bad. A bad line adds an error and parsing goes on, so one pass reports every bad line.
 */
#include "Script.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "base/NumberText.h"
#include "event/EventKeyboard.h"

namespace {

// Frames and steps are bounded so a typo cannot make a run last for days.
constexpr long kMaxCount = 100'000'000;

// Reads the token as text first, so the whole of it must be a number, and refuses infinities and
// NaN. On failure `out` keeps its value.
bool readFloat(std::istringstream& in, float& out) {
    std::string token;
    if (!(in >> token))
        return false;
    float value = 0;
    if (!vt::NumberText::parseWhole(token, value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool readCount(std::istringstream& in, long& out) {
    std::string token;
    if (!(in >> token))
        return false;
    long long value = 0;
    if (!vt::NumberText::parseWhole(token, value) || value < 0 || value > kMaxCount)
        return false;
    // The cast loses nothing: the bound of 100,000,000 fits even a 32-bit long.
    out = static_cast<long>(value);
    return true;
}

// Extracting one more word fails only when nothing but white space is left, so "frames 10 20" is
// refused for its 20.
bool atEnd(std::istringstream& in) {
    std::string extra;
    return !(in >> extra);
}

// The keys a script may press, by name.
bool readKey(std::istringstream& in, ScriptCommand& c) {
    using Key = vt::EventKeyboard::KeyCode;
    static const std::pair<const char*, Key> names[] = {
        {"escape", Key::ESCAPE},     {"enter", Key::ENTER},   {"space", Key::SPACE},
        {"tab", Key::TAB},           {"shift+tab", Key::TAB}, {"left", Key::LEFT_ARROW},
        {"right", Key::RIGHT_ARROW}, {"up", Key::UP_ARROW},   {"down", Key::DOWN_ARROW},
        {"1", Key::KEY_1},           {"2", Key::KEY_2},       {"3", Key::KEY_3},
        {"m", Key::KEY_M},           {"h", Key::KEY_H},
    };
    if (!(in >> c.text))
        return false;
    for (const auto& [name, key] : names) {
        if (c.text == name) {
            // Tab and shift+tab share a key code, so the shift flag is what tells them apart.
            c.count = long(key);
            c.shift = c.text == "shift+tab";
            return true;
        }
    }
    return false;
}

}  // namespace

Script Script::parse(const std::string& text) {
    using Kind = ScriptCommand::Kind;
    Script script;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(lines, raw)) {
        // Counted before blank and comment lines are skipped, so the numbers in errors match the
        // script as written.
        ++lineNo;
        // A '#' cuts the line wherever it stands, even inside a name: "screenshot a#b" asks for
        // the file "a".
        if (auto hash = raw.find('#'); hash != std::string::npos)
            raw.erase(hash);
        std::istringstream in(raw);
        std::string word;
        if (!(in >> word))
            continue;
        ScriptCommand c;
        c.line = lineNo;
        bool ok = true;
        if (word == "frames") {
            c.kind = Kind::Frames;
            ok = readCount(in, c.count);
        } else if (word == "down" || word == "move" || word == "up") {
            c.kind = word == "down" ? Kind::Down : word == "move" ? Kind::Move : Kind::Up;
            ok = readFloat(in, c.x1) && readFloat(in, c.y1);
        } else if (word == "cancel") {
            c.kind = Kind::Cancel;
        } else if (word == "drag") {
            c.kind = Kind::Drag;
            // The && chain reads in order and stops at the first bad value, so the step count must
            // come last.
            ok = readFloat(in, c.x1) && readFloat(in, c.y1) && readFloat(in, c.x2) && readFloat(in, c.y2) &&
                 readCount(in, c.count);
        } else if (word == "background") {
            c.kind = Kind::Background;
        } else if (word == "foreground") {
            c.kind = Kind::Foreground;
        } else if (word == "host" || word == "screenshot") {
            c.kind = word == "host" ? Kind::Host : Kind::Screenshot;
            ok = static_cast<bool>(in >> c.text);
        } else if (word == "key") {
            c.kind = Kind::Key;
            ok = readKey(in, c);
        } else if (word == "dump") {
            c.kind = Kind::Dump;
        } else if (word == "quit") {
            c.kind = Kind::Quit;
        } else {
            script.errors.push_back("line " + std::to_string(lineNo) + ": unknown command \"" + word + "\"");
            continue;
        }
        // Commands without arguments pass through here too, so "cancel 5" is an error.
        if (!ok || !atEnd(in)) {
            script.errors.push_back("line " + std::to_string(lineNo) + ": bad arguments for \"" + word +
                                    "\"");
            continue;
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}
