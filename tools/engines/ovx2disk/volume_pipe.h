// Reading a volume in a thread of its own while the files are written.
//
// The reader thread goes through the volume once, in order, and for each
// member that is wanted hands on its header, its data in chunks, and at its
// end whether its SHA-256 matched; the members nobody wants are passed over.
// Taking the checksum and reading the volume thus overlap with writing the
// files. At most pipe_chunks chunks are under way at any time, so the memory
// a restore takes does not grow with the files.
//
// While the thread runs it alone uses the reader and the volume layer (whose
// failure text is its own); the messages carry copies of every text.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engines/common/volume.h"

constexpr std::size_t pipe_chunk_size = std::size_t(256) << 10;
constexpr int pipe_chunks = 8;

// A member is wanted by (drive number, file set, DOS path without drive in
// upper case); the value is the caller's.
using MemberKey = std::tuple<std::int32_t, std::int32_t, std::string>;
MemberKey member_key(const MemberHeader& header);

struct PipeMessage {
    enum Kind { member, data, member_end, volume_end };
    Kind kind = volume_end;
    MemberHeader header;    // member
    void* wanted = nullptr; // member, data, member_end: the caller's value
    int chunk = -1;         // data: the chunk to read and release
    std::size_t size = 0;   // data: bytes in it
    int code = 0;           // member_end: 0 or the volume's failure; volume_end: 0, or the failure
    std::string text;       // the failure's sentence
};

class VolumePipe {
public:
    // The reader is open; wanted names the members to hand on. The thread
    // starts at once.
    VolumePipe(VolumeReader* reader, std::map<MemberKey, void*> wanted);
    ~VolumePipe();  // stops the thread and waits for it
    VolumePipe(const VolumePipe&) = delete;
    VolumePipe& operator=(const VolumePipe&) = delete;

    // The next message, waiting for it; false once volume_end has been taken.
    bool next(PipeMessage* out);
    const char* chunk(int index) const { return chunks_[std::size_t(index)].get(); }
    void release(int index);
    // The thread ends at its next chunk; volume_end follows.
    void stop();
    // After volume_end: the wanted members the volume did not hold.
    const std::map<MemberKey, void*>& not_found() const { return wanted_; }

private:
    void run();
    void send(PipeMessage message);
    int take_chunk();

    VolumeReader* reader_;
    std::map<MemberKey, void*> wanted_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::vector<int> free_;
    std::deque<PipeMessage> queue_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> stop_{false};
    bool ended_ = false;
    std::thread thread_;
};
