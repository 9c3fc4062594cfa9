// Shared by the two halves of the workstation description's parser: the
// statements of the workstation and the statements of an Archive History.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "catalog_fixture.h"
#include "catalog_fixture_words.h"

struct Parser {
    CatalogFixture* fx = nullptr;
    std::string error;
    int line = 0;
    FxDrive* drive = nullptr;
    std::map<std::string, std::size_t> record_index;  // per drive: "D:\PATH" -> record

    // The files of the drive being described by DOS path, so that a copy
    // line finds its file on disk in one lookup, also among 100,000 files.
    char indexed_drive = 0;
    std::size_t indexed_count = 0;
    std::unordered_map<std::string, std::size_t> disk_index;

    bool fail(const std::string& reason) {
        error = "line " + std::to_string(line) + ": " + reason;
        return false;
    }
};

// A statement of a drive's Archive History side.
using Statement = bool (*)(Parser&, const Words&);
// Whether word begins such a statement, and which.
bool history_statement(const std::string& word, Statement* out);
