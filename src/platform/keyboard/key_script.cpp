/*
 * Parses a key script into a list of steps and plays it back as the keyboard on a virtual clock.
 * Loading replaces the list only once the whole text has parsed, then rewinds the position and
 * clock and registers the script as the key source. Playback shares the list, the position, the
 * clock and the arrival time of the current step, so whatever moves the position must call arrive
 * to work out that time again. Peeking and taking see only keys that have arrived; waiting moves
 * the clock, and it alone runs check points or finds the script ended.
 */
#include "platform/keyboard/key_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keyboard/key_names.h"
#include "platform/keyboard/key_source.h"
#include "platform/keyboard/keys.h"
#include "platform/video/console.h"
#include "platform/video/cp437.h"

namespace {

struct Step {
    enum Kind { key, brk, check } kind = key;
    int code = 0;
    long delay = -1;     // hundredths after the step before, -1 when pressed on demand
    bool burst = false;  // waits together with the key before it
    std::string name;    // of a check point
};

std::vector<Step> steps;
std::size_t at = 0;
long now = 0;
long ready_at = -1;   // when the current step arrives; -1 when the program waits for it

// The current step has become current: when does it arrive?
void arrive() {
    // Past the end ready_at keeps its old value, so readers of it must test the position first.
    if (at >= steps.size()) return;
    const Step& s = steps[at];
    // The delay counts from the moment the step before was passed: at clock 100, <wait 30> gives
    // 130. A burst copy has arrived already.
    ready_at = s.burst ? now : s.delay >= 0 ? now + s.delay : -1;
}

bool current_ready() { return at < steps.size() && ready_at >= 0 && ready_at <= now; }

void settle() {
    // A loop, because the step after a break can be another break due at the same time, as after
    // <wait 0>.
    while (current_ready() && steps[at].kind == Step::brk) {
        set_break_flag(steps[at].code);
        ++at;
        arrive();
    }
}

int script_peek() {
    settle();
    return current_ready() && steps[at].kind == Step::key ? steps[at].code : 0;
}

int script_take() {
    int code = script_peek();
    if (code != 0) {
        ++at;
        arrive();
    }
    return code;
}

bool script_wait(long limit) {
    for (;;) {
        settle();
        // In these cases the clock cannot just run on to the step: the script has ended, the step
        // is pressed on demand, or it is a check point.
        if (at >= steps.size() || ready_at < 0 || steps[at].kind == Step::check) {
            if (limit >= 0) {   // only a blocking read takes check points
                now += limit;
                // The arrival time is set after the clock has moved, so this call still returns
                // false and the step is there for the next peek or wait.
                if (at < steps.size() && ready_at < 0 && steps[at].kind != Step::check)
                    ready_at = now;   // pressed while the program idles
                return false;
            }
            if (at >= steps.size()) {
                std::fprintf(stderr, "ovx: the key script has ended\n");
                std::exit(key_script_exhausted_exit);
            }
        }
        // Only a blocking read gets this far with a step pressed on demand, which arrives now.
        if (ready_at < 0) ready_at = now;
        if (ready_at > now) {
            if (limit >= 0 && ready_at > now + limit) {
                now += limit;
                return false;
            }
            // Steps passed in one call share its limit: with 50 to wait and a break due after 30,
            // 20 are left for the key behind it.
            if (limit >= 0) limit -= ready_at - now;
            now = ready_at;
        }
        // A break matches neither test; it has arrived by now, so settle sets the flag on the next
        // round.
        if (steps[at].kind == Step::key) return true;
        if (steps[at].kind == Step::check) {
            console_check(steps[at].name.c_str());
            ++at;
            arrive();
        }
    }
}

long script_clock() { return now; }

constexpr KeySource source = {script_peek, script_take, script_wait, script_clock};

Step make_step(Step::Kind kind, int code, bool burst = false, const std::string& name = {}) {
    Step step;
    step.kind = kind;
    step.code = code;
    step.burst = burst;
    step.name = name;
    return step;
}

constexpr long max_wait = 24L * 60 * 60 * 100;   // a day, in hundredths

struct Parser {
    std::vector<Step> out;
    long pending_delay = -1;

