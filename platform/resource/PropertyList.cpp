/*
 * Turns the XML tree that pugixml parses into nested Values. PropertyList::parse loads the buffer,
 * finds the root dict and passes it to readPlistDict, which pairs each key with the element after
 * it, while readPlistValue converts one element and calls back for nested containers. A false
 * return drops only that element from its parent, so the rest of the document survives.
 */
#include "resource/PropertyList.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "base/Log.h"

namespace vt {

namespace {

// Bounds the recursion, since every nested container costs stack. The root dict is depth 0; a
// container at depth 64 is still read, one at 65 is dropped with its contents.
constexpr int kMaxPlistDepth = 64;

// Declared ahead because dicts and their values recurse into each other.
bool readPlistValue(const pugi::xml_node& node, Value& out, int depth, const std::string& what);

bool readPlistDict(const pugi::xml_node& dict, ValueMap& out, int depth, const std::string& what) {
    if (depth > kMaxPlistDepth) {
        log("FileUtils: %s nests deeper than %d levels", what.c_str(), kMaxPlistDepth);
        return false;
    }
    for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
        if (key.type() != pugi::node_element)
            continue;
        if (std::strcmp(key.name(), "key") != 0) {
            log("FileUtils: %s: <%s> where a <key> was expected, skipped", what.c_str(), key.name());
            continue;
        }
        // Stray text is a sibling node too, so the search runs on to the next element.
        pugi::xml_node value = key.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        // Here `key` stays put, so the loop goes on to the following <key>: in
        // <key>a</key><key>b</key><true/>, a is skipped and b becomes true.
        if (!value || std::strcmp(value.name(), "key") == 0) {
            log("FileUtils: %s: key \"%s\" has no value, skipped", what.c_str(), key.child_value());
            continue;
        }
        Value v;
        // A refused value leaves no entry. When a key occurs twice, the later readable value wins.
        if (readPlistValue(value, v, depth + 1, what))
            out[key.child_value()] = std::move(v);
        // Steps onto the value even when it was refused; otherwise the next round would report it
        // as a misplaced element.
        key = value;
    }
    return true;
}

bool readPlistValue(const pugi::xml_node& node, Value& out, int depth, const std::string& what) {
    const char* name = node.name();
    // Never null: an element without text gives "", which the number branches log and read as 0.
    const char* text = node.child_value();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        if (!readPlistDict(node, map, depth, what))
            return false;
        out = Value(std::move(map));
    } else if (std::strcmp(name, "array") == 0) {
        if (depth > kMaxPlistDepth) {
            log("FileUtils: %s nests deeper than %d levels", what.c_str(), kMaxPlistDepth);
            return false;
        }
        ValueVector items;
        for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element)
                continue;
            // Refused items leave no gap, so later ones move up: a string, a data element and a
            // string give two items.
            Value v;
            if (readPlistValue(item, v, depth + 1, what))
                items.push_back(std::move(v));
        }
        out = Value(std::move(items));
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        out = Value(std::string(text));
    } else if (std::strcmp(name, "integer") == 0) {
        char* end = nullptr;
        errno = 0;
        // Stops at the first character that is no digit, so "12px" reads as 12.
        long long n = std::strtoll(text, &end, 10);
        if (end == text) {
            log("FileUtils: %s: integer \"%s\" is not a number, read as 0", what.c_str(), text);
            n = 0;
        }
        // Whole numbers beyond int become doubles instead of wrapping: 3000000000 is kept as
        // 3000000000.0.
        if (n >= INT_MIN && n <= INT_MAX && errno == 0)
            out = Value(int(n));
        else
            out = Value(double(std::strtod(text, nullptr)));
    } else if (std::strcmp(name, "real") == 0) {
        char* end = nullptr;
        double d = std::strtod(text, &end);
        if (end == text)
            log("FileUtils: %s: real \"%s\" is not a number, read as 0", what.c_str(), text);
        out = Value(end == text ? 0.0 : d);
    } else if (std::strcmp(name, "true") == 0) {
        out = Value(true);
    } else if (std::strcmp(name, "false") == 0) {
        out = Value(false);
    } else {
        // <data> (base64 blobs) and unknown elements carry nothing the game reads.
        return false;
    }
    return true;
}

}  // namespace

ValueMap PropertyList::parse(const char* data, std::size_t size, const std::string& what) {
    ValueMap result;
    pugi::xml_document doc;
    // Parses a copy, so the caller's bytes stay unchanged. An empty buffer counts as a parse
    // failure.
    pugi::xml_parse_result parsed = doc.load_buffer(data, size);
    if (!parsed) {
        log("FileUtils: %s is not valid XML (%s at offset %lld)", what.c_str(), parsed.description(),
            static_cast<long long>(parsed.offset));
        return result;
    }
    // The <plist> wrapper is optional: a document whose root is the dict itself is read as well.
    pugi::xml_node root = doc.document_element();
    if (root && std::strcmp(root.name(), "plist") == 0)
        root = root.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        log("FileUtils: %s is not a property list with a dict at its root", what.c_str());
        return result;
    }
    if (!readPlistDict(root, result, 0, what))
        result.clear();
    return result;
}

}  // namespace vt
