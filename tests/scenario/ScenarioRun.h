#pragma once
// Plays one headless game in a child process of the real executable and reads its trace.
#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ScenarioOptions {
    std::string frameSize = "640x1136";
    unsigned long seed = 1;
    bool firstLaunch = false;
    std::string dataDir;   // empty: a fresh folder
    std::string gameJson;  // written as game.json into the data folder before the run
    std::vector<std::string> extraArgs;
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child only
};

struct ScenarioRun {
    int exitCode = -1;
    std::string dataDir;
    std::vector<std::unique_ptr<rapidjson::Document>> lines;

    // Lines of one type, in order.
    std::vector<const rapidjson::Document*> of(const std::string& type) const;
    // The first line of `type` whose `key` member equals `value`, or null.
    const rapidjson::Document* find(const std::string& type, const char* key, const std::string& value) const;
    // How many lines of `type` have `key` equal to `value`.
    int count(const std::string& type, const char* key, const std::string& value) const;
    // The last "dump" line's "engine", or null.
    const rapidjson::Value* lastDump() const;
    // Every "log" text, for failure messages.
    std::string logs() const;
};

// Runs `vantrel --headless --check-invariants` with the script text; the trace is parsed.
ScenarioRun playScenario(const std::string& script, const ScenarioOptions& options = {});

// A saved game in the game's own format: `cells` as (row, column, colour), `tray` as
// (slot, shape, colour).
struct SavedCell {
    int row, column, colour;
};
struct SavedPiece {
    int slot, shape, colour;
};
std::string savedGame(int best, int score, const std::vector<SavedCell>& cells,
                      const std::vector<SavedPiece>& tray, bool isNew = false);

// A fresh, empty folder under the system's temporary folder.
std::string freshFolder(const std::string& name);
