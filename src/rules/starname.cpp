// The starname matcher. The walk compares the starname with the name character
// by character; a "*" tries each position of the name from where it stands.
// A "*" stops at a backslash of the name, except in the group \*\, which covers
// any number of directory levels.
#include "rules/starname.h"

#include <cstring>
#include <vector>

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool same(char a, char b) { return upper(a) == upper(b); }

bool group_at(const char* s) { return s[0] == '\\' && s[1] == '*' && s[2] == '\\'; }

class Walk {
public:
    Walk(const char* starname, const char* name)
        : s0_(starname), n0_(name), slen_(std::strlen(starname)), nlen_(std::strlen(name)) {
        dot_star_ = slen_ >= 2 && starname[slen_ - 2] == '.' && starname[slen_ - 1] == '*';
    }

    int from(const char* s, const char* n) {
        while (*s && *n) {
            if (group_at(s) && *n == '\\') {
                ++s;  // the group absorbs the levels that follow
            } else if (*s == '*') {
                return star(s, n);
            } else if (same(*s, *n) || *s == '?') {
                ++s, ++n;
            } else if (group_at(s)) {
                // The group may stand for no level at all: skip it and any
                // \* pairs that repeat it.
                while (group_at(s)) s += 2;
                ++s;
            } else {
                return -1;
            }
        }
        return end_test(s, n);
    }

private:
    // s points at a "*" of the starname, n at a character of the name.
    int star(const char* s, const char* n) {
        char after = s[1];
        if (after == '\0') return 0;
        bool in_group = s > s0_ && s[-1] == '\\' && after == '\\';
        if (after == '.' && dot_star_) return 0;
        for (; *n; ++n) {
            // At a backslash the star ends and the walk goes on after it.
            if (*n == '\\' && !in_group) return from(s + 1, n);
            if ((same(after, *n) || after == '*' || after == '?') && !failed_before(s + 1, n)) {
                if (from(s + 1, n) == 0) return 0;
                note_failure(s + 1, n);
            }
        }
        return 1;
    }

    int end_test(const char* s, const char* n) {
        if (*n) return -1;  // the starname ran out before the name
        if (*s == '\0') return 0;
        if (*s == '.' && dot_star_) return 0;
        if (*s == '*' && s[1] != '.') return 0;
        if (*s == '*' && s[1] == '.' && dot_star_) return 0;
        return 1;
    }

    // Positions already tried without success, so that several stars cannot
    // make the walk retry the same rest of the name over and over.
    size_t slot(const char* s, const char* n) const {
        return static_cast<size_t>(s - s0_) * (nlen_ + 1) + static_cast<size_t>(n - n0_);
    }
    bool failed_before(const char* s, const char* n) const {
        return !failed_.empty() && failed_[slot(s, n)];
    }
    void note_failure(const char* s, const char* n) {
        if (failed_.empty()) failed_.assign((slen_ + 1) * (nlen_ + 1), false);
        failed_[slot(s, n)] = true;
    }

    const char* s0_;
    const char* n0_;
    size_t slen_;
    size_t nlen_;
    bool dot_star_ = false;
    std::vector<bool> failed_;
};

}  // namespace

int starname_match(const char* starname, const char* name) {
    Walk walk(starname, name);
    return walk.from(starname, name);
}
