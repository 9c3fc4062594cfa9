// ovxcat build FIXTURE HOSTDIR: a whole workstation from one description: the
// drives under HOSTDIR/<letter>, the Workstation Catalog, and the Archive
// Histories. Prints the OVX_DRIVES value of the drives. A description with an
// error is refused with its line number and nothing is left behind: the work
// is done in a scratch directory that becomes HOSTDIR only when all is written.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/catalog.h"
#include "shell/messages.h"
#include "catalog_fixture.h"
#include "verbs.h"

namespace fs = std::filesystem;

namespace {

std::string scratch;  // removed when the build fails

void remove_scratch() {
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}

void on_catalog_message(int severity, int number, const char* line) {
    std::fprintf(stderr, "ovxcat build: catalog message%s\n", line);
    (void)number;
    if (severity == 4) {
        remove_scratch();
        std::exit(1);
    }
}

bool read_file(const char* path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

}  // namespace

int verb_build(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ovxcat build FIXTURE HOSTDIR\n");
        return 2;
    }
    std::string text, error;
    if (!read_file(argv[0], &text)) {
        std::fprintf(stderr, "ovxcat build: %s: cannot read\n", argv[0]);
        return 1;
    }
    CatalogFixture fx;
    if (parse_catalog_fixture(text, &fx, &error) != 0) {
        std::fprintf(stderr, "ovxcat build: %s: %s\n", argv[0], error.c_str());
        return 1;
    }
    std::error_code ec;
    fs::path target = fs::absolute(argv[1], ec);
    if (ec || (fs::exists(target) && !fs::is_empty(target))) {
        std::fprintf(stderr, "ovxcat build: %s: must be a new or empty directory\n", argv[1]);
        return 1;
    }
    fs::create_directories(target.parent_path(), ec);
    scratch = target.string() + ".building-" + std::to_string(getpid());
    remove_scratch();
    install_message_handler(on_catalog_message);
    forward_storage_messages();
    if (write_catalog_fixture(fx, scratch, &error) != 0) {
        std::fprintf(stderr, "ovxcat build: %s: %s\n", argv[0], error.c_str());
        remove_scratch();
        return 1;
    }
    if (fs::exists(target)) fs::remove(target, ec);
    fs::rename(scratch, target, ec);
    if (ec) {
        std::fprintf(stderr, "ovxcat build: %s: %s\n", argv[1], ec.message().c_str());
        remove_scratch();
        return 1;
    }
    std::printf("%s\n", fixture_drives_value(fx, target.string()).c_str());
    return 0;
}