    // The pending delay is used up by the first step after it: in <wait 30><a*3> the first 'a'
    // waits, and the copies are bursts that arrive with it.
    void add(Step step) {
        if (!step.burst) step.delay = pending_delay;
        pending_delay = -1;
        out.push_back(std::move(step));
    }

    // The text between < and >; false on a fault.
    bool token(const std::string& text) {
        if (text == "lt") return add(make_step(Step::key, '<')), true;
        if (text.rfind("wait ", 0) == 0) {
            char* end = nullptr;
            long n = std::strtol(text.c_str() + 5, &end, 10);
            if (*end || n < 0 || n > max_wait) return false;
            // Waits in a row add up: <wait 10><wait 20> delays the next step by 30.
            pending_delay = (pending_delay < 0 ? 0 : pending_delay) + n;
            return true;
        }
        if (text.rfind("check ", 0) == 0 && text.size() > 6) return add(make_step(Step::check, 0, false, text.substr(6))), true;
        if (text == "Ctrl-C") return add(make_step(Step::brk, -1)), true;
        if (text == "Ctrl-Break") return add(make_step(Step::brk, -2)), true;
        if (text.rfind("code ", 0) == 0) {
            char* end = nullptr;
            long code = std::strtol(text.c_str() + 5, &end, 10);
            if (*end || code == 0 || code < -255 || code > 255) return false;
            return add(make_step(Step::key, static_cast<int>(code))), true;
        }
        std::string name = text;
        long count = 1;
        std::size_t star = text.rfind('*');
        // A star at either end is no repeat count, so <*> goes on to be read as the character
        // itself.
        if (star != std::string::npos && star > 0 && star + 1 < text.size()) {
            char* end = nullptr;
            count = std::strtol(text.c_str() + star + 1, &end, 10);
            if (*end || count < 1 || count > 10000) return false;
            name = text.substr(0, star);
        }
        int code = key_by_name(name.c_str());
        if (code == 0) {
            // Text that is no key name must be exactly one character; anything left over after
            // decoding it is a fault.
            const char* p = name.c_str();
            long ch = utf8_decode(&p);
            if (ch <= 0 || *p) return false;
            code = cp437_typed(static_cast<char32_t>(ch));
            if (code <= 0) return false;
        }
        // Only the first copy can wait or be pressed on demand; the others are bursts.
        for (long i = 0; i < count; ++i) add(make_step(Step::key, code, i > 0));
        return true;
    }

    bool line(const char* p) {
        if (*p == '#') return true;
        while (*p) {
            if (*p == '<') {
                // The token must close on its own line, and <> is a fault. A '>' outside a token
                // is typed like any character.
                const char* close = std::strchr(p, '>');
                if (!close || close == p + 1) return false;
                if (!token(std::string(p + 1, close))) return false;
                p = close + 1;
                continue;
            }
            long ch = utf8_decode(&p);
            int code = ch < 0 ? -1 : cp437_typed(static_cast<char32_t>(ch));
            if (code <= 0) return false;
            add(make_step(Step::key, code));
        }
        return true;
    }
};

}  // namespace

int key_script_load(const char* text, char* error, int error_size) {
    Parser parser;
    int number = 0;
    for (const char* p = text; *p;) {
        const char* end = std::strchr(p, '\n');
        std::string line = end ? std::string(p, end) : std::string(p);
        // Lines that end in CR LF lose the CR too, or it would be read as a character to type.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++number;
        if (!parser.line(line.c_str())) {
            std::snprintf(error, static_cast<std::size_t>(error_size), "line %d: cannot read \"%s\"",
                          number, line.c_str());
            return number;
        }
        if (!end) break;
        p = end + 1;
    }
    steps = std::move(parser.out);
    at = 0;
    now = 0;
    // Reads the list, the position and the clock, so it comes after all three are set.
    arrive();
    use_key_source(source);
    return 0;
}

int key_script_load_file(const char* path, char* error, int error_size) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::snprintf(error, static_cast<std::size_t>(error_size), "cannot open %s", path);
        return -1;
    }
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    std::fclose(in);
    // key_script_load takes a C string and would stop at a zero byte, silently losing the rest of
    // the script.
    if (text.find('\0') != std::string::npos) {
        std::snprintf(error, static_cast<std::size_t>(error_size), "%s is not a key script", path);
        return -1;
    }
    return key_script_load(text.c_str(), error, error_size);
}
