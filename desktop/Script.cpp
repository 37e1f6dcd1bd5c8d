#include "Script.h"

#include <cmath>
#include <sstream>

namespace {

// Frames and steps are bounded so a typo cannot make a run last for days.
constexpr long kMaxCount = 100'000'000;

bool readFloat(std::istringstream& in, float& out) {
    std::string token;
    if (!(in >> token)) return false;
    try {
        std::size_t used = 0;
        out = std::stof(token, &used);
        return used == token.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool readCount(std::istringstream& in, long& out) {
    std::string token;
    if (!(in >> token)) return false;
    try {
        std::size_t used = 0;
        long value = std::stol(token, &used);
        if (used != token.size() || value < 0 || value > kMaxCount) return false;
        out = value;
        return true;
    } catch (...) {
        return false;
    }
}

bool atEnd(std::istringstream& in) {
    std::string extra;
    return !(in >> extra);
}

}  // namespace

Script Script::parse(const std::string& text) {
    using Kind = ScriptCommand::Kind;
    Script script;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string word;
        if (!(in >> word)) continue;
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
            ok = readFloat(in, c.x1) && readFloat(in, c.y1) && readFloat(in, c.x2) && readFloat(in, c.y2) &&
                 readCount(in, c.count);
        } else if (word == "background") {
            c.kind = Kind::Background;
        } else if (word == "foreground") {
            c.kind = Kind::Foreground;
        } else if (word == "host" || word == "screenshot") {
            c.kind = word == "host" ? Kind::Host : Kind::Screenshot;
            ok = static_cast<bool>(in >> c.text);
        } else if (word == "dump") {
            c.kind = Kind::Dump;
        } else if (word == "quit") {
            c.kind = Kind::Quit;
        } else {
            script.errors.push_back("line " + std::to_string(lineNo) + ": unknown command \"" + word + "\"");
            continue;
        }
        if (!ok || !atEnd(in)) {
            script.errors.push_back("line " + std::to_string(lineNo) + ": bad arguments for \"" + word + "\"");
            continue;
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}
