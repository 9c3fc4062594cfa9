// Shared between the journals' files: the selected file set and the lists.
#pragma once

#include "catalog/volume_records.h"

// The file set of the summary or tape journal line fetched last: the list
// window fetches the cursor line last, so it is the cursor line's.
struct SelectedSet {
    bool chosen = false;
    VolumeContents entry;  // the volume contents entry of its line
    char volume[16] = {};  // the volume named in its file set record
    char line[80] = {};    // its summary line
};
const SelectedSet& selected_set();

void free_summary_list();
void free_detail_table();
