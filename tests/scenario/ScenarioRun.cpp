/*
 * Runs one scripted headless game in a forked child and turns its trace into JSON documents that
 * tests can query. Files carry everything between the two processes: the script and an optional
 * saved game go in, and the trace is read once the child has ended. The query methods scan the
 * parsed lines again on each call and return pointers into documents the run owns, so the run must
 * outlive them. The saved-game builder is independent of this and only produces text for the
 * options.
 */
#include "ScenarioRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The process id keeps test processes running side by side apart, and the counter separates calls
// within one process, as in "vantrel-scenario-4711-0-run".
std::string freshFolder(const std::string& name) {
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() / ("vantrel-scenario-" + std::to_string(getpid()) + "-" +
                                                std::to_string(counter++) + "-" + name);
    // An earlier process may have had the same id, so leftovers are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

ScenarioRun playScenario(const std::string& script, const ScenarioOptions& options) {
    ScenarioRun run;
    std::string work = freshFolder("run");
    // The caller gets this path back, and the folder is not deleted here, so a second run can be
    // given it to play on from what the first one saved.
    run.dataDir = options.dataDir.empty() ? work + "/data" : options.dataDir;
    fs::create_directories(run.dataDir);
    // With no text given, a game.json already in the folder stays as it is.
    if (!options.gameJson.empty())
        std::ofstream(run.dataDir + "/game.json") << options.gameJson;
    std::string scriptPath = work + "/script.txt", tracePath = work + "/trace.jsonl";
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // child starts.
    std::ofstream(scriptPath) << script;

    std::vector<std::string> args = {VANTREL_EXECUTABLE,
                                     "--headless",
                                     "--check-invariants",
                                     "--frame-size",
                                     options.frameSize,
                                     "--seed",
                                     std::to_string(options.seed),
                                     "--data-dir",
                                     run.dataDir,
                                     "--resources",
                                     VANTREL_CONTENT_DIR,
                                     "--script",
                                     scriptPath,
                                     "--trace",
                                     tracePath};
    if (options.firstLaunch)
        args.push_back("--first-launch");
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    // These pointers refer to the strings in args, which must not change from here until the exec.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        // Keep the test's output readable; the trace has every log line.
        std::freopen("/dev/null", "w", stderr);
        for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        execv(argv[0], argv.data());
        // Reached only when the exec fails; _exit keeps the child from running the test process's
        // exit handlers or flushing its copied buffers.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A death by signal becomes 128 plus its number, so an abort (6) gives 134 and cannot pass for
    // a clean 0.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::ifstream trace(tracePath);
    std::string line;
    while (std::getline(trace, line)) {
        auto doc = std::make_unique<rapidjson::Document>();
        doc->Parse(line.c_str());
        // A line that is not a whole JSON object, such as one cut short by a crash, is dropped.
        if (!doc->HasParseError() && doc->IsObject())
            run.lines.push_back(std::move(doc));
    }
    return run;
}

std::vector<const rapidjson::Document*> ScenarioRun::of(const std::string& type) const {
    std::vector<const rapidjson::Document*> out;
    for (const auto& l : lines) {
        if ((*l)["type"].GetString() == type)
            out.push_back(l.get());
    }
    return out;
}

const rapidjson::Document* ScenarioRun::find(const std::string& type, const char* key,
                                             const std::string& value) const {
    for (const rapidjson::Document* l : of(type)) {
        auto it = l->FindMember(key);
        // A line without the key, or with a number or boolean under it, is no match.
        if (it != l->MemberEnd() && it->value.IsString() && it->value.GetString() == value)
            return l;
    }
    return nullptr;
}

int ScenarioRun::count(const std::string& type, const char* key, const std::string& value) const {
    int n = 0;
    for (const rapidjson::Document* l : of(type)) {
        auto it = l->FindMember(key);
        n += it != l->MemberEnd() && it->value.IsString() && it->value.GetString() == value;
    }
    return n;
}

const rapidjson::Value* ScenarioRun::lastDump() const {
    auto dumps = of("dump");
    return dumps.empty() ? nullptr : &(*dumps.back())["engine"];
}

std::string ScenarioRun::logs() const {
    std::string out;
    for (const rapidjson::Document* l : of("log")) out += std::string((*l)["text"].GetString()) + "\n";
    return out;
}

std::string savedGame(int best, int score, const std::vector<SavedCell>& cells,
                      const std::vector<SavedPiece>& tray, bool isNew) {
    std::string json = "{\"game\":{\"isNew\":" + std::string(isNew ? "true" : "false") +
                       ",\"isSaveGame\":true,\"mute\":false,\"_scoreBest\":" + std::to_string(best) +
                       ",\"_score\":" + std::to_string(score) +
                       ",\"_scoreCurrent\":" + std::to_string(score) +
                       ",\"_level\":0,\"isOver\":false},\"blocks\":[";
    for (std::size_t i = 0; i < tray.size(); ++i) {
        json += (i ? "," : "") + std::string("{\"index\":") + std::to_string(tray[i].slot) +
                ",\"indexBlock\":" + std::to_string(tray[i].shape) +
                ",\"color\":" + std::to_string(tray[i].colour) + "}";
    }
    json += "],\"indexes\":[";
    int occupied[64] = {};
    // The board is numbered row by row: row 2, column 5 sets entry 21. A cell listed twice still
    // marks one entry here but appears twice under "boards".
    for (const SavedCell& c : cells) occupied[c.row * 8 + c.column] = 1;
    for (int i = 0; i < 64; ++i) {
        json += (i ? "," : "") + std::string("{\"index\":") + std::to_string(i) +
                ",\"value\":" + std::to_string(occupied[i]) + "}";
    }
    json += "],\"boards\":[";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        json += (i ? "," : "") + std::string("{\"color\":") + std::to_string(cells[i].colour) +
                ",\"row\":" + std::to_string(cells[i].row) +
                ",\"column\":" + std::to_string(cells[i].column) + "}";
    }
    return json + "]}";
}
