/*
 * Moves the members of a volume from a reader thread to the caller through a queue of messages and
 * a fixed set of chunks. run() takes a free chunk, fills it and sends its index; the caller takes
 * it with next() and must release() it, which is what lets the reader go on. One mutex guards the
 * queue and the free list, and one condition variable serves both sides, so wake-ups go to all
 * waiters.
 */
#include "engines/ovx2disk/volume_pipe.h"

#include "engines/common/volume_error.h"
#include "engines/ovx2disk/dos_case.h"

MemberKey member_key(const MemberHeader& header)
{
    // "C:\DATA\a.txt" gives "\DATA\A.TXT"; a path without a drive is taken whole.
    const std::string& p = header.dos_path;
    return {header.drive, header.file_set, upper_text(p.size() >= 2 && p[1] == ':' ? p.substr(2) : p)};
}

VolumePipe::VolumePipe(VolumeReader* reader, std::map<MemberKey, void*> wanted)
    : reader_(reader), wanted_(std::move(wanted))
{
    // All the memory is taken up front: 8 chunks of 256 KiB, 2 MiB in all.
    for (int i = 0; i < pipe_chunks; ++i) {
        chunks_.emplace_back(new char[pipe_chunk_size]);
        free_.push_back(i);
    }
    // Started last, as run() uses the chunks and the free list at once.
    thread_ = std::thread([this] { run(); });
}

VolumePipe::~VolumePipe()
{
    // The thread may be waiting for a chunk that nobody will release any more, so join alone could
    // hang.
    stop();
    thread_.join();
}

void VolumePipe::stop()
{
    stop_ = true;
    // Notifying under the lock closes the gap between a waiter's check of stop_ and its going to
    // sleep, where the wake-up would be lost.
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

void VolumePipe::send(PipeMessage message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(message));
    changed_.notify_all();
}

int VolumePipe::take_chunk()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty() || stop_; });
    if (stop_) return -1;
    const int index = free_.back();
    free_.pop_back();
    return index;
}

void VolumePipe::release(int index)
{
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(index);
    changed_.notify_all();
}

bool VolumePipe::next(PipeMessage* out)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Without this a call after volume_end would wait on a queue that nothing fills again.
    if (ended_) return false;
    changed_.wait(lock, [this] { return !queue_.empty(); });
    *out = std::move(queue_.front());
    queue_.pop_front();
    if (out->kind == PipeMessage::volume_end) ended_ = true;
    return true;
}

void VolumePipe::run()
{
    PipeMessage end;
    MemberHeader header;
    // Ends as soon as the last wanted member is done; the rest of the volume is not read.
    while (!wanted_.empty() && !stop_) {
        const int rc = reader_->next(&header);
        if (rc != 0) {
            // A code of 1 is the plain end of the volume and leaves end.code at 0.
            if (rc != 1) {
                end.code = rc;
                end.text = volume_error_text();
            }
            break;
        }
        if (header.kind == CopyKind::label || header.kind == CopyKind::other) continue;
        auto it = wanted_.find(member_key(header));
        if (it == wanted_.end()) continue;
        void* wanted = it->second;
        // Erased when met, whether or not its data proves good, so that what remains is what the
        // volume did not hold. A later member with the same key is passed over.
        wanted_.erase(it);
        PipeMessage m;
        m.kind = PipeMessage::member;
        m.header = header;
        m.wanted = wanted;
        send(std::move(m));
        PipeMessage done;
        done.kind = PipeMessage::member_end;
        done.wanted = wanted;
        for (;;) {
            const int chunk = take_chunk();
            if (chunk < 0) {
                done.code = volume_usage;
                done.text = "the restore was stopped";
                break;
            }
            const long long n = reader_->read(chunks_[std::size_t(chunk)].get(), pipe_chunk_size);
            // Only at 0, the end of the data, can verify() judge the member. Its chunks have been
            // handed on by then, so the caller must not finish the file before member_end.
            if (n <= 0) {
                release(chunk);
                if (n < 0) {
                    done.code = volume_damaged;
                    done.text = volume_error_text();
                } else if ((done.code = reader_->verify()) != 0) {
                    done.text = volume_error_text();
                }
                break;
            }
            PipeMessage d;
            d.kind = PipeMessage::data;
            d.wanted = wanted;
            d.chunk = chunk;
            d.size = std::size_t(n);
            send(std::move(d));
        }
        const int code = done.code;
        const std::string text = done.text;
        send(std::move(done));
        // A checksum mismatch spoils one member only and reading goes on. A stop or a read failure
        // ends the volume.
        if (code != 0 && code != volume_checksum) {
            // The volume cannot be read on past a member it could not read.
            end.code = code;
            end.text = text;
            break;
        }
    }
    // Reached on every way out of the loop; next() relies on it, as it does not watch stop_.
    end.kind = PipeMessage::volume_end;
    send(std::move(end));
}
