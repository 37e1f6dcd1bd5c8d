#include "storage/UserDefault.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>

#include "base/Log.h"
#include "resource/FileUtils.h"
#include "resource/FileWriter.h"
#include "resource/JsonOutput.h"

namespace vt {

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

std::string UserDefault::getFilePath() {
    return FileUtils::getInstance()->getWritablePath() + FILE_NAME;
}

namespace {
// Room for the settings of a played game (window, counters, statistics, best scores) and more.
constexpr std::size_t kDocumentRoom = 4096;
}  // namespace

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) {
    const auto held = lock();
    ensureLoaded();
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void UserDefault::setIntegerForKey(std::string_view key, int value) {
    const auto held = lock();
    ensureLoaded();
    if (auto found = values_.find(key); found != values_.end())
        found->second = value;
    else
        values_.emplace(key, value);
}

bool UserDefault::isFirstRun() {
    const auto held = lock();
    ensureLoaded();
    return firstRun_;
}

void UserDefault::reload() {
    const auto held = lock();
    loaded_ = false;
    ensureLoaded();
}

void UserDefault::ensureLoaded() {
    if (!loaded_) {
        load();
        return;
    }
    // Made in a kept string: every get and set asks.
    FileUtils::getInstance()->getWritablePath(currentPath_);
    currentPath_ += FILE_NAME;
    if (loadedPath_ != currentPath_) {
        log("UserDefault: the writable path changed; reading settings from %s", currentPath_.c_str());
        load();
    }
}

void UserDefault::load() {
    loaded_ = true;
    values_.clear();
    pendingBackup_.clear();
    backupPending_ = false;

    FileUtils* files = FileUtils::getInstance();
    const std::string path = getFilePath();
    loadedPath_ = path;
    firstRun_ = !files->isFileExist(path);
    if (firstRun_) {
        // A folder, a device or a dangling link is never opened; the first flush replaces it.
        if (const std::string what = files->describeNonRegularFile(path); !what.empty())
            log("UserDefault: %s is %s, not settings; starting with no settings", path.c_str(), what.c_str());
        return;
    }

    std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        log("UserDefault: %s is empty or unreadable; starting with no settings", path.c_str());
        return;
    }
    if (parse(text))
        return;
    // Keep what we could not read before any flush replaces it.
    pendingBackup_ = std::move(text);
    backupPending_ = true;
    backUpUnreadableFile();
}

// Reads every integer member of a top-level object; false when anything else was found.
bool UserDefault::parse(const std::string& text) {
    const std::string path = getFilePath();
    rapidjson::Document doc;
    // Iterative parsing: no nesting depth can exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        log("UserDefault: %s is not valid JSON (%s at offset %zu); starting with no settings", path.c_str(),
            rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject()) {
        log("UserDefault: %s does not hold an object; starting with no settings", path.c_str());
        return false;
    }
    bool allRead = true;
    for (const auto& member : doc.GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        if (member.value.IsInt()) {
            values_[key] = member.value.GetInt();
        } else {
            log("UserDefault: %s: value of '%s' is not an integer; skipped", path.c_str(), key.c_str());
            allRead = false;
        }
    }
    return allRead;
}

bool UserDefault::backUpUnreadableFile() {
    const std::string backupPath = getFilePath() + ".bad";
    if (!FileUtils::getInstance()->writeStringToFile(pendingBackup_, backupPath)) {
        log("UserDefault: could not keep a copy of the unreadable settings at %s", backupPath.c_str());
        return false;
    }
    log("UserDefault: kept a copy of the unreadable settings at %s", backupPath.c_str());
    pendingBackup_.clear();
    backupPending_ = false;
    return true;
}

bool UserDefault::document() {
    ensureLoaded();
    if (backupPending_ && !backUpUnreadableFile()) {
        log("UserDefault: settings not saved, so the unreadable file %s is not lost", loadedPath_.c_str());
        return false;
    }
    document_.reserve(kDocumentRoom);
    JsonOutput out(document_);
    JsonOutput::Writer<rapidjson::PrettyWriter> writer(out, &out.stackAllocator(), JsonOutput::DEPTH);
    writer.StartObject();
    for (const auto& [key, value] : values_) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        writer.Int(value);
    }
    writer.EndObject();
    out.Put('\n');
    FileUtils* files = FileUtils::getInstance();
    files->getWritablePath(folder_);
    files->createDirectory(folder_);
    return true;
}

void UserDefault::noteFlushResult(bool written, const std::string& path) {
    if (!written) {
        // Said once while the disk keeps refusing; the values stay in memory meanwhile.
        if (!flushFailing_)
            log("UserDefault: could not save settings to %s", path.c_str());
        flushFailing_ = true;
        return;
    }
    flushFailing_ = false;
}

bool UserDefault::flush() {
    const auto held = lock();
    if (!document())
        return false;
    const std::string& path = loadedPath_;
    // This document holds every value: a background flush waiting for its turn is not needed.
    backgroundAgain_ = false;
    // Queued after the background writes still under way, so none of them is the last word.
    if (backgroundWrites_ > 0)
        FileWriter::getInstance()->write(path, document_, FileWriter::Mode::Replace);
    const bool written = FileUtils::getInstance()->writeStringToFile(document_, path);
    noteFlushResult(written, path);
    return written;
}

bool UserDefault::flushInBackground() {
    const auto held = lock();
    // One document in the writer's line at a time: the next is made when it is written, so saves
    // faster than the disk queue no backlog of settings between the game's files.
    if (backgroundWrites_ > 0) {
        backgroundAgain_ = true;
        return true;
    }
    if (!document())
        return false;
    ++backgroundWrites_;
    // Handed over under the lock: the writer's queue holds the documents in the order they were
    // made.
    FileWriter::getInstance()->write(loadedPath_, document_, FileWriter::Mode::Replace,
                                     [this](const std::string& path, bool written) {
                                         const auto again = lock();
                                         --backgroundWrites_;
                                         noteFlushResult(written, path);
                                         if (backgroundAgain_ && backgroundWrites_ == 0) {
                                             backgroundAgain_ = false;
                                             flushInBackground();
                                         }
                                     });
    return true;
}

}  // namespace vt
