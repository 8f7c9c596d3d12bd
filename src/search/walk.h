// The file walk: every file under a base folder whose name matches a mask list.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "search/folder_source.h"
#include "search/mask_list.h"

namespace quarn {

// A matching file as the walk reaches it; the views are valid only during the sink call.
struct FoundFile {
  std::string_view path;  // normalised base folder + subfolders + name
  FolderHandle folder;    // the open folder that holds the file (a one-thread walk's only)
  std::string_view name;  // the file's name within `folder`
  const ListedFacts* listedFacts = nullptr;  // its facts, when the listing gave them
};

// The facts of a found file: the listing's, or else read at its open folder.
inline FileFacts FoundFileFacts(FolderSource& source, const FoundFile& file) {
  return file.listedFacts ? file.listedFacts->Facts() : source.FactsAt(file.folder, file.name);
}

// The folder part of a found file's path, with its trailing separator.
inline std::string_view FolderOf(const FoundFile& file) {
  return file.path.substr(0, file.path.size() - file.name.size());
}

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

// Receives a walk's files on the calling thread, in walk order, with their facts
// (FoundFileFacts, on the thread that listed the folder; empty when not asked for). The file's
// `folder` and `listed` are usable there only when the walk runs on the calling thread alone.
using FileSink = std::function<void(const FoundFile& file, const FileFacts& facts)>;

// Starts a thread running `body`; throws std::system_error when no thread can be made.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// How far a parallel walk may go in memory and threads.
struct WalkLimits {
  // Records found ahead of the join that may wait in memory before workers pause (up to three
  // times as many once the join has waited for the task it joins while workers paused).
  std::size_t waitingBytes = std::size_t{16} << 20;
  // Makes the workers' threads (empty: std::thread); the walk goes on with those it could make.
  ThreadStarter startThread;
  // How often a walk that may grow looks at how its workers do.
  std::chrono::nanoseconds growthTick = std::chrono::milliseconds(20);
};

// The most threads a parallel walk lists folders on.
constexpr int kMostWalkers = 256;

// The most threads a walk grows to while its threads wait on the storage: requests in flight
// enough for a share or a cold disk, few enough for the folders they hold open.
constexpr int kMostGrownWalkers = 64;

// The CPU time the process has used so far.
using CpuClock = std::function<std::chrono::nanoseconds()>;

// `workers` (more than one) times the walkers per worker that `setting` asks for (the
// QUARN_WALKERS_PER_CPU environment setting: a whole number from 1 to 16, else 1), at most
// kMostWalkers: more walkers than cores keep more requests waiting on a cold disk at once.
int ScaleWorkers(int workers, const char* setting);

// What a walk is asked to do.
struct WalkRequest {
  std::string_view baseFolder;  // as typed; empty: the current directory
  const MaskList& masks;        // the files to hand out
  bool recurse = true;          // into subfolders
  int workers = 1;              // threads that list folders (<= 1: the calling thread alone)
  // The walk adds threads, up to this many, while its threads wait on the storage rather than
  // use their CPUs (as `cpuTime` tells) and the added ones raise the rate; <= workers: never.
  int mostWorkers = 0;
  CpuClock cpuTime = {};
  bool readFacts = false;  // hand out each file's facts (FoundFileFacts)
  // Once the walk grew for waiting on the storage, the facts of a folder's files are read behind
  // its listing while the walk lists on (where every look-up is a round trip: a share, a
  // user-space file system), not at once by its walker (a local disk, whose walk keeps its
  // reads in flight best that way).
  bool factsBehindListing = false;
  std::stop_token stop = {};   // once stopped, no further folder is listed nor file handed out
  WalkErrorSink onError = {};  // hears of every folder that could not be opened or read
  // Hears of every link route left out because the walk's budget of repeated link routes is
  // spent (the path the route's folder would have had, without its trailing separator).
  std::function<void(std::string_view path)> onSkippedRoute = {};
};

// Walks `request.baseFolder` depth first (files of a folder, then its subfolders, each in
// listing order) on `request.workers` threads (the calling thread joins their results) and
// hands every file that the masks accept to `sink`: the same files, errors and order whatever
// the number of threads.
void SearchFolder(FolderSource& source, const WalkRequest& request, const FileSink& sink,
                  const WalkLimits& limits = {});

}  // namespace quarn
