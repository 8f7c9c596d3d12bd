// The file walk: every file under a base folder whose name matches a mask list.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/folder_source.h"
#include "search/mask_list.h"

namespace quarn {

// A matching file as the walk reaches it; the views are valid only during the sink call.
struct FoundFile {
  std::string_view path;  // normalised base folder + subfolders + name
  FolderHandle folder;    // the open folder that holds the file
  std::string_view name;  // the file's name within `folder`
};

// The folder part of a found file's path, with its trailing separator.
inline std::string_view FolderOf(const FoundFile& file) {
  return file.path.substr(0, file.path.size() - file.name.size());
}

// Lets another thread end a walk early: once Stop() is called the walk lists no further folder
// and hands no further file to its sink.
class WalkStop {
 public:
  // Asks the walk to end; safe from any thread.
  void Stop() { stopped_.store(true, std::memory_order_relaxed); }
  // True once Stop() was called.
  bool Requested() const { return stopped_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> stopped_{false};
};

// A folder the walk could not open or read; the walk goes on without it (or without the rest
// of it). `path` is valid only during the call.
struct WalkError {
  std::string_view path;  // the folder's path without a trailing separator ("." for an empty base)
  FolderError error;      // why, as the folder source said
};

// Receives the walk's errors, in walk order.
using WalkErrorSink = std::function<void(const WalkError&)>;

// `text` without the characters of code 0 to 32 at its ends: how the search reads its base
// folder and mask list as typed.
std::string_view TrimControlChars(std::string_view text);

// Appends the path separator ("/"; "\\" on Windows) to a non-empty base folder that does not
// end in one.
std::string NormaliseBaseFolder(std::string_view baseFolder);

// Walks `baseFolder` depth first (files of a folder, then its subfolders, each in listing
// order) and hands every file that `masks` accept to `sink`; `stop`, when given, can end it
// early; `onError`, when set, hears of every folder that could not be opened or read.
void SearchFolder(FolderSource& source, std::string_view baseFolder, const MaskList& masks,
                  bool recurse, const std::function<void(const FoundFile&)>& sink,
                  const WalkStop* stop = nullptr, const WalkErrorSink& onError = {});

// Receives a parallel walk's files on the calling thread, in walk order, with their facts
// (read at the open folder on the thread that listed it; empty when not asked for). The
// file's `folder` is not usable there.
using ParallelFileSink = std::function<void(const FoundFile& file, const FileFacts& facts)>;

// Starts a thread running `body`; throws std::system_error when no thread can be made.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// How far a parallel walk may go in memory and threads.
struct WalkLimits {
  // Records found ahead of the join that may wait in memory before workers pause.
  std::size_t waitingBytes = std::size_t{16} << 20;
  // Makes the workers' threads (empty: std::thread); the walk goes on with those it could make.
  ThreadStarter startThread;
};

// The most threads a parallel walk lists folders on.
constexpr int kMostWalkers = 256;

// `workers` (more than one) times the walkers per worker that `setting` asks for (the
// QUARN_WALKERS_PER_CPU environment setting: a whole number from 1 to 16, else 1), at most
// kMostWalkers: more walkers than cores keep more requests waiting on a cold disk at once.
int ScaleWorkers(int workers, const char* setting);

// What a walk that may run on several threads is asked to do.
struct WalkRequest {
  std::string_view baseFolder;     // as typed; empty: the current directory
  const MaskList& masks;           // the files to hand out
  bool recurse = true;             // into subfolders
  int workers = 1;                 // threads that list folders (<= 1: the calling thread alone)
  bool readFacts = false;          // read each handed-out file's facts at its open folder
  const WalkStop* stop = nullptr;  // can end the walk early
  WalkErrorSink onError = {};      // hears of every folder that could not be opened or read
};

// SearchFolder on `request.workers` threads (the calling thread joins their results): the same
// files, errors and order as the one-thread walk, facts read when asked.
void SearchFolderInParallel(FolderSource& source, const WalkRequest& request,
                            const ParallelFileSink& sink, const WalkLimits& limits = {});

}  // namespace quarn
