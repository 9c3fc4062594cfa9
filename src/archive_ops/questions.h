// The status-line questions of the Archive menu, shared by its actions.
#pragma once

#include <cstdint>

struct Window;

// The status window cleared, its cursor at column 0, any status-line prompt
// ended (the question takes its place).
Window* start_question();

// Which migrated and deleted tags Restore and Retrieve hand on, and the count
// and bytes they offer.
struct TagOffer {
    bool allow_migrated = false;
    bool allow_deleted = false;
    std::int64_t count = 0;
    std::int64_t bytes = 0;
};
// Asks the MIGRATED and DELETED questions where the tag set mixes them with
// other tags.
TagOffer choose_tags(const char* verb);

// Archive menu item 8: message 901 without tags, else the Retrieve prompt
// (kind 47) with the shared destination (the current path when empty).
void open_retrieve_prompt();
