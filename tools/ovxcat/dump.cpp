// ovxcat dump FILE...: the header blocks, the records of a data file (free ones
// marked), the delete chain, the space index, and the keys of every key of an
// index in key order with their positions. Faults found on the way are shown
// as they come.
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/isam/isam_walk.h"
#include "catalog_meaning.h"
#include "verbs.h"

namespace {

// Bytes as hex, then as text with dots for what does not print.
std::string bytes_text(const std::uint8_t* p, int n) {
    std::string hex, text;
    char two[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02X", p[i]);
        hex += two;
        text += std::isprint(p[i]) ? static_cast<char>(p[i]) : '.';
    }
    return hex + " |" + text + "|";
}

void print_header(int block, const IsamHeader& h) {
    std::printf("header %d: version %u, node size %u, record length %u, growth step %u, mode %u, kind %u,"
                " update mark %u, key type %u, duplicates %u\n",
                block, h.version, h.node_size, h.record_length, h.growth_step, h.mode, h.kind, h.update_mark,
                h.key_type, h.duplicates);
    std::printf("  record count %u, delete chain %u, logical end %u, physical end %u, root %u\n", h.record_count,
                h.delete_chain, h.logical_end, h.physical_end, h.root);
    std::printf("  leaf byte limit %u, node byte limit %u, leaf capacity %u, node capacity %u, key length %u,"
                " members %u, member number %u\n",
                h.leaf_byte_limit, h.node_byte_limit, h.leaf_capacity, h.node_capacity, h.key_length, h.members,
                h.member_number);
}

void print_record(const IsamRecord& r) {
    if (r.space.mark != 0)
        std::printf("record %u (space %u, data %u)%s: %s\n", r.pos, r.space.space_length, r.space.data_length,
                    r.free ? " free" : "", bytes_text(r.data, r.length).c_str());
    else
        std::printf("record %u%s: %s\n", r.pos, r.free ? " free" : "", bytes_text(r.data, r.length).c_str());
}

}  // namespace

int verb_dump(int argc, char** argv) {
    if (argc < 1) {
        std::fprintf(stderr, "usage: ovxcat dump FILE...\n");
        return 2;
    }
    int unreadable = 0;
    for (int i = 0; i < argc; ++i) {
        std::printf("== %s\n", argv[i]);
        IsamWalker w;
        w.header = print_header;
        const char* path = argv[i];
        w.record = [path](const IsamRecord& r) {
            print_record(r);
            std::string meaning = catalog_record_text(path, r);
            if (!meaning.empty()) std::printf("  = %s\n", meaning.c_str());
        };
        w.chain = [](IsamPos pos) { std::printf("delete chain %u\n", pos); };
        w.key = [path](int block, const std::uint8_t* key, int length, IsamPos pos) {
            std::printf("key %d: %s -> %u\n", block, bytes_text(key, length).c_str(), pos);
            std::string meaning = catalog_key_text(path, block, key, length);
            if (!meaning.empty()) std::printf("  = %s\n", meaning.c_str());
        };
        w.space_key = [](std::uint16_t length, IsamPos pos) { std::printf("free space %u bytes at %u\n", length, pos); };
        w.fault = [](const char* text) { std::printf("fault: %s\n", text); };
        if (isam_walk(argv[i], w) < 0) ++unreadable;
    }
    return unreadable == 0 ? 0 : 1;
}
