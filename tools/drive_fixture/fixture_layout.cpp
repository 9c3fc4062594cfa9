// Laying a described drive out on the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "drive_fixture/drive_fixture.h"
#include "platform/dos/dos_time.h"

namespace {

// Takes the error number as a parameter because callers pass either errno or the code returned by
// a host_set_ function.
std::string failed(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Makes a directory and its missing parents; empty string or the reason.
std::string make_dirs(const std::string& path) {
    // Tries each prefix that ends before a slash or at the end of the path: "/a/b" gives "/a",
    // then "/a/b". Starting at 1 keeps a leading slash from yielding an empty prefix.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string prefix = path.substr(0, at);
        struct stat st;
        if (stat(prefix.c_str(), &st) == 0) {
            // EEXIST is tolerated below, since the directory may appear between stat and mkdir.
            if (!S_ISDIR(st.st_mode)) return prefix + " is not a directory";
        } else if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            return failed("cannot make", prefix, errno);
        }
    }
    return "";
}

// Returns an empty string or the reason, as make_dirs does. A phantom comes through here too, with
// the contents and size its entry carries.
std::string write_file(const FixtureEntry& e, const std::string& path) {
    chmod(path.c_str(), 0666);  // an earlier layout may have left it read-only
    // The chmod result is ignored because the file may not exist yet; if the path really can't be
    // written, open reports it.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return failed("cannot create", path, errno);
    std::string why;
    const char* p = e.text.data();
    size_t left = e.text.size();
    // write may take only part of the data, so the loop advances by what was accepted and retries
    // after an interrupting signal.
    while (left > 0 && why.empty()) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) why = failed("cannot write", path, errno);
        else p += n, left -= size_t(n);
    }
    // Sets the final length after the text: "abc" with size 10 gains seven zero bytes, with size 2
    // it becomes "ab".
    if (why.empty() && e.has_size && ftruncate(fd, off_t(e.size)) != 0) why = failed("cannot size", path, errno);
    // The descriptor is closed on failure as well, but an earlier reason is kept over a close
    // error.
    if (close(fd) != 0 && why.empty()) why = failed("cannot write", path, errno);
    return why;
}

std::string set_dos_view(const FixtureEntry& e, const std::string& path) {
    if (int rc = host_set_packed(path.c_str(), e.packed)) return failed("cannot date", path, rc);
    if (int rc = host_set_attributes(path.c_str(), e.attributes)) return failed("cannot set attributes of", path, rc);
    return "";
}

}  // namespace

// Stops at the first failure and leaves what was already made. Files from an earlier layout that
// the description no longer names stay too. error may be null; drives_entry must not be, and is
// set only on success.
int fixture_lay_out(const DriveFixture& f, const std::string& host_dir, std::string* drives_entry,
                    std::string* error) {
    auto fail = [&](const FixtureEntry* e, const std::string& why) {
        if (error) *error = (e ? "line " + std::to_string(e->line) + ": " : std::string()) + why;
        return 1;
    };
    if (std::string why = make_dirs(host_dir); !why.empty()) return fail(nullptr, why);
    char real[PATH_MAX];
    // realpath needs an existing directory, hence make_dirs first. The entry then holds an
    // absolute path that doesn't depend on the working directory.
    if (!realpath(host_dir.c_str(), real)) return fail(nullptr, failed("cannot find", host_dir, errno));
    std::string root = real;
    for (const FixtureEntry& e : f.entries) {
        std::string path = root + "/" + e.path;
        // Always found, because root and e.path were just joined with a slash.
        size_t slash = path.rfind('/');
        std::string why = make_dirs(e.kind == FixtureEntry::Dir ? path : path.substr(0, slash));
        if (why.empty() && e.kind != FixtureEntry::Dir) why = write_file(e, path);
        // Must follow write_file, since writing would move the time again. Directories wait for
        // the second pass.
        if (why.empty() && e.kind != FixtureEntry::Dir) why = set_dos_view(e, path);
        if (!why.empty()) return fail(&e, why);
    }
    // Directories last, deepest first: making their entries moved their times.
    for (auto it = f.entries.rbegin(); it != f.entries.rend(); ++it)
        if (it->kind == FixtureEntry::Dir)
            if (std::string why = set_dos_view(*it, root + "/" + it->path); !why.empty()) return fail(&*it, why);
    std::string entry = std::string(1, f.letter) + "=" + root;
    if (!f.label.empty()) entry += ",label=" + f.label;
    // The volume is passed on only together with a server, giving for example
    // "C=/host/dir,server=SERVER1,volume=SYS".
    if (!f.server.empty()) entry += ",server=" + f.server + ",volume=" + f.volume;
    *drives_entry = entry;
    return 0;
}

int fixture_build(const std::string& text, const std::string& host_dir, std::string* drives_entry,
                  std::string* error) {
    DriveFixture f;
    // A description that fails to parse leaves the host untouched, as nothing is laid out before
    // the whole text is read.
    if (fixture_parse(text, &f, error) != 0) return 1;
    return fixture_lay_out(f, host_dir, drives_entry, error);
}

int fixture_build_file(const std::string& description_path, const std::string& host_dir,
                       std::string* drives_entry, std::string* error) {
    std::ifstream in(description_path);
    if (!in) {
        if (error) *error = "cannot read " + description_path;
        return 1;
    }
    // Reads the whole file at once, so that line numbers in errors match the file's own lines.
    std::stringstream text;
    text << in.rdbuf();
    return fixture_build(text.str(), host_dir, drives_entry, error);
}
