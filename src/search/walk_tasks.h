// The records of the ordered parallel walk: what a worker finds in a subtree (a task), kept in
// order for the joining thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/walk.h"

namespace quarn {

struct Task;

// What one record of a task stands for.
enum class RecordKind : std::uint8_t {
  kFolder,  // the folder of the files that follow: `text` is its path, "/" at the end
  kFile,    // a file of that folder: `text` is its name (its facts are next in Batch::facts)
  kError,   // `text` could not be opened or read; `value` is the FolderError
  kLink,    // a link to a folder: `text` is its parent's path then its name, the name's length
            // in `value`; its target is next in Batch::targets
  kTask,    // the records of the next task of Batch::tasks come here
  kWalked,  // `value` more folders were entered by their real paths since the last such one
};

struct Record {
  std::uint32_t offset;  // of `text` in Batch::text
  std::uint32_t length;
  std::uint32_t value;
  RecordKind kind;
};

// The facts of files found in one folder, read behind the listing: a walk that waits on the
// storage goes on listing folders while they are read, so a folder of many files far down the
// walk is reached (and its look-ups begun) early.
struct FactJob {
  FolderHandle handle = -1;          // a duplicate of the folder's; closed once all are read
  std::string names;                 // the files' names, one after another
  std::vector<std::uint32_t> ends;   // where each name ends in `names`
  std::vector<FileFacts> facts;      // read, in the names' order
  std::atomic<std::size_t> next{0};  // the next name to read
  std::atomic<std::size_t> read{0};  // names read so far
  std::atomic<int> inside{0};        // threads reading it (or about to)
  bool queued = false;               // in the pool's queue (under the pool's mutex)
  std::mutex mutex;
  std::condition_variable_any done;   // every fact was read
  bool finished = false;              // under `mutex`
  std::vector<std::jthread> readers;  // threads of its own, for a folder of many files

  std::size_t Count() const { return ends.size(); }
  std::string_view Name(std::size_t at) const {
    const std::size_t begin = at == 0 ? 0 : ends[at - 1];
    return std::string_view(names).substr(begin, ends[at] - begin);
  }
  std::size_t Bytes() const {
    return names.capacity() + ends.capacity() * sizeof(std::uint32_t) +
           facts.capacity() * sizeof(FileFacts);
  }
};

// Facts of a batch read behind the listing: those of `job` go to Batch::facts from `first` on.
struct FactsBehind {
  FactJob* job;
  std::size_t first;
};

// A run of records, handed from a worker to the joining thread whole.
struct Batch {
  std::string text;
  std::vector<Record> records;
  std::vector<FileFacts> facts;
  std::vector<FolderId> targets;
  std::vector<Task*> linkTasks;  // for each of `targets`: its link walked ahead, or null
  std::vector<Task*> tasks;
  std::vector<FactsBehind> behind;  // facts still to come, in `facts` order

  void Add(RecordKind kind, std::string_view part1, std::string_view part2 = {},
           std::uint32_t value = 0) {
    records.push_back({static_cast<std::uint32_t>(text.size()),
                       static_cast<std::uint32_t>(part1.size() + part2.size()), value, kind});
    text.append(part1);
    text.append(part2);
  }
  bool Full() const { return records.size() >= 4096 || text.size() >= 256 * 1024; }
  // About what the batch holds in memory, with the facts it waits for.
  std::size_t Bytes() const {
    std::size_t bytes = text.capacity() + records.capacity() * sizeof(Record) +
                        facts.capacity() * sizeof(FileFacts) +
                        targets.capacity() * sizeof(FolderId) +
                        (linkTasks.capacity() + tasks.capacity()) * sizeof(Task*) +
                        behind.capacity() * sizeof(FactsBehind);
    for (const FactsBehind& facts : behind) bytes += facts.job->Bytes();
    return bytes;
  }
};

// A subtree for one worker: its folder, opened by the worker that split it off (or its parent's,
// a duplicate handle, the folder then opened by the worker that walks it), and the records it
// yields. A link walked ahead is a task too: the subtree behind a link, walked by a worker
// before the join reaches the link, used by the join only when its walk of the link would not
// have differed.
struct Task {
  FolderHandle handle;
  bool handleIsParent = false;
  bool linkAhead = false;
  FolderId linkTarget{};
  // Stops a link walked ahead whose walk cannot be used, or holds too much (no state for others).
  std::stop_source giveUp{std::nostopstate};
  std::string path;                 // with "/" at the end
  std::size_t nameOffset;           // where the folder's own name starts in `path`
  std::vector<FolderId> ancestors;  // identities of the folders above it, from the base down
  bool isBase = false;
  std::atomic<bool> started{false};  // taken by a worker or the joining thread (under Pool::mutex)
  std::mutex mutex;
  std::condition_variable_any ready;  // a batch, the task's end, a worker's pause
  std::deque<Batch> batches;          // made, not yet read
  bool finished = false;
  bool failed = false;               // its walk broke off (an error) where its records end
  bool givenUp = false;              // a link walked ahead was given up, its records dropped
  std::vector<FolderId> linkRoutes;  // the folders a link walked ahead entered
  std::atomic<int> queued{0};        // batches not yet read
};

}  // namespace quarn
