// Shared inside the NetWare layer only: the emulated shell's answers to the
// buffer requests. Each reads its request fields (after the subfunction),
// writes its reply fields and returns the completion code.
#pragma once

#include "platform/netware/nw_bytes.h"

using ShellHandler = int (*)(FieldReader& request, FieldWriter& reply);

// E2h
int shell_get_directory_path(FieldReader& request, FieldWriter& reply);
int shell_create_directory(FieldReader& request, FieldWriter& reply);
int shell_delete_directory(FieldReader& request, FieldWriter& reply);
int shell_alloc_temp_handle(FieldReader& request, FieldWriter& reply);
int shell_dealloc_handle(FieldReader& request, FieldWriter& reply);
// E3h
int shell_scan_file_info(FieldReader& request, FieldWriter& reply);
int shell_set_file_info(FieldReader& request, FieldWriter& reply);
int shell_get_object_name(FieldReader& request, FieldWriter& reply);
int shell_read_property(FieldReader& request, FieldWriter& reply);
