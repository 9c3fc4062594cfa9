// The program restarts after every engine run, so its start-up is its most
// visible cost. One iteration starts `ovxmenu //` headless at the root of the
// drive of the big Archive History (20,016 directories, 200,240 file records)
// and lets it run until its first complete screen is dumped (the key script
// then ends it); `ls -la` of the same directory is the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "big_history.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Setup {
    std::string drives;
    std::string dir;      // host directory of the drive's root
    std::string keys;     // key script: one check point, then the end
    std::string screen;
};

const Setup* setup()
{
    static Setup s;
    static bool ready = false;
    if (ready) return s.drives.empty() ? nullptr : &s;
    ready = true;
    s.drives = big_history_drives();
    if (s.drives.empty()) return nullptr;
    // "C=/host/dir,label=..." -> the host directory of the drive.
    s.dir = s.drives.substr(2, s.drives.find(',') - 2);
    const fs::path tmp = fs::temp_directory_path();
    s.keys = (tmp / ("ovx-program-bench-keys-" + std::to_string(getpid()))).string();
    s.screen = (tmp / ("ovx-program-bench-screen-" + std::to_string(getpid()))).string();
    std::ofstream(s.keys) << "<check first>";
    return &s;
}

// Runs argv in dir with the extra environment; its exit code, -1 when it
// could not start.
int run(const std::vector<std::string>& args, const std::string& dir, const std::vector<std::string>& extra_env)
{
    std::vector<std::string> env_text(extra_env);
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    std::vector<char*> envp, argv;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_text(args);
    for (auto& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The key script ends after the first screen: the program exits with code 3.
constexpr int end_of_key_script = 3;

void BM_StartToFirstScreen(benchmark::State& state)
{
    const Setup* s = setup();
    if (!s) {
        state.SkipWithError("the big Archive History could not be built");
        return;
    }
    const std::vector<std::string> env = {"OVX_DRIVES=" + s->drives, "OVX_KEYS=" + s->keys,
                                          "OVX_SCREEN=" + s->screen, "OVX_PATH=C:\\OVX"};
    for (auto _ : state) {
        std::remove(s->screen.c_str());
        if (run({OVXMENU, "//"}, s->dir, env) != end_of_key_script) {
            state.SkipWithError("ovxmenu did not reach its first screen");
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstScreen)->Unit(benchmark::kMillisecond);

void BM_LsFloor(benchmark::State& state)
{
    const Setup* s = setup();
    if (!s) {
        state.SkipWithError("the big Archive History could not be built");
        return;
    }
    for (auto _ : state) run({"ls", "-la", s->dir}, s->dir, {});
}
BENCHMARK(BM_LsFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
