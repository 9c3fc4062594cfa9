// The rule context and find_rule.
#include "rules/rule_lookup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_keys.h"
#include "catalog/dir_numbers.h"
#include "catalog/name_field.h"
#include "catalog/report.h"
#include "platform/isam/isam.h"
#include "rules/starname.h"

namespace {

// The position is kept beside the rule so that find_rule can report it without another search.
struct RuleNode {
    IsamPos position;
    RuleRecord rule;
};

// A file's own rule of the directory in view: its name field and position.
struct OwnKey {
    std::array<std::uint8_t, name_field_size> name;
    IsamPos position;
};

struct Frame {
    std::uint16_t dir = 0;
    bool registered = false;
    std::vector<RuleNode> rules;  // descending key order: most specific first
    bool own_loaded = false;      // own_keys read (the directory in view only)
    std::vector<OwnKey> own_keys; // key order: by name
};

std::vector<Frame> frames;
RuleRecord found;
IsamPos own_position = 0;
bool keyed_by_name = false;

// The key 19 prefix shared by every default rule of dir: the number and 12 zeros.
constexpr int rule_prefix_size = 2 + name_field_size;

void read_rule(IsamPos pos, RuleRecord* out) {
    std::uint8_t bytes[rule_record_size];
    check_isam(isam_read_record(file_rules, pos, bytes));
    decode_rule_record(bytes, out);
}

// A directory without an entry still gets a frame, with no rules, so that frames.back() is the
// directory pushed last and not a registered ancestor.
void push_frame(const char* path) {
    Frame frame;
    frame.registered = find_dir_entry(path, &frame.dir);
    if (frame.registered) {
        std::uint8_t start[key_rule_size];
        std::uint8_t key[key_rule_size];
        rule_search_key(frame.dir, nullptr, 0, start);
        for (IsamPos pos = isam_find_ge(key_rule, start, key);
             pos != 0 && std::memcmp(key, start, rule_prefix_size) == 0; pos = isam_next_key(key_rule, key)) {
            RuleNode node{pos, {}};
            read_rule(pos, &node.rule);
            frame.rules.push_back(node);
        }
        // A position of 0 ends the loop both at the end of the index and on an error; this tells
        // them apart.
        check_isam(isam_error());
        // Each rule goes to the head of the list: the last in key order first.
        std::vector<RuleNode> reversed(frame.rules.rbegin(), frame.rules.rend());
        frame.rules.swap(reversed);
    }
    frames.push_back(std::move(frame));
}

// The keys of the files' own rules of the frame's directory, read in one
// walk of key 19 the first time a name is looked up there: every lookup of
// a listing then costs a search in memory instead of one in the index.
void load_own_keys(Frame& frame) {
    frame.own_loaded = true;
    std::uint8_t start[key_rule_size];
    std::uint8_t key[key_rule_size];
    rule_search_key(frame.dir, nullptr, 0, start);
    start[2] = 1;  // past the default rules, whose names are zeros
    for (IsamPos pos = isam_find_ge(key_rule, start, key); pos != 0 && std::memcmp(key, start, 2) == 0;
         pos = isam_next_key(key_rule, key)) {
        OwnKey own;
        std::memcpy(own.name.data(), key + 2, name_field_size);
        own.position = pos;
        frame.own_keys.push_back(own);
    }
    check_isam(isam_error());
}

// The position of the first own rule keyed by name in the frame, or 0.
IsamPos own_rule_of(Frame& frame, const char* name) {
    if (!frame.own_loaded) load_own_keys(frame);
    std::array<std::uint8_t, name_field_size> field;
    to_name_field(name, field.data());
    auto at = std::lower_bound(frame.own_keys.begin(), frame.own_keys.end(), field,
                               [](const OwnKey& k, const std::array<std::uint8_t, name_field_size>& f) {
                                   return std::memcmp(k.name.data(), f.data(), name_field_size) < 0;
                               });
    return at != frame.own_keys.end() && at->name == field ? at->position : 0;
}

}  // namespace

// Must run before find_rule. For C:\DOS\BIN it pushes the root, \DOS and \DOS\BIN.
void rule_context(const char* path) {
    frames.clear();
    try {
        push_frame("\\");
        const char* p = path;
        if (p[0] && p[1] == ':') p += 2;
        char prefix[dir_path_max + 1];
        size_t length = 0;
        while (*p) {
            while (*p == '\\') ++p;
            if (!*p) break;
            const char* end = std::strchr(p, '\\');
            size_t part = end ? static_cast<size_t>(end - p) : std::strlen(p);
            if (length + 1 + part > static_cast<size_t>(dir_path_max)) break;
            prefix[length++] = '\\';
            std::memcpy(prefix + length, p, part);
            length += part;
            prefix[length] = '\0';
            push_frame(prefix);
            p += part;
        }
    } catch (const std::bad_alloc&) {
        // With no frames find_rule returns nullptr, rather than an answer from only part of the
        // path.
        frames.clear();
        storage_message(severity_own, 771);
    }
}

void visit_matching_rules(const char* name, const std::function<bool(const RuleMatch&)>& visit) {
    if (frames.empty()) return;
    const int top_level = static_cast<int>(frames.size()) - 1;
    Frame& top = frames.back();
    if (top.registered && name[0]) {
        if (const IsamPos pos = own_rule_of(top, name)) {
            RuleRecord own;
            read_rule(pos, &own);
            if (!visit({&own, pos, top_level, RuleMatchKind::own_key})) return;
        }
    }
    for (int level = top_level; level >= 0; --level) {
        for (const RuleNode& node : frames[static_cast<std::size_t>(level)].rules) {
            char starname[name_field_size + 1];
            from_name_field(node.rule.starname, starname);
            RuleMatchKind kind = RuleMatchKind::starname;
            if (std::strcmp(starname, name) == 0)
                kind = RuleMatchKind::exact_default;
            else if (starname_match(starname, name) != 0)
                continue;
            if (!visit({&node.rule, node.position, level, kind})) return;
        }
    }
}

const RuleRecord* find_rule(const char* name) {
    own_position = 0;
    keyed_by_name = false;
    const RuleRecord* answer = nullptr;
    const int top_level = static_cast<int>(frames.size()) - 1;
    visit_matching_rules(name, [&](const RuleMatch& m) {
        found = *m.rule;
        // Only a rule of the directory in view is the file's own: an exact
        // name met further up is inherited like any other default rule.
        if (m.kind != RuleMatchKind::starname && m.level == top_level) own_position = m.position;
        keyed_by_name = m.kind == RuleMatchKind::own_key;
        answer = &found;
        return false;
    });
    return answer;
}

int rule_context_levels() { return static_cast<int>(frames.size()); }
bool found_rule_keyed_by_name() { return keyed_by_name; }

// Refers to the latest find_rule call, which resets it at its start; 0 means that no rule stands
// under that very name.
std::uint32_t own_rule_position() { return own_position; }
