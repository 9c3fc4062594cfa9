// The shell request and reply buffers, written once for the wrappers that encode
// requests and decode replies and for the emulated shell that does the reverse.
//
// Every request buffer                 Every reply buffer
//   OFFSET SIZE FIELD                    OFFSET SIZE FIELD
//        0    2  length of what follows       0    2  room for the reply fields
//                (low byte first)                     (low byte first)
//        2    1  subfunction                  2    .  reply fields
//        3    .  request fields
//
// Numbers inside the fields are stored high byte first; a "path" is a length
// byte and that many characters. The request fields, from offset 3, and the
// reply fields, from offset 2:
//
// E2h/01h Get Directory Path        request  3 1 directory handle
//                                   reply    2 1 path length, 3 n path ("SYS:USERS/JOE")
// E2h/0Ah Create Directory          request  3 1 directory handle, 4 1 maximum rights mask,
//                                            5 1+n path
// E2h/0Bh Delete Directory          request  3 1 directory handle, 4 1 reserved (0),
//                                            5 1+n path
// E2h/13h Allocate Temporary        request  3 1 directory handle, 4 1 drive letter naming
//         Directory Handle                   the handle, 5 1+n path
//                                   reply    2 1 new directory handle, 3 1 effective rights
// E2h/14h Deallocate Directory      request  3 1 directory handle
//         Handle
// E3h/0Fh Scan File Information     request  3 2 sequence number (FFFFh: start),
//                                            5 1 directory handle, 6 1 search attributes,
//                                            7 1+n path (last name may hold wildcards)
//                                   reply    2 2 sequence number, 4 14 file name,
//                                            18 1 attributes, 19 1 extended attributes,
//                                            20 4 size, 24 2 creation date,
//                                            26 2 last access date, 28 4 last update date
//                                            and time, 32 4 owner object ID,
//                                            36 4 last archive date and time, 40 56 reserved
// E3h/10h Set File Information      request  3 1 attributes, 4 1 extended attributes,
//                                            5 4 reserved, 9 2 creation date,
//                                            11 2 last access date, 13 4 last update date
//                                            and time, 17 4 owner object ID,
//                                            21 4 last archive date and time, 25 56 reserved,
//                                            81 1 directory handle, 82 1 search attributes,
//                                            83 1+n path
// E3h/36h Get Bindery Object Name   request  3 4 object ID
//                                   reply    2 4 object ID, 6 2 object type,
//                                            8 48 object name (zero-filled)
// E3h/3Dh Read Property Value       request  3 2 object type, 5 1+n object name,
//                                            then 1 segment number, 1+m property name
//                                   reply    2 128 property value, 130 1 more segments,
//                                            131 1 property flags
//
// A date and time field holds the DOS date word, then the DOS time word, so that
// read as one high-first number it is the packed date/time, date in the high half.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int NW_HEAD_SIZE = 2;  // the length word of every buffer

constexpr uint8_t NW_GET_DIRECTORY_PATH = 0x01;
constexpr uint8_t NW_CREATE_DIRECTORY = 0x0A;
constexpr uint8_t NW_DELETE_DIRECTORY = 0x0B;
constexpr uint8_t NW_ALLOC_TEMP_HANDLE = 0x13;
constexpr uint8_t NW_DEALLOC_HANDLE = 0x14;
constexpr uint8_t NW_SCAN_FILE_INFO = 0x0F;
constexpr uint8_t NW_SET_FILE_INFO = 0x10;
constexpr uint8_t NW_GET_OBJECT_NAME = 0x36;
constexpr uint8_t NW_READ_PROPERTY = 0x3D;

// Room of each reply.
constexpr size_t NW_PATH_ROOM = 1 + 256;
static_assert(NW_PATH_ROOM == 257);
constexpr size_t NW_TEMP_HANDLE_ROOM = 1 + 1;
constexpr size_t NW_SCAN_ROOM = 2 + 14 + 1 + 1 + 4 + 2 + 2 + 4 + 4 + 4 + 56;
static_assert(NW_SCAN_ROOM == 94);
constexpr size_t NW_OBJECT_NAME_ROOM = 4 + 2 + 48;
static_assert(NW_OBJECT_NAME_ROOM == 54);
constexpr size_t NW_PROPERTY_ROOM = 128 + 1 + 1;
static_assert(NW_PROPERTY_ROOM == 130);

constexpr size_t NW_SCAN_NAME_FIELD = 14;
constexpr size_t NW_OBJECT_NAME_FIELD = 48;
constexpr size_t NW_PROPERTY_VALUE_FIELD = 128;
constexpr size_t NW_RESERVED_FIELD = 56;

// Set File Information up to its path: the fields above plus the subfunction.
constexpr size_t NW_SET_FIXED_SIZE = 1 + 1 + 1 + 4 + 2 + 2 + 4 + 4 + 4 + 56 + 1 + 1;
static_assert(NW_HEAD_SIZE + NW_SET_FIXED_SIZE == 83);

// Largest request: the length word, the subfunction, fixed fields and two
// counted names of at most 255 characters.
constexpr size_t NW_REQUEST_MAX = NW_HEAD_SIZE + NW_SET_FIXED_SIZE + 2 * (1 + 255) + 8;
