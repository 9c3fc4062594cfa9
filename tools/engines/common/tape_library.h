// The tape library: where the volumes are and which one is mounted.
//
// A library is a directory (OVX_TAPES, else $XDG_DATA_HOME/ovx/tapes, else
// ~/.local/share/ovx/tapes) holding one file "NAME.tar" per volume and a text
// file "MOUNTED" whose first line is the name of the mounted volume. The
// first use of an empty library formats volume one, named from the archive ID
// and the number 1, and mounts it.
//
// When OVX_TAPE names a tape device (/dev/nst0), the mounted volume is the
// tape in that drive, whatever its name; it is read and written sequentially
// only (file marks and positioning through the mtio ioctls), and its name is
// the one in its label. A blank tape is formatted on first use as an empty
// library's first volume is.
//
// Volume names fit the catalog's 12-byte name field (volume record, key 13;
// the file set record's 13-byte text): the archive ID (at most 8 characters),
// "-" and the number in three digits or more, "ARCH1-001". A name is made of
// letters, digits and "-_.$#&!"; names are upper case.
#pragma once

#include <cstdint>
#include <string>

constexpr int volume_name_size = 12;
constexpr const char* mounted_file_name = "MOUNTED";
constexpr const char* volume_file_suffix = ".tar";

// Where one volume is: a file of the library, or the tape device.
struct VolumeLocation {
    std::string name;     // volume name ("ARCH1-001"); on a tape the label's, once read
    std::string path;     // host path of the volume file or of the device
    bool device = false;  // a tape device: sequential access only
};

// The library directory (made when missing) or, with OVX_TAPE set, the
// device: 0 and *dir / *device, or volume_no_library with the reason.
int tape_library_dir(std::string* dir);
// True when OVX_TAPE names a device to use instead of the library; *path its path.
bool tape_device(std::string* path);

// "ARCH1" and 1 -> "ARCH1-001". The archive ID is upper-cased, cut to 8
// characters and stripped of characters a name cannot hold ("VOL" when
// nothing is left).
std::string volume_name(const char* archive_id, int number);
// True for a name of 1 to 12 characters of the allowed set.
bool valid_volume_name(const std::string& name);

// The location of a named volume of the library (whether or not the file is
// there yet): 0, or volume_no_library / volume_usage for a bad name.
int library_volume(const std::string& name, VolumeLocation* out);

// The mounted volume. In a library: the volume MOUNTED names (0), or
// volume_missing when MOUNTED names a volume whose file is gone. When MOUNTED
// is missing and the library holds no volume, and archive_id is given,
// volume one is formatted (labelled with the archive ID, under a scratch name
// renamed into place) and mounted; when the library holds only volume one of
// that archive ID (labelled so, or blank), as a first use killed before
// mounting leaves it, it is mounted; with other volumes present but none
// mounted, volume_missing names them. On a device:
// the tape's location; its name is read from the label, or, for a blank
// tape with archive_id given, the tape is formatted as volume one.
int mounted_volume(const char* archive_id, VolumeLocation* out);
// Makes the named volume the mounted one (writes MOUNTED, replacing it
// whole); the volume file need not exist yet. 0 or volume_io / volume_usage.
int mount_volume(const std::string& name);
// The volumes of the library in name order (empty on a device).
int library_volumes(std::string* names_joined_by_newline);

// The room of a volume, for the volume record: capacity is what the volume
// can hold in all (its bytes used plus what the library's disk has free, or
// OVX_TAPE_CAPACITY bytes when set: "4G", "700M", "123456"); available is
// capacity minus used, never below 0. The volume record's 32-bit fields take
// clamp_to_record of these.
struct VolumeSpace {
    std::uint64_t capacity = 0;
    std::uint64_t used = 0;
    std::uint64_t available = 0;
};
int volume_space(const VolumeLocation& where, VolumeSpace* out);
// A 64-bit byte count in a 32-bit unsigned record field: 0xFFFFFFFF at most.
std::uint32_t clamp_to_record(std::uint64_t bytes);
