// The engine command line.
#include "engines/common/engine_args.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The words of the command line: every argument split at blanks, so a batch
// line handed on whole reads as the same words.
std::vector<std::string> words_of(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string word;
        for (const char* p = argv[i]; *p; ++p) {
            if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += *p;
            }
        }
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

bool is_drive(const std::string& w) {
    return w.size() == 2 && w[1] == ':' && std::isalpha(static_cast<unsigned char>(w[0]));
}

}  // namespace

int parse_engine_args(int argc, char** argv, const EngineSyntax& syntax, EngineArgs* out, std::string* error) {
    *out = EngineArgs();
    for (const std::string& w : words_of(argc, argv)) {
        const std::string l = lower(w);
        if (w == "//") {
            out->from_shell = true;
        } else if (l == "--help" || l == "-h") {
            out->help = true;
        } else if (l == "--version") {
            out->version = true;
        } else if (l == "--yes" || l == "-y") {
            out->yes = true;
        } else if (l == "--quiet" || l == "-q") {
            out->quiet = true;
        } else if (l.rfind("/c", 0) == 0 && l.size() > 2 && syntax.takes_commands &&
                   std::find(syntax.actions.begin(), syntax.actions.end(), l) == syntax.actions.end()) {
            if (!out->commands.empty()) {
                *error = "two command files given";
                return engine_exit_usage;
            }
            out->commands = w.substr(2);
        } else if (is_drive(w)) {
            if (!syntax.takes_drive) {
                *error = "this program takes no drive (" + w + ")";
                return engine_exit_usage;
            }
            if (out->drive) {
                *error = "two drives given";
                return engine_exit_usage;
            }
            out->drive = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        } else if (w[0] == '/') {
            std::string name = l;
            std::string value;
            std::size_t eq = l.find('=');
            if (eq != std::string::npos) {
                name = l.substr(0, eq + 1);
                value = w.substr(eq + 1);
            }
            if (std::find(syntax.actions.begin(), syntax.actions.end(), name) == syntax.actions.end()) {
                *error = "unknown switch " + w;
                return engine_exit_usage;
            }
            if (!out->action.empty()) {
                *error = "two switches given (" + out->action + " and " + w + ")";
                return engine_exit_usage;
            }
            if (eq != std::string::npos && value.empty()) {
                *error = "the switch " + w + " needs a value after \"=\"";
                return engine_exit_usage;
            }
            out->action = eq != std::string::npos ? name.substr(0, eq) : name;
            out->value = value;
        } else if (w[0] == '\\' && syntax.takes_pattern) {
            if (!out->pattern.empty()) {
                *error = "two paths given";
                return engine_exit_usage;
            }
            out->pattern = w;
        } else if (w[0] == '-') {
            *error = "unknown option " + w;
            return engine_exit_usage;
        } else {
            *error = "unexpected argument " + w;
            return engine_exit_usage;
        }
    }
    return 0;
}

int engine_command_line(int argc, char** argv, const EngineSyntax& syntax, const char* program, const char* usage,
                        const char* version, EngineArgs* out) {
    std::string error;
    if (parse_engine_args(argc, argv, syntax, out, &error) != 0) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, error.c_str(), program);
        return engine_exit_usage;
    }
    if (out->help) {
        std::fputs(usage, stdout);
        return engine_exit_ok;
    }
    if (out->version) {
        std::printf("%s %s\n", program, version);
        return engine_exit_ok;
    }
    return engine_go_on;
}
