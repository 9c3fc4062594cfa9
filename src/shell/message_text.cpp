// Composing the text of a numbered message: filling its conversions from the
// caller's values and building the line that the message window shows.
#include <cstdio>
#include <cstring>

#include "shell/messages.h"

namespace {

// Appends what fits of text to out[*len], keeping the terminator in size.
void append(char* out, int size, int* len, const char* text, int count) {
    // One byte of size is kept for the terminator. With size 10 and 7 characters written, room is
    // 2, so "abc" adds "ab" and later calls add nothing.
    int room = size - 1 - *len;
    if (count > room) count = room;
    if (count <= 0) return;
    std::memcpy(out + *len, text, static_cast<size_t>(count));
    *len += count;
    out[*len] = '\0';
}

// One conversion: its value as text, at the width and justification asked.
int convert(char* piece, int size, char conversion, bool left, int width, const MessageArg* arg) {
    // A conversion without a value gives nothing at all, not even the blanks of its width.
    if (!arg) return 0;
    if (width > 64) width = 64;
    char value[32];
    const char* text = value;
    // The kind of the value outranks the conversion letter: a text under %d is shown as text, and
    // a number under %s in decimal.
    if (arg->is_text()) {
        text = arg->text();
    } else if (conversion == 'c' || (conversion == 's' && arg->is_char())) {
        value[0] = static_cast<char>(arg->number());
        // A negative number under %u falls through to the signed form and shows its minus sign
        // instead of wrapping to a huge value.
        value[1] = '\0';
    } else if (conversion == 'u' && arg->number() >= 0) {
        std::snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(arg->number()));
    } else {
        std::snprintf(value, sizeof value, "%lld", arg->number());
    }
    // snprintf returns the length the full text would have had, so a cut piece is reported as the
    // size - 1 characters really stored.
    int n = std::snprintf(piece, static_cast<size_t>(size), left ? "%-*s" : "%*s", width, text);
    return n < size ? n : size - 1;
}

}  // namespace

int fill_message_text(char* out, int size, const char* format, std::initializer_list<MessageArg> args,
                      int* used) {
    return fill_message_text(out, size, format, args.begin(), static_cast<int>(args.size()), used);
}

// Copies plain runs and conversions by turns. When out is full the walk still goes on to the end
// of format, so used counts the values of conversions that no longer fitted.
int fill_message_text(char* out, int size, const char* format, const MessageArg* args, int count, int* used) {
    if (used) *used = 0;
    if (size <= 0) return 0;
    out[0] = '\0';
    int len = 0;
    const MessageArg* next = args;
    const MessageArg* last = args + count;
    const char* p = format ? format : "";
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            append(out, size, &len, p, static_cast<int>(std::strlen(p)));
            break;
        }
        append(out, size, &len, p, static_cast<int>(percent - p));
        const char* q = percent + 1;
        if (*q == '%') {
            append(out, size, &len, "%", 1);
            p = q + 1;
            continue;
        }
        bool left = false;
        // A "0" flag is skipped without effect and padding is done with blanks: %05d with 42 gives
        // three blanks and 42.
        for (; *q == '-' || *q == '0'; ++q)
            if (*q == '-') left = true;
        int width = 0;
        while (*q >= '0' && *q <= '9') width = width * 10 + (*q++ - '0');
        // The end of the string is tested separately because strchr would find the terminator of
        // "scdiu" and take it for a match.
        if (*q == '\0' || !std::strchr("scdiu", *q)) {
            // Not a conversion: shown as it stands.
            append(out, size, &len, percent, static_cast<int>(q - percent));
            p = q;
            continue;
        }
        // Values move on here alone, so "%%" and an unknown conversion use none up.
        const MessageArg* arg = next != last ? next++ : nullptr;
        char piece[message_line_max + 1];
        int n = convert(piece, sizeof piece, *q, left, width, arg);
        append(out, size, &len, piece, n);
        p = q + 1;
    }
    if (used) *used = static_cast<int>(next - args);
    return len;
}

int compose_message(char* out, int size, int number, const char* text, const char* second) {
    if (size <= 0) return 0;
    int limit = size - 1 < message_line_max ? size - 1 : message_line_max;
    char line[message_line_max + 1];
    int n = std::snprintf(line, sizeof line, "   %d: %s ", number, text ? text : "");
    // snprintf may report more than it stored; n must be cut back before it serves as the offset
    // for the second text.
    if (n > message_line_max) n = message_line_max;
    if (second) {
        int room = message_line_max - n;
        int add = static_cast<int>(std::strlen(second));
        if (add > room) add = room;
        std::memcpy(line + n, second, static_cast<size_t>(add));
        n += add;
    }
    if (n > limit) n = limit;
    // The copied second text brought no terminator into line, so the copy goes by length and out
    // gets its own.
    std::memcpy(out, line, static_cast<size_t>(n));
    out[n] = '\0';
    return n;
}

bool fill_numbered_texts(int number, std::initializer_list<MessageArg> args, char* first, char* second) {
    return fill_numbered_texts(number, args.begin(), static_cast<int>(args.size()), first, second);
}

// used splits the values between the two texts. For 943 the first text has no conversion, so used
// is 0 and the %d of the second takes the first value; for 805 the %c of the first takes it. False
// can mean an unknown number or a message with one text.
bool fill_numbered_texts(int number, const MessageArg* args, int count, char* first, char* second) {
    first[0] = second[0] = '\0';
    const NumberedMessage* entry = find_message(number);
    if (!entry) return false;
    int used = 0;
    fill_message_text(first, message_line_max + 1, entry->text, args, count, &used);
    if (!entry->second) return false;
    fill_message_text(second, message_line_max + 1, entry->second, args + used, count - used);
    return true;
}
