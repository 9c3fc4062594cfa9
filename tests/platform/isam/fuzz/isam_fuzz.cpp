// libFuzzer target: any bytes as a container file, opened by the kit and
// walked (sequential reading both ways, finds, an add, a delete, record calls),
// and walked by the checker. Nothing may crash, hang or loop without end; a
// fault inside a tree must come back through the fatal handler.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/isam/isam.h"
#include "platform/isam/isam_walk.h"

namespace {

int fatal_seen = 0;
// Returning from the handler lets the failed call come back to its caller. With no handler set,
// the kit would end the process at the first damaged tree.
void on_fatal(int) { ++fatal_seen; }

const std::string& scratch_file() {
    // The process number keeps fuzzers running side by side from overwriting each other's input.
    static std::string p = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/isam-fuzz-" + std::to_string(getpid());
    }();
    // Registered after p has been built, so at exit it runs before p is destroyed and can still
    // use the path.
    static const bool removed_at_exit = std::atexit([] { unlink(p.c_str()); }) == 0;
    (void)removed_at_exit;
    return p;
}

void walk_keys(int keyno, const std::uint8_t* data, std::size_t size) {
    unsigned char key[64] = {}, out[64];
    std::memcpy(key, data, size < 64 ? size : 64);
    // Damaged links can form a ring, so the count ends the reading after 5000 keys in each
    // direction.
    int steps = 0;
    for (IsamPos p = isam_first_key(keyno, out); p != 0 && steps < 5000; p = isam_next_key(keyno, out)) ++steps;
    steps = 0;
    for (IsamPos p = isam_last_key(keyno, out); p != 0 && steps < 5000; p = isam_prev_key(keyno, out)) ++steps;
    isam_find_ge(keyno, key, out);
    isam_find_gt(keyno, key, out);
    isam_find_equal(keyno, key);
    isam_add_key(keyno, key, 1234, 0);
    isam_delete_key(keyno, key, 1234);
    isam_delete_unique_key(keyno, key);
    // Asks for the next key after the deletions, when the entry the current place refers to may be
    // gone.
    isam_next_key(keyno, out);
}

void use_file(const std::uint8_t* data, std::size_t size) {
    if (isam_open(1, scratch_file().c_str(), ISAM_SHARED) != 0) return;
    // Larger than 65535, the longest record a 16-bit length field can claim.
    unsigned char buf[70000];
    // The input chooses the position to read and free: its first three bytes, low byte first, so
    // 80 00 00 gives 128.
    IsamPos hint = size >= 4 ? static_cast<IsamPos>(data[0] | data[1] << 8 | data[2] << 16) : 600;
    // Tells the kinds apart by trying: a fixed file refuses a variable record with
    // ISAM_WRONG_KIND. On a variable file the attempt succeeds and takes a space, which is itself
    // part of the exercise.
    if (isam_record_length(1) > 0 && isam_new_vrecord(1, 1) == 0 && isam_error() == ISAM_WRONG_KIND) {
        IsamPos p = isam_new_record(1);
        isam_read_record(1, hint, buf);
        isam_free_record(1, hint);
        if (p) isam_free_record(1, p);
    } else if (isam_key_length(1) > 0 && isam_record_length(1) == 0) {
        // Members answer to the numbers after the host's, so every number up to 31 is tried. Key
        // number 1 is then walked again, after the changes made through the members.
        for (int k = 1; k < 32; ++k)
            if (isam_key_length(k) > 0) walk_keys(k, data, size);
        walk_keys(1, data, size);
    } else {
        IsamPos p = isam_new_vrecord(1, 40);
        if (p) isam_write_vrecord(1, p, buf, 20);
        isam_read_vrecord(1, hint, buf, sizeof buf);
        isam_free_vrecord(1, hint);
        if (p) isam_free_vrecord(1, p);
    }
    isam_close(1, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool started = [] {
        isam_init(6, 32, 4);
        isam_set_fatal_handler(on_fatal);
        return true;
    }();
    (void)started;
    const std::string& file = scratch_file();
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return 0;
    // After a short write the file would not match the input, so the round is dropped.
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    close(fd);
    IsamWalker w;
    long seen = 0;
    w.record = [&](const IsamRecord& r) { seen += r.length; };
    w.key = [&](int, const std::uint8_t*, int, IsamPos) { ++seen; };
    // The checker goes first, while the file still holds exactly the input; use_file may change
    // it.
    isam_walk(file.c_str(), w);
    use_file(data, size);
    isam_walk(file.c_str(), w);   // and again after the kit wrote to it
    return 0;
}
